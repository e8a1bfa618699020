// Whether a file name is one the output folder hands out:
// WHAT-YYYYMMDD-HHMMSS[-N]EXT.
#pragma once

#include <cctype>
#include <string>

// Matches the name from left to right, each check relying on the length proved before it; digits
// are not checked as a real date or time.
inline bool is_stamped_name(const std::string& name, const std::string& what, const std::string& extension) {
  auto digits = [&](size_t at, size_t n) {
    if (at + n > name.size()) return false;
    for (size_t i = at; i < at + n; ++i)
      if (!std::isdigit(static_cast<unsigned char>(name[i]))) return false;
    return true;
  };
  const size_t stamp = what.size() + 1;
  if (name.compare(0, stamp, what + "-") != 0 || !digits(stamp, 8) || name.size() <= stamp + 8 ||
      name[stamp + 8] != '-' || !digits(stamp + 9, 6)) {
    return false;
  }
  // 8 digits, a dash and 6 digits make 15: for "curve", stamp is 6 and rest 21.
  size_t rest = stamp + 15;
  if (rest < name.size() && name[rest] == '-') {
    size_t end = rest + 1;
    while (end < name.size() && std::isdigit(static_cast<unsigned char>(name[end]))) ++end;
    if (end == rest + 1) return false;
    rest = end;
  }
  // rest never exceeds name.size(), so substr cannot throw; anything extra before or after the
  // extension fails.
  return name.substr(rest) == extension;
}
