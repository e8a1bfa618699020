// What the program does to the user's files under faults, with the real
// program: --export never replaces a material or texture file of the
// user's (a full disk included) and does replace its own; a signal during a
// large export leaves nothing; kill -9 during the gallery's E leaves no
// empty file under a real name; temporaries of killed runs go at the next
// start; and nothing hangs when standard error is closed or user-dirs.dirs
// is a FIFO or a link to /dev/zero.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace fs = std::filesystem;

namespace {

std::set<std::string> listing(const std::string& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) names.insert(entry.path().filename().string());
  return names;
}

// The entries of a folder, each with its size and a hash of its bytes (a
// folder's as "folder"), short enough to show when a test fails.
std::map<std::string, std::string> contents(const std::string& folder) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listing(folder)) {
    const std::string path = folder + "/" + name;
    if (fs::is_directory(path)) {
      files[name] = "folder";
    } else {
      const std::string bytes = file_bytes(path);
      files[name] = std::to_string(bytes.size()) + " bytes, hash " + std::to_string(std::hash<std::string>()(bytes));
    }
  }
  return files;
}

std::map<std::string, std::string> contents(const std::map<std::string, std::string>& files) {
  std::map<std::string, std::string> out;
  for (const auto& file : files) {
    out[file.first] = std::to_string(file.second.size()) + " bytes, hash " +
                      std::to_string(std::hash<std::string>()(file.second));
  }
  return out;
}

int run_without_display(const std::vector<std::string>& args, std::string* output) {
  App app("", source_dir(), {}, spindora_binary(), args);
  EXPECT_TRUE(app.wait_exit(120));
  *output = app.output();
  return app.exit_code();
}

// A process number that no process has (one that just ended).
std::string ended_pid() {
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return std::to_string(child);
}

class ExportFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir = make_temp_dir(); }
  void TearDown() override {
    if (mounted) umount2(dir.c_str(), MNT_DETACH);
    fs::remove_all(dir);
  }
  std::string dir;
  bool mounted = false;
};

TEST_F(ExportFiles, TheUsersFilesBesideTheObjAreKeptAndAnExportsOwnAreReplaced) {
  std::string output;
  // An earlier export of a.obj: a re-export, at another resolution, replaces
  // its three files and adds none.
  ASSERT_EQ(0, run_without_display({"--export", dir + "/a.obj"}, &output)) << output;
  std::map<std::string, std::string> first;
  for (const std::string& name : listing(dir)) first[name] = file_bytes(dir + "/" + name);
  ASSERT_EQ((std::set<std::string>{"a.obj", "a.mtl", "a.png"}), listing(dir));
  ASSERT_EQ(0, run_without_display({"--export", dir + "/a.obj", "--rows", "8"}, &output)) << output;
  EXPECT_EQ((std::set<std::string>{"a.obj", "a.mtl", "a.png"}), listing(dir));
  EXPECT_TRUE(first.at("a.obj") != file_bytes(dir + "/a.obj")) << "the OBJ was not replaced";
  EXPECT_TRUE(first.at("a.mtl") == file_bytes(dir + "/a.mtl"));

  // Files of the user's under the siblings' names: each is named on the
  // one line of the error, and the folder stays exactly as it was.
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;  // in the folder before
    std::string in_the_way;
  };
  const std::string our_mtl = first.at("a.mtl"), our_png = first.at("a.png");
  const Case cases[] = {
      {"the user's photo", {{"photo.png", "my holiday"}}, "photo.png"},
      {"the user's material", {{"photo.mtl", "newmtl mine\n"}}, "photo.mtl"},
      {"a material of ours for another texture", {{"photo.mtl", "# Spindora\nnewmtl spindora\nmap_Kd a.png\n"}},
       "photo.mtl"},
      {"a texture that is not ours beside our material",
       {{"photo.mtl", "# Spindora\nnewmtl spindora\nmap_Kd photo.png\n"}, {"photo.png", our_png + "x"}},
       "photo.png"},
      {"the user's photo beside our obj", {{"photo.obj", "# mine\n"}, {"photo.png", "my holiday"}}, "photo.png"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir + "/" + std::to_string(&c - cases);
    fs::create_directory(folder);
    for (const auto& file : c.files) std::ofstream(folder + "/" + file.first, std::ios::binary) << file.second;
    EXPECT_EQ(1, run_without_display({"--export", folder + "/photo.obj"}, &output));
    EXPECT_NE(std::string::npos, output.find(folder + "/" + c.in_the_way + " exists and is not what an export of "
                                             "photo.obj wrote"))
        << output;
    EXPECT_EQ(1, std::count(output.begin(), output.end(), '\n')) << output;
    EXPECT_EQ(contents(c.files), contents(folder));
  }

  // PATH a folder, beside files of an earlier export of that name: the
  // export fails and they stay as they were.
  const std::string folder = dir + "/folder";
  fs::create_directories(folder + "/photo.obj/inside");
  std::ofstream(folder + "/photo.mtl") << std::string(our_mtl).replace(our_mtl.find("a.png"), 5, "photo.png");
  std::ofstream(folder + "/photo.png", std::ios::binary) << our_png;
  const std::map<std::string, std::string> before = contents(folder);
  EXPECT_EQ(1, run_without_display({"--export", folder + "/photo.obj"}, &output));
  EXPECT_NE(std::string::npos, output.find(folder + "/photo.obj")) << output;
  EXPECT_EQ(before, contents(folder));
}

TEST_F(ExportFiles, AFullDiskLeavesTheFolderAsItWas) {
  // A small tmpfs, filled so that the texture still fits but the OBJ does
  // not: the export must fail without touching what is there.
  if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=4m") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs: " << std::strerror(errno);
  }
  mounted = true;
  std::string output;
  ASSERT_EQ(0, run_without_display({"--export", dir + "/ours.obj"}, &output)) << output;
  const std::string our_png = file_bytes(dir + "/ours.png");
  fs::remove(dir + "/ours.obj");
  fs::remove(dir + "/ours.png");
  fs::remove(dir + "/ours.mtl");
  struct Case {
    const char* name;
    std::map<std::string, std::string> files;
  };
  const Case cases[] = {
      {"the user's photo", {{"photo.png", std::string(200000, 'p')}}},
      {"an earlier export's own files",
       {{"photo.png", our_png}, {"photo.mtl", "# Spindora\nnewmtl spindora\nmap_Kd photo.png\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : listing(dir)) fs::remove(dir + "/" + name);
    for (const auto& file : c.files) std::ofstream(dir + "/" + file.first, std::ios::binary) << file.second;
    // Room for the texture and the material, not for the OBJ of 400 rows.
    struct statvfs space;
    ASSERT_EQ(0, statvfs(dir.c_str(), &space));
    const long long free_bytes = static_cast<long long>(space.f_bavail) * space.f_frsize;
    const long long keep_free = static_cast<long long>(our_png.size()) + 64 * 1024;
    ASSERT_GT(free_bytes, keep_free);
    std::ofstream(dir + "/filler", std::ios::binary) << std::string(static_cast<size_t>(free_bytes - keep_free), 'f');
    const std::map<std::string, std::string> before = contents(dir);
    EXPECT_EQ(1, run_without_display({"--export", dir + "/photo.obj", "--rows", "400", "--segments", "400"}, &output));
    EXPECT_TRUE(output.find("No space left on device") != std::string::npos ||
                output.find("exists and is not") != std::string::npos)
        << output;
    EXPECT_EQ(before, contents(dir));
  }
}

TEST_F(ExportFiles, ASignalDuringALargeExportLeavesNothing) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signal_number));
    App app("", source_dir(), {}, spindora_binary(),
            {"--export", dir + "/big.stl", "--rows", "8192", "--segments", "8192"});
    // Well under way: its temporary holds some megabytes.
    const bool writing = wait_until(
        [&] {
          for (const std::string& name : listing(dir)) {
            std::error_code error;
            if (name[0] == '.' && fs::file_size(dir + "/" + name, error) > (8u << 20)) return true;
          }
          return false;
        },
        120);
    ASSERT_TRUE(writing) << app.output();
    kill(app.pid(), signal_number);
    ASSERT_TRUE(app.wait_exit(120));
    EXPECT_EQ(signal_number, app.exit_signal()) << "ended by the signal";
    EXPECT_TRUE(listing(dir).empty()) << *listing(dir).begin();
  }
}

TEST_F(ExportFiles, TemporariesOfKilledRunsGoAtTheNextStart) {
  const std::string gone = ended_pid(), running = std::to_string(getpid());
  const std::string stale = ".cone.stl." + gone + "-0.part", live = ".cone.stl." + running + "-0.part";
  std::ofstream(dir + "/" + stale) << "half";
  std::ofstream(dir + "/" + live) << "being written";
  std::string output;
  ASSERT_EQ(0, run_without_display({"--export", dir + "/cone.stl"}, &output)) << output;
  EXPECT_EQ((std::set<std::string>{"cone.stl", live}), listing(dir));

  // The viewer clears its output folder as it starts.
  XServer x;
  ASSERT_TRUE(x.ok());
  const std::string made = dir + "/made";
  fs::create_directory(made);
  std::ofstream(made + "/" + stale) << "half";
  std::ofstream(made + "/" + live) << "being written";
  App app(x.name(), source_dir(), {{"SPINDORA_OUTPUT_DIR", made}});
  ASSERT_NE(start_windowed(x, app), 0u) << app.output();
  EXPECT_TRUE(wait_until([&] { return listing(made) == std::set<std::string>{live}; }, 30));
  x.move_pointer(400, 300);
  press(x, app, "Escape");
  EXPECT_TRUE(app.wait_exit());
  EXPECT_EQ(0, app.exit_code()) << app.output();
}

TEST(HelpText, AHelpTextThatCannotBeWrittenFails) {
  App app("", source_dir(), {}, "/bin/sh", {"-c", "exec \"$0\" --help > /dev/full", spindora_binary()});
  ASSERT_TRUE(app.wait_exit(60));
  EXPECT_EQ(1, app.exit_code());
  EXPECT_NE(std::string::npos, app.output().find("spindora: cannot write the help text: No space left on device"))
      << app.output();
}

// kill -9 at several moments of the gallery's E: whatever has a name is
// whole.
TEST(GalleryExport, KilledAtAnyMomentLeavesNoEmptyOrCutFile) {
  XServer x;
  ASSERT_TRUE(x.ok());
  const std::string out = make_temp_dir();
  // The moment: when the folder first has this many entries of any kind,
  // or this many named files.
  struct Moment {
    size_t entries;
    size_t named;
  };
  const Moment moments[] = {{1, 0}, {0, 1}, {0, 4}, {0, 10}, {0, 21}};
  size_t named_seen = 0;
  for (const Moment& m : moments) {
    SCOPED_TRACE(std::to_string(m.entries) + " entries, " + std::to_string(m.named) + " named");
    const std::string made = out + "/" + std::to_string(&m - moments);
    fs::create_directory(made);
    App app(x.name(), source_dir(), {{"SPINDORA_OUTPUT_DIR", made}});
    ASSERT_NE(start_windowed(x, app), 0u) << app.output();
    ASSERT_TRUE(app.wait_frames(3));
    x.key_down("e");
    wait_until(
        [&] {
          const std::set<std::string> names = listing(made);
          size_t named = 0;
          for (const std::string& name : names) named += name[0] != '.';
          return names.size() >= m.entries && named >= m.named;
        },
        60);
    kill(app.pid(), SIGKILL);
    x.key_up("e");
    ASSERT_TRUE(app.wait_exit());
    for (const std::string& name : listing(made)) {
      if (name[0] == '.') continue;
      ++named_seen;
      const std::string bytes = file_bytes(made + "/" + name);
      EXPECT_FALSE(bytes.empty()) << name << " is empty";
      const std::string extension = name.substr(name.rfind('.'));
      if (extension == ".stl" && bytes.size() >= 84) {
        uint32_t count = 0;
        std::memcpy(&count, bytes.data() + 80, 4);
        EXPECT_EQ(84u + 50u * count, bytes.size()) << name << " is cut";
      } else if (extension == ".png") {
        Screenshot texture;
        EXPECT_TRUE(read_png(made + "/" + name, &texture)) << name << " is cut";
      } else if ((extension == ".obj" || extension == ".mtl") && !bytes.empty()) {
        EXPECT_EQ('\n', bytes.back()) << name << " is cut";
      }
    }
  }
  EXPECT_GT(named_seen, 0u) << "no moment saw a named file";
  fs::remove_all(out);
}

// Started with standard error closed, or with a user-dirs.dirs that is no
// file to read: F12 saves its picture and Esc ends the program at once.
TEST(NoHang, ClosedStandardErrorOrAStrangeUserDirsFileHoldsNothingUp) {
  XServer x;
  ASSERT_TRUE(x.ok());
  const std::string home = make_temp_dir();
  fs::create_directories(home + "/.config");
  const std::string dirs = home + "/.config/user-dirs.dirs";
  struct Case {
    const char* name;
    bool close_stderr;
    int user_dirs;  // 0 none, 1 a FIFO, 2 a link to /dev/zero
  };
  const Case cases[] = {{"2>&-", true, 0}, {"user-dirs.dirs a FIFO", false, 1}, {"a link to /dev/zero", false, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dirs);
    if (c.user_dirs == 1) {
      ASSERT_EQ(0, mkfifo(dirs.c_str(), 0600));
    }
    if (c.user_dirs == 2) fs::create_symlink("/dev/zero", dirs);
    // With user-dirs.dirs in play the output folder is found from HOME.
    std::map<std::string, std::string> env;
    if (c.user_dirs != 0) {
      env = {{"HOME", home}, {"SPINDORA_OUTPUT_DIR", ""}, {"XDG_CONFIG_HOME", home + "/.config"},
             {"XDG_DOCUMENTS_DIR", ""}};
    }
    std::unique_ptr<App> app;
    if (c.close_stderr) {
      app.reset(new App(x.name(), source_dir(), env, "/bin/sh", {"-c", "exec \"$0\" 2>&-", spindora_binary()}));
    } else {
      app.reset(new App(x.name(), source_dir(), env));
    }
    ASSERT_NE(start_windowed(x, *app), 0u) << app->output();
    const std::string folder = c.user_dirs != 0 ? home + "/Spindora" : app->output_dir();
    x.move_pointer(400, 300);
    press(x, *app, "F12");
    EXPECT_TRUE(wait_until([&] { return files_in(folder, ".png").size() == 1; }, 60)) << "F12 saved nothing";
    press(x, *app, "Escape");
    EXPECT_TRUE(app->wait_exit(60)) << "Esc did not end the program";
    EXPECT_EQ(0, app->exit_code()) << app->output();
    fs::remove_all(home + "/Spindora");
  }
  fs::remove_all(home);
}

}  // namespace
