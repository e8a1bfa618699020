// The output folder, its fresh names and the writer of user files, on the
// real file system in a private temporary folder: where the folder is, that
// a name is never taken twice, and that a failed or abandoned write leaves
// nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/user_files.h"
#include "tests/unit/stamped_name.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears one environment variable for the life of the object.
class Env {
 public:
  Env(const char* name, const char* value) : name_(name) {
    const char* old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~Env() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }

 private:
  std::string name_, old_;
  bool had_ = false;
};

class UserFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/spindora-files-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    root = pattern;
  }
  void TearDown() override { fs::remove_all(root); }

  std::set<std::string> listing(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
  }

  fs::path root;
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(UserFilesTest, TheFolderComesFromTheOverrideTheDocumentsFolderOrHome) {
  const std::string home = (root / "home").string();
  fs::create_directories(root / "home/.config");
  std::ofstream(root / "home/.config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      << "XDG_DOCUMENTS_DIR=\"$HOME/My Papers\"\n";
  struct Case {
    const char* name;
    const char* override_dir;
    const char* xdg_documents;
    bool user_dirs_file;
    std::string expected;
  };
  const std::string other = (root / "elsewhere/deep").string();
  const std::string docs = (root / "docs").string();
  const Case cases[] = {
      {"override", other.c_str(), "/ignored", true, other},
      {"documents from the environment", nullptr, docs.c_str(), true, docs + "/Spindora"},
      {"documents from user-dirs.dirs", nullptr, nullptr, true, home + "/My Papers/Spindora"},
      {"no documents folder", nullptr, nullptr, false, home + "/Spindora"},
      {"empty override", "", nullptr, false, home + "/Spindora"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.user_dirs_file) fs::remove(root / "home/.config/user-dirs.dirs");
    Env home_env("HOME", home.c_str());
    Env config("XDG_CONFIG_HOME", nullptr);
    Env override_env("SPINDORA_OUTPUT_DIR", c.override_dir);
    Env documents("XDG_DOCUMENTS_DIR", c.xdg_documents);
    std::string folder, error;
    ASSERT_TRUE(platform_output_folder(&folder, &error)) << error;
    EXPECT_EQ(c.expected, folder);
    EXPECT_TRUE(fs::is_directory(folder)) << "made on first use";
  }
}

TEST_F(UserFilesTest, AFolderThatCannotBeMadeGivesItsReason) {
  std::ofstream(root / "plain") << "a file, not a folder";
  struct Case {
    std::string folder;
    const char* reason;
  };
  const Case cases[] = {
      {(root / "plain").string(), "it is not a folder"},
      {(root / "plain/below").string(), "Not a directory"},
  };
  for (const Case& c : cases) {
    Env override_env("SPINDORA_OUTPUT_DIR", c.folder.c_str());
    std::string folder, error;
    EXPECT_FALSE(platform_output_folder(&folder, &error));
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
    EXPECT_NE(std::string::npos, error.find(root.string())) << error;
    std::vector<std::string> paths;
    error.clear();
    EXPECT_FALSE(platform_new_output_files("cone", {".stl"}, &paths, &error));
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
  }
}

TEST_F(UserFilesTest, NewNamesCarryWhatAndWhenAndNeverRepeat) {
  Env override_env("SPINDORA_OUTPUT_DIR", root.c_str());
  std::ofstream(root / "keep.txt") << "x";
  std::set<std::string> stems;
  for (int i = 0; i < 5; ++i) {
    std::vector<std::string> paths;
    std::string error;
    ASSERT_TRUE(platform_new_output_files("cone", {".stl", ".obj"}, &paths, &error)) << error;
    ASSERT_EQ(2u, paths.size());
    const fs::path stl(paths[0]), obj(paths[1]);
    EXPECT_EQ(root, stl.parent_path());
    EXPECT_TRUE(is_stamped_name(stl.filename().string(), "cone", ".stl")) << stl;
    EXPECT_EQ(stl.stem(), obj.stem()) << "one stem for the set";
    EXPECT_EQ(".obj", obj.extension());
    EXPECT_TRUE(stems.insert(stl.stem().string()).second) << "taken twice: " << stl;
    EXPECT_TRUE(fs::exists(stl) && fs::exists(obj)) << "reserved on the disk";
  }
  // Within one second the names count up from the plain stem.
  EXPECT_EQ(11u, listing(root).size());
}

TEST_F(UserFilesTest, ATakenNameInTheSetMovesTheWholeSetOn) {
  Env override_env("SPINDORA_OUTPUT_DIR", root.c_str());
  std::vector<std::string> first;
  std::string error;
  ASSERT_TRUE(platform_new_output_files("sphere", {".obj"}, &first, &error)) << error;
  // The .obj's stem is taken; a set of .mtl and .obj must not share it even
  // though no .mtl of that stem exists yet (unless a second has passed).
  std::vector<std::string> second;
  ASSERT_TRUE(platform_new_output_files("sphere", {".mtl", ".obj"}, &second, &error)) << error;
  EXPECT_NE(fs::path(first[0]).stem(), fs::path(second[1]).stem());
  EXPECT_EQ(fs::path(second[0]).stem(), fs::path(second[1]).stem());
  EXPECT_EQ(3u, listing(root).size()) << "no half-reserved set is left";
}

TEST_F(UserFilesTest, ACommittedFileReplacesItsTargetWholeAndLeavesNoTemporary) {
  const fs::path target = root / "out.stl";
  std::ofstream(target) << "old";
  std::string error;
  UserFile* file = user_file_begin(target.string(), &error);
  ASSERT_NE(nullptr, file) << error;
  // Bigger than the writer's buffer, in pieces of odd sizes.
  std::string expected;
  for (int i = 0; expected.size() < 700000; ++i) {
    const std::string piece(static_cast<size_t>(1 + i * 37 % 5000), static_cast<char>('a' + i % 26));
    ASSERT_TRUE(user_file_write(file, piece.data(), piece.size(), &error)) << error;
    expected += piece;
    if (i == 3) {
      EXPECT_EQ("old", read_all(target)) << "the target is untouched while writing";
    }
  }
  ASSERT_TRUE(user_file_commit(file, &error)) << error;
  EXPECT_EQ(expected, read_all(target));
  EXPECT_EQ(std::set<std::string>{"out.stl"}, listing(root));

  ASSERT_TRUE(write_user_file((root / "small.txt").string(), "hi", 2, &error)) << error;
  EXPECT_EQ("hi", read_all(root / "small.txt"));
}

TEST_F(UserFilesTest, AnAbandonedOrFailedWriteLeavesNothingBehind) {
  std::string error;
  UserFile* file = user_file_begin((root / "a.stl").string(), &error);
  ASSERT_NE(nullptr, file);
  ASSERT_TRUE(user_file_write(file, "abc", 3, &error));
  user_file_abandon(file);
  EXPECT_TRUE(listing(root).empty());

  // A folder that does not exist: the reason names it.
  error.clear();
  EXPECT_EQ(nullptr, user_file_begin((root / "missing/a.stl").string(), &error));
  EXPECT_NE(std::string::npos, error.find((root / "missing").string())) << error;
  EXPECT_NE(std::string::npos, error.find("No such file or directory")) << error;

  // A target that cannot be replaced (a folder stands there): the rename
  // fails at commit, and the temporary file goes.
  fs::create_directory(root / "taken.stl");
  fs::create_directory(root / "taken.stl/inside");
  file = user_file_begin((root / "taken.stl").string(), &error);
  ASSERT_NE(nullptr, file) << error;
  ASSERT_TRUE(user_file_write(file, "abc", 3, &error));
  error.clear();
  EXPECT_FALSE(user_file_commit(file, &error));
  EXPECT_NE(std::string::npos, error.find("taken.stl")) << error;
  EXPECT_EQ(std::set<std::string>{"taken.stl"}, listing(root));

  // The disk refuses more bytes (a file-size limit stands in for a full
  // disk): the write or the commit fails with the reason, and nothing stays.
  struct rlimit old_limit;
  ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &old_limit));
  void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old_limit;
  small.rlim_cur = 100000;
  ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));
  file = user_file_begin((root / "big.stl").string(), &error);
  ASSERT_NE(nullptr, file) << error;
  const std::string block(1 << 20, 'x');
  const bool wrote = user_file_write(file, block.data(), block.size(), &error);
  std::string commit_error;
  const bool committed = user_file_commit(file, &commit_error);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(wrote && committed);
  EXPECT_NE(std::string::npos, (error + commit_error).find("File too large")) << error << commit_error;
  EXPECT_EQ(std::set<std::string>{"taken.stl"}, listing(root));
}

}  // namespace
