// Curve files: the reader, which checks every line and names the first one
// that is wrong; the writer; and the conversions from the editor and into the
// profile of the Bezier surface. The format is described in curve_file.h.
#include "modeler/curve_file.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>
#include <cstdio>
#include <cstring>
#include <new>

#include "platform/files.h"
#include "platform/user_files.h"
#include "state/screen.h"

// The web page reads a dropped file that far only.
static_assert(curve_file_max_bytes <= platform_largest_user_file, "curve files larger than the page reads");

namespace {

const char header_line[] = "spindora-curve 1";
const char header_word[] = "spindora-curve ";

// A token longer than this is no coordinate of a drawing 800 pixels wide
// (the writer's longest, the smallest float in fixed notation, has 48).
constexpr size_t max_number_length = 64;

struct Line {
  const char* text;  // without the line end
  size_t length;
};

bool blank(char c) { return c == ' ' || c == '\t'; }

Line trimmed(Line line) {
  while (line.length > 0 && blank(line.text[0])) {
    ++line.text;
    --line.length;
  }
  while (line.length > 0 && blank(line.text[line.length - 1])) --line.length;
  return line;
}

bool equals(Line line, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return line.length == n && std::equal(word, word + n, line.text);
}

bool starts_with(Line line, const char* word) {
  const size_t n = std::char_traits<char>::length(word);
  return line.length >= n && std::equal(word, word + n, line.text);
}

// Quotes a piece of the file for a message, cut short if long. The line has
// passed the UTF-8 check, so the cut only has to avoid splitting a sequence.
std::string quoted(const char* text, size_t length) {
  const size_t shown_max = 24;
  std::string out = "\"";
  if (length <= shown_max) {
    out.append(text, length);
  } else {
    size_t cut = shown_max;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    out.append(text, cut);
    out += "...";
  }
  return out + "\"";
}

// The first byte of line that makes it no UTF-8 text line, as a reason;
// empty when the line is good. Tabs are the only control characters allowed.
std::string text_fault(Line line) {
  const auto* p = reinterpret_cast<const unsigned char*>(line.text);
  size_t i = 0;
  while (i < line.length) {
    const unsigned char c = p[i];
    if (c == 0) return "binary data (a NUL byte), not a curve file";
    if (c < 0x20 || c == 0x7F) {
      if (c == '\t') {
        ++i;
        continue;
      }
      char reason[64];
      std::snprintf(reason, sizeof reason, "binary data (control byte 0x%02X), not a curve file", c);
      return reason;
    }
    if (c < 0x80) {
      ++i;
      continue;
    }
    // Lead byte: the sequence length and the smallest code point it may
    // encode (overlong forms are invalid), then the continuation bytes.
    size_t extra = 0;
    unsigned long code = 0;
    unsigned long smallest = 0;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1, code = c & 0x1F, smallest = 0x80;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2, code = c & 0x0F, smallest = 0x800;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3, code = c & 0x07, smallest = 0x10000;
    } else {
      return "not UTF-8 text";
    }
    if (i + extra >= line.length) return "not UTF-8 text";
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return "not UTF-8 text";
      code = (code << 6) | (p[i + k] & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return "not UTF-8 text";
    i += extra + 1;
  }
  return std::string();
}

// The float nearest to the unsigned decimal text [begin, end) (digits with
// an optional point), whatever the C locale says the point is. Where the
// C++ library cannot convert floating-point text itself (emscripten's), the
// classic locale's stream does.
bool decimal_to_float(const char* begin, const char* end, float* value) {
#if defined(__cpp_lib_to_chars)
  const auto result = std::from_chars(begin, end, *value, std::chars_format::fixed);
  return result.ec == std::errc() && result.ptr == end;
#else
  std::istringstream stream(std::string(begin, end));
  stream.imbue(std::locale::classic());
  stream >> *value;
  return !stream.fail() && stream.peek() == std::char_traits<char>::eof();
#endif
}

// A decimal number without exponent: an optional sign, digits, and an
// optional fraction ("7", "-0.5", "12.", ".25"). False if the token is not
// of that form.
bool parse_number(const char* text, size_t length, float* value) {
  if (length == 0 || length > max_number_length) return false;
  size_t i = 0;
  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    ++i;
  }
  const size_t start = i;
  size_t digits = 0;
  while (i < length && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  if (i < length && text[i] == '.') {
    ++i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i, ++digits;
  }
  if (i != length || digits == 0) return false;
  float magnitude = 0.0f;
  if (!decimal_to_float(text + start, text + length, &magnitude)) return false;
  *value = negative ? -magnitude : magnitude;
  return true;
}

std::string at_line(const char* name, size_t line_number, const std::string& reason) {
  return std::string(name) + ":" + std::to_string(line_number) + ": " + reason;
}

// Reads one "x y" line into *point; on failure the reason.
bool parse_point(Line line, Vec3f* point, std::string* reason) {
  const char* tokens[3] = {};
  size_t lengths[3] = {};
  size_t count = 0;
  size_t i = 0;
  while (i < line.length) {
    while (i < line.length && blank(line.text[i])) ++i;
    if (i == line.length) break;
    const size_t begin = i;
    while (i < line.length && !blank(line.text[i])) ++i;
    if (count < 3) {
      tokens[count] = line.text + begin;
      lengths[count] = i - begin;
    }
    ++count;
  }
  if (count != 2) {
    *reason = "expected a point \"x y\", found " + quoted(line.text, line.length);
    return false;
  }
  float value[2] = {};
  const char* axis_name[2] = {"x", "y"};
  const int axis_max[2] = {editor_max_x, editor_max_y};
  for (int k = 0; k < 2; ++k) {
    if (!parse_number(tokens[k], lengths[k], &value[k])) {
      *reason = quoted(tokens[k], lengths[k]) + " is not a number";
      return false;
    }
    if (!(value[k] >= 0.0f && value[k] <= static_cast<float>(axis_max[k]))) {
      *reason = std::string(axis_name[k]) + " " + quoted(tokens[k], lengths[k]) + " is out of range 0 to " +
                std::to_string(axis_max[k]);
      return false;
    }
  }
  *point = {value[0], value[1], 0.0f};
  return true;
}

// The shortest fixed-point text that reads back as exactly v.
void append_number(std::string* out, float v) {
#if defined(__cpp_lib_to_chars)
  char text[128];
  const auto result = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
  out->append(text, result.ptr);
#else
  // The fewest digits after the point that read back as v.
  std::string text;
  for (int digits = 0; digits <= 60; ++digits) {
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << std::fixed << std::setprecision(digits) << v;
    text = stream.str();
    float back = 0.0f;
    const char* begin = text.c_str() + (text[0] == '-' ? 1 : 0);
    if (decimal_to_float(begin, text.c_str() + text.size(), &back) && (text[0] == '-' ? -back : back) == v) break;
  }
  out->append(text);
#endif
}

std::string too_many_points(int32_t kind) {
  return "more than " + std::to_string(curve_file_max_points(kind)) + " points, the most a " +
         (kind == hermite_kind ? "Hermite" : "Bezier") + " curve file holds";
}

}  // namespace

int32_t curve_file_max_points(int32_t kind) {
  return kind == hermite_kind ? curve_file_max_clicks : curve_file_max_clicks + 1;
}

int32_t curve_file_profile_count(const CurveFile& curve) {
  // Hermite files alternate points and tangent ends; the profile takes the
  // points alone, as finishing a Hermite curve drops its tangents.
  const size_t step = curve.kind == hermite_kind ? 2 : 1;
  return static_cast<int32_t>((curve.points.size() + step - 1) / step);
}

std::string curve_file_problem(const CurveFile& curve) {
  if (curve.points.empty()) return "the curve has no points";
  if (curve.points.size() > static_cast<size_t>(curve_file_max_points(curve.kind))) {
    return too_many_points(curve.kind);
  }
  if (curve_file_profile_count(curve) < 2) {
    return curve.kind == hermite_kind
               ? "fewer than two points (tangent ends do not count)"
               : "fewer than two points: a curve needs two";
  }
  for (const Vec3f& point : curve.points) {
    if (std::isnan(point.x) || std::isnan(point.y)) return "a coordinate is not a number";
  }
  return std::string();
}

bool parse_curve_file(const char* name, const char* data, size_t size, CurveFile* out, std::string* error) {
  if (size == 0) {
    *error = std::string(name) + ": the file is empty, not a curve file";
    return false;
  }
  if (size > curve_file_max_bytes) {
    *error = std::string(name) + ": larger than " + std::to_string(curve_file_max_bytes) + " bytes";
    return false;
  }
  size_t position = 0;
  if (size >= 3 && static_cast<unsigned char>(data[0]) == 0xEF && static_cast<unsigned char>(data[1]) == 0xBB &&
      static_cast<unsigned char>(data[2]) == 0xBF) {
    position = 3;  // a UTF-8 byte order mark, as some editors write
    if (position == size) {
      *error = std::string(name) + ": the file is empty, not a curve file";
      return false;
    }
  }

  CurveFile curve;
  bool have_kind = false;
  size_t line_number = 0;
  while (position < size) {
    ++line_number;
    const char* begin = data + position;
    const void* newline = std::memchr(begin, '\n', size - position);
    size_t length = newline ? static_cast<const char*>(newline) - begin : size - position;
    position += length + (newline ? 1 : 0);
    if (length > 0 && begin[length - 1] == '\r') --length;
    Line line{begin, length};

    const std::string fault = text_fault(line);
    if (!fault.empty()) {
      *error = at_line(name, line_number, fault);
      return false;
    }
    line = trimmed(line);
    if (line_number == 1) {
      if (equals(line, header_line)) continue;
      if (starts_with(line, header_word)) {
        *error = at_line(name, 1,
                         "version " + quoted(line.text + sizeof header_word - 1, line.length - (sizeof header_word - 1)) +
                             " is not known, this program reads \"" + header_line + "\"");
      } else {
        *error = at_line(name, 1, "expected \"" + std::string(header_line) + "\", found " +
                                      quoted(line.text, line.length) + ": not a curve file");
      }
      return false;
    }
    if (line.length == 0 || line.text[0] == '#') continue;
    if (!have_kind) {
      if (equals(line, "bezier")) {
        curve.kind = bezier_kind;
      } else if (equals(line, "hermite")) {
        curve.kind = hermite_kind;
      } else {
        *error = at_line(name, line_number,
                         "expected the kind of curve, \"bezier\" or \"hermite\", found " + quoted(line.text, line.length));
        return false;
      }
      have_kind = true;
      continue;
    }
    if (curve.points.size() >= static_cast<size_t>(curve_file_max_points(curve.kind))) {
      *error = at_line(name, line_number, too_many_points(curve.kind));
      return false;
    }
    Vec3f point{};
    std::string reason;
    if (!parse_point(line, &point, &reason)) {
      *error = at_line(name, line_number, reason);
      return false;
    }
    curve.points.push_back(point);
  }
  if (!have_kind) {
    *error = at_line(name, line_number, "the kind of curve (\"bezier\" or \"hermite\") is missing");
    return false;
  }
  const std::string problem = curve_file_problem(curve);
  if (!problem.empty()) {
    *error = at_line(name, line_number, problem);
    return false;
  }
  *out = std::move(curve);
  return true;
}

bool read_curve_file(const char* path, CurveFile* out, std::string* error) {
  std::string contents;
  std::string reason;
  // The reasons name the file as the user knows it.
  const std::string shown = platform_shown_path(path);
  if (!platform_read_file(path, curve_file_max_bytes, &contents, &reason)) {
    *error = shown + ": " + reason;
    return false;
  }
  return parse_curve_file(shown.c_str(), contents.data(), contents.size(), out, error);
}

std::string curve_file_text(const CurveFile& curve) {
  std::string text = header_line;
  text += curve.kind == hermite_kind ? "\nhermite\n" : "\nbezier\n";
  for (const Vec3f& point : curve.points) {
    append_number(&text, std::clamp(point.x, 0.0f, static_cast<float>(editor_max_x)));
    text += ' ';
    append_number(&text, std::clamp(point.y, 0.0f, static_cast<float>(editor_max_y)));
    text += '\n';
  }
  return text;
}

CurveFile curve_file_from_editor(const CurveEditor& editor) {
  CurveFile curve;
  curve.kind = editor.kind;
  if (editor.kind == bezier_kind) {
    if (editor.point_count > 0) curve.points.assign(editor.points, editor.points + editor.point_count + 1);
  } else {
    for (int32_t i = 0; i < editor.point_count; ++i) {
      curve.points.push_back(editor.points[i]);
      if (i < editor.tangent_count) curve.points.push_back(plus(editor.points[i], editor.tangents[i]));
    }
  }
  return curve;
}

Vec3f* curve_file_to_profile(const CurveFile& curve, int32_t& count) {
  count = 0;
  const size_t step = curve.kind == hermite_kind ? 2 : 1;
  const size_t n = static_cast<size_t>(curve_file_profile_count(curve));
  if (n == 0) return nullptr;
  Vec3f* profile = new (std::nothrow) Vec3f[n];
  if (!profile) return nullptr;
  for (size_t i = 0; i < n; ++i) profile[i] = editor_to_profile(curve.points[i * step]);
  count = static_cast<int32_t>(n);
  return profile;
}
