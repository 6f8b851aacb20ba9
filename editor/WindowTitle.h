#pragma once

#include <QString>

// The window's title: the open slot first, with the modified mark after its name, then the form's caption, then the
// folder the window works on ("Olvek03.qvd[*] — Quorvald (쿼르발드) Editor Ver 0.2 Beta — /home/…/save"). With no slot
// open, the caption and the folder, the mark's place after the folder.
QString windowTitleFor(const QString& caption, const QString& folder, const QString& openSlot);
