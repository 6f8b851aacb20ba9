// The window's side of the roster tables: the form and the tables show one image. A table's change stands on its own:
// the form's entries stay as typed (one refused there has nothing to do with the table's cells), except that an entry
// showing a field the change makes shows the table's value, so that it is never committed over it later. The change
// is a step of the edit history; the tables follow the open save's notice, cell by cell. The record pages show which
// record of how many they show.

#include "editor/RosterWindows.h"

#include "editor/RosterTable.h"
#include "editor/Unit1.h"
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

RosterHooks RosterWindows::tableHooks()
{
    RosterHooks hooks;
    hooks.image = [this] {
        return form.image();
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
        return form.openSave.holdsImage() && form.openSave.document().differsFromOpened(field, index);
    };
    hooks.recordTitle = [this](RecordKind kind, int index) {
        return form.formEdits.recordTitle(kind, index);
    };
    hooks.windowCommands = form.menus.windowCommands();
    return hooks;
}

RosterWindow* RosterWindows::showTable(RecordKind kind)
{
    if (!form.openSave.holdsImage() || kind == RecordKind::General)
        return nullptr;
    RosterWindow*& table = kind == RecordKind::Knight ? knightTable : cityTable;
    // A table made once follows every change from then on.
    if (!table)
        table = new RosterWindow(kind, tableHooks(), &form);
    table->show();
    table->raise();
    table->activateWindow();
    return table;
}

bool RosterWindows::storeTableValue(RecordKind kind, int index, const RecordField& field, int value)
{
    const int oldValue = readField(form.image(), field, index);
    if (oldValue != value)
        applyTableEdits({ FieldEdit { kind, index, &field, oldValue, value } }, QString());
    return true;
}

void RosterWindows::showRecordFromTable(RecordKind kind, int index)
{
    bool shown = false;
    form.runWindowCommand([&] {
        (kind == RecordKind::Knight ? form.knightPage : form.cityPage).moveTo(index);
        form.PageControl1->setCurrentWidget(kind == RecordKind::Knight ? form.TabSheet2 : form.TabSheet3);
        shown = true;
    });
    if (shown) {
        form.raise();
        form.activateWindow();
    }
}

void RosterWindows::applyTableEdits(const std::vector<FieldEdit>& edits, const QString& stepName)
{
    if (edits.empty())
        return;
    form.runWindowCommand([&] {
        if (stepName.isEmpty())
            form.editHistory->record(edits); // named as the form names its own steps
        else
            form.editHistory->recordAsOne(edits, stepName);
        showEditedEntries(form.knightFields, RecordKind::Knight, form.KnightIndex, form.image(), edits);
        showEditedEntries(form.cityFields, RecordKind::City, form.CityIndex, form.image(), edits);
    });
}

void RosterWindows::showChangesInTables(const std::vector<FieldEdit>& changes)
{
    for (RosterWindow* table : { knightTable, cityTable }) {
        if (table)
            table->showChanges(changes);
    }
}

void RosterWindows::resetTables()
{
    for (RosterWindow* table : { knightTable, cityTable }) {
        if (!table)
            continue;
        if (!form.openSave.holdsImage())
            table->hide();
        table->refresh();
    }
}

void RosterWindows::closeTables()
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
