#pragma once

#include "platform/IntConvert.h"
#include "save/SaveImage.h"

#include <vector>

class QWidget;

// How a record's fields are bound to the window's controls: one table per page, walked in order by both the show
// and the commit operation. The order is the commit order: when an entry is refused, the fields before it are
// already stored.
enum class FieldKind {
    Byte, // a QLineEdit, one byte
    Word, // a QLineEdit, two bytes little-endian
    Index, // a CompletingComboBox, one byte holding the list position
};

struct FieldBinding
{
    int offset; // within the record
    FieldKind kind;
    QWidget* control;
};

using FieldTable = std::vector<FieldBinding>;

// An entry that is not an integer, with the control that holds it, so that the window can take the player there to
// retype it. The message is the conversion failure's own.
class RefusedEntry : public ConvertError
{
public:
    RefusedEntry(const ConvertError& error, QWidget* control);
    QWidget* control() const { return refusedControl; }

private:
    QWidget* refusedControl;
};

// Shows the record's fields in their controls; a list index outside its list shows no selection.
void showFields(const FieldTable& table, SaveBytes save, int recordOffset);

// Stores the controls' values in the record; throws RefusedEntry at the first entry that is not an integer.
// A drop-down that shows no selection because its stored index lay outside its list, and that the user left
// untouched, keeps its stored byte, so that an untouched record is saved unchanged.
void commitFields(const FieldTable& table, SaveBytes save, int recordOffset);
