// The output folder, its fresh names and the writer of user files, on the
// real file system in a private temporary folder: where the folder is (and
// that reading user-dirs.dirs never waits or runs away), that a name is
// given only to a complete file and never over another file, that a failed,
// abandoned or signalled write leaves nothing behind, and that temporaries
// of writers that are gone are cleared away.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

std::vector<unsigned char> bytes(const std::string& text) { return std::vector<unsigned char>(text.begin(), text.end()); }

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
    EXPECT_FALSE(write_new_output_files("cone", {".stl"}, write_one_file(bytes("x")), &paths, &error));
    EXPECT_NE(std::string::npos, error.find(c.reason)) << error;
  }
}

TEST_F(UserFilesTest, UserDirsIsReadByItsFormatAndNeverWaitedOn) {
  const fs::path home = root / "home";
  fs::create_directories(home / ".config");
  const fs::path dirs = home / ".config/user-dirs.dirs";
  const std::string fallback = home.string() + "/Spindora";
  struct Case {
    const char* name;
    std::string text;
    std::string expected;  // the folder before /Spindora
  };
  // A setting that starts 4095 bytes into a comment line: where a reader
  // of 4096-byte lines would begin a line of its own.
  const std::string long_comment = "#" + std::string(4094, 'x') + "XDG_DOCUMENTS_DIR=\"/smuggled\"\n";
  const Case cases[] = {
      {"home prefix", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n", home.string() + "/Papers"},
      {"absolute, spaces around", "  XDG_DOCUMENTS_DIR = \"/abs/docs\"  \n", "/abs/docs"},
      {"home itself", "XDG_DOCUMENTS_DIR=\"$HOME\"\n", home.string()},
      {"escaped quote and backslash", "XDG_DOCUMENTS_DIR=\"$HOME/a \\\"b\\\" \\\\c\"\n", home.string() + "/a \"b\" \\c"},
      {"the last setting counts", "XDG_DOCUMENTS_DIR=\"/one\"\nXDG_DOCUMENTS_DIR=\"/two\"\n", "/two"},
      {"no newline at the end", "XDG_DOCUMENTS_DIR=\"/last\"", "/last"},
      {"a long comment smuggles nothing", long_comment, home.string()},
      {"relative path", "XDG_DOCUMENTS_DIR=\"Documents\"\n", home.string()},
      {"other variable of the home", "XDG_DOCUMENTS_DIR=\"$HOMEX/d\"\n", home.string()},
      {"no closing quote", "XDG_DOCUMENTS_DIR=\"/open\n", home.string()},
      {"no quotes", "XDG_DOCUMENTS_DIR=/bare\n", home.string()},
      {"text after the quote", "XDG_DOCUMENTS_DIR=\"/a\" rm -rf\n", home.string()},
      {"a longer name", "XDG_DOCUMENTS_DIRS=\"/plural\"\n", home.string()},
      {"commented out", "#XDG_DOCUMENTS_DIR=\"/hidden\"\n", home.string()},
  };
  Env home_env("HOME", home.c_str());
  Env config("XDG_CONFIG_HOME", nullptr);
  Env override_env("SPINDORA_OUTPUT_DIR", nullptr);
  Env documents("XDG_DOCUMENTS_DIR", nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(dirs, std::ios::binary | std::ios::trunc) << c.text;
    std::string folder;
    ASSERT_TRUE(platform_find_output_folder(&folder));
    EXPECT_EQ(c.expected + "/Spindora", folder);
  }
  // A FIFO (whose open would wait for a writer) and a link to an endless
  // device are not read: the home folder is taken, at once.
  fs::remove(dirs);
  ASSERT_EQ(0, mkfifo(dirs.c_str(), 0600));
  std::string folder;
  ASSERT_TRUE(platform_find_output_folder(&folder));
  EXPECT_EQ(fallback, folder);
  fs::remove(dirs);
  fs::create_symlink("/dev/zero", dirs);
  ASSERT_TRUE(platform_find_output_folder(&folder));
  EXPECT_EQ(fallback, folder);
}

TEST_F(UserFilesTest, NewNamesCarryWhatAndWhenAndNeverRepeat) {
  Env override_env("SPINDORA_OUTPUT_DIR", root.c_str());
  std::ofstream(root / "keep.txt") << "x";
  std::set<std::string> stems;
  for (int i = 0; i < 5; ++i) {
    std::vector<std::string> paths;
    std::string error;
    const auto write = [&](const std::vector<std::string>& p, std::vector<UserFile*>* files, std::string* why) {
      // No file has any of the names while the set is written.
      for (const std::string& path : p) EXPECT_FALSE(platform_name_in_use(path)) << path;
      for (const std::string& path : p) {
        UserFile* file = user_file_begin(path, why);
        if (!file || !user_file_write(file, path.data(), path.size(), why) || !user_file_finish(file, why)) {
          return false;
        }
        files->push_back(file);
      }
      return true;
    };
    ASSERT_TRUE(write_new_output_files("cone", {".stl", ".obj"}, write, &paths, &error)) << error;
    ASSERT_EQ(2u, paths.size());
    const fs::path stl(paths[0]), obj(paths[1]);
    EXPECT_EQ(root, stl.parent_path());
    EXPECT_TRUE(is_stamped_name(stl.filename().string(), "cone", ".stl")) << stl;
    EXPECT_EQ(stl.stem(), obj.stem()) << "one stem for the set";
    EXPECT_EQ(".obj", obj.extension());
    EXPECT_TRUE(stems.insert(stl.stem().string()).second) << "taken twice: " << stl;
    EXPECT_EQ(paths[0], read_all(stl)) << "each file whole under its own name";
    EXPECT_EQ(paths[1], read_all(obj));
  }
  // Within one second the names count up from the plain stem; no
  // temporary is left.
  EXPECT_EQ(11u, listing(root).size());
}

TEST_F(UserFilesTest, ATakenNameMovesTheSetOnAndIsNeverReplaced) {
  Env override_env("SPINDORA_OUTPUT_DIR", root.c_str());
  std::vector<std::string> first;
  std::string error;
  ASSERT_TRUE(write_new_output_files("sphere", {".obj"}, write_one_file(bytes("first")), &first, &error)) << error;
  // The .obj's stem is taken; a set of .mtl and .obj must not share it even
  // though no .mtl of that stem exists yet (unless a second has passed).
  std::vector<std::string> second;
  ASSERT_TRUE(write_new_output_files(
      "sphere", {".mtl", ".obj"},
      [](const std::vector<std::string>& p, std::vector<UserFile*>* files, std::string* why) {
        for (const std::string& path : p) {
          UserFile* file = user_file_begin(path, why);
          if (!file || !user_file_finish(file, why)) return false;
          files->push_back(file);
        }
        return true;
      },
      &second, &error))
      << error;
  EXPECT_NE(fs::path(first[0]).stem(), fs::path(second[1]).stem());
  EXPECT_EQ(fs::path(second[0]).stem(), fs::path(second[1]).stem());
  EXPECT_EQ(3u, listing(root).size()) << "no half-named set is left";
  EXPECT_EQ("first", read_all(first[0]));

  // A name taken while the set was being written (another writer, or the
  // user): the file there stays as it was, the set is written again under
  // the next stem, and nothing of the first try is left.
  std::vector<std::string> third;
  int writes = 0;
  std::string intruder;
  ASSERT_TRUE(write_new_output_files(
      "cone", {".stl", ".png"},
      [&](const std::vector<std::string>& p, std::vector<UserFile*>* files, std::string* why) {
        if (++writes == 1) {
          intruder = p[1];
          std::ofstream(intruder) << "the user's";
        }
        for (const std::string& path : p) {
          UserFile* file = user_file_begin(path, why);
          if (!file || !user_file_write(file, "ours", 4, why) || !user_file_finish(file, why)) return false;
          files->push_back(file);
        }
        return true;
      },
      &third, &error))
      << error;
  EXPECT_EQ(2, writes);
  EXPECT_EQ("the user's", read_all(intruder));
  EXPECT_NE(fs::path(intruder).stem(), fs::path(third[0]).stem());
  EXPECT_EQ("ours", read_all(third[0]));
  EXPECT_EQ("ours", read_all(third[1]));
  EXPECT_EQ(6u, listing(root).size()) << "the first try's .stl is gone";

  // Naming one finished file onto an existing one: refused, both kept.
  UserFile* file = user_file_begin((root / "mine.txt").string(), &error);
  ASSERT_NE(nullptr, file);
  ASSERT_TRUE(user_file_write(file, "new", 3, &error) && user_file_finish(file, &error)) << error;
  EXPECT_EQ(NameTaken::exists, user_file_name(file, intruder, &error));
  EXPECT_EQ("the user's", read_all(intruder));
  fs::create_symlink(root / "nowhere", root / "dangling");
  EXPECT_EQ(NameTaken::exists, user_file_name(file, (root / "dangling").string(), &error)) << "not through a link";
  EXPECT_EQ(NameTaken::made, user_file_name(file, (root / "free.txt").string(), &error)) << error;
  EXPECT_EQ("new", read_all(root / "free.txt"));
  EXPECT_EQ(8u, listing(root).size());
}

TEST_F(UserFilesTest, AReplacedFileIsWholeAndTheTargetUntouchedUntilThen) {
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
  }
  ASSERT_TRUE(user_file_finish(file, &error)) << error;
  EXPECT_EQ("old", read_all(target)) << "finished is not named";
  ASSERT_TRUE(user_file_replace(file, &error)) << error;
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

  // A name that cannot be given (its folder is missing): the temporary
  // file goes with the record.
  file = user_file_begin((root / "b.stl").string(), &error);
  ASSERT_NE(nullptr, file) << error;
  ASSERT_TRUE(user_file_finish(file, &error));
  EXPECT_EQ(NameTaken::failed, user_file_name(file, (root / "missing/b.stl").string(), &error));
  EXPECT_NE(std::string::npos, error.find("missing/b.stl")) << error;
  EXPECT_TRUE(listing(root).empty());

  // A target that cannot be replaced (a folder stands there): the rename
  // fails, and the temporary file goes.
  fs::create_directory(root / "taken.stl");
  fs::create_directory(root / "taken.stl/inside");
  file = user_file_begin((root / "taken.stl").string(), &error);
  ASSERT_NE(nullptr, file) << error;
  ASSERT_TRUE(user_file_write(file, "abc", 3, &error));
  ASSERT_TRUE(user_file_finish(file, &error));
  error.clear();
  EXPECT_FALSE(user_file_replace(file, &error));
  EXPECT_NE(std::string::npos, error.find("taken.stl")) << error;
  EXPECT_EQ(std::set<std::string>{"taken.stl"}, listing(root));

  // The disk refuses more bytes (a file-size limit stands in for a full
  // disk): the write or the finish fails with the reason, and nothing stays.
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
  std::string finish_error;
  const bool finished = wrote && user_file_finish(file, &finish_error);
  if (!wrote) user_file_abandon(file);
  setrlimit(RLIMIT_FSIZE, &old_limit);
  signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(finished);
  EXPECT_NE(std::string::npos, (error + finish_error).find("File too large")) << error << finish_error;
  EXPECT_EQ(std::set<std::string>{"taken.stl"}, listing(root));
}

TEST_F(UserFilesTest, ASignalDuringAWriteTakesItsTemporariesWithIt) {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      user_files_remove_on_signals();
      std::string error;
      UserFile* a = user_file_begin((root / "a.obj").string(), &error);
      UserFile* b = user_file_begin((root / "a.png").string(), &error);
      if (!a || !b || !user_file_write(a, "v 0 0 0\n", 8, &error) || !user_file_finish(b, &error)) _exit(3);
      if (listing(root).size() != 2) _exit(4);
      raise(signal_number);
      _exit(5);
    }
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
    EXPECT_EQ(signal_number, WTERMSIG(status)) << "ended by the signal, as without the handler";
    EXPECT_TRUE(listing(root).empty());
  }
}

TEST_F(UserFilesTest, TemporariesOfWritersThatAreGoneAreRemoved) {
  // A process that has ended: its number is free.
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(ended, waitpid(ended, nullptr, 0));
  const std::string dead = std::to_string(ended), alive = std::to_string(getppid());
  const std::string self = std::to_string(getpid());
  const std::set<std::string> stale = {".cone-1.stl." + dead + "-0.part", ".old.obj." + alive + "-3.part"};
  const std::set<std::string> kept = {
      ".writing.png." + alive + "-0.part",  // its writer runs
      ".mine.png." + self + "-0.part",       // this very process
      ".notes.part",                          // not one of the program's
      "x.stl." + dead + "-0.part",            // not hidden
      ".y.stl." + dead + "-x.part",           // not a number
      "photo.png",
  };
  for (const std::string& name : stale) std::ofstream(root / name) << "part";
  for (const std::string& name : kept) std::ofstream(root / name) << "part";
  fs::create_directory(root / (".folder.stl." + dead + "-0.part"));
  // Older than a day: gone whoever wrote it.
  const fs::path old = root / (".old.obj." + alive + "-3.part");
  fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(25));
  remove_stale_temporaries(root.string());
  std::set<std::string> expected = kept;
  expected.insert(".folder.stl." + dead + "-0.part");
  EXPECT_EQ(expected, listing(root));
}

}  // namespace
