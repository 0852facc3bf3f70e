// The roof sign of a taxi: shows for hire, hired or out of service as a picture in the current
// language by putting that lettering texture on every face of the sign.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace fw::game {

class TaxiFlag : public Component {
  FW_COMPONENT(TaxiFlag)
 public:
  enum class FlagStatus : int { ForHire = 0, Hired = 1, OutOfService = 2 };

  // --- Set on the taxi template; the image arrays are indexed by language index ---
  std::vector<Ref<Transform>> textObjects;
  std::vector<TexturePtr> forHireImages;
  std::vector<TexturePtr> hiredImages;
  std::vector<TexturePtr> outOfServiceImages;

  void SetFlag(FlagStatus status, int languageIndex);

  void Awake() override;

 private:
  void AssignTextureToAllObjects(const std::vector<TexturePtr>& textures, int idx);
  void SetRendererTexture(Renderer* rndr, const TexturePtr& poster);

  std::vector<Ref<Renderer>> renderers;
  // The lettering last put on the faces: the taxi sets its flag again in every frame while it is
  // low on energy, and the faces already show it. Held, so that its address is never reused.
  TexturePtr shown;
};

}  // namespace fw::game
