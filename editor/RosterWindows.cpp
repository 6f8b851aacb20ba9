// The window's side of the roster tables: the form and the tables show one image. A table's change is made as the
// form's are, after the form's entries are committed (so that none of them, stale, is committed over it later), as a
// step of the edit history, and shown at once on the form's page; the tables follow the open save's notice, cell by
// cell.
// The record pages show which record of how many they show.

#include "editor/Unit1.h"

#include "editor/RosterTable.h"
#include "save/FieldEdits.h"

#include <QLabel>

namespace {

// Beside Prev, in the free space left of it, on the knight page and the city page alike.
constexpr QRect RecordNumberPlace(336, 440, 90, 18);

QLabel* recordNumberLabel(QWidget* page, const char* name)
{
    auto* label = new QLabel(page);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(RecordNumberPlace);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

void TForm1::setUpRecordNumbers()
{
    knightPage.setNumberLabel(recordNumberLabel(TabSheet2, "KnightNumber"));
    cityPage.setNumberLabel(recordNumberLabel(TabSheet3, "CityNumber"));
}

RosterHooks TForm1::tableHooks()
{
    RosterHooks hooks;
    hooks.image = [this] {
        return image();
    };
    hooks.storeValue = [this](RecordKind kind, int index, const RecordField& field, int value) {
        return storeTableValue(kind, index, field, value);
    };
    hooks.showRecord = [this](RecordKind kind, int index) {
        showRecordFromTable(kind, index);
    };
    hooks.applyEdits = [this](const std::vector<FieldEdit>& edits, const QString& stepName) {
        applyTableEdits(edits, stepName);
    };
    return hooks;
}

RosterWindow* TForm1::showTable(RecordKind kind)
{
    if (!openSave.holdsImage() || kind == RecordKind::General)
        return nullptr;
    RosterWindow*& table = kind == RecordKind::Knight ? knightTable : cityTable;
    // A table made once follows every change from then on.
    if (!table)
        table = new RosterWindow(kind, tableHooks(), this);
    table->show();
    table->raise();
    table->activateWindow();
    return table;
}

bool TForm1::storeTableValue(RecordKind kind, int index, const RecordField& field, int value)
{
    bool stored = false;
    runWindowCommand([&] {
        // The form's entries first, as a move commits them: one refused stops the table's change too.
        commitAllPages();
        editHistory->record({ FieldEdit { kind, index, &field, readField(image(), field, index), value } });
        // The page shows the image again, the table's value among it.
        if (kind == RecordKind::Knight)
            ParseKnight();
        else
            ParseCity();
        stored = true;
    });
    return stored;
}

void TForm1::showRecordFromTable(RecordKind kind, int index)
{
    bool shown = false;
    runWindowCommand([&] {
        (kind == RecordKind::Knight ? knightPage : cityPage).moveTo(index);
        PageControl1->setCurrentWidget(kind == RecordKind::Knight ? TabSheet2 : TabSheet3);
        shown = true;
    });
    if (shown) {
        raise();
        activateWindow();
    }
}

void TForm1::applyTableEdits(const std::vector<FieldEdit>& edits, const QString& stepName)
{
    if (edits.empty())
        return;
    runWindowCommand([&] {
        // What the form's commit changed is its own steps, before the bulk change's one.
        commitAllPages();
        editHistory->recordAsOne(edits, stepName);
        // The edits are all of one kind: its page shows them.
        if (edits.front().kind == RecordKind::Knight)
            ParseKnight();
        else
            ParseCity();
    });
}

void TForm1::showChangesInTables(const std::vector<FieldEdit>& changes)
{
    for (RosterWindow* table : { knightTable, cityTable }) {
        if (table)
            table->showChanges(changes);
    }
}

void TForm1::resetTables()
{
    for (RosterWindow* table : { knightTable, cityTable }) {
        if (!table)
            continue;
        if (!openSave.holdsImage())
            table->hide();
        table->refresh();
    }
}

void TForm1::closeTables()
{
    for (RosterWindow** table : { &knightTable, &cityTable }) {
        if (!*table)
            continue;
        // Closed first, so that it keeps its place for the next run.
        (*table)->close();
        delete *table;
        *table = nullptr;
    }
}
