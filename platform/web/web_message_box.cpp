// Message boxes in the page: a modal dialog with the same caption, text and
// buttons (Yes is the Return default, No the Escape default). The program
// waits for the answer as it waits for a box on a desktop; the browser keeps
// running meanwhile (the wait yields to it). A page without a dialog (the
// script loaded on its own) writes caption and text to stderr and takes the
// No / OK answer.
#include <emscripten.h>

#include <cstdio>

#include "platform/platform.h"
#include "platform/web/web_internal.h"

namespace {

bool dialog_shown = false;

// The page's dialog: Module.spindoraDialog(text, caption, yesNo, icon)
// resolves to 6 (Yes), 7 (No) or 1 (OK). 0 when the page has none.
EM_ASYNC_JS(int, show_page_dialog, (const char* text, const char* caption, int yes_no, int icon), {
  if (typeof Module.spindoraDialog !== "function") return 0;
  var icons = {16: "error", 32: "question", 48: "warning", 64: "information"};
  return await Module.spindoraDialog(UTF8ToString(text), UTF8ToString(caption), yes_no !== 0,
                                     icons[icon] || "information");
});

}  // namespace

bool web_dialog_open() { return dialog_shown; }

int platform_message_box(const char* text, const char* caption, unsigned style) {
  const bool yes_no = (style & 0xF) == BOX_YESNO;
  const int default_answer = yes_no ? ANSWER_NO : ANSWER_OK;
  web_listen_to_page();
  dialog_shown = true;
  int answer = show_page_dialog(text ? text : "", caption ? caption : "", yes_no ? 1 : 0,
                                static_cast<int>(style & 0xF0));
  dialog_shown = false;
  if (answer == 0) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return default_answer;
  }
  if (yes_no) return answer == ANSWER_YES ? ANSWER_YES : ANSWER_NO;
  return ANSWER_OK;
}
