#pragma once

#include "platform/toolkit/IntConvert.h"
#include "save/FieldEdits.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <QColor>
#include <QString>

#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class QWidget;

// How a record's fields are bound to the window's controls: each field of the save's field table paired with the
// control that shows it, one list per page, walked in order by both the show and the commit operation. The order is
// the commit order: when an entry is refused, the fields before it are already stored.
struct FieldBinding
{
    const RecordField* field;
    QWidget* control; // a QLineEdit for a number, a CompletingComboBox for a list position
};

using FieldBindings = std::vector<FieldBinding>;

// Pairs each key, in the order given, with its control; throws std::logic_error for a key that names no field of the
// record kind.
FieldBindings bindRecordFields(RecordKind record,
                               std::initializer_list<std::pair<std::string_view, QWidget*>> controls);

// Fills the drop-down of each list field whose entries are fixed with them; the city list is filled from the save.
void fillFixedLists(const FieldBindings& bindings);

// An entry that is refused, with the control that holds it, so that the window can take the player there to retype
// it: one that is not an integer, with the conversion failure's own message, or a number outside its field's range.
class RefusedEntry : public std::runtime_error
{
public:
    RefusedEntry(const std::string& message, QWidget* control);
    QWidget* control() const { return refusedControl; }

private:
    QWidget* refusedControl;
};

// Reads an entry's text for the field as the form does (save/FieldEdits.h's rule; a list field against `entries`, the
// list as its drop-down shows it): false, with the window's message in `refusal`, for a text that is no value of the
// field or a number outside its range. The value the field holds now (`current`) always passes.
bool readEntryText(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                   int current, int& value, QString& refusal);

// The background of an entry, or a table's cell, whose field differs from the slot as opened: a pale yellow.
QColor changedFieldColor();

// Shows the fields of record `index` of the bindings' kind in their controls; a list index outside its list shows no
// selection.
void showFields(const FieldBindings& bindings, SaveView save, int index);

// The edits that storing the controls' values in record `index` would make, appended to `edits` in commit order (a
// control that shows the value held makes none); throws RefusedEntry at the first entry that is not an integer or does
// not fit its field (0-255 in one byte, 0-65535 in two: nothing is cut to fit), the edits of the entries before it
// gathered. A drop-down's selected entry is stored as qvd reads its text (the entry's position); one left with no
// selection by the user stores 255. A drop-down that shows no selection because its stored index lay outside its
// list, and that the user left untouched, keeps its stored byte, so that an untouched record is saved unchanged.
void gatherFieldEdits(const FieldBindings& bindings, SaveView save, int index, std::vector<FieldEdit>& edits);

// Where a commit's edits go: the edit history, which makes them.
using StoreEdits = std::function<void(const std::vector<FieldEdit>& edits)>;

// Stores the controls' values in record `index` through `store`, as gatherFieldEdits gathers them; at a refused entry
// the edits before it are stored, then RefusedEntry is thrown on.
void commitFields(const FieldBindings& bindings, SaveView save, int index, const StoreEdits& store);
