// Icons of the level's screens, drawn procedurally into textures: the sound and radar switches
// in their on and off states, the camera of the shot button and the corners of the photo frame.
#pragma once
#include "engine/render/Texture.h"

namespace fw::content {

TexturePtr SpeakerIcon(bool on);    // a speaker with sound waves, or crossed out
TexturePtr RadarDishIcon(bool on);  // a radar dish with its beam, or crossed out
TexturePtr CameraIcon();
// A gilded corner piece of the photo frame, for the corner named by the two flags.
TexturePtr PhotoCornerIcon(bool right, bool bottom);

}  // namespace fw::content
