/*
 * Compares the names by stem, the part before the last dot: the first name's stem is the measure,
 * and one differing stem is enough to switch to the general name, which keeps only the first
 * stem's time stamp.
 */
#include "platform/web_download_name.h"

#include <cctype>

namespace {

std::string stem_of(const std::string& name) {
  const size_t dot = name.rfind('.');
  // A leading dot starts no extension, so ".abc" stays whole.
  return dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
}

bool digits(const std::string& text, size_t at, size_t count) {
  if (at + count > text.size()) return false;
  for (size_t i = at; i < at + count; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  }
  return true;
}

// The stem's "-YYYYMMDD-HHMMSS" with its "-N" if any; "" when it has none.
std::string time_stamp_of(const std::string& stem) {
  // Tries each hyphen in turn: "a-b-20270102-130500-2" fails at "-b" and gives
  // "-20270102-130500-2".
  for (size_t at = stem.find('-'); at != std::string::npos; at = stem.find('-', at + 1)) {
    if (!digits(stem, at + 1, 8) || stem.size() < at + 16 || stem[at + 9] != '-' || !digits(stem, at + 10, 6)) continue;
    size_t end = at + 16;
    if (end < stem.size() && stem[end] == '-' && digits(stem, end + 1, 1)) {
      ++end;
      while (end < stem.size() && std::isdigit(static_cast<unsigned char>(stem[end]))) ++end;
    }
    // Text after the stamp, as in "-20270102-130500x", disqualifies it.
    if (end == stem.size()) return stem.substr(at);
  }
  return "";
}

}  // namespace

std::string web_download_name(const std::vector<std::string>& names) {
  if (names.empty()) return "";
  if (names.size() == 1) return names[0];
  const std::string stem = stem_of(names[0]);
  for (const std::string& name : names) {
    // With no stamp in the first stem this is "spindora.zip".
    if (stem_of(name) != stem) return "spindora" + time_stamp_of(stem) + ".zip";
  }
  return stem + ".zip";
}
