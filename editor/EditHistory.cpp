// What the window remembers of the edits to the open slot: the steps of the edit history (each committed change of
// one field), the slot's bytes as opened and as last saved, and the marks that show the difference.

#include "editor/Unit1.h"
#include "save/SaveRecords.h"

#include "editor/UndoCommands.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveFormat.h"

#include <QAction>
#include <QLineEdit>
#include <QPalette>
#include <QUndoStack>

#include <cstring>

namespace {

std::vector<unsigned char> copyOf(SaveBytes save)
{
    return std::vector<unsigned char>(save.data, save.data + save.size);
}

SaveBytes bytesOf(std::vector<unsigned char>& bytes)
{
    return SaveBytes { bytes.data(), std::int32_t(bytes.size()) };
}

bool sameBytes(SaveBytes save, const std::vector<unsigned char>& bytes)
{
    return std::size_t(save.size) == bytes.size()
        && (bytes.empty() || std::memcmp(save.data, bytes.data(), bytes.size()) == 0);
}

// The background of an entry whose field differs from the slot as opened: a pale yellow, the text as it was.
const QColor ChangedFieldBackground(0xFF, 0xF4, 0xC2);

void markControl(QWidget* control, bool changed)
{
    if (control->property("changed").toBool() == changed && control->property("changed").isValid())
        return;
    control->setProperty("changed", changed);
    if (changed) {
        QPalette palette = control->palette();
        palette.setColor(QPalette::Base, ChangedFieldBackground);
        control->setPalette(palette);
    } else {
        control->setPalette(QPalette());
    }
}

} // namespace

bool TForm1::holdsImage() const
{
    // Exit's save releases the image before the program ends, with the slot still counted as loaded.
    return FileLoaded != 0 && SaveData && SaveSize > 0;
}

void TForm1::resetEditHistory()
{
    editHistory->clear();
    if (holdsImage()) {
        openedBytes = copyOf(image());
        savedBytes = openedBytes;
        recordedBytes = openedBytes;
    } else {
        openedBytes.clear();
        savedBytes.clear();
        recordedBytes.clear();
    }
}

void TForm1::rememberSavedBytes()
{
    savedBytes = copyOf(image());
}

bool TForm1::differsFromSlot() const
{
    return holdsImage() && !sameBytes(image(), savedBytes);
}

void TForm1::commitAllPages()
{
    FlushGeneral();
    flushCurrentKnight();
    flushCurrentCity();
}

void TForm1::recordEdits(bool named)
{
    if (!holdsImage())
        return;
    for (const FieldStep& step :
         changedFields(bytesOf(recordedBytes), image(),
                       [this](RecordKind record) -> const FieldBindings& { return fieldBindings(record); })) {
        writeField(bytesOf(recordedBytes), *step.field, step.index, step.newValue);
        // Pushing runs the step's first redo, which leaves the image as the commit left it.
        editHistory->push(
            new FieldChangeCommand(step, named ? stepText(step) : QString(),
                                   [this](const FieldStep& change, int value) { applyStep(change, value); }));
    }
}

void TForm1::applyStep(const FieldStep& step, int value)
{
    writeField(image(), *step.field, step.index, value);
    writeField(bytesOf(recordedBytes), *step.field, step.index, value);
    // The record comes to the front, the changed field in focus.
    switch (step.field->record) {
    case RecordKind::General:
        PageControl1->setCurrentWidget(TabSheet1);
        ParseGeneral_Init();
        break;
    case RecordKind::Knight:
        PageControl1->setCurrentWidget(TabSheet2);
        KnightIndex = step.index;
        ComboBox3->selectFromCode(KnightIndex);
        ParseKnight();
        break;
    case RecordKind::City:
        PageControl1->setCurrentWidget(TabSheet3);
        CityIndex = step.index;
        ComboBox2->selectFromCode(CityIndex);
        ParseCity();
        break;
    }
    for (const FieldBinding& binding : fieldBindings(step.field->record)) {
        if (binding.field == step.field) {
            binding.control->setFocus(Qt::OtherFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(binding.control))
                edit->selectAll();
        }
    }
}

void TForm1::stepThroughHistory(bool back)
{
    if (!(back ? editHistory->canUndo() : editHistory->canRedo()))
        return;
    // The shown entries are committed first, as a move commits them: a refused one stops the step. An entry
    // committed just now is the newest step, which undo takes back and after which there is nothing to redo.
    commitAllPages();
    recordEdits();
    if (back)
        editHistory->undo();
    else
        editHistory->redo();
}

void TForm1::undoClick()
{
    stepThroughHistory(true);
}

void TForm1::redoClick()
{
    stepThroughHistory(false);
}

QString TForm1::recordTitle(RecordKind record, int index) const
{
    switch (record) {
    case RecordKind::General:
        return QStringLiteral("일반 정보");
    case RecordKind::Knight:
    case RecordKind::City:
        return QStringLiteral("%1 %2 %3")
            .arg(QString::fromUtf8(recordKindTitle(record)))
            .arg(index)
            .arg(QString::fromStdString(recordName(image(), record, index)));
    }
    return QString();
}

QString TForm1::fieldValueText(const RecordField& field, int value) const
{
    // A list position shows as the entry the drop-down shows for it.
    if (field.kind == ValueKind::ListPosition) {
        for (const FieldBinding& binding : fieldBindings(field.record)) {
            const auto* box = qobject_cast<const QComboBox*>(binding.control);
            if (binding.field == &field && box && value < box->count())
                return box->itemText(value);
        }
    }
    return QString::number(value);
}

QString TForm1::stepText(const FieldStep& step) const
{
    return QStringLiteral("%1 %2 %3→%4")
        .arg(recordTitle(step.field->record, step.index), QString::fromUtf8(step.field->label),
             fieldValueText(*step.field, step.oldValue), fieldValueText(*step.field, step.newValue));
}

void TForm1::markChangedFields()
{
    const std::pair<const FieldBindings*, int> shown[]
        = { { &generalFields, 0 }, { &knightFields, KnightIndex }, { &cityFields, CityIndex } };
    for (const auto& [bindings, index] : shown) {
        for (const FieldBinding& binding : *bindings) {
            const bool changed = holdsImage() && std::size_t(SaveSize) == openedBytes.size()
                && readField(image(), *binding.field, index) != readField(bytesOf(openedBytes), *binding.field, index);
            markControl(binding.control, changed);
        }
    }
}

void TForm1::afterWindowCommand()
{
    recordEdits();
    markChangedFields();
    setWindowModified(differsFromSlot());
    refreshTables();
}

bool TForm1::FileCloseQuery()
{
    if (FileLoaded == 0)
        return true;
    // The shown entries count as changes: committed first, as a move commits them, a refused one stops the close.
    commitAllPages();
    return settleUnsavedEdits(QStringLiteral("닫기 전에 바뀐 내용을 저장할까요?"));
}
