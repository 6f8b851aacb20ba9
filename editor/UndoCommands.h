#pragma once

#include "editor/FieldBinding.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <QUndoCommand>

#include <functional>
#include <vector>

// One field of one record as a commit changed it in the save image: one step of the window's edit history.
struct FieldStep
{
    const RecordField* field = nullptr;
    int index = 0; // the record's position in its table; 0 for the general block
    int oldValue = 0;
    int newValue = 0;
};

// Every field the window binds, of every record, whose value differs between two images of one save (of one size):
// record by record, each record's fields in the order its page commits them (`bindingsOf`).
std::vector<FieldStep> changedFields(SaveBytes before, SaveBytes after,
                                     const std::function<const FieldBindings&(RecordKind)>& bindingsOf);

// A change the window made already: the first redo, when the step is pushed, does nothing; undo and a later redo
// hand the value to `apply`, which stores it and shows its record.
class FieldChangeCommand : public QUndoCommand
{
public:
    using Apply = std::function<void(const FieldStep& step, int value)>;

    FieldChangeCommand(const FieldStep& step, const QString& text, Apply apply);

    void undo() override;
    void redo() override;

    const FieldStep& step() const { return change; }

private:
    FieldStep change;
    Apply apply;
    bool applied = true;
};
