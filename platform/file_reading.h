// The read loop of platform_read_file, the same on every system: the
// system's part opens the file, checks that it is a regular file within the
// limit, and hands over a function that reads what comes next. Not for use
// outside platform/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline std::string larger_than(size_t max_bytes) { return "larger than " + std::to_string(max_bytes) + " bytes"; }

// Reads to the end of the file with read_some(buffer, capacity, &got,
// reason), which gives got == 0 at the end and false, with the system's
// reason, on an error. size is what the system said the file holds: a hint
// only, since the file may change while it is read, so the limit is
// enforced on what actually arrives. contents is replaced only on success.
template <typename ReadSome>
bool read_to_end(uint64_t size, size_t max_bytes, ReadSome read_some, std::string* contents, std::string* reason) {
  std::string data;
  data.resize(static_cast<size_t>(size) + 1);
  size_t length = 0;
  for (;;) {
    if (length == data.size()) data.resize(data.size() * 2);
    size_t got = 0;
    if (!read_some(&data[length], data.size() - length, &got, reason)) return false;
    if (got == 0) break;
    length += got;
    if (length > max_bytes) {
      *reason = larger_than(max_bytes);
      return false;
    }
  }
  data.resize(length);
  contents->swap(data);
  return true;
}
