// The browser's physical key names (KeyboardEvent.code) to virtual-key codes.
#pragma once

// The virtual-key code of a KeyboardEvent.code such as "KeyA", "Digit1",
// "ArrowUp" or "NumpadAdd"; 0 for keys the program has no use for.
int vk_from_dom_code(const char* code);
// Whether the program reads the key, so that its browser action (if any)
// is kept from the browser when the key reaches the program.
bool web_key_is_the_programs(int vk);
