// The window's side of the roster tables: the form and the tables show one image. A table's change stands on its own:
// the form's entries stay as typed (one refused there has nothing to do with the table's cells), except that an entry
// showing a field the change makes shows the table's value, so that it is never committed over it later. The change
// is a step of the edit history; the tables follow the open save's notice, cell by cell. The record pages show which
// record of how many they show.

#include "editor/Unit1.h"

#include "editor/RosterTable.h"
#include "save/FieldEdits.h"

#include <QAction>
#include <QLabel>

namespace {

// The entries of the form that show a field of a record the edits changed show its new value; the others keep what is
// typed in them.
void showEditedEntries(const FieldBindings& bindings, RecordKind kind, int shownIndex, SaveView save,
                       const std::vector<FieldEdit>& edits)
{
    for (const FieldEdit& edit : edits) {
        if (edit.kind != kind || edit.index != shownIndex)
            continue;
        for (const FieldBinding& binding : bindings) {
            if (binding.field == edit.field)
                showFields({ binding }, save, shownIndex);
        }
    }
}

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
    hooks.differsFromOpened = [this](RecordKind, int index, const RecordField& field) {
        return openSave.holdsImage() && openSave.document().differsFromOpened(field, index);
    };
    hooks.recordTitle = [this](RecordKind kind, int index) {
        return recordTitle(kind, index);
    };
    hooks.windowCommands = menus.windowCommands();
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
    const int oldValue = readField(image(), field, index);
    if (oldValue != value)
        applyTableEdits({ FieldEdit { kind, index, &field, oldValue, value } }, QString());
    return true;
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
        if (stepName.isEmpty())
            editHistory->record(edits); // named as the form names its own steps
        else
            editHistory->recordAsOne(edits, stepName);
        showEditedEntries(knightFields, RecordKind::Knight, KnightIndex, image(), edits);
        showEditedEntries(cityFields, RecordKind::City, CityIndex, image(), edits);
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
