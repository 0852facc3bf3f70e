// The physics step's key map: erasing moves the keys after it back in their run, so every key
// left must still be found, and none erased, through wrap-around and after a reset.
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "engine/physics/HashIndex.h"

using fw::physics::HashIndex;

namespace {

void ExpectSame(HashIndex& h, const std::map<uint64_t, int>& want, const std::vector<uint64_t>& everKeys) {
  ASSERT_EQ(h.size(), want.size());
  for (uint64_t k : everKeys) {
    int* v = h.Find(k);
    auto it = want.find(k);
    if (it == want.end()) {
      EXPECT_EQ(v, nullptr) << k;
    } else {
      ASSERT_NE(v, nullptr) << k;
      EXPECT_EQ(*v, it->second) << k;
    }
  }
}

}  // namespace

TEST(HashIndex, KeysLeftAfterErasingAreAllFoundAndNoErasedOne) {
  std::mt19937_64 rng(11);
  // Small key ranges crowd a few runs; the wide one spreads them over the table and its end.
  for (uint64_t range : {uint64_t(64), uint64_t(1) << 20, ~uint64_t(0)}) {
    HashIndex h;
    h.Reset(8);
    std::map<uint64_t, int> want;
    std::vector<uint64_t> ever;
    for (int round = 0; round < 2000; ++round) {
      const uint64_t k = rng() % range;
      ever.push_back(k);
      if (rng() % 3 == 0) {
        EXPECT_EQ(h.Erase(k), want.erase(k) == 1) << k;
      } else {
        bool inserted = false;
        h.Insert(k, inserted) = round;
        EXPECT_EQ(inserted, want.count(k) == 0) << k;
        want[k] = round;
      }
      if (round % 97 == 0) ExpectSame(h, want, ever);
    }
    ExpectSame(h, want, ever);
    // Erase everything in another order, then the map is empty and takes keys again.
    for (auto it = want.rbegin(); it != want.rend(); ++it) EXPECT_TRUE(h.Erase(it->first));
    want.clear();
    ExpectSame(h, want, ever);
    bool inserted = false;
    h.Insert(ever.front(), inserted) = 5;
    EXPECT_TRUE(inserted);
    h.Reset(8);
    EXPECT_EQ(h.Find(ever.front()), nullptr);
    EXPECT_FALSE(h.Erase(ever.front()));
  }
}
