#include "platform/CodePage949.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace {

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

    // Converts the whole input; an unconvertible sequence is replaced by `replacement` and `skip` input bytes.
    std::string convert(const std::string& input, const std::string& replacement)
    {
        std::string output;
        char* in = const_cast<char*>(input.data());
        std::size_t inLeft = input.size();
        char buffer[256];
        while (inLeft > 0) {
            char* out = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t result = iconv(descriptor, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<std::size_t>(out - buffer));
            if (result != static_cast<std::size_t>(-1))
                continue;
            if (errno == E2BIG)
                continue;
            // EILSEQ (invalid sequence) or EINVAL (sequence cut off at the end): replace one byte and go on.
            output += replacement;
            ++in;
            --inLeft;
            iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
        }
        return output;
    }

private:
    iconv_t descriptor;
};

} // namespace

std::string decodeCp949(const std::string& bytes)
{
    static thread_local Converter converter("UTF-8", "CP949");
    return converter.convert(bytes, "\xEF\xBF\xBD");
}

std::string encodeCp949(const std::string& utf8)
{
    Converter converter("CP949", "UTF-8");
    return converter.convert(utf8, "?");
}
