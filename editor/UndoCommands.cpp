/*
 * Compares two save images field by field and wraps a difference as an undoable command. The
 * command holds the old and new value and passes one of them to its callback.
 */
#include "editor/UndoCommands.h"

#include <utility>

std::vector<FieldStep> changedFields(SaveBytes before, SaveBytes after,
                                     const std::function<const FieldBindings&(RecordKind)>& bindingsOf)
{
    std::vector<FieldStep> steps;
    // Images of unequal size, or without data, yield no steps rather than being read.
    if (before.size != after.size || !before.data || !after.data)
        return steps;
    for (const RecordKind kind : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        for (int index = 0; index < recordCount(kind); ++index) {
            for (const FieldBinding& binding : bindingsOf(kind)) {
                const int oldValue = readField(before, *binding.field, index);
                const int newValue = readField(after, *binding.field, index);
                if (oldValue != newValue)
                    steps.push_back({ binding.field, index, oldValue, newValue });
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
    // QUndoStack::push calls redo at once, while the image already holds the new value; only after
    // an undo is there something to store.
    if (!applied)
        apply(change, change.newValue);
    applied = true;
}
