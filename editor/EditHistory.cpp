/*
 * Keeps the steps made on one open save in a single list, with done marking the border between
 * steps undo() can take back and steps redo() can make again. New edits enter through record() or
 * recordAsOne(), which skip those that change nothing, drop the undone tail and push the step. A
 * step of several edits is stored in many, and its entry in made holds only its place there. Both
 * lists grow and shrink in the same order, which keeps those places right.
 */
#include "editor/EditHistory.h"

#include "editor/OpenSave.h"

#include <QUndoStack>

#include <algorithm>
#include <iterator>
#include <utility>

// Field positions must stay below 255 because 0xFF marks a step of many edits. A count of 256
// still fits, as its last index is 255.
static_assert(std::size(Fields) < 255 && RecordTables[1].count <= 256 && RecordTables[2].count <= 256,
              "a step keeps a field's position and a record's index in a byte each");

namespace {

FieldEdit backwards(FieldEdit edit)
{
    std::swap(edit.oldValue, edit.newValue);
    return edit;
}

} // namespace

EditHistory::EditHistory(OpenSave& save, NameEdit name, ShowEdit show, QObject* parent)
    : QObject(parent)
    , save(save)
    , nameEdit(std::move(name))
    , show(std::move(show))
{
}

EditHistory::~EditHistory() = default;

// Joins the two halves of the place, low 16 bits first: place 70000 is kept as 4464 and 1, and
// 4464 + 1 × 65536 gives 70000 again.
const EditHistory::ManyStep& EditHistory::manyOf(const Step& step) const
{
    return many[step.oldValue | std::size_t(step.newValue) << 16];
}

FieldEdit EditHistory::shownAfter(const Step& step, bool undone) const
{
    if (step.field == ManyEdits) {
        // As if each edit were undone in turn, the last one undone (the first) shown; made again, the last one made.
        const std::vector<FieldEdit>& edits = manyOf(step).edits;
        // Neither call can meet an empty list, because recordAsOne() makes no step without
        // changes.
        return undone ? edits.front() : edits.back();
    }
    const RecordField& field = Fields[step.field];
    return FieldEdit { field.record, step.index, &field, step.oldValue, step.newValue };
}

void EditHistory::apply(const Step& step, bool back)
{
    if (step.field != ManyEdits) {
        const FieldEdit edit = shownAfter(step, false);
        save.apply({ back ? backwards(edit) : edit });
        return;
    }
    const std::vector<FieldEdit>& edits = manyOf(step).edits;
    if (!back) {
        save.apply(edits);
        return;
    }
    // Taken back last to first, so that if two edits touch the same field, the old value of the
    // earlier one is written last.
    std::vector<FieldEdit> undone;
    undone.reserve(edits.size());
    for (auto edit = edits.rbegin(); edit != edits.rend(); ++edit)
        undone.push_back(backwards(*edit));
    save.apply(undone);
}

// Entries in many follow the order of their steps, so the dropped ones are its last. With 5 steps,
// done at 3 and one many-edit step among the last two, many loses one entry. Cached names from
// done onwards are reset because new steps will reuse those positions.
void EditHistory::dropUndone()
{
    // As QUndoStack::push: the steps undone before a new one is made are gone, and with them their edits.
    const auto dropped = std::count_if(made.begin() + std::ptrdiff_t(done), made.end(),
                                       [](const Step& step) { return step.field == ManyEdits; });
    many.resize(many.size() - std::size_t(dropped));
    made.resize(done);
    for (Named& name : named) {
        if (name.position >= done)
            name = Named();
    }
}

void EditHistory::push(Step step)
{
    apply(step, false);
    made.push_back(step);
    ++done;
    emit stepsChanged();
}

// Each edit is compared with the save after the earlier ones were made. The undone steps are
// dropped only once a real change is found, so edits without effect leave redo intact.
void EditHistory::record(const std::vector<FieldEdit>& edits)
{
    for (const FieldEdit& edit : edits) {
        const FieldEdit change = save.document().changeOf(edit);
        if (change.newValue == change.oldValue)
            continue;
        dropUndone();
        push(Step { std::uint8_t(change.field - std::begin(Fields)), std::uint8_t(change.index),
                    std::uint16_t(change.oldValue), std::uint16_t(change.newValue) });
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
    if (changes.empty())
        return;
    // Has to come before the place is taken, as it may shorten many. The entry must then be added
    // before push(), which reads it to make the edits.
    dropUndone();
    const std::size_t number = many.size();
    many.push_back(ManyStep { std::move(changes), name });
    push(Step { ManyEdits, 0, std::uint16_t(number & 0xFFFF), std::uint16_t(number >> 16) });
}

// The count moves before the signal, so listeners asking canUndo() or undoName() see the new
// state; the record is shown last.
void EditHistory::undo()
{
    if (!canUndo())
        return;
    const Step step = made[done - 1];
    apply(step, true);
    --done;
    emit stepsChanged();
    show(shownAfter(step, true));
}

void EditHistory::redo()
{
    if (!canRedo())
        return;
    const Step step = made[done];
    apply(step, false);
    ++done;
    emit stepsChanged();
    show(shownAfter(step, false));
}

void EditHistory::clear()
{
    if (made.empty())
        return;
    made.clear();
    made.shrink_to_fit();
    many.clear();
    done = 0;
    for (Named& name : named)
        name = Named();
    emit stepsChanged();
}

// A step of many edits brings its own name; others are looked up in the two kept names and made on
// a miss. The name is built from the edit in its forward direction, so an undone step reads the
// same as a made one.
QString EditHistory::nameOf(std::size_t position)
{
    const Step& step = made[position];
    if (step.field == ManyEdits)
        return manyOf(step).name;
    for (const Named& name : named) {
        if (name.position == position)
            return name.name;
    }
    // The two names kept are the last two made: the one made before it goes.
    named[1] = std::move(named[0]);
    named[0] = Named { position, nameEdit(shownAfter(step, false)) };
    return named[0].name;
}

QString EditHistory::undoName()
{
    return canUndo() ? nameOf(done - 1) : QString();
}

QString EditHistory::redoName()
{
    return canRedo() ? nameOf(done) : QString();
}

// Rebuilt on each call, so the returned stack shows the history as it was at that call. With 5
// steps and 2 undone, its index is 3.
const QUndoStack& EditHistory::steps()
{
    // Commands that only carry a name: this history makes and takes back the edits itself.
    if (!listed)
        listed = new QUndoStack(this);
    listed->clear();
    for (std::size_t position = 0; position < made.size(); ++position) {
        auto* step = new QUndoCommand(nameOf(position));
        listed->push(step);
    }
    listed->setIndex(int(done));
    return *listed;
}
