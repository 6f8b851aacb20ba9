#pragma once

#include <QString>

class QWidget;
class TForm1;

// Where the form puts the focus (EntryFocus.cpp): on an entry a command refused, the form coming forward with it,
// and on the shown page's first control.
class EntryFocus
{
public:
    explicit EntryFocus(TForm1& form)
        : form(form)
    {
    }

    void showRefusedEntry(QWidget* entry);
    // Where a refused entry lies in the form, as a line before its message when a table window's command met it.
    QString formEntryText(QWidget* entry) const;
    // Gives the focus to the shown page's first control in the focus order.
    void focusFirstField();

private:
    TForm1& form;
};
