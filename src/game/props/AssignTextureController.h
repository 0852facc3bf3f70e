// Shows one texture of a list on an object's renderer and steps through the list, optionally
// wrapping at the ends. Meant to be driven by other components' events.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace fw::game {

class AssignTextureController : public Component {
  FW_COMPONENT(AssignTextureController)
 public:
  // --- Set by the scene ---
  Ref<GameObject> textureObject;
  std::string textureObjectPath;  // under the own transform, used when textureObject is empty
  std::vector<TexturePtr> textureImages;
  bool loopAround = false;

  void AssignTexture(int idx);
  void GoNext(bool randomized);
  void GoPrevious(bool randomized);
  int GetTextureListLength() const { return static_cast<int>(textureImages.size()); }
  int GetCurrentIndex() const { return currentIndex; }

  // Puts `poster` on the renderer's own material; nothing if either is missing.
  void SetRendererTexture(Renderer* rndr, const TexturePtr& poster);

  void Awake() override;
  void Start() override;

 protected:
  virtual void ApplyCurrentTexture();
  bool IsValidIndex(int idx) const { return idx >= 0 && idx < GetTextureListLength(); }

  Ref<Transform> textureObjectXform;
  Ref<Renderer> objRenderer;
  int32_t currentIndex = -1;
};

}  // namespace fw::game
