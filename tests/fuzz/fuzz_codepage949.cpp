// Arbitrary bytes decoded as a name in code page 949: the result is well-formed UTF-8 however the bytes are cut or
// mangled, the decoder stays inside its input, and text it decoded without a replacement encodes back to the bytes.

#include "FuzzChecks.h"

#include "platform/toolkit/CodePage949.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string text = decodeCp949(bytes);
    check(isUtf8(text), "decoded text is well-formed UTF-8");
    check(bytes.empty() == text.empty(), "every byte shows as something");
    // One character at most per byte: a replacement stands for one byte, a Hangul syllable for two.
    std::size_t characters = 0;
    for (const char c : text)
        characters += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    check(characters <= bytes.size(), "no more characters than bytes");
    if (text.find("\xEF\xBF\xBD") == std::string::npos)
        check(encodeCp949(text) == bytes, "text decoded without a replacement encodes back to its bytes");
    return 0;
}
