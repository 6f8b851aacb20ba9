#pragma once

#include "editor/FieldBinding.h"
#include "save/SaveFormat.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

class CompletingComboBox;
class QLabel;

// A page over a table of records, one record shown at a time: the knight page and the city page. Its selector lists
// the records by name (a record's position in it is its index), a label shows the shown record's name, and the
// bindings its fields. The page owns its cursor: every move commits the shown record first (a refused entry leaves the
// page on it), and showRecord alone shows another without committing.
class RecordPage
{
public:
    // The table's file offset, its record count and the shown index.
    struct Cursor
    {
        std::int32_t base = 0;
        std::int32_t count = 0;
        std::int32_t index = 0;
    };

    RecordPage(RecordKind kind, std::function<SaveView()> image);
    // The page's controls, and where its commits go (the edit history).
    void attach(CompletingComboBox* selector, QLabel* name, const FieldBindings* fields, StoreEdits store);

    const Cursor& cursor() const { return place; }

    // Fills the selector, and the other lists of these records (the knights' location list), with the records'
    // names, and shows the first record.
    void init(std::initializer_list<CompletingComboBox*> otherLists = {});
    // Shows the record the cursor names.
    void show();
    // Shows record `index`, named in the selector, without committing the one shown.
    void showRecord(int index);
    // Stores the shown record's entries; throws RefusedEntry.
    void commit();
    // The edits a commit would make, gathered as gatherFieldEdits gathers them (throws RefusedEntry).
    void gatherEdits(std::vector<FieldEdit>& edits) const;
    // The selector's pick: the shown record committed, then the picked one shown. Refused, the selector names the
    // shown record again.
    void selectorChanged();
    void previous();
    void next();
    // Commits the shown record, then shows record `index` and names it in the selector.
    void moveTo(int index);
    // Where the page shows which record of how many it shows ("5 / 247").
    void setNumberLabel(QLabel* label) { number = label; }
    // Run after each record shown (the marks of what changed follow it).
    void setShown(std::function<void()> hook) { shown = std::move(hook); }

private:
    QString nameOf(int index) const;

    RecordKind kind;
    std::function<SaveView()> image;
    CompletingComboBox* selector = nullptr;
    QLabel* name = nullptr;
    QLabel* number = nullptr;
    const FieldBindings* fields = nullptr;
    StoreEdits store;
    std::function<void()> shown;
    Cursor place;
};
