#include "game/lighting/PublicLightsManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "game/core/LevelManager.h"

namespace fw::game {

void PublicLightsManager::Start() {
  gameManager = GetComponent<LevelManager>();
  InstallLampPosts();
  RespondGameManagerLightsStatus();
  AddHandlerForGameManagerStatus();
}

void PublicLightsManager::InstallLampPosts() {
  Scene* scene = gameObject()->scene();
  if (!scene) return;
  GameObject* holder = scene->CreateObject("Public Lights Manager");
  holder->transform()->SetPosition({0, 0, 0});
  lampHolder = holder;
  GameObject* tmpl = lampPostOneSidedRef.get();
  // A step of zero or less would never end the grid: such settings install nothing.
  if (!tmpl || stepX <= 0 || stepZ <= 0) return;
  World& world = World::Get();
  // 64-bit counters so that an end near the integer limit cannot overflow the loop.
  for (int64_t x = startX; x <= endX; x += stepX) {
    for (int64_t z = startZ; z <= endZ; z += stepZ) {
      Vec3 pos{static_cast<float>(x), 0.0f, static_cast<float>(z)};
      GameObject* post = world.Instantiate(tmpl, pos, math::Identity());
      if (!post) continue;
      post->transform()->SetParent(holder->transform(), true);
      // A template without the lamp-post behaviour still stands there, but there is nothing to switch.
      if (auto* lamp = post->GetComponent<LampPostOneSided>()) lampPostOneSidedList.emplace_back(lamp);
    }
  }
}

void PublicLightsManager::RespondGameManagerLightsStatus() {
  if (LevelManager* m = gameManager.get()) SwitchLights(m->IsLightsOn());
}

void PublicLightsManager::AddHandlerForGameManagerStatus() {
  if (LevelManager* m = gameManager.get())
    m->LightsStatusChanged.AddListener(this, &PublicLightsManager::RespondGameManagerLightsStatus);
}

void PublicLightsManager::SwitchLights(bool tgtstatus) {
  for (auto& post : lampPostOneSidedList)
    if (LampPostOneSided* p = post.get()) p->SwitchLights(tgtstatus);
}

}  // namespace fw::game
