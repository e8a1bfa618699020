// The browser's key names (KeyboardEvent.key and .code) to virtual-key codes.
#pragma once

// The virtual-key code of a KeyboardEvent.code such as "KeyA", "Digit1",
// "ArrowUp" or "NumpadAdd"; 0 for keys the program has no use for.
int vk_from_dom_code(const char* code);
// The virtual-key code of a key event, as on a desktop: the number row by
// its place (code), a letter by the letter the layout prints (key: AZERTY's
// A, on the US Q's place, is A), and a letter's place whose symbol the
// program has no use for (Russian ф, Greek α, AZERTY's comma) as that
// place's US letter; every other key by its code.
int vk_from_dom_key(const char* key, const char* code);
// Whether the program reads the key, so that its browser action (if any)
// is kept from the browser when the key reaches the program.
bool web_key_is_the_programs(int vk);
