/*
 * Quotes text for messages, shortening long text without splitting a UTF-8 character.
 */
#include "save/QuotedText.h"

std::string quoted(const std::string& text)
{
    constexpr std::size_t MostQuoted = 40;
    if (text.size() <= MostQuoted)
        return "'" + text + "'";
    std::size_t cut = MostQuoted;
    // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its start.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return "'" + text.substr(0, cut) + "...'";
}
