// The form's side of the edit history and of the marks of what changed: a commit of the pages becomes the history's
// steps, an undo or redo shows its record, and the marks, the title's modified mark and what is available follow the
// open save's notice.

#include "editor/FormEdits.h"

#include "editor/ChangesDialog.h"
#include "editor/Unit1.h"

#include "save/SaveRecords.h"

#include <QLineEdit>
#include <QPalette>
#include <QUndoStack>

namespace {

void markControl(QWidget* control, bool changed)
{
    if (control->property("changed").isValid() && control->property("changed").toBool() == changed)
        return;
    control->setProperty("changed", changed);
    if (changed) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, changedFieldColor());
        control->setPalette(palette);
    } else {
        control->setPalette(QPalette());
    }
}

} // namespace

void TForm1::setUpEditHistory()
{
    editHistory = new EditHistory(
        openSave, [this](const FieldEdit& edit) { return formEdits.stepText(edit); },
        [this](const FieldEdit& edit) { formEdits.showEdit(edit); }, this);
    connect(editHistory, &EditHistory::stepsChanged, this, [this] {
        if (followingHeld > 0)
            followPending = true;
        else
            updateActionState();
    });
    connect(&openSave, &OpenSave::fieldsChanged, this, [this](const std::vector<FieldEdit>& changes) {
        followOpenSave();
        tables.showChangesInTables(changes);
    });
    connect(&openSave, &OpenSave::reset, this, [this] {
        editHistory->clear();
        followOpenSave();
        tables.resetTables();
    });
    connect(&openSave, &OpenSave::saved, this, &TForm1::followOpenSave);
    const auto store = [this](const std::vector<FieldEdit>& edits) {
        storeEdits(edits);
    };
    knightPage.attach(ComboBox3, KnightName_Txt, &knightFields, store);
    cityPage.attach(ComboBox2, CityName, &cityFields, store);
    knightPage.setShown([this] { formEdits.markFields(knightFields, KnightIndex); });
    cityPage.setShown([this] { formEdits.markFields(cityFields, CityIndex); });
}

void TForm1::storeEdits(const std::vector<FieldEdit>& edits)
{
    editHistory->record(edits);
}

void TForm1::commitAllPages()
{
    FlushGeneral();
    flushCurrentKnight();
    flushCurrentCity();
}

void FormEdits::showEdit(const FieldEdit& edit)
{
    // The record comes to the front, the changed field in focus.
    switch (edit.kind) {
    case RecordKind::General:
        form.PageControl1->setCurrentWidget(form.TabSheet1);
        form.ParseGeneral_Init();
        break;
    case RecordKind::Knight:
        form.PageControl1->setCurrentWidget(form.TabSheet2);
        form.knightPage.showRecord(edit.index);
        break;
    case RecordKind::City:
        form.PageControl1->setCurrentWidget(form.TabSheet3);
        form.cityPage.showRecord(edit.index);
        break;
    }
    for (const FieldBinding& binding : form.fieldBindings(edit.kind)) {
        if (binding.field == edit.field) {
            binding.control->setFocus(Qt::OtherFocusReason);
            if (auto* entry = qobject_cast<QLineEdit*>(binding.control))
                entry->selectAll();
        }
    }
}

void FormEdits::stepThroughHistory(bool back)
{
    if (!(back ? form.editHistory->canUndo() : form.editHistory->canRedo()))
        return;
    // The shown entries are committed first, as a move commits them: a refused one stops the step. An entry
    // committed just now is the newest step, which undo takes back and after which there is nothing to redo.
    form.commitAllPages();
    if (back)
        form.editHistory->undo();
    else
        form.editHistory->redo();
}

void FormEdits::undoClick()
{
    stepThroughHistory(true);
}

void FormEdits::redoClick()
{
    stepThroughHistory(false);
}

QString FormEdits::fieldValueText(const RecordField& field, int value) const
{
    // A list position shows as the entry the drop-down shows for it.
    if (field.kind == ValueKind::ListPosition) {
        for (const FieldBinding& binding : form.fieldBindings(field.record)) {
            const auto* box = qobject_cast<const QComboBox*>(binding.control);
            if (binding.field == &field && box && value < box->count())
                return box->itemText(value);
        }
    }
    return QString::number(value);
}

QString FormEdits::recordTitle(RecordKind record, int index) const
{
    QString title = recordNumberTitle(record, index);
    if (record != RecordKind::General)
        title += QLatin1Char(' ') + QString::fromStdString(recordName(form.image(), record, index));
    return title;
}

QString FormEdits::stepText(const FieldEdit& edit) const
{
    return QStringLiteral("%1 %2 %3→%4")
        .arg(recordTitle(edit.kind, edit.index), QString::fromUtf8(edit.field->label),
             fieldValueText(*edit.field, edit.oldValue), fieldValueText(*edit.field, edit.newValue));
}

void FormEdits::markChangedFields()
{
    markFields(form.generalFields, 0);
    markFields(form.knightFields, form.KnightIndex);
    markFields(form.cityFields, form.CityIndex);
}

void FormEdits::markFields(const FieldBindings& bindings, int index)
{
    const SaveDocument& document = form.openSave.document();
    for (const FieldBinding& binding : bindings) {
        const bool changed = document.differsFromOpened(*binding.field, index);
        // Each control's mark as last set: a record shown with no change between sets none.
        const auto marked = fieldMarks.find(binding.control);
        if (marked != fieldMarks.end() && marked->second == changed)
            continue;
        fieldMarks[binding.control] = changed;
        markControl(binding.control, changed);
    }
}

void TForm1::followOpenSave()
{
    if (followingHeld > 0) {
        followPending = true;
        return;
    }
    followOpenSaveNow();
}

void TForm1::followPendingNow()
{
    if (followPending)
        followOpenSaveNow();
}

TForm1::FollowingHeld::FollowingHeld(TForm1& form)
    : form(form)
{
    ++form.followingHeld;
}

TForm1::FollowingHeld::~FollowingHeld()
{
    if (--form.followingHeld == 0)
        form.followPendingNow();
}

void TForm1::followOpenSaveNow()
{
    followPending = false;
    formEdits.markChangedFields();
    setWindowModified(openSave.document().isModified());
    updateActionState();
}

bool TForm1::FileCloseQuery()
{
    if (FileLoaded == 0)
        return true;
    // The shown entries count as changes: committed first, as a move commits them, a refused one stops the close.
    commitAllPages();
    return slotCommands.settleUnsavedEdits(QStringLiteral("닫기 전에 바뀐 내용을 저장할까요?"));
}
