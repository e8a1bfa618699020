// Message boxes on SDL. Without a display the caption and text go to stderr
// and the box takes its default answer (No, or OK).
#include <SDL.h>

#include <cstdio>

#include "platform/platform.h"

int platform_message_box(const char* text, const char* caption, unsigned style) {
  const bool yes_no = (style & 0xF) == BOX_YESNO;
  const int default_answer = yes_no ? ANSWER_NO : ANSWER_OK;

  Uint32 flags = SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT;
  switch (style & 0xF0) {
    case BOX_ICON_ERROR: flags |= SDL_MESSAGEBOX_ERROR; break;
    case BOX_ICON_WARNING: flags |= SDL_MESSAGEBOX_WARNING; break;
    default: flags |= SDL_MESSAGEBOX_INFORMATION; break;
  }
  const SDL_MessageBoxButtonData yes_no_buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, ANSWER_YES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_NO, "No"},
  };
  const SDL_MessageBoxButtonData ok_button[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, ANSWER_OK, "OK"},
  };
  SDL_MessageBoxData box = {};
  box.flags = flags;
  box.window = nullptr;
  box.title = caption;
  box.message = text;
  box.numbuttons = yes_no ? 2 : 1;
  box.buttons = yes_no ? yes_no_buttons : ok_button;

  int answer = -1;
  if (SDL_ShowMessageBox(&box, &answer) != 0) {
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    return default_answer;
  }
  // Closing the box without a button counts as the default answer.
  return answer < 0 ? default_answer : answer;
}
