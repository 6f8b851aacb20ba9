#pragma once

#include "editor/RosterTable.h"
#include "save/FieldEdits.h"

#include <QString>

#include <vector>

class TForm1;

// The form's side of the knight and city tables (RosterWindows.cpp): each table made once and shown on request, a
// table's edits as the form's edit history's steps, and the tables following the open save's notice.
class RosterWindows
{
public:
    explicit RosterWindows(TForm1& form)
        : form(form)
    {
    }

    // The table of every knight or every city, shown and in front; nullptr while no slot is open.
    RosterWindow* showTable(RecordKind kind);
    // The tables follow the open save: the cells of the fields that changed, or every cell when it was read anew;
    // with no slot open they are put away.
    void showChangesInTables(const std::vector<FieldEdit>& changes);
    void resetTables();
    void closeTables();

private:
    RosterHooks tableHooks();
    bool storeTableValue(RecordKind kind, int index, const RecordField& field, int value);
    void showRecordFromTable(RecordKind kind, int index);
    void applyTableEdits(const std::vector<FieldEdit>& edits, const QString& stepName);

    TForm1& form;
    RosterWindow* knightTable = nullptr;
    RosterWindow* cityTable = nullptr;
};
