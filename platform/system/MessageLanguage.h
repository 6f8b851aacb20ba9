#pragma once

#include <QString>

// The language of the messages say() puts together (platform/toolkit/Translatable.h): the catalogues are the
// translations in translations/qvd_LANG.ts, built into qvd_LANG.qm. qvd speaks the user's language where it has a
// catalogue for it (Korean under a Korean locale, English otherwise); the window always speaks Korean.

// Has say() use the catalogue at `path` (a file, or a resource such as ":/translations/qvd_ko.qm"). False, and the
// messages as they were, when it cannot be loaded.
bool useMessageCatalogue(const QString& path);

// Loads the catalogue for the user's interface languages (LANGUAGE, LC_ALL, LC_MESSAGES or LANG on Linux, the user's
// display language on Windows), the first there is one for, from beside the program (translations/, as in the
// Windows folder and the build tree) or from the installed tree (../share/qvd-editor/translations/), and has say()
// use it. Without one, every message stays English.
void useUserLanguage();
