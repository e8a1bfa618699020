// Floats in [0, 1) from a fixed linear congruential generator: the same
// sequence on every run and every machine, for test data without pattern.
#pragma once

#include <cstdint>

class FixedRandom {
 public:
  explicit FixedRandom(uint32_t seed) : state_(seed) {}
  float next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<float>(state_ >> 8) / 16777216.0f;
  }

 private:
  uint32_t state_;
};
