/*
 * Prepares text for messages: it is cut first and escaped second, so the limit counts the text's
 * own bytes and no escape is cut in half.
 */
#include "save/QuotedText.h"

std::string quoted(const std::string& text)
{
    return "'" + shortened(text) + "'";
}

std::string shortened(const std::string& text, std::size_t most)
{
    if (text.size() <= most)
        return controlsEscaped(text);
    std::size_t cut = most;
    // While the first byte left out continues a UTF-8 character, the cut moves back to its lead
    // byte: a three-byte character at bytes 39-41 makes a limit of 40 keep 39.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return controlsEscaped(text.substr(0, cut)) + "...";
}

std::string controlEscape(unsigned int code)
{
    static const char digits[] = "0123456789abcdef";
    const std::string hex { digits[(code >> 4) & 15], digits[code & 15] };
    return code >= 0x80 ? "\\u00" + hex : "\\x" + hex;
}

std::string controlsEscaped(const std::string& text)
{
    std::string escaped;
    escaped.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F) {
            escaped += controlEscape(byte);
        } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80
                   && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // C2 9B is U+009B: the second byte is the code point, and ++i consumes it.
            escaped += controlEscape(static_cast<unsigned char>(text[++i]));
        } else {
            escaped += text[i];
        }
    }
    return escaped;
}
