#pragma once

#include <string>

// A text given (a cell, an argument), in quotes as a message shows it: whole up to 40 bytes, else its first 40 (never
// half a character) and "...", so that a refused cell of a million characters is not echoed whole.
std::string quoted(const std::string& text);
