#pragma once

#include <string>

// Save files keep their names in the Korean code page 949 (Unified Hangul Code).

// Decodes code page 949 bytes to UTF-8. A byte sequence that is not valid code page 949 becomes U+FFFD and decoding
// goes on after it; the input is read only within its own length.
std::string decodeCp949(const std::string& bytes);

// Encodes UTF-8 text to code page 949; a character the code page lacks becomes one '?', and so does each byte that
// begins no whole UTF-8 character. Used to write sample saves.
std::string encodeCp949(const std::string& utf8);
