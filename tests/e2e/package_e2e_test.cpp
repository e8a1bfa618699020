// The Debian package that scripts/package-linux.sh makes (SPINDORA_DEB):
// clean for Debian's checkers, and installed by dpkg into a throw-away root
// whose package database is a copy of this machine's (so its Depends are
// checked against what is installed here): the launcher there opens the
// viewer's window, exports from any folder, the curve files' type is known
// to xdg-mime, and dpkg -r takes away every file it brought.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

// A command's standard output and error, and its exit code.
struct Result {
  int code = -1;
  std::string output;
};

Result shell(const std::string& command) {
  Result result;
  if (FILE* pipe = popen(("{ " + command + "; } 2>&1").c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  return result;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

const std::string deb = SPINDORA_DEB;

TEST(Package, LintianFindsNoErrorAndTheMetadataAndManualPageAreClean) {
  const Result lintian = shell("lintian --no-tag-display-limit '" + deb + "'");
  for (const std::string& line : lines(lintian.output)) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
  EXPECT_EQ(lintian.code, 0) << lintian.output;

  const std::string unpacked = make_temp_dir();
  ASSERT_EQ(shell("dpkg-deb -x '" + deb + "' '" + unpacked + "'").code, 0);
  // No error, warning or hint; only the pedantic notes may remain.
  const Result appstream =
      shell("appstreamcli validate --no-net --no-color '" + unpacked +
            "/usr/share/metainfo/org.spindora.Spindora.metainfo.xml'");
  EXPECT_EQ(appstream.code, 0) << appstream.output;
  for (const std::string& line : lines(appstream.output)) {
    for (const char* level : {"E: ", "W: ", "I: "}) EXPECT_NE(line.rfind(level, 0), 0u) << line;
  }
  // man -l through groff's warnings: none, and the sections are there.
  const std::string page = unpacked + "/usr/share/man/man1/spindora.1.gz";
  const Result warnings = shell("MANWIDTH=80 man --warnings -l '" + page + "' >/dev/null");
  EXPECT_EQ(warnings.code, 0);
  EXPECT_EQ(warnings.output, "");
  const Result man = shell("MANWIDTH=80 man -l '" + page + "' | col -b");
  for (const char* heading : {"SYNOPSIS", "OPTIONS", "KEYS", "FILES", "ENVIRONMENT", "--export PATH",
                              "SPINDORA_OUTPUT_DIR", "Spindora " SPINDORA_VERSION}) {
    EXPECT_NE(man.output.find(heading), std::string::npos) << heading;
  }
  const Result desktop = shell("desktop-file-validate '" + unpacked + "/usr/share/applications/spindora.desktop'");
  EXPECT_EQ(desktop.code, 0);
  EXPECT_EQ(desktop.output, "");
  // The package's own name and the libraries dpkg-shlibdeps found.
  EXPECT_EQ(deb.substr(deb.rfind('/') + 1), "spindora_" SPINDORA_VERSION "_amd64.deb");
  const std::string depends = shell("dpkg-deb -f '" + deb + "' Depends").output;
  for (const char* library : {"libsdl2-2.0-0", "libc6", "libopengl0"}) {
    EXPECT_NE(depends.find(library), std::string::npos) << depends;
  }
  EXPECT_EQ(shell("grep -q '^License: Expat' '" + unpacked + "/usr/share/doc/spindora/copyright'").code, 0);
  shell("rm -rf '" + unpacked + "'");
}

TEST(Package, InstalledByDpkgItRunsExportsOpensItsFileTypeAndDpkgRemovesIt) {
  const std::string root = make_temp_dir(), admin = root + "/var/lib/dpkg";
  ASSERT_EQ(shell("mkdir -p '" + admin + "/info' '" + admin + "/updates' && cp /var/lib/dpkg/status '" + admin +
                  "/status' && touch '" + admin + "/available'")
                .code,
            0);
  // dpkg warns of every package of the copied database whose file list is
  // not there: not looked at.
  const Result install = shell("dpkg --root='" + root + "' -i '" + deb + "' 2>/dev/null");
  ASSERT_EQ(install.code, 0) << install.output;
  const std::string launcher = root + "/usr/bin/spindora";

  const Result version = shell("'" + launcher + "' --version");
  EXPECT_EQ(version.code, 0);
  EXPECT_EQ(version.output, "spindora " SPINDORA_VERSION "\n");

  const std::string elsewhere = make_temp_dir();  // no data here
  const Result exported = shell("cd '" + elsewhere + "' && '" + launcher + "' --export vase.obj --surface 3");
  EXPECT_EQ(exported.code, 0) << exported.output;
  for (const char* file : {"vase.obj", "vase.mtl", "vase.png"}) {
    EXPECT_EQ(shell("test -s '" + elsewhere + "/" + file + "'").code, 0) << file;
  }

  // The desktop's databases, as the triggers of shared-mime-info and
  // desktop-file-utils make them on a real install.
  const std::string share = root + "/usr/share", data_dirs = "XDG_DATA_DIRS='" + share + "' ";
  ASSERT_EQ(shell(data_dirs + "update-mime-database '" + share + "/mime'").code, 0);
  ASSERT_EQ(shell("update-desktop-database '" + share + "/applications'").code, 0);
  std::ofstream(elsewhere + "/arch.spdcurve") << "spindora-curve 1\nbezier\n0 300\n400 100\n799 300\n";
  EXPECT_EQ(shell(data_dirs + "xdg-mime query filetype '" + elsewhere + "/arch.spdcurve'").output,
            "application/x-spindora-curve\n");
  EXPECT_EQ(shell(data_dirs + "xdg-mime query default application/x-spindora-curve").output, "spindora.desktop\n");

  {
    XServer x;
    ASSERT_TRUE(x.ok());
    App app(x.name(), elsewhere, {}, launcher);
    Window window = start_windowed(x, app);
    ASSERT_NE(window, 0u) << app.output();
    const TopWindow info = x.info(window);
    // The first frames may still be on their way when the window maps.
    int lit = 0;
    wait_until([&] { return (lit = lit_pixels(x.screenshot(info.x, info.y, 800, 600), cell(0, 0))) > 9000; }, 30);
    EXPECT_GT(lit, 9000) << "no gallery drawn";
    EXPECT_EQ(x.find("ERROR"), 0u);
    press(x, app, "Escape");
    ASSERT_TRUE(app.wait_exit());
    EXPECT_EQ(app.exit_code(), 0) << app.output();
  }

  // The caches made above are not the package's; every file of the
  // package goes.
  const Result contents = shell("dpkg-deb -c '" + deb + "'");
  ASSERT_EQ(contents.code, 0);
  const Result remove = shell("dpkg --root='" + root + "' -r spindora 2>/dev/null");
  ASSERT_EQ(remove.code, 0) << remove.output;
  int files = 0;
  for (const std::string& line : lines(contents.output)) {
    if (line.empty() || line[0] == 'd') continue;  // folders others may share
    const std::string path = line.substr(line.find("./") + 1);
    ++files;
    EXPECT_NE(shell("test -e '" + root + path + "'").code, 0) << path << " is left";
  }
  EXPECT_GT(files, 15);
  EXPECT_EQ(shell("test -e '" + root + "/usr/share/spindora'").code, 1) << "the data folder is left";
  shell("rm -rf '" + root + "' '" + elsewhere + "'");
}

}  // namespace
