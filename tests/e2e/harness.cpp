// The end-to-end harness (see harness.h): Xvfb started with -displayfd so
// that every test gets a free display of its own, the program started with
// fork/exec, XTest for input and XGetImage for the screen.
#include "tests/e2e/harness.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace {

// The steady clock does not jump when the system time is set, so a deadline made from it stays
// right. Its zero point is arbitrary: only differences between two calls mean something.
double now_seconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// This is the polling step of wait_until: a condition is noticed about 20 ms after it comes true
// at the latest, plus the time the check itself takes, and the waiting burns little CPU.
void pause_briefly() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

// The UTF-8 _NET_WM_NAME comes first. When it is absent, has another type or is empty, the older
// WM_NAME is read through XFetchName. An empty result means the window has no name, or is already
// gone, and windows() takes that as the sign of a window manager's frame.
std::string window_name(Display* d, Window w) {
  Atom net_wm_name = XInternAtom(d, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string name;
  if (XGetWindowProperty(d, w, net_wm_name, 0, 1024, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
    if (!name.empty()) return name;
  }
  char* fetched = nullptr;
  if (XFetchName(d, w, &fetched) && fetched) {
    name = fetched;
    XFree(fetched);
  }
  return name;
}

// Xlib's default handler prints the error and ends the process. Windows come and go between being
// listed and being queried here, so such errors are swallowed and the failed call shows it through
// its return value instead.
int ignore_x_errors(Display*, XErrorEvent*) { return 0; }

}  // namespace

// The condition is tested before the clock, so it runs at least once even with zero seconds, and
// never again after it has returned true. Callers count on that: several predicates have side
// effects, such as reaping a child or draining X events. A slow predicate can overrun the
// deadline, as the time is looked at only between calls.
bool wait_until(const std::function<bool()>& pred, double seconds) {
  double end = now_seconds() + seconds;
  while (true) {
    if (pred()) return true;
    if (now_seconds() > end) return false;
    pause_briefly();
  }
}

std::string source_dir() { return SPINDORA_SOURCE_DIR; }
// SPINDORA_E2E_BINARY runs the tests against another build of the program
// (to measure an older one side by side); by default the one built here.
std::string spindora_binary() {
  // A variable that is set but empty counts as not set.
  const char* other = getenv("SPINDORA_E2E_BINARY");
  return other && other[0] ? other : SPINDORA_BINARY;
}
std::string build_dir() { return SPINDORA_BUILD_DIR; }

std::string make_temp_dir() {
  // mkdtemp writes the unique suffix over the six X in place, so this has to be a writable array
  // and not a pointer to a literal.
  char tmpl[] = "/tmp/spindora-e2e-XXXXXX";
  char* dir = mkdtemp(tmpl);
  return dir ? dir : "/tmp";
}

// The extension includes its dot, as in ".png". A folder that does not exist gives an empty list
// rather than an exception, so a test can poll for files before the program has made the folder.
// The result is sorted because directory order is unspecified.
std::vector<std::string> files_in(const std::string& folder, const std::string& extension) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (entry.path().extension() == extension) files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// A file that cannot be opened gives an empty string, just as an empty file does; a caller that
// must tell them apart has to check that the file exists.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- screenshots ------------------------------------------------------------

Rgb Screenshot::at(int x, int y) const {
  // Pixels are stored row by row from the top, three bytes each: in a picture 800 wide, (2, 1)
  // starts at byte (1 * 800 + 2) * 3 = 2406. x and y must lie inside the picture.
  size_t i = (static_cast<size_t>(y) * width + x) * 3;
  return Rgb{rgb[i], rgb[i + 1], rgb[i + 2]};
}

// The rectangle is cut at the right and bottom edges and the average is taken over the pixels that
// remain; x and y must not be negative. Division drops the fraction, so 10 and 11 average to 10. A
// rectangle with no pixel in the picture gives black.
Rgb Screenshot::mean(int x, int y, int w, int h) const {
  long sr = 0, sg = 0, sb = 0, n = 0;
  for (int j = y; j < y + h && j < height; ++j)
    for (int i = x; i < x + w && i < width; ++i) {
      Rgb c = at(i, j);
      sr += c.r;
      sg += c.g;
      sb += c.b;
      ++n;
    }
  if (n == 0) return Rgb{0, 0, 0};
  return Rgb{static_cast<int>(sr / n), static_cast<int>(sg / n), static_cast<int>(sb / n)};
}

// The rectangle is cut at the right and bottom edges as in mean(), so one that reaches past the
// picture counts fewer pixels instead of failing.
int Screenshot::count(int x, int y, int w, int h, const std::function<bool(Rgb)>& pred) const {
  int n = 0;
  for (int j = y; j < y + h && j < height; ++j)
    for (int i = x; i < x + w && i < width; ++i) n += pred(at(i, j)) ? 1 : 0;
  return n;
}

// Pictures of different sizes count as different in every pixel of this one. Otherwise a pixel
// counts once, however many of its channels differ, and the tolerance is inclusive: with 8, the
// values 100 and 108 are equal and 100 and 109 are not.
int Screenshot::differing(const Screenshot& other, int tolerance) const {
  if (other.width != width || other.height != height) return width * height;
  int n = 0;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
    bool differs = false;
    for (int c = 0; c < 3; ++c) differs |= std::abs(rgb[i + c] - other.rgb[i + c]) > tolerance;
    n += differs ? 1 : 0;
  }
  return n;
}

bool Screenshot::save_ppm(const std::string& path) const {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << width << " " << height << "\n255\n";
  out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
  return static_cast<bool>(out);
}

// ---- the X server -------------------------------------------------------------

XServer::XServer(int width, int height, int depth, const std::vector<std::string>& options) {
  char screen[64];
  std::snprintf(screen, sizeof screen, "%dx%dx%d", width, height, depth);
  // With -noreset the server keeps its state when its last client disconnects. The caller's
  // options come after these.
  std::vector<std::string> argv = {"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"};
  argv.insert(argv.end(), options.begin(), options.end());
  launch(argv);
}

// The object is returned even when the server did not start, so callers have to test ok() before
// they use it.
std::unique_ptr<XServer> XServer::xorg(const std::string& config, const std::string& log) {
  std::unique_ptr<XServer> server(new XServer(Launched{}));
  // No virtual terminal of its own: the server shares whatever it runs on.
  server->launch({"Xorg", "-config", config, "-logfile", log, "-nolisten", "tcp", "-noreset", "-novtswitch",
                  "-sharevts"});
  return server;
}

namespace {

// The dummy driver's screen: the desktop's 1024 x 768 and an 800 x 600 mode.
const char* const dummy_config = R"(Section "Device"
  Identifier "dummy"
  Driver "dummy"
  VideoRam 64000
EndSection
Section "Monitor"
  Identifier "monitor"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1024x768" 65.00 1024 1048 1184 1344 768 771 777 806 -hsync -vsync
  Modeline "800x600" 40.00 800 840 968 1056 600 601 605 628 +hsync +vsync
EndSection
Section "Screen"
  Identifier "screen"
  Device "dummy"
  Monitor "monitor"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768" "800x600"
    Virtual 1024 768
  EndSubSection
EndSection
)";

}  // namespace

std::unique_ptr<XServer> XServer::dummy_xorg(const std::string& dir) {
  // The temporary stream is closed at the end of this statement, so the configuration is complete
  // on disk before Xorg is started to read it.
  std::ofstream(dir + "/xorg.conf") << dummy_config;
  return xorg(dir + "/xorg.conf", dir + "/xorg.log");
}

// The size is taken from xrandr's first line: "Screen 0: minimum 320 x 200, current 1024 x 768,
// ..." gives "1024x768". When xrandr fails or prints something else the result is empty, which
// equals no mode, so a caller that polls simply goes on waiting.
std::string current_mode(const std::string& display) {
  std::string command = "xrandr -d " + display + " --current 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return "";
  char line[256] = "";
  std::string mode;
  if (std::fgets(line, sizeof line, pipe)) {
    int w = 0, h = 0;
    const char* at = std::strstr(line, "current ");
    if (at && std::sscanf(at, "current %d x %d", &w, &h) == 2) mode = std::to_string(w) + "x" + std::to_string(h);
  }
  pclose(pipe);
  return mode;
}

// Starts the server (argv[0] found on PATH) on the first free display, which
// it names through -displayfd, and connects to it.
void XServer::launch(const std::vector<std::string>& arguments) {
  int fds[2];
  if (pipe(fds) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    // The child keeps only the write end, whose number it passes on after -displayfd; exec leaves
    // that descriptor open for the server.
    close(fds[0]);
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    char fd_text[16];
    std::snprintf(fd_text, sizeof fd_text, "%d", fds[1]);
    // -displayfd and its number go in right after the program name, ahead of the caller's
    // arguments. The pointers refer to strings that live until exec replaces the process.
    std::vector<const char*> argv = {arguments[0].c_str(), "-displayfd", fd_text};
    for (size_t i = 1; i < arguments.size(); ++i) argv.push_back(arguments[i].c_str());
    argv.push_back(nullptr);
    execvp(argv[0], const_cast<char* const*>(argv.data()));
    // Reached only when exec failed. _exit skips the exit handlers and the stdio buffers copied
    // from the test process, which would otherwise run and be written twice.
    _exit(127);
  }
  // The parent has to give up its own copy of the write end: otherwise a server that dies early
  // would never cause end of file, and the loop below would sit out its full 30 s.
  close(fds[1]);
  // The server writes its display number when it is ready; one that hangs
  // before that (a lock it waits for) is given 30 s, then taken down.
  std::string number;
  char c;
  pollfd ready{fds[0], POLLIN, 0};
  while (poll(&ready, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  // No number means the server ended or stayed silent. No connection is made then, but pid_ is
  // kept so that the destructor can stop and reap the process.
  if (number.empty()) return;
  name_ = ":" + number;
  wait_until([&] { return (display_ = XOpenDisplay(name_.c_str())) != nullptr; }, 30);
  if (!display_) return;
  // The handler applies to the whole process, so it covers the connection that drop_file opens for
  // itself as well.
  XSetErrorHandler(ignore_x_errors);
  // No auto-repeat: a held key is one press, however long it is held.
  XKeyboardControl control;
  control.auto_repeat_mode = AutoRepeatModeOff;
  XChangeKeyboardControl(display_, KBAutoRepeatMode, &control);
  // Hear about every top-level window that is mapped, to count them.
  XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
  // The round trip makes sure that the settings above are in force before a test starts a program
  // on this display; a window mapped earlier than that would not be reported.
  sync();
}

// The order matters. The window manager is stopped while its server still runs, and the connection
// is closed before the server goes, because Xlib ends the process when a connection breaks under
// it. The server gets 10 s to leave on SIGTERM before SIGKILL, and either way it is reaped.
XServer::~XServer() {
  window_manager_.reset();
  if (display_) XCloseDisplay(display_);
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    int status;
    if (!wait_until([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 10)) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
    }
  }
}

// XSync returns once the server has processed every request sent so far, so faked input has been
// taken in by the server when a method that ends with this returns. It says nothing about whether
// the program has handled it yet. False keeps queued events for drain_events.
void XServer::sync() { XSync(display_, False); }

namespace {

// A file URI as text/uri-list carries it: every byte outside the unreserved
// set and '/' percent-encoded.
std::string file_uri(const std::string& path) {
  std::string uri = "file://";
  const char* hex = "0123456789ABCDEF";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  // In text/uri-list each line ends with CR LF, the last one too.
  return uri + "\r\n";
}

// With an empty event mask the server delivers the event to the client that created the target
// window, whatever that client has selected. The flush is needed because the event would otherwise
// stay in Xlib's buffer.
void send_xdnd(Display* d, Window target, Atom type, long l0, long l1, long l2, long l3, long l4) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.display = d;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(d, target, False, NoEventMask, &event);
  XFlush(d);
}

}  // namespace

// This plays the source side of an XDND drag: XdndEnter and XdndPosition, wait for XdndStatus,
// then XdndDrop and wait for XdndFinished. x and y are screen coordinates. True means that the
// target finished the exchange, not that it could use the file; *failure is written only when the
// result is false.
bool XServer::drop_file(Window target, int x, int y, const std::string& path, std::string* failure) {
  // A connection of its own, so that the source's events never mix with the
  // ones this server's connection drains.
  Display* d = XOpenDisplay(name_.c_str());
  if (!d) {
    *failure = "no connection for the drag source";
    return false;
  }
  auto atom = [&](const char* name) { return XInternAtom(d, name, False); };
  const Atom aware = atom("XdndAware"), selection = atom("XdndSelection"), enter = atom("XdndEnter"),
             position = atom("XdndPosition"), status = atom("XdndStatus"), drop = atom("XdndDrop"),
             finished = atom("XdndFinished"), copy = atom("XdndActionCopy"), uri_list = atom("text/uri-list"),
             targets = atom("TARGETS");
  const std::string data = file_uri(path);

  bool ok = false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* version = nullptr;
  if (XGetWindowProperty(d, target, aware, 0, 1, False, XA_ATOM, &type, &format, &count, &after, &version) !=
          Success ||
      count == 0) {
    *failure = "the window does not take drops (no XdndAware)";
  } else {
    // Xlib hands out format 32 data as an array of long, whatever the size of a long. The exchange
    // then uses the lower of the target's version and 5.
    const long target_version = *reinterpret_cast<long*>(version);
    const long use_version = target_version < 5 ? target_version : 5;
    Window source = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    // Ownership has to be taken before XdndEnter is sent, as a target may ask for the data as soon
    // as it hears of the drag.
    XSetSelectionOwner(d, selection, source, CurrentTime);
    bool accepted = false, answered = false, done = false, sent_drop = false;
    // Answers the target's requests for the dragged data whenever they come
    // (some targets ask on XdndEnter already, others after XdndDrop).
    auto pump = [&] {
      while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type == SelectionRequest) {
          const XSelectionRequestEvent& request = event.xselectionrequest;
          XEvent reply = {};
          reply.xselection.type = SelectionNotify;
          reply.xselection.display = d;
          reply.xselection.requestor = request.requestor;
          reply.xselection.selection = request.selection;
          reply.xselection.target = request.target;
          reply.xselection.time = request.time;
          // Obsolete clients send no property; the convention is then to store the answer under
          // the target's own name.
          const Atom property = request.property != None ? request.property : request.target;
          // None tells the requestor that the conversion was refused. It stays so for anything but
          // the URI list and TARGETS, and a reply goes out in every case, so that the requestor is
          // not left waiting.
          reply.xselection.property = None;
          if (request.target == uri_list) {
            XChangeProperty(d, request.requestor, property, uri_list, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
            reply.xselection.property = property;
          } else if (request.target == targets) {
            const Atom offered[] = {targets, uri_list};
            XChangeProperty(d, request.requestor, property, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(offered), 2);
            reply.xselection.property = property;
          }
          XSendEvent(d, request.requestor, False, NoEventMask, &reply);
          XFlush(d);
        } else if (event.type == ClientMessage && event.xclient.message_type == status) {
          answered = true;
          // Bit 0 of the second word is the target's consent. If several XdndStatus messages come,
          // the last one counts.
          accepted = (event.xclient.data.l[1] & 1) != 0;
        } else if (event.type == ClientMessage && event.xclient.message_type == finished) {
          done = true;
        }
      }
      // One predicate serves both waits: until the drop is sent it reports whether an XdndStatus
      // came, afterwards whether XdndFinished did. Data requests are answered during either.
      return sent_drop ? done : answered;
    };
    // The version sits in the top byte of the second word. Bit 0 of that word is clear, which says
    // that the types named in the message itself are the complete list.
    send_xdnd(d, target, enter, static_cast<long>(source), use_version << 24, static_cast<long>(uri_list), 0, 0);
    // Both coordinates share one word, x in the upper half: (400, 300) is sent as 400 * 65536 +
    // 300 = 26214700.
    send_xdnd(d, target, position, static_cast<long>(source), 0, (static_cast<long>(x) << 16) | y, CurrentTime,
              static_cast<long>(copy));
    if (!wait_until(pump, 30)) {
      *failure = "no XdndStatus came back";
    } else if (!accepted) {
      *failure = "the window refused the drop";
    } else {
      // Set before the second wait, since it switches pump from waiting for the status to waiting
      // for the end.
      sent_drop = true;
      send_xdnd(d, target, drop, static_cast<long>(source), 0, CurrentTime, 0, 0);
      if (wait_until(pump, 30)) {
        ok = true;
      } else {
        *failure = "no XdndFinished came back";
      }
    }
    XDestroyWindow(d, source);
  }
  // Freed here for all outcomes, because the property call can return a buffer even when it found
  // no items.
  if (version) XFree(version);
  XCloseDisplay(d);
  return ok;
}



// Lists the children of the root window and, for those without a name, the named windows inside
// them, so that the program's window is found with or without a window manager.
std::vector<TopWindow> XServer::windows() {
  drain_events();  // read the names of newly mapped windows while they exist
  std::vector<TopWindow> out;
  Window root = DefaultRootWindow(display_), parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root, &root, &parent, &children, &count)) return out;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    // A window can be destroyed between the listing and this call; it is then left out.
    if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
    TopWindow w;
    w.id = children[i];
    w.name = window_name(display_, children[i]);
    w.x = attributes.x;
    w.y = attributes.y;
    w.width = attributes.width;
    w.height = attributes.height;
    // IsViewable needs every ancestor to be mapped too, so a client inside a hidden frame does not
    // count as mapped.
    w.mapped = attributes.map_state == IsViewable;
    out.push_back(w);
    // A window manager's frame has no name; the program's window is inside
    // it, listed with its position on the screen.
    if (w.name.empty()) add_framed_clients(w.id, &out);
  }
  if (children) XFree(children);
  return out;
}

// Looks one level down only and keeps children that have a name; the frame's own decorations
// without names are passed over.
void XServer::add_framed_clients(Window frame, std::vector<TopWindow>* out) {
  Window root, parent, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, frame, &root, &parent, &children, &count)) return;
  for (unsigned i = 0; i < count; ++i) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display_, children[i], &attributes)) continue;
    std::string name = window_name(display_, children[i]);
    if (name.empty()) continue;
    int x = 0, y = 0;
    Window child;
    // A client's own x and y are relative to its frame, so its corner is translated to the root
    // window. That makes the position usable for screenshots and pointer moves.
    XTranslateCoordinates(display_, children[i], root, 0, 0, &x, &y, &child);
    out->push_back(TopWindow{children[i], name, x, y, attributes.width, attributes.height,
                             attributes.map_state == IsViewable});
  }
  if (children) XFree(children);
}

// The result is the direct parent: the frame once a window manager has taken the client over, the
// root window before that or without a manager, and 0 when the window cannot be queried.
Window XServer::frame_of(Window client) {
  Window root, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, client, &root, &parent, &children, &count)) return 0;
  if (children) XFree(children);
  return parent;
}

bool XServer::start_window_manager() {
  // App serves as a plain launcher here. The object is kept in a member so that the manager lives
  // as long as the server and is stopped first in the destructor.
  window_manager_.reset(new App(name_, "/tmp", {}, "/usr/bin/openbox"));
  // A running manager names itself on the root window.
  Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", False);
  bool named = wait_until(
      [&] {
        Atom type = None;
        int format = 0;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        bool found = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &n, &after, &data) == Success &&
                     n == 1;
        if (data) XFree(data);
        return found && window_manager_->running();
      },
      30);
  if (!named) return false;
  // Named is not yet managing: openbox can drop a window that asks to be
  // mapped while it still starts. Only a window it has framed shows that it
  // is ready; a request it dropped is made again.
  Window probe = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 10, 10, 0, 0, 0);
  bool framed = false;
  // At most 20 attempts of 3 s each, so about a minute before giving up. Mapping a window that is
  // already mapped changes nothing, so repeating the request does no harm.
  for (int attempt = 0; attempt < 20 && !framed; ++attempt) {
    XMapWindow(display_, probe);
    sync();
    framed = wait_until([&] { return frame_of(probe) != DefaultRootWindow(display_); }, 3);
  }
  XDestroyWindow(display_, probe);
  sync();
  return framed;
}

// A request about a client window to the window manager, as pagers and
// task bars send them: a client message to the root window.
static void send_to_window_manager(Display* display, Window client, const char* type, long l0, long l1, long l2 = 0,
                                   long l3 = 0) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = client;
  event.xclient.message_type = XInternAtom(display, type, False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = l0;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  // The message goes to the root window while its window field names the client. The manager is
  // the one client that may select SubstructureRedirect there, which is how it gets the request.
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XSync(display, False);
}

// This is a request that needs a running window manager, and it returns before the manager has
// acted. Callers have to wait for the effect, such as the focus or the screen's mode.
void XServer::activate(Window client) {
  send_to_window_manager(display_, client, "_NET_ACTIVE_WINDOW", 2 /* as a pager or task bar asks */, CurrentTime);
}

// XIconifyWindow too only sends a request to the window manager; without one nothing happens.
void XServer::minimize(Window client) {
  XIconifyWindow(display_, client, DefaultScreen(display_));
  sync();
}

void XServer::click_close_button(Window client) {
  // Openbox's title bar holds the close button at its right end, a square
  // as high as the title bar; click its middle.
  TopWindow w = info(client);
  Window frame = frame_of(client);
  XWindowAttributes attributes;
  if (!frame || !XGetWindowAttributes(display_, frame, &attributes)) return;
  // The title bar is what lies between the frame's top and the client's. With the frame at (100,
  // 100), 300 wide, and the client at y = 120, the title is 20 high and the click goes to x = 100
  // + 300 - 10 - 2 = 388, y = 110.
  const int title = w.y - attributes.y;
  move_pointer(attributes.x + attributes.width - title / 2 - 2, attributes.y + title / 2);
  click(1, 0.1);
}

// The focus may be on a client or on the frame around it, depending on the window manager, so a
// comparison should accept both.
Window XServer::focus() {
  Window focused = 0;
  int revert = 0;
  XGetInputFocus(display_, &focused, &revert);
  return focused;
}

void XServer::move_window(Window client, int x, int y) {
  XMoveWindow(display_, client, x, y);
  sync();
}

// Under a window manager this is a request that the manager may change or carry out later; the
// sync does not wait for it, so read the real size back through info().
void XServer::resize_window(Window client, int width, int height) {
  XResizeWindow(display_, client, static_cast<unsigned>(width), static_cast<unsigned>(height));
  sync();
}

void XServer::maximize(Window client) {
  // Both directions go in one message, so the manager maximizes the window in a single step.
  send_to_window_manager(display_, client, "_NET_WM_STATE", 1 /* add */,
                         static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_VERT", False)),
                         static_cast<long>(XInternAtom(display_, "_NET_WM_STATE_MAXIMIZED_HORZ", False)),
                         2 /* as a pager or task bar asks */);
}

// This replaces the whole resource text of the display. Xlib gives a client the text as it was
// when the client connected, so set it before starting the program that should see it.
void XServer::set_resources(const std::string& text) {
  XChangeProperty(display_, DefaultRootWindow(display_), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.c_str()), static_cast<int>(text.size()));
  sync();
}

// Empties the event queue and keeps what the tests ask for later. The name is read as soon as the
// event is taken, since a short-lived window may be gone afterwards; that is why windows(),
// maps_of() and draws_of() all begin here or soon come here.
void XServer::drain_events() {
  while (XPending(display_) > 0) {
    XEvent event;
    XNextEvent(display_, &event);
    if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display_)) {
      mapped_names_.push_back(window_name(display_, event.xmap.window));
    }
    // Extensions get their event numbers at run time, so the type is compared with the base that
    // draws_of() asked for. A negative base means it was not asked for or the server has no
    // XDamage.
    if (damage_event_base_ >= 0 && event.type == damage_event_base_ + XDamageNotify) {
      const auto& notify = reinterpret_cast<const XDamageNotifyEvent&>(event);
      // Events still queued from the damage object of an earlier window are not counted.
      if (notify.damage == damage_) {
        ++draws_;
        // Empty the region again, so that the next draw is reported anew.
        XDamageSubtract(display_, damage_, None, None);
      }
    }
  }
}

// The first call that finds the window starts the watching, so only later draws count. The total
// is not reset when another window of that name takes over; compare two readings rather than using
// one alone. Draws between two drains can merge into one, because an event is sent only when the
// empty damage region becomes non-empty. Without XDamage the result is 0.
uint64_t XServer::draws_of(const std::string& name) {
  if (damage_event_base_ < 0) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_base_, &error_base)) damage_event_base_ = -1;
    if (damage_event_base_ < 0) return 0;
  }
  drain_events();
  Window window = find(name);
  // A new damage object is made only when the window has changed. While no window has the name,
  // the old one stays and the total is returned as it is.
  if (window != 0 && window != damaged_window_) {
    if (damage_) XDamageDestroy(display_, damage_);
    damage_ = XDamageCreate(display_, window, XDamageReportNonEmpty);
    damaged_window_ = window;
    sync();
  }
  return draws_;
}

// Counts every mapping since the connection was made, including windows that have closed since,
// which find() cannot see. A window hidden and shown again counts twice.
int XServer::maps_of(const std::string& name) {
  drain_events();
  int n = 0;
  for (const std::string& mapped : mapped_names_) n += mapped == name ? 1 : 0;
  return n;
}

// Only windows shown at this moment are found, by their exact name; a minimized one gives 0. Tests
// rely on that to see a window go away.
Window XServer::find(const std::string& name) {
  for (const TopWindow& w : windows())
    if (w.mapped && w.name == name) return w.id;
  return 0;
}

TopWindow XServer::info(Window window) {
  for (const TopWindow& w : windows())
    if (w.id == window) return w;
  // A window that is gone yields mapped = false and zero sizes, which answer_box takes as "the box
  // has closed".
  return TopWindow{0, "", 0, 0, 0, 0, false};
}

Window XServer::wait_for_window(const std::string& name, double seconds) {
  Window found = 0;
  // The predicate stores the id it finds, so the window is not looked up a second time, when it
  // might have vanished. After a timeout the result is 0.
  wait_until([&] { return (found = find(name)) != 0; }, seconds);
  return found;
}

bool XServer::wait_for_no_window(const std::string& name, double seconds) {
  return wait_until([&] { return find(name) == 0; }, seconds);
}

void XServer::move_pointer(int x, int y) {
  XTestFakeMotionEvent(display_, 0, x, y, CurrentTime);
  sync();
}

void XServer::move_pointer_by(int dx, int dy) {
  XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
  sync();
}

void XServer::pointer(int* x, int* y) {
  Window root, child;
  int wx, wy;
  unsigned mask;
  XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, x, y, &wx, &wy, &mask);
}

static KeyCode keycode_of(Display* d, const std::string& keysym) {
  // The name is an X keysym name such as "Escape" or "Alt_L". Only the key is found: a keysym that
  // needs Shift does not press Shift, so "E" and "e" are the same key.
  return XKeysymToKeycode(d, XStringToKeysym(keysym.c_str()));
}

void XServer::key_down(const std::string& keysym) {
  XTestFakeKeyEvent(display_, keycode_of(display_, keysym), True, CurrentTime);
  sync();
}

void XServer::key_up(const std::string& keysym) {
  XTestFakeKeyEvent(display_, keycode_of(display_, keysym), False, CurrentTime);
  sync();
}

// Presses a physical key by its number, whatever symbol the current layout puts on it.
void XServer::keycode_down(int keycode) {
  XTestFakeKeyEvent(display_, static_cast<unsigned>(keycode), True, CurrentTime);
  sync();
}

void XServer::keycode_up(int keycode) {
  XTestFakeKeyEvent(display_, static_cast<unsigned>(keycode), False, CurrentTime);
  sync();
}

bool XServer::set_keyboard_layout(const std::string& layout) {
  const std::string command = "setxkbmap -display " + name_ + " " + layout;
  return std::system(command.c_str()) == 0;
}

void XServer::key(const std::string& keysym, double hold_seconds) {
  // The program samples the key table once per frame; a key released before
  // the next frame is never seen, so hold it as a person does.
  key_down(keysym);
  std::this_thread::sleep_for(std::chrono::duration<double>(hold_seconds));
  key_up(keysym);
}

void XServer::button_down(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  sync();
}

void XServer::button_up(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  sync();
}

// Press and release go out with no pause and one sync, so a program can receive both within a
// single frame. Use click() where the button has to be seen held down.
void XServer::quick_click(int button) {
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), True, CurrentTime);
  XTestFakeButtonEvent(display_, static_cast<unsigned>(button), False, CurrentTime);
  sync();
}

void XServer::quick_key(const std::string& keysym) {
  XTestFakeKeyEvent(display_, keycode_of(display_, keysym), True, CurrentTime);
  XTestFakeKeyEvent(display_, keycode_of(display_, keysym), False, CurrentTime);
  sync();
}

void XServer::click(int button, double hold_seconds) {
  button_down(button);
  std::this_thread::sleep_for(std::chrono::duration<double>(hold_seconds));
  button_up(button);
}

// Sends the polite request that a window manager sends for its close button, straight to the
// window, so it works without a manager too. The program decides what to do with it; nothing is
// killed.
void XServer::close_window(Window window) {
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display_, window, False, NoEventMask, &event);
  sync();
}

void XServer::answer_box(Window box, bool yes, const std::string& no_key) {
  // A box may still be starting up when the first key arrives; press again
  // until it is gone (a box acts on the release of a key pressed in it).
  for (int attempt = 0; attempt < 5; ++attempt) {
    TopWindow w = info(box);
    if (!w.mapped) return;
    // The point is 5 pixels below the box's top edge, in the middle: inside the box, so that keys
    // reach it even when the focus follows the pointer.
    move_pointer(w.x + w.width / 2, w.y + 5);
    // A window manager would give a new dialog the focus; without one, the
    // focus may still point at a window that is gone, and keys would be lost.
    XSetInputFocus(display_, box, RevertToPointerRoot, CurrentTime);
    key(yes ? "Return" : no_key, 0.05);
    // Each attempt gives the box 3 s to go. After five attempts the method returns without a
    // report, and the caller notices when the window it waits for next does not come.
    if (wait_until([&] { return !info(box).mapped; }, 3)) return;
  }
}

Screenshot XServer::screenshot(int x, int y, int width, int height) {
  Screenshot shot;
  // The image is taken from the root window, so it shows what is on the screen: a window that
  // covers another covers it here as well. A rectangle that is not wholly on the screen makes the
  // call fail, and the picture returned is then the untouched one.
  XImage* image = XGetImage(display_, DefaultRootWindow(display_), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (!image) return shot;
  shot.width = width;
  shot.height = height;
  shot.rgb.resize(static_cast<size_t>(width) * height * 3);
  size_t i = 0;
  for (int j = 0; j < height; ++j)
    for (int k = 0; k < width; ++k) {
      // This expects the usual 24-bit layout with red in the high byte: 0x336699 becomes 51, 102,
      // 153.
      unsigned long p = XGetPixel(image, k, j);
      shot.rgb[i++] = static_cast<unsigned char>((p >> 16) & 0xFF);
      shot.rgb[i++] = static_cast<unsigned char>((p >> 8) & 0xFF);
      shot.rgb[i++] = static_cast<unsigned char>(p & 0xFF);
    }
  XDestroyImage(image);
  return shot;
}

Screenshot XServer::screenshot_window(Window window) {
  TopWindow w = info(window);
  return screenshot(w.x, w.y, w.width, w.height);
}

// ---- the program under test ----------------------------------------------------

App::App(const std::string& display, const std::string& cwd, const std::map<std::string, std::string>& env,
         const std::string& program, const std::vector<std::string>& args) {
  char log_template[] = "/tmp/spindora-e2e-log-XXXXXX";
  int log_fd = mkstemp(log_template);
  log_path_ = log_template;
  char counter_template[] = "/tmp/spindora-e2e-frames-XXXXXX";
  int counter_fd = mkstemp(counter_template);
  counter_path_ = counter_template;
  // The frame counter's five words: frames, sequence, wall and CPU clocks,
  // frames presented.
  if (counter_fd >= 0 && ftruncate(counter_fd, 5 * sizeof(uint64_t)) == 0) {
    // The mapping is read-only on this side; the preloaded library opens the same file by name and
    // writes to it. It stays valid after the descriptor is closed below.
    void* p = mmap(nullptr, 5 * sizeof(uint64_t), PROT_READ, MAP_SHARED, counter_fd, 0);
    if (p != MAP_FAILED) counter_ = static_cast<const volatile uint64_t*>(p);
  }
  if (counter_fd >= 0) close(counter_fd);
  const auto given_output = env.find("SPINDORA_OUTPUT_DIR");
  // A folder named by the test belongs to the test and is left alone at the end; only one made
  // here is removed by the destructor.
  if (given_output != env.end()) {
    output_dir_ = given_output->second;
  } else {
    char output_template[] = "/tmp/spindora-e2e-output-XXXXXX";
    if (mkdtemp(output_template)) {
      output_dir_ = output_template;
      own_output_dir_ = true;
    }
  }
  pid_ = fork();
  if (pid_ == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    int devnull = open("/dev/null", O_RDONLY);
    dup2(devnull, 0);
    // Both outputs share one open file and so one write position, which keeps their lines in the
    // order in which they were written.
    dup2(log_fd, 1);
    dup2(log_fd, 2);
    if (display.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", display.c_str(), 1);
    // Without this, a program run from a Wayland desktop could open its window there instead of on
    // the test's X server.
    unsetenv("WAYLAND_DISPLAY");
    // The sanitizer build preloads its runtime and the GL driver (so that the
    // driver's frames keep their names in leak reports); the frame counter
    // comes after them.
    std::string preload;
    if (const char* extra = getenv("SPINDORA_E2E_PRELOAD")) preload = extra;
    preload += std::string(preload.empty() ? "" : " ") + SPINDORA_FRAME_COUNTER_LIB;
    setenv("LD_PRELOAD", preload.c_str(), 1);
    setenv("SPINDORA_FRAME_COUNTER", counter_path_.c_str(), 1);
    if (!output_dir_.empty()) setenv("SPINDORA_OUTPUT_DIR", output_dir_.c_str(), 1);
    // Frames unpaced, as fast as the machine allows: the tests count frames
    // and CPU time of the program itself. A test of the display's pacing
    // names the variable in env (empty: the program's default).
    setenv("SPINDORA_SWAP_INTERVAL", "0", 1);
    // The test's own variables come last, so they override all those set above, with an empty
    // value too.
    for (const auto& entry : env) setenv(entry.first.c_str(), entry.second.c_str(), 1);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execvp(program.c_str(), argv.data());
    // A program that cannot be started shows up as exit code 127, and a working folder that cannot
    // be entered as 126.
    _exit(127);
  }
  close(log_fd);
}

// Calling running() first matters: it reaps a program that has already ended, so no signal goes to
// a process number that may be in use again. SIGKILL allows no clean-up, so a test that checks an
// orderly end calls wait_exit before this. The files go last, when the program can no longer write
// to them.
App::~App() {
  if (running()) {
    kill(pid_, SIGKILL);
    int status;
    waitpid(pid_, &status, 0);
  }
  unlink(log_path_.c_str());
  if (counter_) munmap(const_cast<uint64_t*>(counter_), 5 * sizeof(uint64_t));
  unlink(counter_path_.c_str());
  if (own_output_dir_) std::filesystem::remove_all(output_dir_);
}

// A frame source, where one is set, takes the place of the shared counter. With neither the count
// stays 0, and wait_frames then runs into its timeout.
uint64_t App::frames() const {
  if (frame_source_) return frame_source_();
  return counter_ ? __atomic_load_n(&counter_[0], __ATOMIC_RELAXED) : 0;
}
uint64_t App::presents() const { return counter_ ? __atomic_load_n(&counter_[4], __ATOMIC_RELAXED) : 0; }

App::FrameTimes App::frame_times() const {
  FrameTimes t;
  if (!counter_) return t;
  // The counter makes the sequence odd while it writes the other words.
  while (true) {
    // The values are kept only if the sequence is even and the same before and after reading them:
    // 6 and 6 is a whole set, 7 means a write is under way, and 6 then 8 means that the words may
    // come from two frames. In the latter cases they are read again.
    const uint64_t before = __atomic_load_n(&counter_[1], __ATOMIC_ACQUIRE);
    t.frames = __atomic_load_n(&counter_[0], __ATOMIC_RELAXED);
    const uint64_t wall = __atomic_load_n(&counter_[2], __ATOMIC_RELAXED);
    const uint64_t cpu = __atomic_load_n(&counter_[3], __ATOMIC_RELAXED);
    // The fence keeps the three reads above from moving past the second look at the sequence,
    // which would defeat the comparison.
    __atomic_thread_fence(__ATOMIC_ACQUIRE);
    if (before % 2 == 0 && __atomic_load_n(&counter_[1], __ATOMIC_RELAXED) == before) {
      t.wall = 1e-9 * static_cast<double>(wall);
      t.cpu = 1e-9 * static_cast<double>(cpu);
      return t;
    }
  }
}

bool App::wait_frames(uint64_t n, double seconds) {
  uint64_t target = frames() + n;
  // The wait also stops when the program ends, so a crash does not cost the whole timeout. The
  // second comparison then tells whether the frames had been reached.
  return wait_until([&] { return frames() >= target || !running(); }, seconds) && frames() >= target;
}

double App::cpu_seconds() const {
  std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // Fields after the command name (which may hold spaces) in parentheses:
  // utime and stime are the 12th and 13th of them.
  size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 1; i <= 13 && fields >> field; ++i) {
    if (i >= 12) ticks += std::atof(field.c_str());
  }
  // The times are in clock ticks: at 100 ticks a second, 250 ticks are 2.5 s. They cover user and
  // system time of the whole process.
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long App::resident_kib() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.compare(0, 6, "VmRSS:") == 0) return std::atol(line.c_str() + 6);
  }
  // There is no such line once the process has ended, so -1 stands for "not measurable" and not
  // for a size.
  return -1;
}

void press(XServer& x, App& app, const std::string& keysym) {
  x.key_down(keysym);
  // Two frames, because the one in progress may have sampled the keys before this press; the next
  // one starts with the key down. If no frames come, the key is released after 30 s all the same.
  app.wait_frames(2, 30);
  x.key_up(keysym);
}

void press_keycode(XServer& x, App& app, int keycode) {
  x.keycode_down(keycode);
  app.wait_frames(2, 30);
  x.keycode_up(keycode);
}

void enter_modeler(XServer& x, App& app) {
  press(x, app, "m");
  // These frames are drawn after the key has been released, so the caller starts with the key up
  // and the switch behind it.
  app.wait_frames(3, 30);
}

void press_button(XServer& x, App& app, int button) {
  x.button_down(button);
  app.wait_frames(2, 30);
  x.button_up(button);
}

// This is where the process is reaped and where its exit code or signal is stored, so those values
// mean something only after running() has returned false or wait_exit true. The exited_ flag keeps
// waitpid from being called again for a number that has been given back.
bool App::running() {
  if (exited_ || pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    exited_ = true;
    if (WIFEXITED(status)) exit_code_ = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) exit_signal_ = WTERMSIG(status);
    return false;
  }
  return true;
}

bool App::wait_exit(double seconds) {
  return wait_until([&] { return !running(); }, seconds);
}

// The log is read anew each time and may be asked for while the program runs; it then holds what
// has been written so far.
std::string App::output() {
  std::ifstream in(log_path_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool answer_refused_mode(XServer& x, bool go_on_windowed, double seconds) {
  Window refusal = x.wait_for_window("Chyba pri inicializacii grafickeho rezimu", seconds);
  if (!refusal) return false;
  x.answer_box(refusal, true);
  // Window names are compared whole, so the first box, whose title merely begins with the same
  // word, cannot be taken for this one.
  Window question = x.wait_for_window("Chyba", seconds);
  if (!question) return false;
  x.answer_box(question, go_on_windowed);
  return true;
}

// Answers No to full screen and returns only when the program has drawn a frame, so input sent
// afterwards meets a running loop. Any step that fails gives 0.
Window start_windowed(XServer& x, App& app) {
  Window question = x.wait_for_window("Start FullScreen?");
  if (!question) return 0;
  x.answer_box(question, false);
  Window window = x.wait_for_window("Spindora");
  if (!window || !app.running()) return 0;
  // Keys go to the window under the pointer (there is no window manager).
  x.move_pointer(400, 300);
  if (!app.wait_frames(1, 60)) return 0;
  return window;
}

// Builds the picture that a line of text should give on black: cells of 16 x 16 pixels set 11
// pixels apart, so neighbours overlap by 5.
Screenshot font_text(const std::string& text, int width) {
  Screenshot out;
  out.width = width;
  out.height = 16;
  out.rgb.assign(static_cast<size_t>(width) * 16 * 3, 0);
  // 256 x 256, 24 bits, bottom row first, rows of 768 bytes.
  const std::string bmp = file_bytes(source_dir() + "/data/font.bmp");
  // A missing or short font file leaves the picture black.
  if (bmp.size() < 54 + 256 * 768) return out;
  // The BMP header holds the offset of the pixels from byte 10 on, lowest byte first; two bytes
  // are enough for a file with a small header.
  const size_t pixels = static_cast<unsigned char>(bmp[10]) | (static_cast<unsigned char>(bmp[11]) << 8);
  for (size_t k = 0; k < text.size(); ++k) {
    const int glyph = static_cast<unsigned char>(text[k]) - 32;
    if (glyph < 0 || glyph >= 128) continue;
    for (int gy = 0; gy < 16; ++gy) {
      // The cells lie 16 to a row from the top, starting with the space. 'A' is 65 - 32 = 33, so
      // row 2, column 1; its top line is image row 255 - 32 = 223, counted from the bottom, and
      // begins 16 * 3 = 48 bytes in.
      const int image_row = 255 - (16 * (glyph / 16) + gy);  // from the bottom
      for (int gx = 0; gx < 16; ++gx) {
        const int x = static_cast<int>(11 * k) + gx;
        if (x >= width) continue;
        const size_t at = pixels + static_cast<size_t>(image_row) * 768 + static_cast<size_t>(16 * (glyph % 16) + gx) * 3;
        unsigned char* d = &out.rgb[(static_cast<size_t>(gy) * width + x) * 3];
        for (int c = 0; c < 3; ++c) {
          const int src = static_cast<unsigned char>(bmp[at + 2 - c]);  // BGR
          // Each channel is the source plus what the source lets through of the pixel below: black
          // leaves it as it is, white covers it, and 128 over 128 gives 128 + 63 = 191. This is
          // how overlapping cells keep both letters.
          d[c] = static_cast<unsigned char>(std::min(255, src + d[c] * (255 - src) / 255));
        }
      }
    }
  }
  return out;
}

bool read_png(const std::string& path, Screenshot* out) {
  int width = 0, height = 0, channels = 0;
  // The last argument asks for three channels whatever the file holds, which matches the layout of
  // Screenshot. On failure *out is left as it was.
  unsigned char* pixels = stbi_load(path.c_str(), &width, &height, &channels, 3);
  if (!pixels) return false;
  out->width = width;
  out->height = height;
  out->rgb.assign(pixels, pixels + static_cast<size_t>(width) * height * 3);
  stbi_image_free(pixels);
  return true;
}
