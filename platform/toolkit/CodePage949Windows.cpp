// Code page 949 on Windows, where the system has it itself (MultiByteToWideChar and WideCharToMultiByte).

#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/Utf8Width.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <windows.h>

namespace {

constexpr UINT Cp949 = 949;
const char* const ReplacementCharacter = "\xEF\xBF\xBD";

// Code page 949 is a double-byte code: a byte from 0x80 on begins a two-byte character.
std::size_t cp949Width(unsigned char first)
{
    return first < 0x80 ? 1 : 2;
}

// UTF-16 to UTF-8; the text comes from a conversion of our own and is always valid.
std::string toUtf8(const wchar_t* text, int length)
{
    if (length == 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

// Decodes exactly these bytes, or returns false when Windows refuses any of them.
bool decodeExactly(const char* bytes, std::size_t length, std::wstring& wide)
{
    // At most one UTF-16 unit for each byte.
    wide.resize(length);
    const int count = MultiByteToWideChar(Cp949, MB_ERR_INVALID_CHARS, bytes, static_cast<int>(length), wide.data(),
                                          static_cast<int>(wide.size()));
    if (count <= 0)
        return false;
    wide.resize(static_cast<std::size_t>(count));
    return true;
}

// Encodes exactly these UTF-8 bytes, or returns false when they are not UTF-8 or the code page lacks a character of
// theirs. No best fit: a character is never written as a look-alike.
bool encodeExactly(const char* utf8, std::size_t length, std::string& encoded)
{
    encoded.clear();
    if (length == 0)
        return true;
    std::wstring wide(length, L'\0');
    const int wideLength = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, static_cast<int>(length),
                                               wide.data(), static_cast<int>(wide.size()));
    if (wideLength <= 0)
        return false;
    // At most two code page bytes for each UTF-16 unit.
    encoded.resize(static_cast<std::size_t>(wideLength) * 2);
    BOOL lacking = FALSE;
    const int size = WideCharToMultiByte(Cp949, WC_NO_BEST_FIT_CHARS, wide.data(), wideLength, encoded.data(),
                                         static_cast<int>(encoded.size()), nullptr, &lacking);
    if (size <= 0 || lacking)
        return false;
    encoded.resize(static_cast<std::size_t>(size));
    return true;
}

} // namespace

std::string decodeCp949(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long to decode");
    // Windows takes a lone 0x80 for U+0080, yet no character of the code begins with it: like any byte that begins
    // no character, it is refused, as on every other system.
    const bool hasStray80 = bytes.find('\x80') != std::string::npos;
    // Almost every name is valid throughout: one call converts it whole. Only a name refused anywhere takes the
    // careful path below.
    std::wstring wide;
    if (!hasStray80 && decodeExactly(bytes.data(), bytes.size(), wide))
        return toUtf8(wide.data(), static_cast<int>(wide.size()));

    // One character at a time, each call given exactly that character's bytes, so that nothing past the input is
    // read. A refused character becomes U+FFFD and decoding goes on at its second byte.
    std::string text;
    std::size_t position = 0;
    while (position < bytes.size()) {
        const unsigned char first = static_cast<unsigned char>(bytes[position]);
        const std::size_t length = std::min(cp949Width(first), bytes.size() - position);
        if (first != 0x80 && decodeExactly(bytes.data() + position, length, wide)) {
            text += toUtf8(wide.data(), static_cast<int>(wide.size()));
            position += length;
        } else {
            text += ReplacementCharacter;
            ++position;
        }
    }
    return text;
}

std::string encodeCp949(const std::string& utf8)
{
    if (utf8.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("text too long to encode");
    // Almost every text is valid UTF-8 that the code page has throughout: one call converts it whole.
    if (std::string whole; encodeExactly(utf8.data(), utf8.size(), whole))
        return whole;

    // One character at a time: a character the code page lacks, or a byte that begins no whole UTF-8 character,
    // becomes one '?'.
    std::string encoded;
    std::size_t position = 0;
    while (position < utf8.size()) {
        const std::size_t length = utf8Width(utf8, position);
        std::string character;
        encoded += encodeExactly(utf8.data() + position, length, character) ? character : std::string("?");
        position += length;
    }
    return encoded;
}
