/*
 * Turns byte offsets in a text into line and column numbers, and finds where a text stops being
 * well-formed UTF-8. The free functions count from the start of the text on each call; the class
 * keeps how far it has read and where each line began, and goes on from there. Both ways must keep
 * the same rule for line breaks and characters, or they would disagree about one offset.
 */
#include "cli/TextPosition.h"

#include <utf8proc.h>

#include <algorithm>
#include <utility>

TextPosition positionAt(const std::string& text, std::size_t offset)
{
    TextPosition position;
    const std::size_t end = offset < text.size() ? offset : text.size();
    for (std::size_t i = 0; i < end; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\n' || (byte == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
        } else if (byte != '\r' && (byte & 0xC0) != 0x80) {
            // Continuation bytes belong to the character their lead byte began.
            ++position.column;
        }
    }
    return position;
}

std::string placeIn(const std::string& fileName, const std::string& text, std::size_t offset)
{
    const TextPosition position = positionAt(text, offset);
    return fileName + ":" + std::to_string(position.line) + ":" + std::to_string(position.column);
}

TextPlaces::TextPlaces(std::string fileName, const std::string& text)
    : fileName(std::move(fileName))
    , text(text)
{
}

TextPosition TextPlaces::positionAt(std::size_t offset)
{
    const std::size_t end = offset < text.size() ? offset : text.size();
    if (end < scanned) {
        // Back within what was read already: from the start of its line, which no line break lies after.
        const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), end);
        TextPosition earlier;
        earlier.line = static_cast<int>(next - lineStarts.begin());
        for (std::size_t i = *(next - 1); i < end; ++i) {
            const auto byte = static_cast<unsigned char>(text[i]);
            if (byte != '\r' && (byte & 0xC0) != 0x80)
                ++earlier.column;
        }
        return earlier;
    }
    for (; scanned < end; ++scanned) {
        const auto byte = static_cast<unsigned char>(text[scanned]);
        if (byte == '\n' || (byte == '\r' && (scanned + 1 >= text.size() || text[scanned + 1] != '\n'))) {
            ++position.line;
            position.column = 1;
            // Added in ascending order, as the binary search above needs.
            lineStarts.push_back(scanned + 1);
        } else if (byte != '\r' && (byte & 0xC0) != 0x80) {
            ++position.column;
        }
    }
    return position;
}

std::string TextPlaces::operator()(std::size_t offset)
{
    const TextPosition at = positionAt(offset);
    return fileName + ":" + std::to_string(at.line) + ":" + std::to_string(at.column);
}

std::size_t firstInvalidUtf8(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                         static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
        // utf8proc reports malformed bytes as a negative length, which must not move the offset.
        if (length <= 0)
            return at;
        at += static_cast<std::size_t>(length);
    }
    return std::string::npos;
}
