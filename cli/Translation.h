#pragma once

// qvd speaks the user's language where it has a translation of its messages (translations/qvd_LANG.ts, built into
// qvd_LANG.qm): Korean under a Korean locale (LANGUAGE, LC_ALL, LC_MESSAGES or LANG on Linux, the user's display
// language on Windows), English otherwise.

// Loads the translation for the user's interface languages, the first that qvd has, from beside the program
// (translations/, as in the Windows folder and the build tree) or from the installed tree
// (../share/qvd-editor/translations/), and has say() use it. Without one, every message stays English.
void useUserLanguage();
