// Whether the ad triggers skip their ads on this platform: on the desktop player an interstitial
// completes and a reward is granted at once, without an ad (the editor and touch devices show them).
#pragma once

namespace fw::game {

bool AdTriggersSkipAds();

}  // namespace fw::game
