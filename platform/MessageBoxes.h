#pragma once

#include "save/FileServices.h"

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

// A save that did not reach the disk: a read-only file and another program's hold in the program's own words (how to
// make the file writable, what may hold it), anything else with the system's reason.
void showWriteFailure(const QString& fileName, const QString& reason, WriteFailure failure);

// A save whose new bytes are in the file, but whose folder could not be flushed to the disk after them, with the
// system's reason.
void showFolderFlushWarning(const QString& fileName, const QString& reason);

enum class ConfirmAnswer { Yes, No, Cancel };

// The question box: question icon, buttons "&Yes", "&No" and "Cancel", Yes the default; Escape and the box's close
// button answer Cancel. Centred on the screen.
ConfirmAnswer askYesNoCancel(const QString& caption, const QString& text);

// A yes/no question whose default is No, for a step that could lose the player's data.
bool askYesNo(const QString& caption, const QString& text);
