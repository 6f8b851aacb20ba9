#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// The places of one text, for a reader that asks for them mostly in the order of the text: each counts on from the one
// before, and one further back is found from the start of its line, so that the places of a whole file take time
// linear in its size. The text must outlive this.
class TextPlaces
{
public:
    TextPlaces(std::string fileName, const std::string& text);
    TextPosition positionAt(std::size_t offset);
    // "FILE:LINE:COLUMN"
    std::string operator()(std::size_t offset);

private:
    std::string fileName;
    const std::string& text;
    std::vector<std::size_t> lineStarts { 0 };
    std::size_t scanned = 0;
    TextPosition position;
};

// The offset of the first byte that is not well-formed UTF-8, or npos when the whole text is.
std::size_t firstInvalidUtf8(const std::string& text);
