// The unit tests' entry point. Besides running the tests it checks the
// recording GL after each one: a test whose code left a GL error unread, or
// a glBegin without its glEnd, fails, as the same calls would misdraw on a
// real implementation. The fake is then cleared so that the next test
// starts clean.
//
// What the program saves (a finished curve, say) goes to an output folder
// of the run's own, never into the user's documents, and every test starts
// with no status line left by the one before.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <GL/gl.h>

#include <filesystem>

#include "render/font.h"
#include "render/projection.h"
#include "state/status_line.h"
#include "tests/fakes/fake_gl.h"

namespace {

const char* error_name(GLenum error) {
  switch (error) {
    case GL_INVALID_ENUM: return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE: return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION: return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW: return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW: return "GL_STACK_UNDERFLOW";
    default: return "an unknown GL error";
  }
}

class GlErrorCheck : public ::testing::EmptyTestEventListener {
  // Listeners hear OnTestEnd in reverse order, so this one reports before
  // the result is printed, and the failure belongs to the test that ended.
  void OnTestEnd(const ::testing::TestInfo&) override {
    if (fake_gl.error != GL_NO_ERROR)
      ADD_FAILURE() << "the test ends with " << error_name(fake_gl.error) << " unread on the recording GL";
    if (fake_gl.inside_begin) ADD_FAILURE() << "the test ends between glBegin and glEnd on the recording GL";
    reset_fake_gl();
    // The text layout follows the last projection set and the display's
    // factor; every test starts at the designed 800 x 600, factor 1.
    view_width = 800;
    view_height = 600;
    text_scale = 1;
  }
};

class StatusLineReset : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { status_line[0] = '\0'; }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new GlErrorCheck);
  ::testing::UnitTest::GetInstance()->listeners().Append(new StatusLineReset);
  char output_folder[] = "/tmp/spindora-unit-output-XXXXXX";
  if (!mkdtemp(output_folder)) return 1;
  setenv("SPINDORA_OUTPUT_DIR", output_folder, 1);
  const int result = RUN_ALL_TESTS();
  std::filesystem::remove_all(output_folder);
  return result;
}
