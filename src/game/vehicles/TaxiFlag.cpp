/*
 * Turns a status and a language index into one texture and puts it on the renderers that Awake()
 * collected from the sign's faces. SetFlag() picks the image list, and the assignment then skips
 * the faces if the index is out of range, the entry is empty or the texture is already shown.
 */
#include "game/vehicles/TaxiFlag.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace fw::game {

void TaxiFlag::Awake() {
  renderers.clear();
  shown.reset();  // a copy's faces are its own
  for (const Ref<Transform>& face : textObjects) {
    if (!face) continue;
    if (Renderer* r = face->gameObject()->GetComponent<Renderer>()) renderers.push_back(r);
  }
}

void TaxiFlag::SetFlag(FlagStatus status, int languageIndex) {
  switch (status) {
    case FlagStatus::ForHire: AssignTextureToAllObjects(forHireImages, languageIndex); break;
    case FlagStatus::Hired: AssignTextureToAllObjects(hiredImages, languageIndex); break;
    case FlagStatus::OutOfService: AssignTextureToAllObjects(outOfServiceImages, languageIndex); break;
  }
}

void TaxiFlag::AssignTextureToAllObjects(const std::vector<TexturePtr>& textures, int idx) {
  // A language without lettering leaves the sign as it was.
  if (idx < 0 || static_cast<size_t>(idx) >= textures.size()) return;
  const TexturePtr& poster = textures[static_cast<size_t>(idx)];
  if (!poster || poster == shown) return;
  for (const Ref<Renderer>& r : renderers)
    if (r) SetRendererTexture(r.get(), poster);
  // Remembered only after the faces were set; a rejected index or empty entry returns earlier and
  // leaves both sign and record alone.
  shown = poster;
}

void TaxiFlag::SetRendererTexture(Renderer* rndr, const TexturePtr& poster) {
  if (Material* m = rndr->material()) m->mainTexture = poster;
}

}  // namespace fw::game
