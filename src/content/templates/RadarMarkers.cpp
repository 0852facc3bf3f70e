/*
 * Builds a marker template on the radar layer, pairing each shape's mesh with its own kind of
 * RadarItem. Owners take that component from the returned object through the base class, whichever
 * shape they asked for.
 */
#include "content/templates/RadarMarkers.h"

#include "content/Shapes.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "game/cameras/RadarBar.h"
#include "game/cameras/RadarBox.h"
#include "game/cameras/RadarSphere.h"

namespace fw::content {

GameObject* MakeRadarMarkerTemplate(Scene& s, const char* name, MarkerShape shape, const MaterialPtr& m) {
  GameObject* root = s.CreateTemplate(name);
  root->SetLayer(kLayerRadar);
  auto* r = root->AddComponent<MeshRenderer>();
  r->SetSharedMaterial(m);
  game::RadarItem* item = nullptr;
  switch (shape) {
    case MarkerShape::Box:
      r->mesh = UnitBox();
      item = root->AddComponent<game::RadarBox>();
      break;
    case MarkerShape::Sphere:
      r->mesh = UnitSphere();
      item = root->AddComponent<game::RadarSphere>();
      break;
    case MarkerShape::Bar:
      // The bar scales itself by 5: a 50 x 16 units bar on the radar.
      r->mesh = Mesh::Cylinder(1.6f, 10, 12);
      item = root->AddComponent<game::RadarBar>();
      break;
  }
  // The pointer is null until a case sets it, so a new MarkerShape needs its own case above.
  item->radarMaterial = m;
  return root;
}

}  // namespace fw::content
