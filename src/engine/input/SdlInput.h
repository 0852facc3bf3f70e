// Turns the window's SDL events (keys, mouse, text, fingers, focus) into Input's feed calls.
// Only the window's event loop includes this; game code reads Input.
#pragma once

union SDL_Event;

namespace fw {

void FeedSdlEvent(const SDL_Event& ev);

}  // namespace fw
