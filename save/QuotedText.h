#pragma once

#include <cstddef>
#include <string>

// A text given (a cell, an argument), in quotes as a message shows it: whole up to 40 bytes, else its first 40 (never
// half a character) and "...", so that a refused cell of a million characters is not echoed whole. Its control
// characters are shown escaped (controlsEscaped), so that a hostile file's bytes never reach a terminal raw.
std::string quoted(const std::string& text);

// The same without the quotes and cut after `most` bytes, for a text that a message shows in brackets:
// "argument 2 (knight:3.attack=300)".
std::string shortened(const std::string& text, std::size_t most = 40);

// The text with each control character written out as text: a C0 control and DEL as "\x1b", "\x00", "\x7f", a C1
// control (U+0080-U+009F, in UTF-8) as "\u009b". Every other byte is kept, a backslash too.
std::string controlsEscaped(const std::string& text);

// The escape of one control character (a byte below 0x20 or 0x7F, or a C1 control's code point 0x80-0x9F).
std::string controlEscape(unsigned int code);
