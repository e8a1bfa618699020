// The frame timer on the scripted clock and the frame-rate text.
#include "render/frame_timer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "tests/fakes/fake_platform.h"

namespace {

std::string general4(double value) {
  char text[20];
  std::memset(text, 'x', sizeof text);
  format_general4(value, text);
  EXPECT_NE(std::memchr(text, '\0', sizeof text), nullptr);
  return std::string(text);
}

struct TextCase {
  double value;
  const char* text;
};

TEST(FormatGeneral4, FollowsTheGeneralFormatRule) {
  const TextCase cases[] = {
      {60, "60."},
      {62.5, "62.5"},
      {100, "100."},
      {0.5, "0.5"},
      {1000, "1000"},
      {10000, "1.e+004"},
      {0.05, "5.e-002"},
      {9999.5, "10000"},       // the carry adds a digit in front, no point
      {0.0001, "1.e-004"},
      {0.1, "0.1"},            // e = -1: four digits after the point, zeros dropped
      {0.12345, "0.1235"},
      {1.5, "1.5"},
      {9.9996, "10."},         // carry in fixed notation keeps 3 - e decimals
      {99999, "1.e+005"},      // carry in exponent notation raises the exponent
      {123456, "1.235e+005"},
      {0.012345, "1.235e-002"},
      {12.125, "12.13"},       // an exact tie goes up (printf would give 12.12)
      {1234.5, "1235"},        // exact tie
      {99.995, "100."},        // 99.99500000000000454...: just above the tie
      {1.0005, "1."},          // 1.00049999999999994...: just below the tie
      {2.0005, "2.001"},       // 2.00050000000000016...: just above it
      {0.00015, "1.5e-004"},
      {3.4028234663852886e38, "3.403e+038"},  // the largest float
      {1.401298464324817e-45, "1.401e-045"},  // the smallest float
      {4.9406564584124654e-324, "4.941e-324"},  // the smallest double
      {0, "0."},
      {-2.5, "-2.5"},
      {std::numeric_limits<double>::infinity(), "inf"},
      {std::numeric_limits<double>::quiet_NaN(), "nan"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(general4(c.value), c.text) << "value " << c.value;
}

TEST(FormatGeneral4, LongestTextFitsTheBuffer) {
  EXPECT_EQ(general4(-1.2346e-300), "-1.235e-300");
  EXPECT_EQ(general4(-std::numeric_limits<double>::infinity()), "-inf");
}

class FrameTimerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_fake_platform();
    frame_timer = FrameTimer{};
    frames_per_second = 0.0f;
    std::memset(fps_text, 0, sizeof fps_text);
  }
};

TEST_F(FrameTimerTest, MillisecondClockQuantizesTheRate) {
  fake_platform.counter_frequency = 0;
  fake_platform.milliseconds = 5000;
  timer_start(frame_timer);
  EXPECT_FALSE(frame_timer.use_counter);
  EXPECT_EQ(frame_timer.frequency, 1000);

  struct Frame {
    uint32_t ms;
    const char* text;
  } frames[] = {{16, "62.5"}, {20, "50."}, {3, "333.3"},
                // 1 ms: 999.99994 as a float, rounded up from e = 2, so one
                // decimal is kept: "1000.0" becomes "1000.".
                {1, "1000."},
                {1000, "1."}};  // 0.99999994: e = -1, carried to 1.0000
  for (const Frame& f : frames) {
    fake_platform.milliseconds += f.ms;
    measure_frame_rate();
    EXPECT_STREQ(fps_text, f.text) << f.ms << " ms";
    EXPECT_NEAR(frames_per_second, 1000.0 / f.ms, 1e-3 * 1000.0 / f.ms);
  }
}

TEST_F(FrameTimerTest, MillisecondClockWrapAroundIsHarmless) {
  fake_platform.counter_frequency = 0;
  fake_platform.milliseconds = 0xFFFFFFF0u;
  timer_start(frame_timer);
  fake_platform.milliseconds = 4;  // 20 ms later, past the wrap
  EXPECT_NEAR(timer_elapsed(frame_timer), 0.020, 1e-9);
  measure_frame_rate();
  EXPECT_STREQ(fps_text, "50.");
}

TEST_F(FrameTimerTest, ElapsedTimeOfZeroGivesAnInfiniteRate) {
  fake_platform.counter_frequency = 0;
  fake_platform.milliseconds = 700;
  timer_start(frame_timer);
  measure_frame_rate();
  EXPECT_TRUE(std::isinf(frames_per_second));
  EXPECT_STREQ(fps_text, "inf");
}

TEST_F(FrameTimerTest, CounterIsPreferredAndRestartedEachFrame) {
  fake_platform.counter_frequency = 1000000;
  fake_platform.counter_value = 123456789;
  fake_platform.milliseconds = 0;
  timer_start(frame_timer);
  EXPECT_TRUE(frame_timer.use_counter);
  EXPECT_EQ(frame_timer.frequency, 1000000);

  fake_platform.counter_value += 250000;
  fake_platform.milliseconds += 999;  // must not be read
  EXPECT_NEAR(timer_elapsed(frame_timer), 0.25, 1e-9);

  struct Frame {
    int64_t ticks;
    const char* text;
  } frames[] = {{16667, "60."}, {10000, "100."}, {16000, "62.5"}, {3, "3.333e+005"}, {2000000, "0.5"}};
  fake_platform.counter_value += 5;  // a first frame (elapsed 0.250005 s) to start from
  measure_frame_rate();
  EXPECT_STREQ(fps_text, "4.");
  for (const Frame& f : frames) {
    fake_platform.counter_value += f.ticks;
    measure_frame_rate();
    EXPECT_STREQ(fps_text, f.text) << f.ticks << " ticks";
  }
}

TEST_F(FrameTimerTest, StartTakesAFreshReading) {
  fake_platform.counter_frequency = 1000;
  fake_platform.counter_value = 50;
  timer_start(frame_timer);
  fake_platform.counter_value = 90;
  timer_start(frame_timer);  // as scene setup does again after a mode switch
  fake_platform.counter_value = 100;
  EXPECT_NEAR(timer_elapsed(frame_timer), 0.010, 1e-9);
}

}  // namespace
