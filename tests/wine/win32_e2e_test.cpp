// The Windows build (spindora.exe, the Win32 platform layer) as a person
// uses it, run by Wine on a private Xvfb and judged by the same screenshots
// as the SDL build: Wine's windows and message boxes are ordinary X windows.
// Each test runs in its own Wine prefix, a hard-linked copy of one that was
// initialized once for the whole run.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <X11/Xatom.h>
#include <glob.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>
#include <thread>
#include <vector>

#include "tests/e2e/harness.h"
#include "tests/e2e/picture.h"

namespace {

const char* const title = "Spindora";

// Windows' Yes/No boxes have no Cancel button: Escape does nothing there,
// the No button's mnemonic answers.
const char* const no_key = "n";

int run(const std::string& command) { return std::system(command.c_str()); }

// A Linux path as the Windows program names it: on Wine's drive Z:.
std::string windows_path(std::string path) {
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return "Z:" + path;
}

// SPINDORA_E2E_WIN32_BINARY runs the tests against another build of the
// Windows program (an older one, say); by default the one built here.
std::string win32_binary() {
  const char* other = std::getenv("SPINDORA_E2E_WIN32_BINARY");
  return other && other[0] ? other : SPINDORA_WIN32_BINARY;
}

class Wine : public ::testing::Test {
 protected:
  std::map<std::string, std::string> wine_env() const {
    return {{"WINEPREFIX", prefix},
            {"WINEDEBUG", "-all"},
            // No Mono or Gecko; no menu entries or file types in the home
            // folder for the shortcuts an installer makes.
            {"WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d"},
            {"LD_PRELOAD", ""},
            // A Western system: the ANSI code page is 1252.
            {"LANG", "en_US.UTF-8"},
            {"LC_ALL", ""},
            // What the program saves goes to output (below folder).
            {"SPINDORA_OUTPUT_DIR", windows_path(output)}};
  }
  // A Wine prefix of the test's own: hard links to the one made for the
  // run, but its own copies of the registry files, which Wine rewrites in
  // place when they have more than one link (at the end of every test: the
  // tests that run side by side would write the shared files at once, and a
  // test starting meanwhile would read them half written). With a virtual
  // desktop, every program of the prefix runs in Wine's virtual desktop of
  // 1024 x 768, named in the user's registry.
  void make_prefix(bool virtual_desktop = false) {
    folder = make_temp_dir();
    prefix = folder + "/prefix";
    output = folder + "/output";
    const std::string original = SPINDORA_WINE_PREFIX;
    ASSERT_EQ(run("cp -al '" + original + "' '" + prefix + "'"), 0);
    for (const char* reg : {"system.reg", "user.reg", "userdef.reg"}) {
      ASSERT_EQ(run("cp --remove-destination '" + original + "/" + reg + "' '" + prefix + "/" + reg + "'"), 0);
    }
    ASSERT_EQ(run("mkdir '" + output + "'"), 0);
    if (!virtual_desktop) return;
    std::ofstream reg(prefix + "/user.reg", std::ios::app);
    reg << "\n[Software\\\\Wine\\\\Explorer]\n\"Desktop\"=\"spindora\"\n"
        << "\n[Software\\\\Wine\\\\Explorer\\\\Desktops]\n\"spindora\"=\"1024x768\"\n";
    ASSERT_TRUE(reg.good());
  }
  // args follow the program on its command line, more_env adds to or
  // replaces its environment; x_options go to the X server.
  void start(int screen_width, int screen_height, const std::string& cwd = source_dir(),
             const std::string& exe = win32_binary(), const std::vector<std::string>& args = {},
             const std::map<std::string, std::string>& more_env = {},
             const std::vector<std::string>& x_options = {}) {
    x.reset(new XServer(screen_width, screen_height, 24, x_options));
    ASSERT_TRUE(x->ok());
    make_prefix();
    launch(cwd, exe, args, more_env);
  }
  // On a real Xorg whose dummy driver offers 1024 x 768 and 800 x 600.
  void start_on_dummy_xorg() {
    xorg_dir = make_temp_dir();
    x = XServer::dummy_xorg(xorg_dir);
    ASSERT_TRUE(x->ok());
    make_prefix();
    launch(source_dir(), win32_binary());
  }
  // The program started by Wine in the prefix and on the server there are.
  void launch(const std::string& cwd, const std::string& exe, const std::vector<std::string>& args = {},
              const std::map<std::string, std::string>& more_env = {}) {
    std::map<std::string, std::string> env = wine_env();
    for (const auto& entry : more_env) env[entry.first] = entry.second;
    std::vector<std::string> command = {exe};
    command.insert(command.end(), args.begin(), args.end());
    app.reset(new App(x->name(), cwd, env, "wine", command));
    // The preloaded frame counter cannot reach Wine's GL: count the draws
    // into the window instead (a lower bound of the frames presented).
    XServer* server = x.get();
    app->count_frames_with([server] { return server->draws_of(title); });
  }
  void TearDown() override {
    if (app && app->running()) {
      move_pointer(400, 300);
      hold("Escape");
      EXPECT_TRUE(app->wait_exit());
      EXPECT_EQ(app->exit_code(), 0) << app->output();
    }
    app.reset();
    if (!prefix.empty()) run("WINEPREFIX='" + prefix + "' wineserver -k >/dev/null 2>&1");
    if (!folder.empty()) run("rm -rf '" + folder + "'");
  }

  // The usual start: No to the question, then the window drawing frames.
  Window start_windowed() {
    Window question = x->wait_for_window("Start FullScreen?", 60);
    if (!question) return 0;
    x->answer_box(question, false, no_key);
    return wait_for_drawing_window();
  }
  Window wait_for_drawing_window() {
    window = x->wait_for_window(title, 60);
    if (!window) return 0;
    TopWindow info = x->info(window);
    origin_x = info.x;
    origin_y = info.y;
    move_pointer(400, 300);  // keys go to the window under the pointer
    return app->wait_frames(3, 60) ? window : 0;
  }
  // The texts of the program's message box with this caption, read by a
  // Windows tool in the same prefix.
  std::string box_text(const std::string& caption) {
    return tool_output("env DISPLAY=" + x->name() + " WINEPREFIX='" + prefix +
                       "' WINEDEBUG=-all LD_PRELOAD= wine '" SPINDORA_BOX_TEXT "' '" + caption + "' 2>/dev/null");
  }
  // The start of a command line that runs a Windows program in the test's
  // prefix (and on its X server, if there is one).
  std::string wine() const {
    std::string command = x ? "env DISPLAY=" + x->name() : std::string("env -u DISPLAY");
    for (const auto& [name, value] : wine_env()) command += " " + name + "='" + value + "'";
    return command + " wine ";
  }
  // What a command (env ...) prints on standard output, a Windows tool's
  // line ends read as \n. A tool that hangs is ended after a minute.
  std::string tool_output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(("timeout 60 " + command).c_str(), "r")) {
      char buffer[512];
      size_t n;
      while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        for (size_t i = 0; i < n; ++i)
          if (buffer[i] != '\r') out += buffer[i];
      }
      pclose(pipe);
    }
    return out;
  }
  // Wine's virtual desktop (explorer /desktop): one X window of its own
  // size that holds every window of the prefix, as a Windows screen does;
  // the program's windows are found and placed by Windows' calls, through
  // the window_info tool, and pictures are taken inside it.
  void start_in_virtual_desktop(const std::string& exe = win32_binary()) {
    x.reset(new XServer(1024, 768));
    ASSERT_TRUE(x->ok());
    make_prefix(true);
    app.reset(new App(x->name(), source_dir(), wine_env(), "wine", {exe}));
    XServer* server = x.get();
    app->count_frames_with([server] { return server->draws_of(desktop_title); });
  }
  struct WindowInfo {
    bool found = false;
    int x = 0, y = 0, width = 0, height = 0;
    bool iconic = false;
    int screen_width = 0, screen_height = 0;
  };
  WindowInfo window_info(const std::string& caption) {
    WindowInfo info;
    const std::string out =
        tool_output("env DISPLAY=" + x->name() + " WINEPREFIX='" + prefix + "' WINEDEBUG=-all LD_PRELOAD= wine '" +
                    SPINDORA_WINDOW_INFO + "' '" + caption + "' 2>/dev/null");
    std::sscanf(out.c_str(), "screen %d %d", &info.screen_width, &info.screen_height);
    const size_t client = out.find("client ");
    if (client == std::string::npos) return info;
    int iconic = 0;
    info.found = std::sscanf(out.c_str() + client, "client %d %d %d %d\niconic %d", &info.x, &info.y,
                             &info.width, &info.height, &iconic) == 5;
    info.iconic = iconic != 0;
    return info;
  }
  // Keys go to the virtual desktop's X window, which hands them to the
  // active window inside.
  void key_in_desktop(const std::string& keysym) {
    x->move_pointer(2, 2);
    x->key(keysym, 0.05);
  }
  // Waits until the program's window is drawing in the desktop; its client
  // area then gives the origin of the pictures.
  bool wait_for_window_in_desktop() {
    WindowInfo info;
    if (!wait_until([&] { return (info = window_info(title)).found && !info.iconic; }, 60)) return false;
    origin_x = info.x;
    origin_y = info.y;
    move_pointer(400, 300);
    return app->wait_frames(3, 60);
  }
  // With openbox managing the screen, as on a desktop: the window framed and
  // placed by the manager, moved away from the screen origin.
  void start_on_desktop() {
    start(1024, 768);
    ASSERT_TRUE(x->start_window_manager());
    ASSERT_NE(start_windowed(), 0u) << app->output();
    x->move_window(window, 170, 110);
    ASSERT_TRUE(wait_until([&] { return x->info(window).x >= 170 && x->info(window).y >= 110; }, 30));
    TopWindow info = x->info(window);
    origin_x = info.x;
    origin_y = info.y;
    move_pointer(400, 300);
    ASSERT_TRUE(app->wait_frames(3, 30));
  }
  // The pointer in the window's client coordinates.
  void move_pointer(int px, int py) { x->move_pointer(origin_x + px, origin_y + py); }
  // Pictures that stand still: the picture changes by less than noise
  // while more frames are drawn.
  bool stands_still(const Screenshot& before) { return view(8).differing(before, 40) < 300; }
  // Holds a key until the program has presented frames with it held. Draws
  // are counted from the server's side, so a frame drawn before the key
  // arrived may count: wait for a few.
  void hold(const std::string& keysym) {
    x->key_down(keysym);
    app->wait_frames(4, 30);
    x->key_up(keysym);
  }
  void hold_button(int button) {
    x->button_down(button);
    app->wait_frames(4, 30);
    x->button_up(button);
  }
  Screenshot shot(int frames = 4) {
    app->wait_frames(frames, 30);
    return x->screenshot(origin_x, origin_y, 800, 600);
  }
  // The picture below the top row (frame rate, cursor position).
  Screenshot view(int frames = 4) {
    app->wait_frames(frames, 30);
    return x->screenshot(origin_x, origin_y + 16, 800, 584);
  }
  Screenshot surface_nine() {
    move_pointer(400, 300);
    x->key_down("9");
    Screenshot s = view(6);
    x->key_up("9");
    return s;
  }

  // No to the start question, then OK to each box of these captions in
  // this order, then the program ends with exit code 0.
  void answer_boxes_then_exit(const std::vector<std::string>& captions) {
    Window question = x->wait_for_window("Start FullScreen?", 60);
    ASSERT_NE(question, 0u) << app->output();
    x->answer_box(question, false, no_key);
    for (const std::string& caption : captions) {
      Window box = x->wait_for_window(caption, 60);
      ASSERT_NE(box, 0u) << "no box captioned " << caption;
      x->answer_box(box, true, no_key);
      ASSERT_TRUE(x->wait_for_no_window(caption)) << caption;
    }
    ASSERT_TRUE(app->wait_exit()) << "the program did not end after the messages";
    EXPECT_EQ(app->exit_code(), 0) << app->output();
  }

  static constexpr const char* desktop_title = "spindora - Wine desktop";

  std::unique_ptr<XServer> x;
  std::unique_ptr<App> app;
  std::string folder, prefix, output, xorg_dir;
  Window window = 0;
  int origin_x = 0, origin_y = 0;
};

// Plain text as Notepad reads it: UTF-8 with its byte-order mark, and every
// line ending in CR LF.
bool windows_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.size() < 5 || text.compare(0, 3, "\xef\xbb\xbf") != 0 || text.back() != '\n') return false;
  for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
    if (i == 0 || text[i - 1] != '\r') return false;
  }
  return true;
}

// The icons that Wine hands to the X window (_NET_WM_ICON: width, height,
// then ARGB pixels, for each size) as the taskbar and title bar show them:
// how many pixels of all of them are the program icon's blue.
int icon_blue_pixels(Display* display, Window window) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_ICON", False), 0, 1 << 20, False,
                         XA_CARDINAL, &type, &format, &count, &after, &data) != Success ||
      !data) {
    return 0;
  }
  const unsigned long* values = reinterpret_cast<const unsigned long*>(data);  // format 32: longs
  int blue = 0;
  for (unsigned long i = 0; i + 2 <= count;) {
    const unsigned long pixels = values[i] * values[i + 1];
    i += 2;
    for (unsigned long p = 0; p < pixels && i < count; ++p, ++i) {
      const int r = (values[i] >> 16) & 0xFF, g = (values[i] >> 8) & 0xFF, b = values[i] & 0xFF;
      if (std::abs(r - 0x2f) < 24 && std::abs(g - 0x6f) < 24 && std::abs(b - 0xb5) < 24) ++blue;
    }
  }
  XFree(data);
  return blue;
}

TEST_F(Wine, NoOpensTheWindowWithTheGalleryAndEscEndsWithZero) {
  start(1024, 768);
  ASSERT_NE(start_windowed(), 0u) << app->output();
  TopWindow info = x->info(window);
  EXPECT_EQ(info.width, 800);
  EXPECT_EQ(info.height, 600);
  // The title bar and the taskbar show the program's own icon.
  EXPECT_GT(icon_blue_pixels(x->display(), window), 100);

  Screenshot s = shot(6);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      EXPECT_GT(lit_pixels(s, cell(dx, dy)), 2000) << "no surface at grid place " << dx << "," << dy;
    }
  EXPECT_GT(lit_pixels(s, cell(0, 0)), 9000);
  EXPECT_GT(s.count(0, 0, 44, 16, white_text), 10) << "no frame rate";
  EXPECT_EQ(name_pixels(s), 0);

  hold("Escape");
  ASSERT_TRUE(app->wait_exit()) << "Esc did not end the program";
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  EXPECT_EQ(x->find(title), 0u);
}

// What Explorer's Properties, the taskbar and the loader read from the exe,
// read back by Windows' own calls (a tool of the tests): the icon in the
// sizes Windows asks for, the version from the build's one version number,
// and the manifest.
TEST_F(Wine, TheExeCarriesItsIconVersionAndManifest) {
  make_prefix();
  const std::string out = tool_output("env -u DISPLAY WINEPREFIX='" + prefix +
                                      "' WINEDEBUG=-all LD_PRELOAD= wine '" SPINDORA_EXE_RESOURCES "' '" +
                                      win32_binary() + "' 2>/dev/null");
  for (int size : {16, 20, 24, 32, 40, 48, 64, 256}) {
    const std::string image = "icon " + std::to_string(size) + " " + std::to_string(size) + " 32\n";
    EXPECT_NE(out.find(image), std::string::npos) << "no " << size << " pixel icon in:\n" << out;
  }
  const std::string version = SPINDORA_VERSION;
  const std::string lines[] = {"fixed " + version + ".0 " + version + ".0\n",
                               "FileVersion: " + version + "\n",
                               "ProductVersion: " + version + "\n",
                               "ProductName: Spindora\n",
                               "FileDescription: Spindora, a viewer and modeler of surfaces of revolution\n",
                               "LegalCopyright: Copyright (C) ",
                               "OriginalFilename: spindora.exe\n"};
  for (const std::string& line : lines) EXPECT_NE(out.find(line), std::string::npos) << line << "in:\n" << out;

  const size_t manifest = out.find("manifest\n");
  ASSERT_NE(manifest, std::string::npos) << "no manifest";
  const std::string xml = out.substr(manifest);
  const char* const settings[] = {
      "<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">PerMonitorV2",
      "<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>",  // Windows 10 and 11
      "name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\"",
      "<requestedExecutionLevel level=\"asInvoker\""};
  for (const char* setting : settings) EXPECT_NE(xml.find(setting), std::string::npos) << setting;

  // The installer's own manifest: aware of the system's DPI, so that its
  // pages are drawn sharp rather than scaled up.
  const std::string setup = tool_output("env -u DISPLAY WINEPREFIX='" + prefix +
                                        "' WINEDEBUG=-all LD_PRELOAD= wine '" SPINDORA_EXE_RESOURCES
                                        "' '" SPINDORA_WINDOWS_SETUP "' 2>/dev/null");
  EXPECT_NE(setup.find("<dpiAware xmlns=\"http://schemas.microsoft.com/SMI/2005/WindowsSettings\">true</dpiAware>"),
            std::string::npos)
      << setup;
}

TEST_F(Wine, ADigitLTAndHChangeThePicture) {
  start(1024, 768);
  ASSERT_NE(start_windowed(), 0u) << app->output();
  hold("a");  // a still picture, so that views can be compared

  x->key_down("1");
  Screenshot one = shot();
  EXPECT_GT(lit_pixels(one, cell(0, 0)), 9000);
  for (int dx : {-1, 1}) EXPECT_EQ(lit_pixels(one, cell(dx, 0)), 0) << "a gallery surface is still drawn";
  EXPECT_GT(name_pixels(one), 30) << "no surface name";
  Cell middle = cell(0, 0);
  Rgb base = one.mean(middle.x, middle.y, 100, 100);

  // Untextured: the material's white. A tap as short as xdotool's
  // (released within one frame) counts once.
  x->key("t", 0);
  Rgb plain = shot().mean(middle.x, middle.y, 100, 100);
  EXPECT_GT(plain.r, 200);
  EXPECT_NEAR(plain.r, plain.b, 10);
  hold("t");

  hold("l");  // lit from the eye: darker on the whole, the edges darkest
  Screenshot lit_picture = shot();
  Rgb lit_mean = lit_picture.mean(middle.x, middle.y, 100, 100);
  EXPECT_LT(lit_mean.r + lit_mean.g + lit_mean.b, base.r + base.g + base.b);
  hold("l");
  x->key_up("1");

  Screenshot before = view();
  x->key_down("h");
  Screenshot help = view(6);
  x->key_up("h");
  Screenshot after = view(6);
  EXPECT_GT(help.differing(before, 40), 3000);
  EXPECT_GT(help.count(165, 80, 60, 16, white_text), before.count(165, 80, 60, 16, white_text) + 20)
      << "no \"Control keys:\" line";
  // Below the designed page, rows 20 to 22 from column 20: E, F12 and O.
  for (int row = 20; row <= 22; ++row) {
    const int y = row * 16 - 16;
    EXPECT_GT(help.count(220, y, 330, 16, white_text), before.count(220, y, 330, 16, white_text) + 40)
        << "no help line for a key added since on row " << row;
  }
  EXPECT_LT(after.differing(before, 40), 300) << "the help stayed after H was released";
}

// Up held, Alt pressed, Up let go (WM_SYSKEYUP), Alt let go: the camera
// stops, as it does when Up is let go alone.
TEST_F(Wine, AKeyLetGoWhileAltIsHeldStopsActing) {
  start(1024, 768);
  ASSERT_NE(start_windowed(), 0u) << app->output();
  hold("a");
  Screenshot before = view();
  x->key_down("Up");
  Screenshot flying = view(6);
  EXPECT_GT(flying.differing(before, 30), 1000) << "Up did not fly forward";
  x->key_down("Alt_L");
  app->wait_frames(3, 30);
  x->key_up("Up");
  app->wait_frames(3, 30);
  x->key_up("Alt_L");
  ASSERT_TRUE(app->wait_frames(4, 30)) << "nothing drawn after Alt was let go";
  Screenshot stopped = view(6);
  EXPECT_TRUE(stands_still(stopped)) << "the camera kept flying with nothing held";
}

// On a desktop the window is anywhere: the cursor is read and parked in
// its client coordinates, so the clicks land under the pointer and a
// mouse look turns the view once and then stands still.
TEST_F(Wine, OnADesktopClicksDrawTheCurveUnderThePointerAndTheRightButtonMakesSurfaceNine) {
  start_on_desktop();
  hold("a");
  Screenshot arch = surface_nine();
  ASSERT_GT(arch.count(0, 0, 800, 584, lit), 5000);

  // Mouse look: the pointer moved by the mouse, not placed.
  x->move_pointer_by(60, 0);
  Screenshot turned = view(6);
  EXPECT_GT(turned.differing(arch, 40), 2000) << "the mouse did not turn the view";
  EXPECT_GT(turned.count(0, 0, 800, 584, lit), 5000) << "the view spun away";
  EXPECT_TRUE(stands_still(turned)) << "the view goes on turning with the mouse at rest";

  hold("m");
  auto click_at = [&](int px, int py) {
    move_pointer(px, py);
    app->wait_frames(2, 30);
    hold_button(1);
  };
  click_at(200, 400);
  // A click as quick as xdotool's (released microseconds after the press,
  // within one frame) still adds its point.
  move_pointer(400, 150);
  app->wait_frames(2, 30);
  x->click(1, 0);
  app->wait_frames(6, 30);  // the point is placed where the pointer is when a frame sees the click
  move_pointer(600, 400);
  Screenshot curve = view();
  EXPECT_GT(curve.count(0, 0, 800, 584, blue), 100) << "no control polygon: the quick click was lost";
  EXPECT_GT(curve.count(0, 0, 800, 584, white), 100) << "no curve";
  // The control polygon's first leg starts where the first click was.
  EXPECT_GT(curve.count(190, 400 - 16 - 30, 40, 40, blue), 3) << "the first point is not under the pointer";
  EXPECT_GT(curve.count(380, 250 - 16, 40, 60, white), 3);

  click_at(550, 150);
  move_pointer(700, 500);
  app->wait_frames(2, 30);
  hold_button(3);  // finish: back to the viewer, the curve is surface 9
  ASSERT_TRUE(app->wait_frames(3, 30));
  Screenshot wave = surface_nine();
  EXPECT_GT(wave.count(0, 0, 800, 584, lit), 5000) << "surface 9 vanished";
  EXPECT_GT(wave.differing(arch, 40), 5000) << "surface 9 still shows the default arch";
}

// The modeler of the Windows build: P's preview in the top-right quarter,
// its frame red with the reason on the status line while the curve's ends
// lie at one x, grey with the textured surface once the end moves away;
// and the help lines of the keys added since.
TEST_F(Wine, PShowsThePreviewAndHShowsTheAddedKeys) {
  start(1024, 768);
  ASSERT_NE(start_windowed(), 0u) << app->output();
  hold("a");
  hold("m");
  for (const auto& p : {std::make_pair(200, 500), std::make_pair(300, 420)}) {
    move_pointer(p.first, p.second);
    app->wait_frames(2, 30);
    hold_button(1);
  }
  move_pointer(200, 450);
  hold("p");
  ASSERT_TRUE(wait_until([&] { return view().count(400, 0, 1, 284, red) > 250; }, 30)) << "no red frame";
  EXPECT_GT(x->screenshot(origin_x, origin_y + 584, 800, 16).count(0, 0, 800, 16, white_text), 300)
      << "no reason on the status line";

  move_pointer(390, 560);
  ASSERT_TRUE(wait_until([&] { return view().count(400, 0, 1, 284, grey) > 250; }, 30)) << "the frame stays red";
  EXPECT_GT(view().count(quarter_x, quarter_y, quarter_w, quarter_h, earth), 3000) << "no textured surface";

  hold("p");
  move_pointer(60, 590);
  Screenshot before = view();
  EXPECT_LT(before.count(quarter_x, quarter_y, quarter_w, quarter_h, lit), 50) << "P again: no preview";
  x->key_down("h");
  Screenshot help = view(6);
  x->key_up("h");
  for (int row = 10; row <= 14; ++row) {
    const int y = row * 16 - 16;
    EXPECT_EQ(before.count(0, y, 800, 16, white_text), 0) << row;
    EXPECT_GT(help.count(110, y, 500, 16, white_text), 40) << "no help line on row " << row;
  }
}

// A window made larger by the window manager (1010 x 720): the modeler's
// points still land under the pointer, the right part of the window
// included.
TEST_F(Wine, AResizedWindowKeepsTheModelersPointsUnderThePointer) {
  start(1400, 1000);
  ASSERT_TRUE(x->start_window_manager());
  ASSERT_NE(start_windowed(), 0u) << app->output();
  x->move_window(window, 100, 80);
  ASSERT_TRUE(wait_until([&] { return x->info(window).x >= 100 && x->info(window).y >= 80; }, 30));
  x->resize_window(window, 1010, 720);
  ASSERT_TRUE(wait_until([&] { return x->info(window).width == 1010 && x->info(window).height == 720; }, 30));
  TopWindow info = x->info(window);
  origin_x = info.x;
  origin_y = info.y;
  move_pointer(505, 360);
  ASSERT_TRUE(app->wait_frames(4, 30));
  hold("m");
  const int corners[3][2] = {{200, 500}, {500, 120}, {950, 650}};
  move_pointer(520, 380);
  app->wait_frames(2, 30);
  for (const auto& c : corners) {
    move_pointer(c[0], c[1]);
    app->wait_frames(2, 30);
    hold_button(1);
  }
  move_pointer(500, 400);
  app->wait_frames(4, 30);
  Screenshot s = x->screenshot(origin_x, origin_y, 1010, 720);
  for (const auto& c : corners) {
    EXPECT_GT(s.count(c[0] - 2, c[1] - 2, 5, 5, blue), 0) << "no corner under the click at " << c[0] << "," << c[1];
  }
  EXPECT_EQ(s.count(800, 0, 210, 720, blue) > 50, true) << "nothing drawn in the part beyond 800 x 600";
}

// Full screen on a server that has the mode: the display changes to
// 800 x 600; another program taking the focus minimizes the window and
// gives the desktop its 1024 x 768 back; activated again, 800 x 600 and the
// drawing return.
TEST_F(Wine, FullScreenGivesTheDesktopItsModeBackWhenAnotherProgramTakesTheFocus) {
  start_on_dummy_xorg();
  ASSERT_TRUE(x->start_window_manager());
  App other(x->name(), "/tmp", {}, "xlogo", {"-geometry", "300x300+100+100"});
  const Window logo = x->wait_for_window("xlogo");
  ASSERT_NE(logo, 0u);
  Window question = x->wait_for_window("Start FullScreen?", 60);
  ASSERT_NE(question, 0u) << app->output();
  x->answer_box(question, true, no_key);
  ASSERT_NE(wait_for_drawing_window(), 0u) << app->output();
  EXPECT_TRUE(wait_until([&] { return current_mode(x->name()) == "800x600"; }, 30)) << "no full-screen mode";

  x->activate(logo);
  EXPECT_TRUE(wait_until([&] { return current_mode(x->name()) == "1024x768"; }, 30))
      << "the desktop's mode did not come back";
  EXPECT_TRUE(wait_until([&] { return x->find(title) == 0; }, 30)) << "the full-screen window stays shown";

  x->activate(window);
  EXPECT_TRUE(wait_until([&] { return current_mode(x->name()) == "800x600"; }, 30))
      << "coming back did not restore the mode";
  ASSERT_TRUE(wait_until([&] { return x->find(title) != 0; }, 30));
  move_pointer(400, 300);
  ASSERT_TRUE(app->wait_frames(4, 30)) << "no drawing after coming back";
}

// Another window takes the focus while a key is held (H: the help shows
// while it is down): the key counts as released, the mouse is free and
// turns nothing; with the focus back the view goes on from where it stood.
TEST_F(Wine, AnotherWindowTakingTheFocusReleasesTheKeysAndTheMouse) {
  start_on_desktop();
  App logo(x->name(), "/tmp", {{"LD_PRELOAD", ""}}, "xlogo", {"-geometry", "150x150+20+600"});
  Window other = x->wait_for_window("xlogo", 30);
  ASSERT_NE(other, 0u);
  auto focus_on = [&](Window client) { return x->focus() == client || x->focus() == x->frame_of(client); };
  x->activate(window);
  ASSERT_TRUE(wait_until([&] { return focus_on(window); }, 30));
  hold("a");
  move_pointer(400, 300);
  Screenshot plain = view();
  // The help's "Control keys:" line.
  auto help_shown = [&] {
    Screenshot s = view(2);
    return s.count(165, 80, 60, 16, white_text) > plain.count(165, 80, 60, 16, white_text) + 20;
  };

  x->key_down("h");
  ASSERT_TRUE(wait_until(help_shown, 30)) << "H shows no help";
  x->activate(other);
  ASSERT_TRUE(wait_until([&] { return focus_on(other); }, 30));
  EXPECT_TRUE(wait_until([&] { return !help_shown(); }, 30)) << "H still counts as held after the focus went away";
  x->key_up("h");  // goes to the other window
  Screenshot left = view();

  // The pointer leaves the window, and its motion turns nothing.
  x->move_pointer_by(80, 40);
  EXPECT_LT(view(8).differing(left, 40), 300) << "the mouse turned the view without the focus";
  TopWindow logo_info = x->info(other);
  x->move_pointer(logo_info.x + 75, logo_info.y + 75);
  int px = 0, py = 0;
  x->pointer(&px, &py);
  EXPECT_EQ(px, logo_info.x + 75) << "the pointer is held in the unfocused window";
  EXPECT_EQ(py, logo_info.y + 75);

  x->activate(window);
  ASSERT_TRUE(wait_until([&] { return focus_on(window); }, 30));
  EXPECT_LT(view(8).differing(left, 40), 300) << "the view jumped when the focus came back";
  move_pointer(400, 300);
}

// Minimized, the program draws nothing and sleeps until a message comes;
// restored, it draws again.
TEST_F(Wine, MinimizedItSleepsAndRestoredItDrawsAgain) {
  start_on_desktop();
  hold("a");
  Screenshot before = view();
  // The share of one core that the process takes over some wall time.
  auto cpu_share = [&](uint64_t frames_or_zero) {
    const auto t0 = std::chrono::steady_clock::now();
    const double c0 = app->cpu_seconds();
    if (frames_or_zero) {
      app->wait_frames(frames_or_zero, 30);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return (app->cpu_seconds() - c0) / wall;
  };
  const double drawing = cpu_share(60);
  x->minimize(window);
  ASSERT_TRUE(wait_until([&] { return !x->info(window).mapped; }, 30)) << "the window was not minimized";
  const double minimized = cpu_share(0);
  EXPECT_LT(minimized, drawing / 4) << "minimized it still spins: " << minimized << " of a core against "
                                    << drawing << " while drawing";

  x->activate(window);
  ASSERT_TRUE(wait_until([&] { return x->info(window).mapped; }, 30)) << "the window was not restored";
  ASSERT_TRUE(app->wait_frames(4, 30)) << "restored, it draws nothing";
  EXPECT_LT(view(6).differing(before, 40), 300);
}

// In Wine's virtual desktop with no other window, minimizing (Alt+Space, N)
// activates no other window: the minimized window itself lets the pointer
// go, and restored (Alt+Space, R) the view stands where it was.
TEST_F(Wine, MinimizedInAVirtualDesktopThePointerIsFreeAndRestoredTheViewStands) {
  start_in_virtual_desktop();
  ASSERT_TRUE(wait_until([&] { return window_info("Start FullScreen?").found; }, 60)) << app->output();
  key_in_desktop(no_key);
  ASSERT_TRUE(wait_for_window_in_desktop()) << app->output();
  hold("a");
  Screenshot before = view();

  auto alt_space_then = [&](const std::string& keysym) {
    x->key_down("Alt_L");
    x->key("space", 0.05);
    x->key_up("Alt_L");
    // The system menu opens; its item's mnemonic chooses it.
    EXPECT_TRUE(wait_until([&] { return window_info("#32768").found; }, 30)) << "no system menu";
    x->key(keysym, 0.05);
  };
  alt_space_then("n");
  ASSERT_TRUE(wait_until([&] { return window_info(title).iconic; }, 30)) << "Alt+Space, N did not minimize";
  for (const auto& [px, py] : {std::pair<int, int>{900, 700}, {30, 40}, {600, 500}}) {
    x->move_pointer(px, py);
    int at_x = 0, at_y = 0;
    x->pointer(&at_x, &at_y);
    EXPECT_EQ(at_x, px) << "the pointer is held while the window is minimized";
    EXPECT_EQ(at_y, py);
  }

  alt_space_then("r");
  ASSERT_TRUE(wait_until([&] { return !window_info(title).iconic; }, 30)) << "Alt+Space, R did not restore";
  ASSERT_TRUE(app->wait_frames(4, 30)) << "restored, it draws nothing";
  EXPECT_LT(view(6).differing(before, 40), 300) << "the view turned";
}

// Wine's virtual desktop offers 800 x 600 and takes the mode change: Yes at
// start makes the desktop 800 x 600 with the program over all of it, F1
// gives a window on the desktop's own size and back, and Esc ends the
// program with the desktop at its own size again.
TEST_F(Wine, InAVirtualDesktopYesChangesTheModeF1GivesAWindowAndEscRestoresTheDesktop) {
  start_in_virtual_desktop();
  // Another program in the desktop, so that the desktop stays after the
  // program has ended.
  App other(x->name(), "/tmp", wine_env(), "wine", {SPINDORA_WINDOW_INFO, "--stay"});
  ASSERT_TRUE(wait_until([&] { return window_info("Start FullScreen?").found; }, 60)) << app->output();
  key_in_desktop("Return");
  auto desktop_is = [&](int width, int height) {
    const WindowInfo info = window_info(title);
    const TopWindow desktop = x->info(x->find(desktop_title));
    return info.screen_width == width && info.screen_height == height && desktop.width == width &&
           desktop.height == height;
  };
  // The gallery drawn, and not turned away by the pointer's first reads.
  auto draws_the_gallery = [&](const char* where) {
    Screenshot s = shot(6);
    EXPECT_GT(lit_pixels(s, cell(0, 0)), 5000) << "no gallery " << where;
    EXPECT_GT(lit_pixels(s, cell(1, 1)), 2000) << "no gallery " << where;
  };
  ASSERT_TRUE(wait_until([&] { return desktop_is(800, 600); }, 60)) << "the desktop did not become 800 x 600";
  ASSERT_TRUE(wait_for_window_in_desktop()) << app->output();
  WindowInfo full = window_info(title);
  EXPECT_EQ(full.x, 0);
  EXPECT_EQ(full.y, 0);
  EXPECT_EQ(full.width, 800);
  EXPECT_EQ(full.height, 600);
  draws_the_gallery("in full screen");

  hold("F1");
  ASSERT_TRUE(wait_until([&] { return desktop_is(1024, 768); }, 60))
      << "F1 did not give the desktop back: " << window_info(title).screen_width << " x "
      << window_info(title).screen_height;
  ASSERT_TRUE(wait_for_window_in_desktop()) << app->output();
  WindowInfo windowed = window_info(title);
  EXPECT_EQ(windowed.width, 800);
  EXPECT_EQ(windowed.height, 600);
  EXPECT_GT(windowed.y, 0) << "no title bar";
  draws_the_gallery("in the window");

  hold("F1");
  ASSERT_TRUE(wait_until([&] { return desktop_is(800, 600); }, 60)) << "F1 did not go back to full screen";
  ASSERT_TRUE(wait_for_window_in_desktop()) << app->output();
  EXPECT_EQ(window_info(title).y, 0);

  hold("Escape");
  ASSERT_TRUE(app->wait_exit()) << "Esc did not end the program";
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  EXPECT_TRUE(wait_until([&] { return desktop_is(1024, 768); }, 60)) << "the desktop stayed 800 x 600";
}

TEST_F(Wine, F1WithoutTheFullScreenModeExplainsAsksAndYesGivesAWindowAgain) {
  start(1024, 768);  // no 800 x 600 mode on this screen
  ASSERT_NE(start_windowed(), 0u) << app->output();
  x->key("F1");
  Window refusal = x->wait_for_window("Chyba pri inicializacii grafickeho rezimu", 60);
  ASSERT_NE(refusal, 0u) << "no message for the refused mode";
  x->answer_box(refusal, true, no_key);
  Window question = x->wait_for_window("Chyba", 60);
  ASSERT_NE(question, 0u) << "no question whether to go on in a window";
  x->answer_box(question, true, no_key);
  ASSERT_TRUE(wait_until([&] { return x->maps_of(title) >= 2; }, 60)) << "no new window";
  ASSERT_NE(wait_for_drawing_window(), 0u) << app->output();
  EXPECT_EQ(x->info(window).width, 800);
  EXPECT_EQ(x->info(window).height, 600);
  EXPECT_GT(lit_pixels(shot(), cell(0, 0)), 9000) << "the new window does not draw the gallery";
}

TEST_F(Wine, AMissingDataFileIsReportedThenTheProgramEndsWithZero) {
  std::string data = make_temp_dir();
  ASSERT_EQ(run("mkdir -p '" + data + "/data' && cp '" + source_dir() + "/data/font.bmp' '" + data + "/data/'"), 0);
  start(1024, 768, data);
  Window question = x->wait_for_window("Start FullScreen?", 60);
  ASSERT_NE(question, 0u) << app->output();
  x->answer_box(question, false, no_key);
  // The Slovak texts read as written on any Windows, whatever its ANSI code
  // page (this prefix has the Western one, 1252): what the boxes hold.
  const std::pair<std::string, std::string> boxes[] = {{"data/earth.bmp", "Chyba načítania obrázka."},
                                                       {"ERROR", "Chyba pri inicializácii."}};
  for (const auto& [caption, text] : boxes) {
    Window box = x->wait_for_window(caption, 60);
    ASSERT_NE(box, 0u) << "no box captioned " << caption;
    std::string shown;
    EXPECT_TRUE(wait_until([&] { return (shown = box_text(caption)).find(text) != std::string::npos; }, 30))
        << "the box captioned " << caption << " reads: " << shown;
    x->answer_box(box, true, no_key);
    ASSERT_TRUE(x->wait_for_no_window(caption)) << caption;
  }
  ASSERT_TRUE(app->wait_exit()) << "the program did not end after the messages";
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  run("rm -rf '" + data + "'");
}

// With no GL on the X server the pixel format cannot be had: the stderr
// line gives the reason of the call that failed, not an error code left
// over from an earlier call.
TEST_F(Wine, WithoutGLTheFailedStepGivesItsOwnReason) {
  start(1024, 768, source_dir(), win32_binary(), {}, {}, {"-extension", "GLX"});
  Window question = x->wait_for_window("Start FullScreen?", 60);
  ASSERT_NE(question, 0u) << app->output();
  x->answer_box(question, false, no_key);
  Window box = x->wait_for_window("ERROR", 60);  // the pixel format's message
  ASSERT_NE(box, 0u) << app->output();
  x->answer_box(box, true, no_key);
  ASSERT_TRUE(app->wait_exit()) << app->output();
  EXPECT_EQ(app->exit_code(), 0);
  const std::string out = app->output();
  const std::string step = "spindora: choosing a pixel format failed: ";
  const size_t at = out.find(step);
  ASSERT_NE(at, std::string::npos) << out;
  const std::string reason = out.substr(at + step.size(), out.find('\n', at) - at - step.size());
  EXPECT_EQ(reason.rfind("ChoosePixelFormat", 0), 0u) << reason;
  EXPECT_EQ(reason.find("Invalid window handle"), std::string::npos) << reason;
}

// The installer as a user runs it, silently (/S) into a fresh prefix: the
// program, its data and texts, the Start-menu shortcut that starts it in its
// folder, the entry in Apps & features and the curve files' type, all for
// this user; the program started as the shortcut starts it draws the
// gallery; the silent uninstall takes away all that it put there.
TEST_F(Wine, TheInstallerPutsTheProgramInPlaceAndTheUninstallerTakesItAway) {
  x.reset(new XServer(1024, 768));
  ASSERT_TRUE(x->ok());
  make_prefix();
  // The uninstaller runs on as a copy of itself: wait until every process
  // of the prefix has ended.
  auto wait_for_prefix = [&] { return run("timeout 120 env WINEPREFIX='" + prefix + "' wineserver -w") == 0; };
  ASSERT_EQ(run(wine() + "'" SPINDORA_WINDOWS_SETUP "' /S >/dev/null 2>&1"), 0);
  ASSERT_TRUE(wait_for_prefix());

  // The user's Start menu, whatever the user's name.
  auto start_menu_shortcut = [&] {
    const std::string pattern =
        prefix + "/drive_c/users/*/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Spindora.lnk";
    glob_t found;
    std::string path;
    if (glob(pattern.c_str(), 0, nullptr, &found) == 0 && found.gl_pathc > 0) path = found.gl_pathv[0];
    globfree(&found);
    return path;
  };
  const std::string lnk = start_menu_shortcut();
  ASSERT_FALSE(lnk.empty()) << "no Start-menu shortcut";
  const std::string shortcut = tool_output(wine() + "'" SPINDORA_SHORTCUT_INFO "' '" + lnk + "' 2>/dev/null");
  auto field = [&](const std::string& name) {
    const size_t at = shortcut.find(name + " ");
    return at == std::string::npos ? std::string() : shortcut.substr(at + name.size() + 1, shortcut.find('\n', at) - at - name.size() - 1);
  };
  const std::string install = field("folder");
  ASSERT_NE(install.find("\\AppData\\Local\\Programs\\Spindora"), std::string::npos) << shortcut;
  EXPECT_EQ(field("target"), install + "\\spindora.exe");
  // Drive C: is the prefix's drive_c.
  ASSERT_EQ(install.rfind("C:\\", 0), 0u) << install;
  std::string unix_install = prefix + "/drive_c/" + install.substr(3);
  for (char& c : unix_install)
    if (c == '\\') c = '/';

  for (const char* data : {"data/font.bmp", "data/earth.bmp"}) {
    EXPECT_EQ(run("cmp -s '" + source_dir() + "/" + data + "' '" + unix_install + "/" + data + "'"), 0) << data;
  }
  for (const char* file : {"spindora.exe", "uninstall.exe", "README.txt", "CREDITS.txt", "LICENSE.txt"}) {
    EXPECT_EQ(run("test -s '" + unix_install + "/" + file + "'"), 0) << file;
  }
  for (const char* text : {"README.txt", "CREDITS.txt", "LICENSE.txt"}) {
    EXPECT_TRUE(windows_text(unix_install + "/" + text)) << text;
  }
  EXPECT_EQ(run("grep -q 'MIT License' '" + unix_install + "/LICENSE.txt'"), 0);
  EXPECT_EQ(run("grep -q 'Would You Like To Run In Fullscreen Mode' '" + unix_install + "/README.txt'"), 0);
  EXPECT_EQ(run("grep -q NASA '" + unix_install + "/CREDITS.txt'"), 0);

  auto query = [&](const std::string& key) {
    return tool_output(wine() + "reg query '" + key + "' 2>/dev/null");
  };
  const std::string uninstall_key = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Spindora";
  const std::string entry = query(uninstall_key);
  EXPECT_NE(entry.find("DisplayName    REG_SZ    Spindora\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("DisplayVersion    REG_SZ    " SPINDORA_VERSION "\n"), std::string::npos) << entry;
  EXPECT_NE(entry.find("UninstallString    REG_SZ    \"" + install + "\\uninstall.exe\"\n"), std::string::npos)
      << entry;
  // No web address is made up for the entry.
  EXPECT_EQ(entry.find("URLInfoAbout"), std::string::npos) << entry;
  EXPECT_EQ(entry.find("HelpLink"), std::string::npos) << entry;
  EXPECT_NE(query("HKCU\\Software\\Classes\\.spdcurve").find("REG_SZ    Spindora.Curve\n"), std::string::npos);
  const std::string open = query("HKCU\\Software\\Classes\\Spindora.Curve\\shell\\open\\command");
  EXPECT_NE(open.find("REG_SZ    \"" + install + "\\spindora.exe\" \"%1\"\n"), std::string::npos) << open;

  launch(unix_install, unix_install + "/spindora.exe");
  ASSERT_NE(start_windowed(), 0u) << app->output();
  EXPECT_GT(lit_pixels(shot(6), cell(0, 0)), 9000) << "the installed program draws no gallery";
  hold("Escape");
  ASSERT_TRUE(app->wait_exit());
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  app.reset();

  ASSERT_EQ(run(wine() + "'" + install + "\\uninstall.exe' /S >/dev/null 2>&1"), 0);
  ASSERT_TRUE(wait_for_prefix());
  EXPECT_NE(run("test -e '" + unix_install + "'"), 0) << "the install folder is still there";
  EXPECT_EQ(start_menu_shortcut(), "") << "the shortcut is still there";
  for (const std::string& key : {uninstall_key, std::string("HKCU\\Software\\Classes\\.spdcurve"),
                                 std::string("HKCU\\Software\\Classes\\Spindora.Curve")}) {
    EXPECT_NE(run(wine() + "reg query '" + key + "' >/dev/null 2>&1"), 0) << key << " is still there";
  }
}

// The installer's other paths, each in a fresh prefix without a display
// but for the one that runs the program: for everyone, upgrades, two
// copies, a running program, a downgrade.
class WineInstaller : public Wine {
 protected:
  void SetUp() override { make_prefix(); }
  // The installer's or uninstaller's exit code, once every process it left
  // behind has ended.
  int install(const std::string& setup, const std::string& options = "/S") {
    const int status = run(wine() + "'" + setup + "' " + options + " >/dev/null 2>&1");
    EXPECT_TRUE(wait_for_prefix());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // The prefix's processes have all ended (the uninstaller runs on as a
  // copy of itself).
  bool wait_for_prefix() { return run("timeout 120 env WINEPREFIX='" + prefix + "' wineserver -w") == 0; }
  // A C: path in the prefix as a Linux path.
  std::string unix_path(const std::string& windows) const {
    std::string path = prefix + "/drive_c/" + windows.substr(3);
    for (char& c : path)
      if (c == '\\') c = '/';
    return path;
  }
  // A value of a key, "" if there is none.
  std::string reg_value(const std::string& key, const std::string& name) {
    const std::string out = tool_output(wine() + "reg query '" + key + "' 2>/dev/null");
    const std::string label = (name.empty() ? std::string("(Default)") : name) + "    REG_SZ    ";
    const size_t at = out.find("    " + label);
    if (at == std::string::npos) return "";
    const size_t start = at + 4 + label.size();
    return out.substr(start, out.find('\n', start) - start);
  }
  std::string entry(const char* root, const std::string& name) {
    return reg_value(std::string(root) + "\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Spindora", name);
  }
  std::string open_command(const char* root) {
    return reg_value(std::string(root) + "\\Software\\Classes\\Spindora.Curve\\shell\\open\\command", "");
  }
  // The target of a Start-menu shortcut (Linux path of the .lnk), "" if none.
  std::string shortcut_target(const std::string& lnk) {
    if (run("test -e '" + lnk + "'") != 0) return "";
    const std::string out = tool_output(wine() + "'" SPINDORA_SHORTCUT_INFO "' '" + lnk + "' 2>/dev/null");
    const size_t at = out.find("target ");
    return at == std::string::npos ? "" : out.substr(at + 7, out.find('\n', at) - at - 7);
  }
  std::string user_shortcut() const {
    return user_folder() + "/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Spindora.lnk";
  }
  std::string user_folder() const {
    glob_t found;
    std::string path;
    if (glob((prefix + "/drive_c/users/*/AppData").c_str(), 0, nullptr, &found) == 0) {
      for (size_t i = 0; i < found.gl_pathc && path.empty(); ++i) {
        const std::string p = found.gl_pathv[i];
        if (p.find("/Public/") == std::string::npos) path = p.substr(0, p.size() - 8);
      }
    }
    globfree(&found);
    return path;
  }
  // Every file below a folder with its checksum.
  std::string checksums(const std::string& folder) {
    return tool_output("sh -c \"cd '" + folder + "' && find . -type f | sort | xargs md5sum\"");
  }
  // The first line of the installed README.txt names the version.
  bool readme_names(const std::string& folder, const std::string& version) {
    return run("grep -q 'SPINDORA " + version + " for Windows' '" + folder + "/README.txt'") == 0;
  }
};

TEST_F(WineInstaller, ForAllUsersItGoesIntoProgramFilesWithTheMachinesKeys) {
  ASSERT_EQ(install(SPINDORA_WINDOWS_SETUP, "/S /ALLUSERS"), 0);
  const std::string folder = "C:\\Program Files\\Spindora";
  EXPECT_EQ(entry("HKLM", "InstallLocation"), folder);
  EXPECT_EQ(entry("HKCU", "InstallLocation"), "");
  EXPECT_EQ(open_command("HKLM"), "\"" + folder + "\\spindora.exe\" \"%1\"");
  EXPECT_EQ(open_command("HKCU"), "");
  EXPECT_EQ(run("test -s '" + unix_path(folder) + "/spindora.exe'"), 0);
  const std::string common = prefix + "/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Spindora.lnk";
  EXPECT_EQ(shortcut_target(common), folder + "\\spindora.exe");
  EXPECT_EQ(shortcut_target(user_shortcut()), "");
  EXPECT_NE(run("test -e '" + user_folder() + "/AppData/Local/Programs/Spindora'"), 0) << "a copy in AppData";

  ASSERT_EQ(install(folder + "\\uninstall.exe"), 0);
  EXPECT_NE(run("test -e '" + unix_path(folder) + "'"), 0);
  EXPECT_EQ(shortcut_target(common), "");
  EXPECT_EQ(entry("HKLM", "InstallLocation"), "");
  EXPECT_EQ(open_command("HKLM"), "");
}

// By hand: the licence first, then the folder, and a finish page whose one
// offer starts the program (the readme stays unopened).
TEST_F(WineInstaller, ByHandTheLicenceComesFirstAndFinishingStartsOnlyTheProgram) {
  x.reset(new XServer(1024, 768));
  ASSERT_TRUE(x->ok());
  ASSERT_TRUE(x->start_window_manager());
  App setup(x->name(), source_dir(), wine_env(), "wine", {SPINDORA_WINDOWS_SETUP});
  // The installer's window is captioned "Spindora Setup" and its page's
  // subcaption.
  Window window = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        for (const TopWindow& w : x->windows())
          if (w.mapped && w.name.rfind("Spindora Setup", 0) == 0) window = w.id;
        return window != 0;
      },
      60))
      << setup.output();
  auto page_text = [&] { return box_text(x->info(window).name); };
  // The default button of each page: I Agree, Install, Finish.
  for (const char* page : {"Please review the license terms before installing Spindora.",
                           "Choose the folder in which to install Spindora.", "Completing Spindora Setup"}) {
    ASSERT_TRUE(wait_until([&] { return page_text().find(page) != std::string::npos; }, 120))
        << page << " is not shown:\n" << page_text();
    x->key("Return", 0.05);
  }
  ASSERT_NE(x->wait_for_window("Start FullScreen?", 60), 0u) << "the program was not started";
  ASSERT_TRUE(setup.wait_exit());
  EXPECT_EQ(setup.exit_code(), 0);
  const std::string processes = tool_output(wine() + "wmic process get name 2>/dev/null | iconv -f UTF-16 -t UTF-8");
  EXPECT_NE(processes.find("spindora.exe"), std::string::npos) << processes;
  EXPECT_EQ(processes.find("notepad.exe"), std::string::npos) << processes;
  EXPECT_EQ(run("grep -q 'MIT License' '" + unix_path(entry("HKCU", "InstallLocation")) + "/LICENSE.txt'"), 0);
}

// Installed in a folder of the user's choice, the next version goes there
// (and stays a per-user install); an older version is then refused.
TEST_F(WineInstaller, AnUpgradeGoesWhereTheEarlierVersionIsAndADowngradeIsRefused) {
  const std::string folder = "C:\\Tools\\Spindora";
  ASSERT_EQ(install(SPINDORA_WINDOWS_OLD_SETUP, "/S '/D=" + folder + "'"), 0);
  ASSERT_EQ(entry("HKCU", "DisplayVersion"), "0.9.0");
  ASSERT_TRUE(readme_names(unix_path(folder), "0.9.0"));

  ASSERT_EQ(install(SPINDORA_WINDOWS_SETUP), 0);
  EXPECT_EQ(entry("HKCU", "DisplayVersion"), SPINDORA_VERSION);
  EXPECT_EQ(entry("HKCU", "InstallLocation"), folder);
  EXPECT_EQ(entry("HKLM", "InstallLocation"), "");
  EXPECT_TRUE(readme_names(unix_path(folder), SPINDORA_VERSION));
  EXPECT_EQ(shortcut_target(user_shortcut()), folder + "\\spindora.exe");
  EXPECT_NE(run("test -e '" + user_folder() + "/AppData/Local/Programs/Spindora'"), 0) << "a second copy";

  const std::string before = checksums(unix_path(folder));
  EXPECT_EQ(install(SPINDORA_WINDOWS_OLD_SETUP), 4);
  EXPECT_EQ(entry("HKCU", "DisplayVersion"), SPINDORA_VERSION);
  EXPECT_EQ(checksums(unix_path(folder)), before);

  // Interactively it asks; No ends it the same way.
  x.reset(new XServer(1024, 768));
  ASSERT_TRUE(x->ok());
  App setup(x->name(), source_dir(), wine_env(), "wine", {SPINDORA_WINDOWS_OLD_SETUP});
  const Window box = x->wait_for_window("Spindora Setup", 60);
  ASSERT_NE(box, 0u) << setup.output();
  EXPECT_NE(box_text("Spindora Setup").find("Spindora " SPINDORA_VERSION " is installed, which is newer"),
            std::string::npos);
  x->answer_box(box, false, no_key);
  ASSERT_TRUE(setup.wait_exit());
  EXPECT_EQ(setup.exit_code(), 4);
  EXPECT_EQ(checksums(unix_path(folder)), before);
}

// Two copies: uninstalling the earlier one takes its own folder and leaves
// the later copy's shortcut, file type and entry in place.
TEST_F(WineInstaller, TheEarlierCopysUninstallerLeavesTheLaterCopyAlone) {
  ASSERT_EQ(install(SPINDORA_WINDOWS_OLD_SETUP, "/S '/D=C:\\Old'"), 0);
  ASSERT_EQ(install(SPINDORA_WINDOWS_SETUP, "/S '/D=C:\\New'"), 0);
  ASSERT_EQ(entry("HKCU", "InstallLocation"), "C:\\New");
  const std::string before = checksums(unix_path("C:\\New"));

  ASSERT_EQ(install("C:\\Old\\uninstall.exe"), 0);
  EXPECT_NE(run("test -e '" + unix_path("C:\\Old") + "'"), 0) << "the earlier copy is still there";
  EXPECT_EQ(checksums(unix_path("C:\\New")), before);
  EXPECT_EQ(entry("HKCU", "InstallLocation"), "C:\\New");
  EXPECT_EQ(entry("HKCU", "DisplayVersion"), SPINDORA_VERSION);
  EXPECT_EQ(open_command("HKCU"), "\"C:\\New\\spindora.exe\" \"%1\"");
  EXPECT_EQ(reg_value("HKCU\\Software\\Classes\\.spdcurve", ""), "Spindora.Curve");
  EXPECT_EQ(shortcut_target(user_shortcut()), "C:\\New\\spindora.exe");

  // Its own uninstaller then takes it all.
  ASSERT_EQ(install("C:\\New\\uninstall.exe"), 0);
  EXPECT_NE(run("test -e '" + unix_path("C:\\New") + "'"), 0);
  EXPECT_EQ(shortcut_target(user_shortcut()), "");
  EXPECT_EQ(entry("HKCU", "InstallLocation"), "");
  EXPECT_EQ(reg_value("HKCU\\Software\\Classes\\.spdcurve", ""), "");
}

// While the installed program runs, a silent install or uninstall ends
// with exit code 3 and leaves every file as it was, and both run by hand
// ask to close it; once it has ended, the upgrade and the
// uninstaller work.
TEST_F(WineInstaller, WhileTheProgramRunsInstallAndUninstallChangeNothing) {
  ASSERT_EQ(install(SPINDORA_WINDOWS_OLD_SETUP), 0);
  const std::string folder = entry("HKCU", "InstallLocation");
  ASSERT_NE(folder, "");
  const std::string unix_folder = unix_path(folder);
  x.reset(new XServer(1024, 768));
  ASSERT_TRUE(x->ok());
  launch(unix_folder, unix_folder + "/spindora.exe");
  // The program is past its start when it asks its question.
  Window question = x->wait_for_window("Start FullScreen?", 60);
  ASSERT_NE(question, 0u) << app->output();
  const std::string before = checksums(unix_folder);

  auto no_process_named = [&](const std::string& name) {
    return tool_output(wine() + "wmic process get name 2>/dev/null | iconv -f UTF-16 -t UTF-8")
               .find(name) == std::string::npos;
  };
  const int upgrade = run(wine() + "'" SPINDORA_WINDOWS_SETUP "' /S >/dev/null 2>&1");
  EXPECT_TRUE(WIFEXITED(upgrade) && WEXITSTATUS(upgrade) == 3) << upgrade;
  // The uninstaller as Apps & features starts it returns at once, while its
  // copy in the temporary folder works on: wait for the copy.
  ASSERT_EQ(run(wine() + "'" + folder + "\\uninstall.exe' /S >/dev/null 2>&1"), 0);
  EXPECT_TRUE(wait_until([&] { return no_process_named("Au_.exe"); }, 120));
  // Run in place it gives its exit code.
  const int in_place = run(wine() + "'" + folder + "\\uninstall.exe' /S '_?=" + folder + "' >/dev/null 2>&1");
  EXPECT_TRUE(WIFEXITED(in_place) && WEXITSTATUS(in_place) == 3) << in_place;
  // Interactively the installer asks to close the program; Cancel ends it
  // with the same code.
  {
    App setup(x->name(), source_dir(), wine_env(), "wine", {SPINDORA_WINDOWS_SETUP});
    const Window box = x->wait_for_window("Spindora Setup", 60);
    ASSERT_NE(box, 0u) << setup.output();
    EXPECT_NE(box_text("Spindora Setup").find("Spindora is running. Close it, then choose Retry."),
              std::string::npos);
    x->answer_box(box, false, "Escape");
    ASSERT_TRUE(setup.wait_exit());
    EXPECT_EQ(setup.exit_code(), 3);
  }
  {
    App uninstall(x->name(), source_dir(), wine_env(), "wine",
                  {unix_folder + "/uninstall.exe", "_?=" + folder});
    const Window box = x->wait_for_window("Spindora Uninstall", 60);
    ASSERT_NE(box, 0u) << uninstall.output();
    EXPECT_NE(box_text("Spindora Uninstall").find("Spindora is running."), std::string::npos);
    x->answer_box(box, false, "Escape");
    ASSERT_TRUE(uninstall.wait_exit());
    EXPECT_EQ(uninstall.exit_code(), 3);
  }
  EXPECT_EQ(checksums(unix_folder), before);
  EXPECT_EQ(entry("HKCU", "DisplayVersion"), "0.9.0");
  EXPECT_EQ(shortcut_target(user_shortcut()), folder + "\\spindora.exe");

  x->answer_box(question, false, no_key);
  ASSERT_NE(wait_for_drawing_window(), 0u) << app->output();
  hold("Escape");
  ASSERT_TRUE(app->wait_exit());
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  app.reset();
  ASSERT_EQ(install(SPINDORA_WINDOWS_SETUP), 0);
  EXPECT_EQ(entry("HKCU", "DisplayVersion"), SPINDORA_VERSION);
  ASSERT_EQ(install(folder + "\\uninstall.exe"), 0);
  EXPECT_NE(run("test -e '" + unix_folder + "'"), 0);
}

// The command line's output through cmd into a pipe, and its exit codes.
TEST_F(WineInstaller, VersionHelpAndExportWriteToACmdPipe) {
  const std::string unpacked = folder + "/unpacked", elsewhere = folder + "/elsewhere";
  ASSERT_EQ(run("unzip -q '" SPINDORA_WINDOWS_ZIP "' -d '" + unpacked + "' && mkdir '" + elsewhere + "'"), 0);
  const std::string exe = windows_path(unpacked + "/spindora/spindora.exe");
  // cmd's standard output and error into one pipe; the line "exit N" after
  // the program's own says its exit code as a script sees it.
  auto through_cmd = [&](const std::string& arguments) {
    return tool_output(wine() + "cmd /c 'cd /d " + windows_path(elsewhere) + " && " + exe + " " + arguments +
                       " & call echo exit %^errorlevel%' 2>&1");
  };
  EXPECT_EQ(through_cmd("--version"), "spindora " SPINDORA_VERSION "\nexit 0\n");
  const std::string help = through_cmd("--help");
  EXPECT_NE(help.find("--export PATH"), std::string::npos) << help;
  EXPECT_NE(help.find("Documents\\Spindora"), std::string::npos) << help;
  EXPECT_EQ(help.find("XDG_DOCUMENTS_DIR"), std::string::npos) << help;
  EXPECT_NE(help.find("\nexit 0\n"), std::string::npos) << help;
  EXPECT_EQ(through_cmd("--bogus"), "spindora: --bogus: unknown option (spindora --help lists them)\nexit 2\n");

  EXPECT_EQ(through_cmd("--export vase.obj --surface 3"), "exit 0\n");
  for (const char* file : {"vase.obj", "vase.mtl", "vase.png"}) {
    EXPECT_EQ(run("test -s '" + elsewhere + "/" + file + "'"), 0) << file;
  }
  const std::string refused = through_cmd("--export vase.txt");
  EXPECT_NE(refused.find("spindora: "), std::string::npos) << refused;
  EXPECT_EQ(refused.find("exit 0"), std::string::npos) << refused;
}

// The zip that scripts/package-windows.sh makes, unpacked as a user does:
// the program found beside its data, started in its own folder.
TEST_F(Wine, TheUnpackedZipRunsFromItsOwnFolder) {
  std::string unpacked = make_temp_dir();
  ASSERT_EQ(run("unzip -q '" + std::string(SPINDORA_WINDOWS_ZIP) + "' -d '" + unpacked + "'"), 0);
  const std::string folder = unpacked + "/spindora";
  for (const char* data : {"data/font.bmp", "data/earth.bmp"}) {
    EXPECT_EQ(run("cmp -s '" + source_dir() + "/" + data + "' '" + folder + "/" + data + "'"), 0) << data;
  }
  // What a Windows user reads: plain text, not the developers' Markdown.
  EXPECT_NE(run("test -e '" + folder + "/README.md'"), 0);
  for (const char* text : {"README.txt", "CREDITS.txt"}) EXPECT_TRUE(windows_text(folder + "/" + text)) << text;
  EXPECT_EQ(run("grep -q 'Would You Like To Run In Fullscreen Mode' '" + folder + "/README.txt'"), 0);
  EXPECT_EQ(run("grep -q NASA '" + folder + "/CREDITS.txt'"), 0) << "no credits";

  start(1024, 768, folder, folder + "/spindora.exe");
  ASSERT_NE(start_windowed(), 0u) << app->output();
  EXPECT_GT(lit_pixels(shot(6), cell(0, 0)), 9000) << "the unpacked program draws no gallery";
  hold("Escape");
  ASSERT_TRUE(app->wait_exit());
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  run("rm -rf '" + unpacked + "'");
}

// A Unix FIFO reaches the Windows program through Wine, which opens it
// without waiting for a writer and shows it as a pipe: it is refused at
// once, with the same messages as on Linux.
TEST_F(Wine, AFifoInPlaceOfAnImageIsRefusedAtOnce) {
  std::string data = make_temp_dir();
  ASSERT_EQ(run("mkdir -p '" + data + "/data' && cp '" + source_dir() + "/data/font.bmp' '" + data +
                "/data/' && mkfifo '" + data + "/data/earth.bmp'"),
            0);
  start(1024, 768, data);
  answer_boxes_then_exit({"Error", "data/earth.bmp", "ERROR"});
  run("rm -rf '" + data + "'");
}

// The unpacked program started from another folder finds the data beside
// it; with no data anywhere, one line on stderr says where it looked.
TEST_F(Wine, TheProgramFindsItsDataBesideItFromAnotherFolder) {
  std::string unpacked = make_temp_dir();
  ASSERT_EQ(run("unzip -q '" + std::string(SPINDORA_WINDOWS_ZIP) + "' -d '" + unpacked + "'"), 0);
  std::string elsewhere = make_temp_dir();
  start(1024, 768, elsewhere, unpacked + "/spindora/spindora.exe");
  ASSERT_NE(start_windowed(), 0u) << app->output();
  EXPECT_GT(lit_pixels(shot(6), cell(0, 0)), 9000) << "no gallery drawn";
  EXPECT_EQ(app->output().find("no data found"), std::string::npos) << app->output();
  hold("Escape");
  ASSERT_TRUE(app->wait_exit());
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  run("rm -rf '" + unpacked + "' '" + elsewhere + "'");
}

std::set<std::string> listing(const std::string& dir);

// An OBJ exported from another folder takes its texture from the data
// beside the program, as a shortcut that starts in Documents would need.
TEST_F(Wine, AnObjExportFromAnotherFolderFindsTheTextureBesideTheProgram) {
  std::string unpacked = make_temp_dir();
  ASSERT_EQ(run("unzip -q '" + std::string(SPINDORA_WINDOWS_ZIP) + "' -d '" + unpacked + "'"), 0);
  std::string elsewhere = make_temp_dir();
  start(1024, 768, elsewhere, unpacked + "/spindora/spindora.exe", {"--export", "ball.obj", "--surface", "3"});
  ASSERT_TRUE(app->wait_exit());
  EXPECT_EQ(app->exit_code(), 0) << app->output();
  EXPECT_EQ((std::set<std::string>{"ball.obj", "ball.mtl", "ball.png"}), listing(elsewhere)) << app->output();
  run("rm -rf '" + unpacked + "' '" + elsewhere + "'");
}

TEST_F(Wine, AStartThatFindsNoDataSaysWhereItLooked) {
  std::string empty = make_temp_dir();
  start(1024, 768, empty);
  answer_boxes_then_exit({"data/font.bmp", "data/earth.bmp", "ERROR"});
  const std::string out = app->output();
  EXPECT_NE(out.find("spindora: no data found: data/font.bmp and data/earth.bmp are in none of "), std::string::npos)
      << out;
  EXPECT_NE(out.find("share/spindora/"), std::string::npos) << out;
  run("rm -rf '" + empty + "'");
}

// The names in a folder (none while it does not exist).
std::set<std::string> listing(const std::string& dir) {
  std::set<std::string> names;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// F12 in a window of 1100 x 560 whose output folder has a long path: the
// status line is on the bottom row (544 to 559) and fills its 99
// characters, the file name whole and the path cut in its middle, as the
// Linux program draws it; the whole line is on standard error.
TEST_F(Wine, TheStatusLineUsesTheWholeWidthOnTheBottomRow) {
  const std::string long_folder = make_temp_dir() + "/pictures-of-surfaces-of-revolution/made-in-january/Spindora-output";
  start(1400, 1000, source_dir(), win32_binary(), {}, {{"SPINDORA_OUTPUT_DIR", windows_path(long_folder)}});
  ASSERT_TRUE(x->start_window_manager());
  ASSERT_NE(start_windowed(), 0u) << app->output();
  x->resize_window(window, 1100, 560);
  ASSERT_TRUE(wait_until([&] { return x->info(window).width == 1100 && x->info(window).height == 560; }, 30));
  TopWindow info = x->info(window);
  origin_x = info.x;
  origin_y = info.y;
  move_pointer(550, 280);
  hold("a");
  hold("1");
  hold("F12");
  // The line as set: "saved NAME.png in FOLDER" on standard error.
  std::string line;
  ASSERT_TRUE(wait_until(
      [&] {
        const std::string out = app->output();
        const size_t at = out.find("spindora: saved ");
        if (at == std::string::npos || out.find('\n', at) == std::string::npos) return false;
        line = out.substr(at + 10, out.find('\n', at) - at - 10);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // the C runtime's text mode
        return true;
      },
      60))
      << app->output();
  const size_t in = line.find(" in ");
  ASSERT_NE(in, std::string::npos) << line;
  app->wait_frames(4, 30);
  const Screenshot bottom = x->screenshot(origin_x, origin_y + 544, 1100, 16);
  const CutReading seen = read_cut_status_line(bottom, line.substr(0, in + 4), line.substr(in + 4), 99);
  std::printf("[ figure ] Wine, bottom row of 1100 x 560: %.2f %% of its text pixels as \"%s\" (set: \"%s\")\n",
              seen.agreement, seen.text.c_str(), line.c_str());
  EXPECT_GE(seen.agreement, 99.0) << "the bottom row does not show the line cut in its path";
  EXPECT_EQ(seen.text.substr(seen.text.size() - 16), "\\Spindora-output");
  run("rm -rf '" + long_folder.substr(0, long_folder.find("/pictures-")) + "'");
}

// Keys by place under Wine on a French X layout: AZERTY's A (on the US Q)
// stops the animation, the number row's 3 (" unshifted) shows the sphere
// alone, AZERTY's M (on the US semicolon) opens the modeler. A Russian
// layout cannot be tried here: Wine 8 on Xvfb gives its letter keys
// made-up virtual keys and scan codes (0xE6 and 0x6C for the key on A's
// place), so their places cannot be told.
TEST_F(Wine, KeysWorkByTheirPrintedLetterAndTheNumberRowByPlaceOnAFrenchLayout) {
  x.reset(new XServer(1024, 768));
  ASSERT_TRUE(x->ok());
  // Set before Wine starts: Wine reads the layout once.
  ASSERT_TRUE(x->set_keyboard_layout("fr"));
  make_prefix();
  launch(source_dir(), win32_binary());
  ASSERT_NE(start_windowed(), 0u) << app->output();
  move_pointer(400, 300);
  const Screenshot moving = view();
  ASSERT_TRUE(wait_until([&] { return view(2).differing(moving, 8) > 200; }, 30)) << "no animation at start";
  for (const int keycode : {24, 12, 47}) {  // A, 3, M as AZERTY prints them
    x->keycode_down(keycode);
    app->wait_frames(4, 30);
    x->keycode_up(keycode);
    if (keycode == 24) {
      EXPECT_TRUE(stands_still(view(6))) << "AZERTY's A did not stop the animation";
    }
    if (keycode == 12) {
      Screenshot sphere = shot(6);
      EXPECT_GT(lit_pixels(sphere, cell(0, 0)), 5000);
      EXPECT_EQ(lit_pixels(sphere, cell(1, 0)), 0) << "the number row's 3 chose nothing";
    }
  }
  EXPECT_LT(view(6).count(0, 0, 800, 584, lit), 400) << "AZERTY's M did not open the modeler";
}

// E and F12 write into the folder SPINDORA_OUTPUT_DIR names (a Windows
// path), each file under a fresh name; the picture is the window's.
TEST_F(Wine, EAndF12WriteIntoTheOutputFolder) {
  const std::string made = make_temp_dir() + "/made";
  start(1024, 768, source_dir(), win32_binary(), {"--height", "80"}, {{"SPINDORA_OUTPUT_DIR", "Z:" + made}});
  ASSERT_NE(start_windowed(), 0u) << app->output();
  hold("a");  // a still picture
  x->key_down("2");
  app->wait_frames(4, 30);
  hold("e");
  std::set<std::string> names;
  EXPECT_TRUE(wait_until([&] { return (names = listing(made)).size() >= 4; }, 60)) << app->output();
  EXPECT_EQ(4u, names.size());
  for (const char* extension : {".stl", ".obj", ".mtl", ".png"}) {
    int found = 0;
    for (const std::string& name : names) {
      found += name.rfind("cone-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == extension;
    }
    EXPECT_EQ(1, found) << extension;
  }
  // The cone's solid at the start flag's height: its facets of 50 bytes
  // after the header, 80 mm from the lowest corner to the highest.
  for (const std::string& name : names) {
    if (name.substr(name.size() - 4) == ".stl") {
      std::ifstream in(made + "/" + name, std::ios::binary);
      const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      ASSERT_GT(bytes.size(), 84u);
      uint32_t count = 0;
      std::memcpy(&count, bytes.data() + 80, 4);
      EXPECT_EQ(84u + 50u * count, bytes.size());
      float low = 1e30f, high = -1e30f;
      for (size_t at = 84; at + 50 <= bytes.size(); at += 50) {
        for (int corner = 0; corner < 3; ++corner) {
          float z = 0;
          std::memcpy(&z, bytes.data() + at + 12 + 12 * corner + 8, 4);
          low = std::min(low, z);
          high = std::max(high, z);
        }
      }
      EXPECT_EQ(0.0f, low);
      EXPECT_NEAR(80.0f, high, 1e-4f);
    }
  }

  hold("F12");
  std::set<std::string> pictures;
  EXPECT_TRUE(wait_until([&] { return (pictures = listing(made)).size() >= 5; }, 60)) << app->output();
  std::string picture_name;
  for (const std::string& name : pictures) {
    if (!names.count(name)) picture_name = name;
  }
  ASSERT_FALSE(picture_name.empty());
  EXPECT_EQ(0u, picture_name.rfind("cone-", 0)) << picture_name;
  const Screenshot window_shot = shot(4);
  x->key_up("2");
  Screenshot picture;
  ASSERT_TRUE(read_png(made + "/" + picture_name, &picture));
  ASSERT_EQ(800, picture.width);
  ASSERT_EQ(600, picture.height);
  const Cell middle = cell(0, 0);
  EXPECT_GT(lit_pixels(picture, middle), 5000);
  const Rgb a = picture.mean(middle.x, middle.y, 100, 100), b = window_shot.mean(middle.x, middle.y, 100, 100);
  EXPECT_NEAR(a.r, b.r, 4);
  EXPECT_NEAR(a.g, b.g, 4);
  EXPECT_NEAR(a.b, b.b, 4);
  for (int dx : {-1, 1}) EXPECT_EQ(0, lit_pixels(picture, cell(dx, 0)));
  run("rm -rf '" + made.substr(0, made.size() - 5) + "'");
}

// Without SPINDORA_OUTPUT_DIR the files go to Documents\Spindora, made on
// first use.
TEST_F(Wine, WithoutAnOverrideFilesGoToTheDocumentsFolder) {
  // An empty SPINDORA_OUTPUT_DIR counts as unset.
  start(1024, 768, source_dir(), win32_binary(), {}, {{"SPINDORA_OUTPUT_DIR", ""}});
  // The copied prefix's own Documents folder (a link to the home's, where
  // Wine made one, is replaced in this copy by a folder of its own).
  std::string documents;
  for (const auto& user : std::filesystem::directory_iterator(prefix + "/drive_c/users")) {
    if (user.path().filename() == "Public") continue;
    documents = user.path().string() + "/Documents";
  }
  ASSERT_FALSE(documents.empty());
  if (std::filesystem::is_symlink(documents)) {
    std::filesystem::remove(documents);
    std::filesystem::create_directory(documents);
  }
  ASSERT_NE(start_windowed(), 0u) << app->output();
  hold("F12");
  std::set<std::string> names;
  EXPECT_TRUE(wait_until([&] { return (names = listing(documents + "/Spindora")).size() >= 1; }, 60))
      << app->output();
  ASSERT_EQ(1u, names.size());
  EXPECT_EQ(0u, names.begin()->rfind("gallery-", 0)) << *names.begin();
}

// S and finishing write curve files into the output folder (as on Linux,
// byte for byte); a file dropped on the window and O give the clicked
// surface back.
TEST_F(Wine, CurveFilesAreWrittenByS_AndADropAndOOpenThemAgain) {
  // Surface 9 without the status line at the bottom.
  auto surface_nine_body = [&] {
    move_pointer(400, 300);
    x->key_down("9");
    app->wait_frames(6, 30);
    Screenshot s = x->screenshot(origin_x, origin_y + 16, 800, 560);
    x->key_up("9");
    return s;
  };
  start(1024, 768);
  ASSERT_NE(start_windowed(), 0u) << app->output();
  hold("a");
  hold("m");
  for (int px : {100, 250, 400, 550}) {
    move_pointer(px, px == 250 || px == 550 ? 150 : 500);
    app->wait_frames(2, 30);
    hold_button(1);
  }
  move_pointer(700, 500);
  app->wait_frames(4, 30);
  hold("s");
  const char wave[] = "spindora-curve 1\nbezier\n100 99\n250 449\n400 99\n550 449\n700 99\n";
  ASSERT_TRUE(wait_until([&] { return files_in(output, ".spdcurve").size() == 1; }, 30)) << app->output();
  EXPECT_EQ(file_bytes(files_in(output, ".spdcurve")[0]), wave);
  EXPECT_GT(x->screenshot(origin_x, origin_y + 576, 800, 16).count(0, 0, 800, 16, white_text), 100)
      << "no status line";

  hold_button(3);  // finish: surface 9, and a second file
  ASSERT_TRUE(wait_until([&] { return files_in(output, ".spdcurve").size() == 2; }, 30)) << app->output();
  const Screenshot clicked = surface_nine_body();
  // Wine hands dropped names over in the ANSI code page: an ASCII name here
  // (the command-line test below takes one beyond it).
  const std::string kept = folder + "/wave curve.spdcurve";
  std::filesystem::copy_file(files_in(output, ".spdcurve")[0], kept);

  hold("m");
  hold("k");  // an empty curve: surface 9 gone
  ASSERT_GT(surface_nine_body().differing(clicked, 40), 5000);
  std::string failure;
  ASSERT_TRUE(x->drop_file(window, origin_x + 400, origin_y + 300, kept, &failure)) << failure;
  EXPECT_TRUE(wait_until([&] { return surface_nine_body().differing(clicked, 40) < 300; }, 30))
      << "the drop did not give the clicked surface\n"
      << app->output();

  hold("m");
  hold("k");
  ASSERT_GT(surface_nine_body().differing(clicked, 40), 5000);
  hold("o");
  EXPECT_LT(surface_nine_body().differing(clicked, 40), 300) << "O did not give the clicked surface";
}

// The Windows program takes the file from its command line, by a name
// outside the ANSI code page; one that is no curve is reported in a box
// that names it, the line and the reason.
TEST_F(Wine, ACurveFileOnTheCommandLineOpensAndABadOneIsReported) {
  const std::string files = make_temp_dir();
  const std::string bad = files + "/zlá krivka.spdcurve";
  std::ofstream(bad, std::ios::binary) << "spindora-curve 1\nbezier\n10 10\n10 700\n";
  // Wine reads the Unix command line in the locale's character set.
  const std::map<std::string, std::string> utf8 = {{"LC_ALL", "C.UTF-8"}};
  start(1024, 768, source_dir(), win32_binary(), {windows_path(bad)}, utf8);
  Window question = x->wait_for_window("Start FullScreen?", 60);
  ASSERT_NE(question, 0u) << app->output();
  x->answer_box(question, false, no_key);
  Window box = x->wait_for_window("Curve file", 60);
  ASSERT_NE(box, 0u) << app->output();
  const std::string reason = windows_path(bad) + ":4: y \"700\" is out of range 0 to 599";
  std::string shown;
  EXPECT_TRUE(wait_until([&] { return (shown = box_text("Curve file")).find(reason) != std::string::npos; }, 30))
      << "the box reads: " << shown;
  x->answer_box(box, true, no_key);
  ASSERT_TRUE(x->wait_for_no_window("Curve file"));
  ASSERT_NE(wait_for_drawing_window(), 0u) << app->output();
  hold("a");
  const Screenshot arch = surface_nine();
  hold("Escape");
  ASSERT_TRUE(app->wait_exit());
  TearDown();

  const std::string good = files + "/vlna č.spdcurve";
  std::ofstream(good, std::ios::binary) << "spindora-curve 1\nbezier\n0 100\n400 599\n799 100\n";
  start(1024, 768, source_dir(), win32_binary(), {windows_path(good)}, utf8);
  ASSERT_NE(start_windowed(), 0u) << app->output();
  EXPECT_EQ(x->find("Curve file"), 0u) << app->output();
  hold("a");
  EXPECT_GT(surface_nine().differing(arch, 40), 5000) << "surface 9 is still the default arch";
  run("rm -rf '" + files + "'");
}

}  // namespace

namespace {

// The bytes of each file in a folder.
std::map<std::string, std::string> folder_bytes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const std::string& name : listing(dir)) files[name] = file_bytes(dir + "/" + name);
  return files;
}

}  // namespace

// spindora.exe --export beside files of the user's: the texture and
// material of an earlier export of the same name are replaced, any other
// file of those names is kept with the export stopped (exit 1), also when
// the disk is full, and a failure leaves the folder as it was; temporaries
// of killed exports go at the next start.
TEST_F(Wine, ExportReplacesItsOwnFilesBesideTheObjAndKeepsTheUsers) {
  make_prefix();
  const auto export_obj = [&](const std::string& dir, const std::vector<std::string>& more, std::string* out) {
    std::vector<std::string> args = {win32_binary(), "--export", windows_path(dir + "/photo.obj")};
    args.insert(args.end(), more.begin(), more.end());
    App exporter("", source_dir(), wine_env(), "wine", args);
    EXPECT_TRUE(exporter.wait_exit(120));
    *out = exporter.output();
    return exporter.exit_code();
  };
  const std::string dir = folder + "/out";
  ASSERT_EQ(0, run("mkdir -p '" + dir + "'"));
  std::string out;
  ASSERT_EQ(0, export_obj(dir, {}, &out)) << out;
  const std::map<std::string, std::string> first = folder_bytes(dir);
  ASSERT_EQ((std::set<std::string>{"photo.obj", "photo.mtl", "photo.png"}), listing(dir));
  // A temporary that a killed export left (no process has that number)
  // goes at the next start.
  std::ofstream(dir + "/.photo.obj.99999-0.part") << "half";
  ASSERT_EQ(0, export_obj(dir, {"--rows", "8"}, &out)) << out;
  const std::map<std::string, std::string> second = folder_bytes(dir);
  EXPECT_EQ((std::set<std::string>{"photo.obj", "photo.mtl", "photo.png"}), listing(dir)) << "no temporary is left";
  EXPECT_TRUE(first.at("photo.obj") != second.at("photo.obj")) << "the OBJ was not replaced";
  EXPECT_TRUE(first.at("photo.png") == second.at("photo.png"));

  // The user's photo.png: kept, and nothing else written.
  const std::string user = folder + "/user";
  ASSERT_EQ(0, run("mkdir -p '" + user + "'"));
  std::ofstream(user + "/photo.png") << "my holiday";
  EXPECT_EQ(1, export_obj(user, {}, &out));
  EXPECT_NE(std::string::npos, out.find("photo.png exists and is not what an export of photo.obj wrote")) << out;
  EXPECT_TRUE((std::map<std::string, std::string>{{"photo.png", "my holiday"}}) == folder_bytes(user))
      << listing(user).size() << " files";

  // A full disk: the user's photo, or an earlier export's own files, stay.
  const std::string small = folder + "/small";
  ASSERT_EQ(0, run("mkdir -p '" + small + "'"));
  if (run("mount -t tmpfs -o size=4m tmpfs '" + small + "' 2>/dev/null") != 0) {
    GTEST_SKIP() << "cannot mount a tmpfs";
  }
  for (bool ours : {false, true}) {
    SCOPED_TRACE(ours ? "our own files" : "the user's photo");
    run("rm -f '" + small + "'/*");
    if (ours) {
      std::ofstream(small + "/photo.png", std::ios::binary) << second.at("photo.png");
      std::ofstream(small + "/photo.mtl", std::ios::binary) << second.at("photo.mtl");
    } else {
      std::ofstream(small + "/photo.png") << std::string(200000, 'p');
    }
    // Room for the texture and the material, not for an OBJ of 400 rows.
    ASSERT_EQ(0, run("fallocate -l $(( $(stat -f -c '%a * %S' '" + small + "') - " +
                     std::to_string(second.at("photo.png").size() + 64 * 1024) + " )) '" + small + "/filler'"));
    const std::map<std::string, std::string> before = folder_bytes(small);
    EXPECT_EQ(1, export_obj(small, {"--rows", "400", "--segments", "400"}, &out)) << out;
    EXPECT_TRUE(before == folder_bytes(small)) << "the folder changed";
    EXPECT_EQ(before.size(), listing(small).size());
  }
  run("umount -l '" + small + "'");
}
