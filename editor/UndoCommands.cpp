#include "editor/UndoCommands.h"

#include <utility>

int storedValue(SaveBytes save, const RecordField& field, int index)
{
    const int offset = fileOffset(field, index);
    return field.width == 2 ? readWord(save, offset) : readByte(save, offset);
}

void storeValue(SaveBytes save, const RecordField& field, int index, int value)
{
    const int offset = fileOffset(field, index);
    if (field.width == 2)
        writeWord(save, offset, value);
    else
        writeByte(save, offset, value);
}

std::vector<FieldStep> changedFields(SaveBytes before, SaveBytes after)
{
    std::vector<FieldStep> steps;
    if (before.size != after.size || !before.data || !after.data)
        return steps;
    for (const RecordKind kind : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        for (int index = 0; index < recordTable(kind).count; ++index) {
            for (const RecordField& field : fieldsOf(kind)) {
                const int oldValue = storedValue(before, field, index);
                const int newValue = storedValue(after, field, index);
                if (oldValue != newValue)
                    steps.push_back({ &field, index, oldValue, newValue });
            }
        }
    }
    return steps;
}

FieldChangeCommand::FieldChangeCommand(const FieldStep& step, const QString& text, Apply apply)
    : QUndoCommand(text)
    , change(step)
    , apply(std::move(apply))
{
}

void FieldChangeCommand::undo()
{
    apply(change, change.oldValue);
    applied = false;
}

void FieldChangeCommand::redo()
{
    if (!applied)
        apply(change, change.newValue);
    applied = true;
}
