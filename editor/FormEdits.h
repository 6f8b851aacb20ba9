#pragma once

#include "editor/FieldBinding.h"
#include "save/FieldEdits.h"

#include <QString>

#include <unordered_map>

class TForm1;

// The edit history's steps as the form shows them (FormEdits.cpp): their names, an undo or redo bringing its record
// to the front, and the marks of the fields that differ from the slot as opened.
class FormEdits
{
public:
    explicit FormEdits(TForm1& form)
        : form(form)
    {
    }

    // Shows an edit's record on its page after an undo or redo, the field in focus.
    void showEdit(const FieldEdit& edit);
    void undoClick();
    void redoClick();
    QString fieldValueText(const RecordField& field, int value) const;
    // A record as the edit history and the tables name it: "기사 3 빈린현아", counted from 1.
    QString recordTitle(RecordKind record, int index) const;
    QString stepText(const FieldEdit& edit) const;
    // Marks the shown fields whose value differs from the slot as opened (dynamic property "changed").
    void markChangedFields();
    void markFields(const FieldBindings& bindings, int index);

private:
    // Undo (back) or redo, after committing the pages.
    void stepThroughHistory(bool back);

    TForm1& form;
    // The mark each field's control shows now.
    std::unordered_map<const QWidget*, bool> fieldMarks;
};
