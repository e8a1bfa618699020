// Installing like a desktop program: cmake --install into a fresh prefix,
// then the installed launcher started from an unrelated directory finds its
// data and opens the viewer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "tests/e2e/harness.h"

TEST(Install, TheInstalledLauncherStartsTheViewerFromAnyDirectory) {
  std::string prefix = make_temp_dir();
  std::string command = "cmake --install '" + build_dir() + "' --prefix '" + prefix + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);

  for (const char* file : {"/bin/spindora", "/lib/spindora/spindora", "/share/spindora/data/font.bmp",
                           "/share/spindora/data/earth.bmp", "/share/applications/spindora.desktop",
                           "/share/icons/hicolor/scalable/apps/spindora.svg",
                           "/share/icons/hicolor/16x16/apps/spindora.png",
                           "/share/icons/hicolor/256x256/apps/spindora.png",
                           "/share/metainfo/org.spindora.Spindora.metainfo.xml", "/share/man/man1/spindora.1"}) {
    struct stat info;
    EXPECT_EQ(stat((prefix + file).c_str(), &info), 0) << file;
  }
  std::ifstream desktop(prefix + "/share/applications/spindora.desktop");
  std::string entry((std::istreambuf_iterator<char>(desktop)), std::istreambuf_iterator<char>());
  EXPECT_NE(entry.find("Exec=\"" + prefix + "/bin/spindora\""), std::string::npos) << entry;
  EXPECT_NE(entry.find("Icon=spindora"), std::string::npos);

  XServer x;
  ASSERT_TRUE(x.ok());
  std::string elsewhere = make_temp_dir();  // no data folder here
  App app(x.name(), elsewhere, {}, prefix + "/bin/spindora");
  Window window = start_windowed(x, app);
  ASSERT_NE(window, 0u) << app.output();
  // The window stays up: no image message and no failed setup.
  EXPECT_EQ(x.find("data/font.bmp"), 0u);
  EXPECT_EQ(x.find("ERROR"), 0u);
  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0) << app.output();
  std::system(("rm -rf '" + prefix + "' '" + elsewhere + "'").c_str());
}

// The installed entry opens curve files by the launcher's path, and the launcher hands the program
// a curve file named relative to the caller's folder, not to the data's.
TEST(Install, TheLauncherOpensACurveFileNamedRelativeToTheCaller) {
  std::string prefix = make_temp_dir();
  std::string command = "cmake --install '" + build_dir() + "' --prefix '" + prefix + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  struct stat info;
  EXPECT_EQ(stat((prefix + "/share/mime/packages/spindora.xml").c_str(), &info), 0);
  std::ifstream desktop(prefix + "/share/applications/spindora.desktop");
  std::string entry((std::istreambuf_iterator<char>(desktop)), std::istreambuf_iterator<char>());
  // Outside /usr the entry names the launcher by its path: a file manager's
  // PATH need not hold the prefix's bin/.
  EXPECT_NE(entry.find("Exec=\"" + prefix + "/bin/spindora\" %f\n"), std::string::npos) << entry;
  EXPECT_EQ(std::system(("desktop-file-validate '" + prefix + "/share/applications/spindora.desktop'").c_str()), 0);
  // The command the entry names runs with a PATH that lacks the prefix.
  const size_t exec = entry.find("Exec=\"");
  ASSERT_NE(exec, std::string::npos);
  const std::string launcher = entry.substr(exec + 6, entry.find('"', exec + 6) - exec - 6);
  EXPECT_EQ(std::system(("env PATH=/usr/bin:/bin '" + launcher + "' --version >/dev/null").c_str()), 0) << launcher;
  EXPECT_NE(entry.find("MimeType=application/x-spindora-curve;\n"), std::string::npos) << entry;

  XServer x;
  ASSERT_TRUE(x.ok());
  std::string elsewhere = make_temp_dir();
  std::ofstream(elsewhere + "/line.spdcurve") << "spindora-curve 1\nbezier\n0 300\n799 300\n";
  App app(x.name(), elsewhere, {}, prefix + "/bin/spindora", {"line.spdcurve"});
  Window window = start_windowed(x, app);
  ASSERT_NE(window, 0u) << app.output();
  EXPECT_TRUE(wait_until([&] { return app.output().find("Opened line.spdcurve from " + elsewhere) != std::string::npos; },
                         30))
      << app.output();
  EXPECT_EQ(x.find("Curve file"), 0u) << "the file was not found: " << app.output();
  press(x, app, "Escape");
  ASSERT_TRUE(app.wait_exit());
  EXPECT_EQ(app.exit_code(), 0) << app.output();
  std::system(("rm -rf '" + prefix + "' '" + elsewhere + "'").c_str());
}

// Exports from any folder: the launcher passes the size options' values on
// as numbers, and the installed program run without the launcher (as a
// shortcut would) finds the OBJ's texture in the installed data folder.
TEST(Install, ExportsWorkFromAnyFolder) {
  std::string prefix = make_temp_dir();
  std::string command = "cmake --install '" + build_dir() + "' --prefix '" + prefix + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string elsewhere = make_temp_dir();
  {
    App app("", elsewhere, {}, prefix + "/bin/spindora",
            {"--export", "ball.stl", "--surface", "3", "--height", "80", "--tolerance", "0.1"});
    ASSERT_TRUE(app.wait_exit(120));
    EXPECT_EQ(app.exit_code(), 0) << app.output();
  }
  {
    App app("", elsewhere, {}, prefix + "/lib/spindora/spindora", {"--export", "ball.obj", "--surface", "3"});
    ASSERT_TRUE(app.wait_exit(120));
    EXPECT_EQ(app.exit_code(), 0) << app.output();
  }
  for (const char* name : {"/ball.stl", "/ball.obj", "/ball.mtl", "/ball.png"}) {
    struct stat info;
    EXPECT_EQ(stat((elsewhere + name).c_str(), &info), 0) << name;
  }
  std::system(("rm -rf '" + prefix + "' '" + elsewhere + "'").c_str());
}
