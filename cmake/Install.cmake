# Where an installed Fareway puts its files (GNU layout under the prefix) and the Debian package.
include(GNUInstallDirs)

install(TARGETS fareway RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The game looks for BINDIR/../share/fareway, so the data goes there whatever DATADIR says.
install(FILES
    ${CMAKE_SOURCE_DIR}/assets/Fareway_en.json
    ${CMAKE_SOURCE_DIR}/assets/Fareway_zh.json
    ${CMAKE_SOURCE_DIR}/assets/Fareway_jp.json
  DESTINATION share/fareway)

install(FILES ${CMAKE_SOURCE_DIR}/dist/org.fareway.Fareway.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${CMAKE_SOURCE_DIR}/dist/org.fareway.Fareway.metainfo.xml
  ${CMAKE_BINARY_DIR}/dist/org.fareway.Fareway.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/dist/org.fareway.Fareway.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
# Debian keeps manual pages gzipped (-n: no name or time inside, so rebuilds give the same bytes).
find_program(GZIP_TOOL gzip REQUIRED)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/dist/fareway.6.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/dist/fareway.6 ${CMAKE_BINARY_DIR}/dist/fareway.6
  COMMAND ${GZIP_TOOL} -9nf ${CMAKE_BINARY_DIR}/dist/fareway.6
  DEPENDS ${CMAKE_SOURCE_DIR}/dist/fareway.6)
add_custom_target(fareway_manual ALL DEPENDS ${CMAKE_BINARY_DIR}/dist/fareway.6.gz)
install(FILES ${CMAKE_BINARY_DIR}/dist/fareway.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

foreach(size ${FAREWAY_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/fareway.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/fareway.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# `make package`: fareway_VERSION_amd64.deb. The library dependencies come from dpkg-shlibdeps;
# what the binary loads at run time without linking (the font, the Mesa drivers, the desktop's
# opener) is named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME fareway)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fareway developers")
set(CPACK_PACKAGE_CONTACT "The Fareway developers <fareway@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small 3D city game of driverless taxis")
set(CPACK_PACKAGE_DESCRIPTION
  "Guide one passenger through a city without roads where driverless taxis wander: call a taxi, ride to a destination, get photographed as a tourist and share the shot. English, Chinese and Japanese.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, libegl-mesa0, libgl1-mesa-dri, libglx-mesa0, xdg-utils")
set(CPACK_STRIP_FILES ON)
include(CPack)
