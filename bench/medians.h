// The figures of the benchmarks: medians over rounds, and the medians and
// quartiles of the rounds' ratios (each round measures the sides within a
// short time of each other, so the noise of a shared machine falls on both
// alike).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

inline double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

// The rounds' ratios of side x to side y: their median and, as the spread,
// their lower and upper quartiles (the middle half of the rounds).
struct RatioSpread {
  double median, low, high;
};

inline double quantile(std::vector<double> v, double q) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const double at = q * static_cast<double>(v.size() - 1);
  const size_t i = static_cast<size_t>(at);
  if (i + 1 >= v.size()) return v.back();
  return v[i] + (at - static_cast<double>(i)) * (v[i + 1] - v[i]);
}

inline RatioSpread ratio_spread(const std::vector<double>& x, const std::vector<double>& y) {
  std::vector<double> ratios;
  for (size_t i = 0; i < x.size() && i < y.size(); ++i) ratios.push_back(x[i] / y[i]);
  return {median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75)};
}

// The same for what lies above a floor measured in the same rounds (the
// clear-and-swap frame): the ratios of x - floor to y - floor.
inline RatioSpread above_floor_spread(const std::vector<double>& x, const std::vector<double>& y,
                                      const std::vector<double>& floor) {
  std::vector<double> ratios;
  for (size_t i = 0; i < x.size() && i < y.size() && i < floor.size(); ++i) {
    ratios.push_back((x[i] - floor[i]) / (y[i] - floor[i]));
  }
  return {median(ratios), quantile(ratios, 0.25), quantile(ratios, 0.75)};
}

// "1.023 (0.991-1.047)": the median and the quartiles.
inline std::string spread_text(const RatioSpread& s) {
  char text[64];
  std::snprintf(text, sizeof text, "%.3f (%.3f-%.3f)", s.median, s.low, s.high);
  return text;
}
