// The bulb rule shared by beam lights, torches and lamp posts: a light on a child object that is
// switched by activating that object, tuned by setters that ignore values a light cannot take.
#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Light.h"

namespace fw::game {

class BulbLight : public Component {
 public:
  bool IsLightsOn() const { return lightsOn; }
  Light* GetBulb() const { return bulb.get(); }
  // Activates or deactivates the bulb object and records the status, as the kind's rules say.
  void SwitchLights(bool tgtstatus);

 protected:
  // Where the kinds of bulb lights differ.
  struct Rules {
    // A switch to the status already recorded leaves the bulb alone.
    bool onlyOnChange = false;
    // Without a bulb object the status is still recorded (otherwise the switch does nothing).
    bool recordWithoutBulb = true;
    // The bulb is put to the recorded status when it is taken, whatever the template shows.
    bool matchWhenTaken = false;
    // A status that came before the bulb was taken is given to the bulb when it is taken (a bulb
    // never switched keeps its template state).
    bool matchSwitchBeforeTaken = false;
  };
  explicit BulbLight(const Rules& r) : rules_(r) {}

  // Takes the bulb object at `x` (may be null) and the light on it.
  void TakeBulb(Transform* x);

  // Without a light, or with a negative value, nothing changes.
  void SetIntensity(float val);
  void SetRange(float val);
  void SetAngle(float val);  // full spot cone angle, degrees
  void SetColor(const Color& val);
  void SetRenderMode(LightRenderMode mode);

  Ref<Light> bulb;
  Ref<Transform> lightBulbXform;
  bool lightsOn = false;

 private:
  Rules rules_;
  bool switched_ = false;  // a switch has come (taken bulb or not)
};

}  // namespace fw::game
