/*
 * Converts between 32-bit integers and text. StrToInt() takes leading spaces, one sign, a
 * hexadecimal prefix and digits in that order, each but the digits optional, and the digits must
 * run to the end of the text. Anything else, trailing spaces included, throws ConvertError, whose
 * message comes from the same pattern that originalConvertErrorText() fills in untranslated.
 */
#include "platform/toolkit/IntConvert.h"

#include "platform/toolkit/Translatable.h"

namespace {

const char* const InvalidIntegerText = QT_TRANSLATE_NOOP("qvd", "'%1' is not a valid integer value");

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ConvertError::ConvertError(const std::string& entry)
    : std::runtime_error(say(InvalidIntegerText, { entry }))
{
}

std::string originalConvertErrorText(const std::string& entry)
{
    const std::string text = InvalidIntegerText;
    // Joined from the pattern's two halves, so an entry that itself holds %1 comes out as typed.
    return text.substr(0, text.find("%1")) + entry + text.substr(text.find("%1") + 2);
}

std::string IntToStr(std::int32_t value)
{
    return std::to_string(value);
}

std::int32_t StrToInt(const std::string& text)
{
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n && text[i] == ' ')
        ++i;

    bool negative = false;
    // The sign comes before the prefix: -$10 is -16, while $-10 fails at the '-' as no digit.
    if (i < n && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }

    bool hex = false;
    if (i < n && text[i] == '$') {
        hex = true;
        ++i;
    } else if (i < n && (text[i] == 'x' || text[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }

    // Empty text, spaces alone, a lone sign and a bare prefix such as 0x all end here.
    if (i == n)
        throw ConvertError(text);

    // The magnitude is gathered in 64 bits; every step is checked, so it never overflows.
    std::uint64_t magnitude = 0;
    // At most eight hexadecimal digits, leading zeros counted: $000000001 is refused as $100000000 is.
    if (hex && n - i > 8)
        throw ConvertError(text);
    for (; i < n; ++i) {
        if (hex) {
            const int digit = hexDigitValue(text[i]);
            if (digit < 0)
                throw ConvertError(text);
            magnitude = magnitude * 16 + static_cast<std::uint64_t>(digit);
        } else {
            if (text[i] < '0' || text[i] > '9')
                throw ConvertError(text);
            magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // One above the largest positive value is let through, since -2147483648 needs it; the
            // sign is weighed after the loop.
            if (magnitude > 2147483648ull)
                throw ConvertError(text);
        }
    }

    if (hex) {
        // Eight hex digits are a 32-bit pattern: $FFFFFFFF is -1.
        const auto pattern = static_cast<std::uint32_t>(magnitude);
        // Negation wraps modulo 2^32: -$FFFFFFFF gives 1, and -$80000000 stays -2147483648.
        const std::uint32_t result = negative ? 0u - pattern : pattern;
        return static_cast<std::int32_t>(result);
    }
    if (!negative && magnitude > 2147483647ull)
        throw ConvertError(text);
    // Negated in 64 bits, because 2147483648 has no positive 32-bit form.
    return negative ? static_cast<std::int32_t>(0 - static_cast<std::int64_t>(magnitude))
                    : static_cast<std::int32_t>(magnitude);
}
