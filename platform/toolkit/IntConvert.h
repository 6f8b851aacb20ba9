#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

// The integer/text conversions of the run-time library the editor was first written against.

// Raised when an entry is not a signed 32-bit integer; ends the command under way. Its message is the run-time
// library's, "'abc' is not a valid integer value", in the language of the program's messages.
class ConvertError : public std::runtime_error
{
public:
    explicit ConvertError(const std::string& entry);
};

// The run-time library's message for such an entry in its own English words, whatever the program's language: the
// window has always shown it so.
std::string originalConvertErrorText(const std::string& entry);

// Plain decimal: no leading zeros, no digit grouping.
std::string IntToStr(std::int32_t value);

// Decimal, or hexadecimal after "$", "0x", "0X", "x" or "X". Leading blanks are skipped and a sign may stand
// before the prefix; anything after the digits (a trailing blank included) is refused. Hexadecimal takes up to
// eight significant digits as a 32-bit two's-complement pattern ("$FFFFFFFF" is -1).
std::int32_t StrToInt(const std::string& text);
