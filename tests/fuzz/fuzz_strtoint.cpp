// Arbitrary text converted as an entry, against a reference written here from the entry rules with std::from_chars:
// leading blanks, an optional sign, then decimal, or hexadecimal after "$", "0x", "0X", "x" or "X"; up to eight
// hexadecimal digits (leading zeros counted) as a 32-bit pattern; decimal within the signed 32-bit range; nothing else.

#include "FuzzChecks.h"

#include "platform/toolkit/IntConvert.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

namespace {

std::optional<std::int32_t> reference(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    if (!text.empty() && (text.front() == '$' || text.front() == 'x' || text.front() == 'X')) {
        base = 16;
        text.remove_prefix(1);
    } else if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    // from_chars into an unsigned type takes digits only: no sign, blank or prefix of its own.
    if (text.empty())
        return std::nullopt;
    if (base == 16) {
        if (text.size() > 8)
            return std::nullopt;
        std::uint32_t pattern = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), pattern, 16);
        if (error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    std::uint64_t magnitude = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude, 10);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    if (negative ? magnitude > 2147483648ull : magnitude > 2147483647ull)
        return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = reference(text);
    try {
        const std::int32_t value = StrToInt(text);
        check(expected.has_value(), "text the rules refuse was accepted");
        check(value == *expected, "the value differs from the reference");

        // Shown in plain decimal, the value converts back to itself.
        const std::string shown = IntToStr(value);
        char digits[16];
        const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
        check(error == std::errc() && shown == std::string(digits, end), "a number is shown in plain decimal");
        check(StrToInt(shown) == value, "a shown number converts back to itself");
    } catch (const ConvertError& refusal) {
        check(!expected.has_value(), "text the rules accept was refused");
        // what() is a C string: a text with a zero byte in it is quoted up to that byte.
        const std::string message = "'" + text + "' is not a valid integer value";
        check(std::strcmp(refusal.what(), message.c_str()) == 0, "the refusal quotes the text");
    }
    return 0;
}
