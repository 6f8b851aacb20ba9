#pragma once

#include <cstddef>
#include <string>

// Where a byte of a text file lies as an editor shows it: line and column from 1, the column counted in characters
// (UTF-8 code points), lines ended by LF, CR LF or CR.
struct TextPosition
{
    int line = 1;
    int column = 1;
};

TextPosition positionAt(const std::string& text, std::size_t offset);

// "FILE:LINE:COLUMN"
std::string placeIn(const std::string& fileName, const std::string& text, std::size_t offset);

// The offset of the first byte that is not well-formed UTF-8, or npos when the whole text is.
std::size_t firstInvalidUtf8(const std::string& text);
