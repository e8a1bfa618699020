// End-to-end harness: a private Xvfb server per test, the real spindora
// binary started on it, real key and mouse events through XTest, and
// screenshots through XGetImage. Every wait polls a condition with a
// generous bound; nothing sleeps for a fixed time to let the program "catch up".
#pragma once

#include <X11/Xlib.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// Repository root, build folder and the binary under test.
std::string source_dir();
std::string build_dir();
std::string spindora_binary();

struct TopWindow {
  Window id;
  std::string name;  // _NET_WM_NAME (UTF-8), else WM_NAME
  int x, y, width, height;
  bool mapped;
};

struct Rgb {
  int r, g, b;
};

struct Screenshot {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3, top row first
  Rgb at(int x, int y) const;
  // Mean colour of a rectangle.
  Rgb mean(int x, int y, int w, int h) const;
  // Pixels in a rectangle whose colour satisfies the predicate.
  int count(int x, int y, int w, int h, const std::function<bool(Rgb)>& pred) const;
  // Number of pixels that differ by more than tolerance in any channel.
  int differing(const Screenshot& other, int tolerance) const;
  // Writes a binary PPM (for looking at a failing test's screen).
  bool save_ppm(const std::string& path) const;
};

// ASCII text as the program's overlay draws it at factor 1 in white over
// black, read from data/font.bmp: 16 x 16 glyphs 11 pixels apart, each
// added over what is under it. width x 16 pixels, the text from x 0.
Screenshot font_text(const std::string& text, int width);

// Reads a PNG file (as the program writes them) into a picture, top row
// first like a screenshot. False when the file is not a readable PNG.
bool read_png(const std::string& path, Screenshot* out);

class App;

class XServer {
 public:
  // A screen of width x height at depth bits per pixel; options go to Xvfb
  // as they are (for example "-extension", "GLX" for a server without GL).
  XServer(int width = 1024, int height = 768, int depth = 24, const std::vector<std::string>& options = {});
  // A real Xorg server with the configuration given (the dummy driver's
  // modes, say), logging to log.
  static std::unique_ptr<XServer> xorg(const std::string& config, const std::string& log);
  // Xorg with the dummy driver, whose screen offers the desktop's 1024 x 768
  // and an 800 x 600 mode; its configuration and log go into dir.
  static std::unique_ptr<XServer> dummy_xorg(const std::string& dir);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool ok() const { return display_ != nullptr; }
  const std::string& name() const { return name_; }  // ":N"
  Display* display() const { return display_; }

  std::vector<TopWindow> windows();
  // The first mapped top-level window with this name, or 0.
  Window find(const std::string& name);
  TopWindow info(Window window);
  // Waits until a mapped top-level window with this name exists.
  Window wait_for_window(const std::string& name, double seconds = 30);
  bool wait_for_no_window(const std::string& name, double seconds = 30);
  // How many times a top-level window of this name has been mapped so far
  // (a window made anew is mapped anew, even if X gives it the same id).
  int maps_of(const std::string& name);

  void move_pointer(int x, int y);
  void move_pointer_by(int dx, int dy);
  void pointer(int* x, int* y);
  // Press, hold (long enough for the program to draw a frame), release.
  void key(const std::string& keysym, double hold_seconds = 0.3);
  void key_down(const std::string& keysym);
  void key_up(const std::string& keysym);
  // A key by its place (the X keycode: with evdev's codes 38 is the US A,
  // 10 the 1), whatever the layout prints on it.
  void keycode_down(int keycode);
  void keycode_up(int keycode);
  // The server's keyboard layout, as setxkbmap sets it ("ru", "fr", ...).
  bool set_keyboard_layout(const std::string& layout);
  void button_down(int button);
  void button_up(int button);
  void click(int button, double hold_seconds = 0.3);
  // Press and release sent back to back, as xdotool click and a touchpad's
  // tap do: both arrive before the program's next frame.
  void quick_click(int button);
  void quick_key(const std::string& keysym);
  // Asks the window to close, as a window manager's close box does.
  void close_window(Window window);
  // Answers a message box: puts the pointer on it and presses Return (the
  // default button: Yes or OK) or no_key (No: Escape in SDL's boxes, the
  // button's mnemonic "n" in Windows' Yes/No boxes, which have no Cancel).
  void answer_box(Window box, bool yes, const std::string& no_key = "Escape");
  // Starts openbox on this server and waits until it manages the screen.
  // Framed windows are then listed by their own names, at their positions
  // on the screen.
  bool start_window_manager();
  // The window manager's frame around a client window.
  Window frame_of(Window client);
  // Asks the window manager to give a window the focus (as a task bar does).
  void activate(Window client);
  void minimize(Window client);
  // Clicks the close button of the window manager's title bar.
  void click_close_button(Window client);
  // Asks for the window (with the manager: its frame) at (x, y).
  void move_window(Window client, int x, int y);
  // Asks for a client area of width x height, as dragging the frame does.
  void resize_window(Window client, int width, int height);
  // Asks the window manager to maximize the window (both directions).
  void maximize(Window client);
  // Sets the server's resource database (what xrdb -load sets), for
  // example "Xft.dpi:\t192\n".
  void set_resources(const std::string& text);
  Window focus();
  // Drops the file at path on a window at root position (x, y), as a file
  // manager does: the X drag-and-drop protocol (XdndEnter, XdndPosition,
  // XdndDrop) from a source window of its own, whose selection answers with
  // the file's text/uri-list. False, with what went wrong, unless the target
  // accepted the drop and said it finished.
  bool drop_file(Window target, int x, int y, const std::string& path, std::string* failure);
  Screenshot screenshot(int x, int y, int width, int height);
  Screenshot screenshot_window(Window window);
  void sync();
  // How many times the mapped window of this name has been drawn to since
  // it was first asked about (XDamage; a window made anew is followed). A
  // lower bound of the frames presented: draws between two calls count once.
  uint64_t draws_of(const std::string& name);

 private:
  struct Launched {};
  explicit XServer(Launched) {}
  void launch(const std::vector<std::string>& argv);
  void drain_events();
  void add_framed_clients(Window frame, std::vector<TopWindow>* out);
  std::unique_ptr<App> window_manager_;
  pid_t pid_ = -1;
  Display* display_ = nullptr;
  std::string name_;
  std::vector<std::string> mapped_names_;
  int damage_event_base_ = -1;
  Window damaged_window_ = 0;
  unsigned long damage_ = 0;
  uint64_t draws_ = 0;
};

class App {
 public:
  // Starts the program (by default the binary under test) on the server's
  // display in working directory cwd, with extra environment entries.
  // display "" runs it with no DISPLAY at all. A program given by name
  // alone is looked up on PATH; args follow it on the command line. Unless
  // env names SPINDORA_OUTPUT_DIR, what the program saves goes to a fresh
  // folder of its own (output_dir()), removed with the App. Unless env names
  // SPINDORA_SWAP_INTERVAL, it is 0: frames unpaced, as the tests that count
  // frames and measure the program's speed need.
  App(const std::string& display, const std::string& cwd, const std::map<std::string, std::string>& env = {},
      const std::string& program = spindora_binary(), const std::vector<std::string>& args = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool running();
  // Waits for the process to end; false if it did not within the bound.
  bool wait_exit(double seconds = 60);
  int exit_code() const { return exit_code_; }     // -1 until it exited normally
  int exit_signal() const { return exit_signal_; }  // 0 unless killed by a signal
  std::string output();                            // stdout and stderr so far
  const std::string& output_dir() const { return output_dir_; }
  pid_t pid() const { return pid_; }
  // Frames drawn so far (counted by the preloaded frame counter, or by the
  // source given here for a program the counter cannot reach).
  uint64_t frames() const;
  void count_frames_with(std::function<uint64_t()> source) { frame_source_ = std::move(source); }
  // Frames presented (buffer swaps) so far.
  uint64_t presents() const;
  // Waits until n more frames than now have been drawn.
  bool wait_frames(uint64_t n, double seconds = 60);
  // User and system CPU time of the process so far, in seconds.
  double cpu_seconds() const;
  // Resident memory of the process in KiB.
  long resident_kib() const;
  // The frame count with the wall-clock and process CPU times (seconds) of
  // the glClear that made it the count, read consistently; frames 0 before
  // the first frame.
  struct FrameTimes {
    uint64_t frames = 0;
    double wall = 0, cpu = 0;
  };
  FrameTimes frame_times() const;

 private:
  pid_t pid_ = -1;
  int exit_code_ = -1;
  int exit_signal_ = 0;
  bool exited_ = false;
  std::string log_path_;
  std::string counter_path_;
  std::string output_dir_;
  bool own_output_dir_ = false;
  const volatile uint64_t* counter_ = nullptr;
  std::function<uint64_t()> frame_source_;
};

// The screen's current mode as xrandr reports it, "WxH" ("" if unknown).
std::string current_mode(const std::string& display);

// Polls pred until it holds or seconds have passed.
bool wait_until(const std::function<bool()>& pred, double seconds);
// A fresh temporary directory (removed by the caller if wanted).
std::string make_temp_dir();
// The files in a folder whose names end in extension (".spdcurve"), sorted
// by name; none when there is no such folder.
std::vector<std::string> files_in(const std::string& folder, const std::string& extension);
// A file's bytes; "" when it cannot be read.
std::string file_bytes(const std::string& path);

// Presses a key and holds it until the program has drawn two frames with it
// held (a frame routine sees a key only while it is down), then releases it.
void press(XServer& x, App& app, const std::string& keysym);
// The same for the key at an X keycode's place.
void press_keycode(XServer& x, App& app, int keycode);
// The same for a mouse button.
void press_button(XServer& x, App& app, int button);
// M, then frames until the modeler reads the pointer in client pixels: a
// pointer move made while the viewer's mouse look is still in force turns the
// camera and does not reach the modeler.
void enter_modeler(XServer& x, App& app);

// After a refused full-screen mode: confirms the mode's message, then answers
// the question whether to go on in a window. False if either box is missing.
bool answer_refused_mode(XServer& x, bool go_on_windowed, double seconds = 30);

// The usual start: answers the start question (No = windowed) and waits for
// the "Spindora" window to show a drawn frame.
Window start_windowed(XServer& x, App& app);
