// A place passengers are taken to: accepts a car that pulls over, gives the arrival point and the
// tourist photo points, plays its background and arrival sounds and carries a radar marker.
#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Math.h"
#include "game/cameras/RadarItem.h"
#include "game/core/LevelManager.h"  // ManagedActor needs it complete
#include "game/core/ManagerStatus.h"

namespace fw::game {

class Destination : public ManagedActor {
  FW_COMPONENT(Destination)
 public:
  // --- Set by the scene ---
  Ref<RadarItem> radarItem;  // marker template; may be empty
  AudioClipPtr destinationBackgroundSound;
  AudioClipPtr destinationArrivalSound;
  // Scene configuration of the protected place data.
  void SetArrivalPoint(Transform* t) { arrivalPosition = t; }
  void SetPhotoTakingPoints(std::vector<Ref<Transform>> pts) { photoTakingPoints = std::move(pts); }
  void SetDescription(std::string s) { description = std::move(s); }
  void SetURL(std::string s) { url = std::move(s); }
  // The manager set in the scene (before start); SetGameManager is the run-time way.
  void ConfigureGameManager(LevelManager* m) { gameManager = m; }

  RadarItem* GetRadarItemObject() const { return radarItemObject.get(); }
  // World position of the arrival point; the destination's own position when none is set.
  Vec3 GetArrivalPosition() const;
  // A random photo point, or the destination's own transform.
  Transform* GetPhotoTakingTransform() const;
  const std::string& GetDescription() const { return description; }
  const std::string& GetURL() const { return url; }
  void PlayArrivalSound();

  // --- Overridable, in this slot order ---
  virtual bool PullOverRequest() { return true; }
  void SwitchLights(bool tgtstatus) override { ManagedActor::SwitchLights(tgtstatus); }
  void SwitchSound(bool tgtstatus) override { ManagedActor::SwitchSound(tgtstatus); }

  void Awake() override;
  void Start() override;
  void WriteState(StateWriter& state) const override;

 protected:
  // The start every kind of destination runs (after its own set-up).
  void DestinationStart();

  Ref<Transform> arrivalPosition;  // required for a destination passengers are taken to
  std::vector<Ref<Transform>> photoTakingPoints;
  std::string description;
  std::string url;

 private:
  Ref<RadarItem> radarItemObject;
};

}  // namespace fw::game
