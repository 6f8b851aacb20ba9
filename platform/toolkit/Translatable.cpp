/*
 * Keeps one translation function for the whole process and puts messages together through it,
 * falling back to the English template, or to the system's own words, when none is installed or it
 * returns an empty text.
 */
#include "platform/toolkit/Translatable.h"

#include <vector>

namespace {

MessageTranslation installedTranslation = nullptr;

} // namespace

void setMessageTranslation(MessageTranslation translation)
{
    installedTranslation = translation;
}

MessageTranslation messageTranslation()
{
    return installedTranslation;
}

std::string translatedOr(const char* text, const std::string& systemWords)
{
    const std::string translated = installedTranslation ? installedTranslation(text) : std::string();
    return translated.empty() ? systemWords : translated;
}

std::string say(const char* text, std::initializer_list<std::string> arguments)
{
    std::string translated;
    if (installedTranslation)
        translated = installedTranslation(text);
    const std::string pattern = translated.empty() ? std::string(text) : translated;
    const std::vector<std::string> given(arguments);
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // "%1" takes given[0]. A "%" before anything else, or a number beyond the arguments, is
        // copied unchanged, and "%12" is %1 followed by "2".
        if (pattern[i] == '%' && next >= '1' && next <= '9' && std::size_t(next - '1') < given.size()) {
            result += given[std::size_t(next - '1')];
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}
