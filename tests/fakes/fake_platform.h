// A scripted platform for unit tests: answers message boxes, returns chosen
// display-change results and step failures, feeds messages and cursor
// positions, runs a controllable clock, and records every call.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/message_records.h"  // the records the tests feed
#include "platform/platform.h"

struct FakeBox {
  std::string text;
  std::string caption;
  unsigned style;
};

struct FakePlatform {
  // Every call in order, as "name" or "name:detail" (see fake_platform.cpp).
  std::vector<std::string> calls;
  std::vector<FakeBox> boxes;

  // Answers for Yes/No boxes in order; when empty, ANSWER_NO.
  std::deque<int> answers;

  int display_result = DISPLAY_CHANGED;
  // What platform_last_error() answers.
  std::string last_error;
  bool fail_register = false;
  bool fail_unregister = false;
  bool fail_create_window = false;
  bool fail_get_dc = false;
  bool fail_choose_format = false;
  bool fail_set_format = false;
  bool fail_create_context = false;
  bool fail_make_current = false;  // making a context current
  bool fail_release_current = false;  // make_current(null, null)
  bool fail_delete_context = false;
  bool fail_release_dc = false;
  bool fail_destroy_window = false;
  // Fail create_window only on its n-th call (1-based); 0 for never.
  int fail_create_window_on_call = 0;

  int client_width = 800;
  int client_height = 600;
  // The display's scale that a window is made with.
  double display_scale = 1;
  // Whether full screen keeps the desktop's mode (letterboxed).
  bool fullscreen_letterboxed = false;

  std::deque<Message> messages;
  // Called when peek finds the queue empty; it may push messages. Bounded by
  // the test (e.g. push a close message after some frames).
  std::function<void()> on_empty_queue;
  bool quit_posted = false;
  int quit_code = 0;

  int cursor_x = 400;
  int cursor_y = 300;
  bool cursor_visible = true;

  int64_t counter_frequency = 1000000;  // 0: no counter
  int64_t counter_value = 0;
  uint32_t milliseconds = 0;

  int swaps = 0;
  int create_window_calls = 0;
  int next_handle = 1;
  // What exists of the window, as a real layer keeps it.
  bool class_registered = false;
  bool mode_changed = false;
  const void* window = nullptr;
  const void* dc = nullptr;
  const void* context = nullptr;
};

extern FakePlatform fake_platform;

// Back to a fresh FakePlatform.
void reset_fake_platform();
// Number of calls whose name (before any ':') equals name.
int fake_call_count(const std::string& name);
// Index of the first call equal to entry (exact match), or -1.
int fake_call_index(const std::string& entry);

