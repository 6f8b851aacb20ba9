#include "editor/EditHistory.h"

#include "editor/OpenSave.h"

#include <QUndoStack>

#include <cstdint>
#include <iterator>
#include <utility>

namespace {

// One field's change as a step keeps it, in six bytes: ten thousand steps of the history cost little.
struct StoredEdit
{
    std::uint8_t field; // its position in Fields
    std::uint8_t index;
    std::uint16_t oldValue;
    std::uint16_t newValue;
};
static_assert(std::size(Fields) <= 256 && RecordTables[1].count <= 256 && RecordTables[2].count <= 256,
              "a step keeps a field's position and a record's index in a byte each");

StoredEdit stored(const FieldEdit& edit)
{
    return StoredEdit { std::uint8_t(edit.field - std::begin(Fields)), std::uint8_t(edit.index),
                        std::uint16_t(edit.oldValue), std::uint16_t(edit.newValue) };
}

FieldEdit fieldEdit(StoredEdit edit)
{
    const RecordField& field = Fields[edit.field];
    return FieldEdit { field.record, edit.index, &field, edit.oldValue, edit.newValue };
}

// A step of the history: its edits made or taken back through the open save.
class Step : public QUndoCommand
{
public:
    explicit Step(OpenSave& save)
        : save(save)
    {
    }
    // The edit whose record is shown after the step was taken back (undone) or made again.
    virtual FieldEdit shownAfter(bool undone) const = 0;
    // Whether the step is one edit's, named by that edit.
    virtual bool namedByItsEdit() const = 0;

protected:
    OpenSave& save;
};

// The change of one field.
class FieldStep : public Step
{
public:
    FieldStep(OpenSave& save, const FieldEdit& edit)
        : Step(save)
        , edit(stored(edit))
    {
    }
    void redo() override { save.apply({ fieldEdit(edit) }); }
    void undo() override { save.apply({ backwards(fieldEdit(edit)) }); }
    FieldEdit shownAfter(bool) const override { return fieldEdit(edit); }
    bool namedByItsEdit() const override { return true; }

    static FieldEdit backwards(FieldEdit edit)
    {
        std::swap(edit.oldValue, edit.newValue);
        return edit;
    }

private:
    StoredEdit edit;
};

// The changes of many fields at once (a bulk change), under a name of their own.
class FieldsStep : public Step
{
public:
    FieldsStep(OpenSave& save, std::vector<FieldEdit> edits, const QString& name)
        : Step(save)
        , edits(std::move(edits))
    {
        setText(name);
    }
    void redo() override { save.apply(edits); }
    void undo() override
    {
        std::vector<FieldEdit> back;
        back.reserve(edits.size());
        for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
            back.push_back(FieldStep::backwards(*edit));
        save.apply(back);
    }
    // As if each edit were undone in turn, the last one undone (the first) shown; made again, the last one made.
    FieldEdit shownAfter(bool undone) const override { return undone ? edits.front() : edits.back(); }
    bool namedByItsEdit() const override { return false; }

private:
    std::vector<FieldEdit> edits;
};

} // namespace

EditHistory::EditHistory(OpenSave& save, NameEdit name, ShowEdit show, QObject* parent)
    : QObject(parent)
    , save(save)
    , nameOf(std::move(name))
    , show(std::move(show))
    , stack(new QUndoStack(this))
{
    connect(stack, &QUndoStack::indexChanged, this, &EditHistory::stepsChanged);
}

void EditHistory::record(const std::vector<FieldEdit>& edits)
{
    for (const FieldEdit& edit : edits) {
        const FieldEdit change = save.document().changeOf(edit);
        if (change.newValue != change.oldValue)
            stack->push(new FieldStep(save, change));
    }
}

void EditHistory::recordAsOne(const std::vector<FieldEdit>& edits, const QString& name)
{
    std::vector<FieldEdit> changes;
    for (const FieldEdit& edit : edits) {
        const FieldEdit change = save.document().changeOf(edit);
        if (change.newValue != change.oldValue)
            changes.push_back(change);
    }
    if (!changes.empty())
        stack->push(new FieldsStep(save, std::move(changes), name));
}

bool EditHistory::canUndo() const
{
    return stack->canUndo();
}

bool EditHistory::canRedo() const
{
    return stack->canRedo();
}

void EditHistory::undo()
{
    if (!stack->canUndo())
        return;
    const auto* step = static_cast<const Step*>(stack->command(stack->index() - 1));
    stack->undo();
    show(step->shownAfter(true));
}

void EditHistory::redo()
{
    if (!stack->canRedo())
        return;
    const auto* step = static_cast<const Step*>(stack->command(stack->index()));
    stack->redo();
    show(step->shownAfter(false));
}

void EditHistory::clear()
{
    stack->clear();
}

void EditHistory::name(int index)
{
    // The stack hands out its steps read-only; they are this history's own.
    auto* step = static_cast<Step*>(const_cast<QUndoCommand*>(stack->command(index)));
    if (step && step->text().isEmpty() && step->namedByItsEdit())
        step->setText(nameOf(step->shownAfter(false)));
}

QString EditHistory::undoName()
{
    if (!stack->canUndo())
        return QString();
    name(stack->index() - 1);
    return stack->undoText();
}

QString EditHistory::redoName()
{
    if (!stack->canRedo())
        return QString();
    name(stack->index());
    return stack->redoText();
}

const QUndoStack& EditHistory::steps()
{
    for (int index = 0; index < stack->count(); ++index)
        name(index);
    return *stack;
}
