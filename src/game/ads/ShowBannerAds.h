// A scene's banner trigger: keeps the named banner up through the ad facade, looking again every
// few seconds of real time and, when asked, taking it down and putting it up again now and then.
#pragma once
#include <string>

#include "engine/core/Component.h"

namespace fw::game {

class ShowBannerAds : public Component {
  FW_COMPONENT(ShowBannerAds)
 public:
  std::string adUnitName = "Level Transit";
  float checkPeriod = 2;  // seconds of real time; its absolute value is used
  float renewPeriod = 0;  // > 0: a showing banner is renewed this often
  bool pauseOnStart = false;
  bool checkOnStart = false;
  // A banner by direct ad-unit id belongs to an ad network; with one set nothing is requested.
  bool forcedDirect = false;
  std::string adUnitIDDirect;

  void CheckShowBanner();
  bool IsBannerShowing() const;
  void RemoveBanner();
  // Sets the paused flag and takes the banner down.
  void Pause();
  // Clears the paused flag and puts the banner up.
  void Resume();
  bool IsPaused() const { return paused; }
  void SetAdUnitName(const std::string& n) { adUnitName = n; }
  const std::string& GetAdUnitName() const { return adUnitName; }
  void ForceDirectBanner(bool tgtstatus) { forcedDirect = tgtstatus; }
  bool IsForcedDirect() const { return forcedDirect; }
  void SetDirectAdUnitID(const std::string& id) { adUnitIDDirect = id; }
  const std::string& GetDirectAdUnitID() const { return adUnitIDDirect; }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool paused = false;
  float bannerTimer = 0;
  float renewTimer = 0;
};

}  // namespace fw::game
