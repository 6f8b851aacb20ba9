#pragma once

#include <initializer_list>
#include <string>

// The messages of the Qt-free code (refusals of values, record lookups, load and backup errors) in the language of
// the program that shows them. Each message is an English template with places %1, %2 ... for what it quotes, written
// where it is made as QT_TRANSLATE_NOOP("qvd", "...") so that Qt's lupdate collects it into the translations
// (translations/qvd_*.ts), and put together by say(). A program that speaks another language installs a translation
// (platform/system/MessageLanguage.h: qvd takes the user's language, the window Korean); without one every message is
// the English template.

// As Qt's own qglobal.h has it, to the letter, so that either may come first.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The translation of an English template, in UTF-8; an empty text for one it has none of.
using MessageTranslation = std::string (*)(const char* text);

// The translation say() uses from now on; nullptr for none.
void setMessageTranslation(MessageTranslation translation);

// The translation say() uses now; nullptr for none.
MessageTranslation messageTranslation();

// The template, translated, with %1 ... %9 replaced by the arguments in one pass (an argument's own "%2" stays as it
// is).
std::string say(const char* text, std::initializer_list<std::string> arguments = {});

// The translation of a text the system also has words of its own for (an error's reason, given as the system's
// English text), where the program has one; `systemWords` otherwise, so that without a translation the system speaks
// as it always does.
std::string translatedOr(const char* text, const std::string& systemWords);
