#include "cli/TextPosition.h"

#include <utf8proc.h>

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

std::size_t firstInvalidUtf8(const std::string& text)
{
    std::size_t at = 0;
    while (at < text.size()) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data() + at),
                                                         static_cast<utf8proc_ssize_t>(text.size() - at), &codePoint);
        if (length <= 0)
            return at;
        at += static_cast<std::size_t>(length);
    }
    return std::string::npos;
}
