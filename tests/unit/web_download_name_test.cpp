// The web page's one download per action: its name, which the status line
// reports and the page gives the file.
#include <gtest/gtest.h>

#include "platform/web_download_name.h"

namespace {

TEST(WebDownloadName, OneFileIsItselfSeveralAZipNamedByTheirStemOrTheirTime) {
  const struct {
    std::vector<std::string> names;
    const char* download;
  } cases[] = {
      {{}, ""},
      {{"sphere-20270102-130500.png"}, "sphere-20270102-130500.png"},
      {{"sphere-20270102-130500.stl", "sphere-20270102-130500.obj", "sphere-20270102-130500.mtl",
        "sphere-20270102-130500.png"},
       "sphere-20270102-130500.zip"},
      // The gallery: the stems differ, the first one's time names the zip,
      // its "-N" of a second file in the same second too.
      {{"sphere-20270102-130500.stl", "cone-20270102-130501.stl"}, "spindora-20270102-130500.zip"},
      {{"twisted-torus-20270102-130500-3.stl", "cone-20270102-130500.stl"}, "spindora-20270102-130500-3.zip"},
      // Without a time stamp at the stem's end: "spindora" alone.
      {{"a.stl", "b.stl"}, "spindora.zip"},
      {{"x-20270102-1305.stl", "y.stl"}, "spindora.zip"},
      {{"x-20270102-130500-a.stl", "y.stl"}, "spindora.zip"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(web_download_name(c.names), c.download) << (c.names.empty() ? "(none)" : c.names[0]);
  }
}

}  // namespace
