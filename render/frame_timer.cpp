// The frame timer on the platform's high-resolution counter (or, without
// one, its millisecond clock), the measured frame rate, and the rate's text
// in the 4-significant-digit general format.
#include "render/frame_timer.h"

#include <cmath>
#include <cstring>

#include "platform/platform.h"

FrameTimer frame_timer;
char fps_text[20];

void timer_start(FrameTimer& timer) {
  timer = FrameTimer{};
  timer.frequency = platform_counter_frequency();
  if (timer.frequency != 0) {
    timer.start_count = platform_counter();
    timer.use_counter = true;
    timer.resolution = static_cast<float>(1.0 / static_cast<double>(timer.frequency));
  } else {
    timer.use_counter = false;
    timer.start_ms = platform_milliseconds();
    timer.frequency = 1000;
    timer.resolution = 0.001f;
  }
}

double timer_elapsed(const FrameTimer& timer) {
  if (timer.use_counter) {
    const int64_t ticks = platform_counter() - timer.start_count;
    return static_cast<double>(ticks) * timer.resolution;
  }
  // Unsigned 32-bit difference: the clock's wrap after ~49.7 days is harmless.
  const uint32_t ticks = platform_milliseconds() - timer.start_ms;
  return static_cast<double>(ticks) * timer.resolution;
}

namespace {
void timer_restart(FrameTimer& timer) {
  if (timer.use_counter) {
    timer.start_count = platform_counter();
  } else {
    timer.start_ms = platform_milliseconds();
  }
}

// The leading decimal digits of a positive finite double, taken from its exact
// decimal expansion, so that rounding to 4 digits can go "halves upwards" on
// the true value (printf rounds exact ties to even and cannot be asked to
// truncate).
//
// value = mantissa * 2^shift exactly. For shift >= 0 that is an integer; for
// shift < 0 it is (mantissa * 5^-shift) * 10^shift. Either way a big integer
// times a power of ten, whose decimal digits are read off directly. The
// largest such integer (the smallest subnormal, 5^1074) has 751 digits.
struct LeadingDigits {
  int first4;    // the first four significant digits as a number, 1000..9999
  int fifth;     // the fifth significant digit, 0..9
  int exponent;  // value = d.ddd... * 10^exponent
};

// Little-endian limbs in base 10^9.
constexpr uint32_t kBase = 1000000000u;
constexpr int kMaxLimbs = 96;

// Writes value as a big integer in limbs[0 .. used - 1]; returns the power of
// ten it is scaled by (0, or the negative shift).
int expand_exactly(double value, uint32_t (&limbs)[kMaxLimbs], int& used) {
  int binary_exponent = 0;
  const double fraction = std::frexp(value, &binary_exponent);  // [0.5, 1)
  uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 53));
  int shift = binary_exponent - 53;
  while ((mantissa & 1) == 0 && shift < 0) {
    mantissa >>= 1;
    ++shift;
  }

  used = 0;
  while (mantissa != 0) {
    limbs[used++] = static_cast<uint32_t>(mantissa % kBase);
    mantissa /= kBase;
  }
  auto multiply = [&](uint64_t factor) {
    uint64_t carry = 0;
    for (int i = 0; i < used; ++i) {
      const uint64_t product = static_cast<uint64_t>(limbs[i]) * factor + carry;
      limbs[i] = static_cast<uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs[used++] = static_cast<uint32_t>(carry % kBase);
      carry /= kBase;
    }
  };
  int decimal_scale = 0;
  if (shift >= 0) {
    for (; shift >= 32; shift -= 32) multiply(uint64_t{1} << 32);
    if (shift > 0) multiply(uint64_t{1} << shift);
  } else {
    decimal_scale = shift;
    int fives = -shift;
    for (; fives >= 13; fives -= 13) multiply(1220703125u);  // 5^13
    uint64_t rest = 1;
    for (; fives > 0; --fives) rest *= 5;
    if (rest > 1) multiply(rest);
  }
  return decimal_scale;
}

// The most significant digits of the big integer: the top limb, then as many
// following limbs (nine digits each) as it takes to have five digits.
LeadingDigits read_leading_digits(const uint32_t* limbs, int used, int decimal_scale) {
  char digits[40];
  int count = 0;
  {
    char top[10];
    int n = 0;
    for (uint32_t v = limbs[used - 1]; v != 0; v /= 10) top[n++] = static_cast<char>('0' + v % 10);
    while (n > 0) digits[count++] = top[--n];
  }
  const int top_digits = count;
  for (int i = used - 2; i >= 0 && count < 5; --i) {
    uint32_t v = limbs[i];
    for (int d = 8; d >= 0; --d) {
      digits[count + d] = static_cast<char>('0' + v % 10);
      v /= 10;
    }
    count += 9;
  }
  while (count < 5) digits[count++] = '0';

  LeadingDigits result;
  result.first4 = (digits[0] - '0') * 1000 + (digits[1] - '0') * 100 + (digits[2] - '0') * 10 + (digits[3] - '0');
  result.fifth = digits[4] - '0';
  result.exponent = top_digits + 9 * (used - 1) - 1 + decimal_scale;
  return result;
}

LeadingDigits leading_digits(double value) {
  uint32_t limbs[kMaxLimbs];
  int used = 0;
  const int decimal_scale = expand_exactly(value, limbs, used);
  return read_leading_digits(limbs, used, decimal_scale);
}

// Appends text to out at *length.
void append(char* out, int* length, const char* text) {
  while (*text) out[(*length)++] = *text++;
}

// Fixed notation of the 4 rounded digits for an exponent e of -1 .. 3, with
// 3 - e digits after the point, trailing zeros dropped (the point itself
// stays). A carry to 10000 simply adds a digit in front.
void append_fixed(int rounded, int e, char* out, int* length) {
  char number[16];  // the digits to write, a decimal point placed in them
  int n = 0;
  const int decimals = 3 - e;
  char rev[8];
  int r = 0;
  for (int v = rounded; v != 0; v /= 10) rev[r++] = static_cast<char>('0' + v % 10);
  while (r < decimals + 1) rev[r++] = '0';
  while (r > decimals) number[n++] = rev[--r];
  if (decimals > 0) {
    number[n++] = '.';
    while (r > 0) number[n++] = rev[--r];
    while (number[n - 1] == '0') --n;  // the point itself stays
  }
  number[n] = '\0';
  append(out, length, number);
}

// d.ddde+xxx: the 4 rounded digits with their trailing zeros dropped (the
// point stays) and a three-digit exponent; a carry to 10000 moves into the
// exponent.
void append_scientific(int rounded, int e, char* out, int* length) {
  char number[16];
  int n = 0;
  int exponent = e;
  if (rounded == 10000) {
    rounded = 1000;
    ++exponent;
  }
  number[n++] = static_cast<char>('0' + rounded / 1000);
  number[n++] = '.';
  number[n++] = static_cast<char>('0' + rounded / 100 % 10);
  number[n++] = static_cast<char>('0' + rounded / 10 % 10);
  number[n++] = static_cast<char>('0' + rounded % 10);
  while (number[n - 1] == '0') --n;
  number[n++] = 'e';
  number[n++] = exponent < 0 ? '-' : '+';
  const int magnitude = exponent < 0 ? -exponent : exponent;  // at most 324
  number[n++] = static_cast<char>('0' + magnitude / 100);
  number[n++] = static_cast<char>('0' + magnitude / 10 % 10);
  number[n++] = static_cast<char>('0' + magnitude % 10);
  number[n] = '\0';
  append(out, length, number);
}

}  // namespace

void format_general4(double value, char* text) {
  char out[32];
  int length = 0;
  if (std::isnan(value)) {
    std::strcpy(text, "nan");
    return;
  }
  if (value < 0) {
    out[length++] = '-';
    value = -value;
  }
  if (std::isinf(value)) {
    // An elapsed time of zero (two measurements within one millisecond tick).
    append(out, &length, "inf");
  } else if (value == 0) {
    append(out, &length, "0.");
  } else {
    const LeadingDigits lead = leading_digits(value);
    const int e = lead.exponent;  // exponent before rounding
    const int rounded = lead.first4 + (lead.fifth >= 5 ? 1 : 0);  // halves upwards

    if (e >= -1 && e <= 3) {
      append_fixed(rounded, e, out, &length);
    } else {
      append_scientific(rounded, e, out, &length);
    }
  }
  out[length] = '\0';
  std::memcpy(text, out, static_cast<size_t>(length) + 1);  // at most 11 characters
}

void measure_frame_rate() {
  frames_per_second = static_cast<float>(1.0 / timer_elapsed(frame_timer));
  timer_restart(frame_timer);
  format_general4(static_cast<double>(frames_per_second), fps_text);
}
