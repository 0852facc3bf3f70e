// A scene's interstitial trigger: asked to show, it raises InterstitialAds_Completed once the
// interstitial is closed, or at once when none can be shown.
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace fw::game {

class ShowInterstitialAds : public Component {
  FW_COMPONENT(ShowInterstitialAds)
 public:
  std::string adUnitName = "Game Ended";
  bool forcedLoadOnStart = false;
  bool forcedLoadOnBecameVisible = true;
  Event InterstitialAds_Completed{"InterstitialAds_Completed", this};

  void Show();
  void Pause() { paused = true; }
  void Resume() { paused = false; }
  bool IsPaused() const { return paused; }
  void SetAdUnitName(const std::string& n) { adUnitName = n; }
  const std::string& GetAdUnitName() const { return adUnitName; }
  void ReloadInsterstitial();

  void Start() override;
  void OnBecameVisible() override;

 private:
  void OnInterstitialClosed();
  bool paused = false;
};

}  // namespace fw::game
