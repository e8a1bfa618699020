// The program's cursor on a desktop shared with other windows, independent
// of the backend: whether the program is looking (it parks the cursor every
// frame and reads the offset) or pointing (it reads the position and never
// parks), what the focus allows, and what a read returns. platform.h states
// the rules; a backend supplies the real pointer through CursorBackend.
#pragma once

// The real pointer, in client coordinates of the render window.
class CursorBackend {
 public:
  virtual ~CursorBackend() = default;
  // Holds the pointer inside the window and reports motion only (SDL:
  // relative mouse mode), or lets it go.
  virtual void capture(bool on) = 0;
  virtual void show_pointer(bool show) = 0;
  virtual void warp(int x, int y) = 0;
  // The absolute position.
  virtual void position(int* x, int* y) = 0;
  // The motion since the previous call.
  virtual void motion(int* dx, int* dy) = 0;
  virtual bool pointer_over_client() = 0;
};

class CursorMode {
 public:
  explicit CursorMode(CursorBackend& backend) : backend_(backend) {}

  // A new render window (or none): nothing captured, the focus presumed.
  void window_changed();
  void focus_changed(bool focused);
  void show(bool show);
  void set(int x, int y);
  void get(int* x, int* y);

  bool looking() const { return mode_ == Mode::look; }
  bool pointing() const { return mode_ == Mode::pointing; }

 private:
  enum class Mode { idle, look, pointing };
  void end_look();

  CursorBackend& backend_;
  Mode mode_ = Mode::idle;
  bool focused_ = true;
  bool shown_ = true;            // as the program asked
  bool focus_came_back_ = false;  // the next read stands still
  bool read_since_set_ = false;
  int set_x_ = 0, set_y_ = 0;          // the point last set
  int standing_x_ = 0, standing_y_ = 0;  // what a read without the focus returns
  int last_x_ = 0, last_y_ = 0;          // what the last read returned
};
