#pragma once

#include <cstddef>
#include <string>

// The length of the UTF-8 character at `position`: the count its first byte announces when that many bytes follow
// and every byte after the first is a continuation byte, else 1 (a byte that begins no whole character). Both sides
// of code page 949's encoding step through their input with it.
inline std::size_t utf8Width(const std::string& text, std::size_t position)
{
    const auto first = static_cast<unsigned char>(text[position]);
    const std::size_t announced = first < 0xC0 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
    if (announced > text.size() - position)
        return 1;
    for (std::size_t i = 1; i < announced; ++i) {
        if ((static_cast<unsigned char>(text[position + i]) & 0xC0) != 0x80)
            return 1;
    }
    return announced;
}
