#pragma once

#include "editor/FieldBinding.h"
#include "save/SaveFormat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>

class CompletingComboBox;
class QLabel;

// A page over a table of records, one record shown at a time: the knight page and the city page. Its selector lists
// the records by name (a record's position in it is its index), a label shows the shown record's name, and the
// bindings its fields. Every move commits the shown record first; a refused entry leaves the page on it.
class RecordPage
{
public:
    // Where the window keeps the page's cursor: the table's file offset, its record count and the shown index.
    struct Cursor
    {
        std::int32_t& base;
        std::int32_t& count;
        std::int32_t& index;
    };

    RecordPage(RecordKind kind, CompletingComboBox* selector, QLabel* name, const FieldBindings& fields, Cursor cursor,
               std::function<SaveBytes()> image);

    // Fills the selector, and the other lists of these records (the knights' location list), with the records'
    // names, and shows the first record.
    void init(std::initializer_list<CompletingComboBox*> otherLists = {});
    // Shows the record the cursor names.
    void show();
    // Stores the shown record's entries; throws RefusedEntry.
    void commit();
    // The selector's pick: the shown record committed, then the picked one shown. Refused, the selector names the
    // shown record again.
    void selectorChanged();
    void previous();
    void next();
    // Commits the shown record, then shows record `index` and names it in the selector.
    void moveTo(int index);
    // Where the page shows which record of how many it shows ("5 / 247").
    void setNumberLabel(QLabel* label) { number = label; }

private:
    QString nameOf(int index) const;

    RecordKind kind;
    CompletingComboBox* selector;
    QLabel* name;
    QLabel* number = nullptr;
    const FieldBindings& fields;
    Cursor cursor;
    std::function<SaveBytes()> image;
};
