// The browser's physical key names (KeyboardEvent.code) to virtual-key codes.
#pragma once

// The virtual-key code of a KeyboardEvent.code such as "KeyA", "Digit1",
// "ArrowUp" or "NumpadAdd"; 0 for keys the program has no use for.
int vk_from_dom_code(const char* code);
