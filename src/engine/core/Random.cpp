#include "engine/core/Random.h"

namespace fw {

namespace {
// xoshiro256** seeded through splitmix64: fast, and the same sequence on every platform.
uint64_t g_s[4];
bool g_seeded = false;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ull);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  for (auto& s : g_s) s = SplitMix(x);
  g_seeded = true;
}

uint64_t Random::Next() {
  if (!g_seeded) Seed(0);
  uint64_t result = Rotl(g_s[1] * 5, 7) * 9;
  uint64_t t = g_s[1] << 17;
  g_s[2] ^= g_s[0];
  g_s[3] ^= g_s[1];
  g_s[1] ^= g_s[2];
  g_s[0] ^= g_s[3];
  g_s[2] ^= t;
  g_s[3] = Rotl(g_s[3], 45);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps so that both 0 and 1 can come out.
  uint32_t bits = static_cast<uint32_t>(Next() >> 40);
  return static_cast<float>(static_cast<double>(bits) / 16777215.0);
}

float Random::Range(float a, float b) {
  float v = a + (b - a) * Value();
  // Rounding must not step outside the two ends.
  float lo = a < b ? a : b, hi = a < b ? b : a;
  return v < lo ? lo : (v > hi ? hi : v);
}

int Random::Range(int a, int b) {
  if (a == b) return a;
  if (a > b) {
    // Excludes the upper end of the ordered pair, as the forward form does.
    int t = a; a = b; b = t;
  }
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
  return static_cast<int>(a + static_cast<int64_t>(Next() % span));
}

}  // namespace fw
