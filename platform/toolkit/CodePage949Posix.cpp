#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/Utf8Width.h"

#include <algorithm>
#include <iconv.h>
#include <stdexcept>

namespace {

// Code page 949 is a double-byte code: a byte from 0x80 on begins a two-byte character.
std::size_t cp949Width(const std::string& input, std::size_t position)
{
    return static_cast<unsigned char>(input[position]) < 0x80 ? 1 : 2;
}

// Where conversion goes on after a character iconv refuses.
enum class AfterRefusal {
    SecondByte, // at the refused character's second byte: a lead byte may have swallowed a character of its own
    NextCharacter, // after the whole character: it was well formed, the code page just lacks it
};

// One iconv conversion descriptor, closed on scope exit.
class Converter
{
public:
    Converter(const char* to, const char* from)
        : descriptor(iconv_open(to, from))
    {
        if (descriptor == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("code page conversion unavailable: ") + from + " to " + to);
    }
    ~Converter() { iconv_close(descriptor); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts the input one character at a time, each call given exactly that character's bytes (`width` tells how
    // many), so that iconv never sees past the input. A character iconv refuses, however it reports it (glibc's CP949
    // converter steps over some refused pairs before it reports them), becomes one `replacement`, and conversion goes
    // on where `after` says.
    std::string convert(const std::string& input, std::size_t (*width)(const std::string& input, std::size_t position),
                        const std::string& replacement, AfterRefusal after)
    {
        // Almost every name is valid throughout: one call converts it whole. Only a name iconv refuses anywhere
        // takes the careful path below.
        if (std::string whole; convertWhole(input, whole))
            return whole;

        std::string output;
        std::size_t position = 0;
        while (position < input.size()) {
            const std::size_t length = std::min(width(input, position), input.size() - position);
            char* in = const_cast<char*>(input.data() + position);
            std::size_t inLeft = length;
            char buffer[16];
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
            const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
            if (result != static_cast<std::size_t>(-1) && inLeft == 0) {
                output.append(buffer, static_cast<std::size_t>(out - buffer));
                position += length;
            } else {
                output += replacement;
                position += after == AfterRefusal::NextCharacter ? length : 1;
            }
        }
        return output;
    }

private:
    // Converts the whole input in one call, given exactly its bytes; false when iconv refuses any of it.
    bool convertWhole(const std::string& input, std::string& output)
    {
        // Either direction at most doubles the length: two code page 949 bytes become three UTF-8 bytes.
        output.assign(input.size() * 2 + 4, '\0');
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char* out = output.data();
        std::size_t outLeft = output.size();
        iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        if (iconv(descriptor, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) || inLeft != 0)
            return false;
        output.resize(static_cast<std::size_t>(out - output.data()));
        return true;
    }

    iconv_t descriptor;
};

} // namespace

std::string decodeCp949(const std::string& bytes)
{
    static thread_local Converter converter("UTF-8", "CP949");
    return converter.convert(bytes, cp949Width, "\xEF\xBF\xBD", AfterRefusal::SecondByte);
}

std::string encodeCp949(const std::string& utf8)
{
    Converter converter("CP949", "UTF-8");
    return converter.convert(utf8, utf8Width, "?", AfterRefusal::NextCharacter);
}
