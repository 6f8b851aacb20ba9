#pragma once

#include "save/FieldEdits.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

class OpenSave;
class QUndoStack;

// The window's edit history over the open save, as Qt's undo stack behaves: each step carries its edits, old and new
// values, makes them as it is pushed and again in redo(), and takes them back in undo(), through the open save, whose
// notice every view follows; a step pushed after an undo drops the steps that redo would have made. A step of one
// field's change is kept in six bytes rather than as a QUndoCommand of its own (some 130 bytes, before its name), so
// that ten thousand steps cost little; its name is made when something shows it, and not kept.
class EditHistory : public QObject
{
    Q_OBJECT

public:
    // The name of a step of one edit ("기사 3 이름 레벨 10→12"); how a step's record is shown after an undo or redo.
    using NameEdit = std::function<QString(const FieldEdit& edit)>;
    using ShowEdit = std::function<void(const FieldEdit& edit)>;

    EditHistory(OpenSave& save, NameEdit name, ShowEdit show, QObject* parent = nullptr);
    ~EditHistory() override;

    // Makes each edit that changes its field, in order, as a step of its own.
    void record(const std::vector<FieldEdit>& edits);
    // Makes the edits that change their fields as one step named `name`.
    void recordAsOne(const std::vector<FieldEdit>& edits, const QString& name);

    bool canUndo() const { return done > 0; }
    bool canRedo() const { return done < made.size(); }
    // Takes back the newest step, or makes the next one again, and shows its record.
    void undo();
    void redo();
    // No steps: a slot opened, read again or closed.
    void clear();
    // The names of the steps undo and redo would take: empty when there is none.
    QString undoName();
    QString redoName();
    // Every step as Qt's undo stack lists them, each named, the ones made before its index.
    const QUndoStack& steps();

signals:
    // A step was made, taken back or made again, or the history emptied.
    void stepsChanged();

private:
    // One field's change (its position in Fields, the record's index, the values before and after), or, with the
    // field ManyEdits, a step of many edits: its place in `many` in the two values.
    struct Step
    {
        std::uint8_t field;
        std::uint8_t index;
        std::uint16_t oldValue;
        std::uint16_t newValue;
    };
    // The changes of many fields at once (a bulk change, a paste), under a name of their own.
    struct ManyStep
    {
        std::vector<FieldEdit> edits;
        QString name;
    };
    static constexpr std::uint8_t ManyEdits = 0xFF;
    const ManyStep& manyOf(const Step& step) const;

    // Drops the steps undone, as a new step does.
    void dropUndone();
    // Makes the step and adds it.
    void push(Step step);
    // Makes the step's edits, or takes them back.
    void apply(const Step& step, bool back);
    // The edit whose record is shown after the step was taken back (undone) or made again.
    FieldEdit shownAfter(const Step& step, bool undone) const;
    QString nameOf(std::size_t position);

    OpenSave& save;
    NameEdit nameEdit;
    ShowEdit show;
    std::vector<Step> made;
    std::vector<ManyStep> many;
    std::size_t done = 0; // the steps made: the index of the next one redo makes
    // The names last made, by step: the menu asks for the same two after every command.
    struct Named
    {
        std::size_t position = std::numeric_limits<std::size_t>::max();
        QString name;
    };
    Named named[2];
    QUndoStack* listed = nullptr;
};
