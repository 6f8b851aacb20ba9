#pragma once

#include <QString>

class QWidget;

// The message boxes of the program, as its original toolkit showed them. The application title that captions some of
// them is QGuiApplication::applicationDisplayName() ("Quorvald Editor", see Application).

// A plain message: captioned with the application title, no icon, one OK button; `detail`, when there is one, below
// it as the box's informative text. Every box shows its texts as plain text.
void showMessage(const QString& text, const QString& detail = QString());

// The application's standard display of a failure that ended a command: the application title, a stop icon,
// one OK button, and the message with a full stop added when its last character sorts after ".".
void showErrorBox(const QString& message);
QString errorBoxText(const QString& message);

// A warning: captioned with the application title, the warning icon, one OK button; `detail`, when there is one, below
// the text as the box's informative text.
void showWarning(const QString& text, const QString& detail = QString());

enum class ConfirmAnswer { Yes, No, Cancel };

// The question box: question icon, buttons "&Yes", "&No" and "Cancel", Yes the default; Escape and the box's close
// button answer Cancel. Centred on the screen.
ConfirmAnswer askYesNoCancel(const QString& caption, const QString& text);

// A yes/no question whose default is No, for a step that could lose the player's data.
bool askYesNo(const QString& caption, const QString& text);

enum class SaveAnswer { Save, DontSave, Cancel };

// The questions the window added about unsaved edits (FileClose, reload, restore), in Korean: question icon, buttons
// "저장(&S)", "저장 안 함(&N)" and "취소", 저장 the default; Escape and the box's close button answer 취소. Centred on
// the screen.
SaveAnswer askSaveDontSaveCancel(const QString& caption, const QString& text);

// A question about a step that could lose the player's data, in Korean: warning icon, a button that takes the step
// (`doText`, such as "저장(&S)" or "복원(&R)") and "취소", which is the default and answers Escape. True for the step.
bool askDoOrCancel(const QString& caption, const QString& text, const QString& doText);
