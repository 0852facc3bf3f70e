// The game's one seeded random generator. Reals are drawn from [a, b] (both ends included),
// integers from [a, b) (upper end excluded); a swapped range still yields a value between the two.
#pragma once
#include <cstdint>

namespace fw {

class Random {
 public:
  static void Seed(uint64_t seed);
  static float Range(float a, float b);
  static int Range(int a, int b);
  // Uniform in [0, 1].
  static float Value();

 private:
  static uint64_t Next();
};

}  // namespace fw
