#pragma once

#include "save/FieldEdits.h"

#include <QObject>
#include <QString>

#include <functional>
#include <vector>

class OpenSave;
class QUndoStack;

// The window's edit history over the open save: each step carries its edits, old and new values, and makes them in
// its redo() (the first, as it is pushed, included) and takes them back in its undo(), through the open save, whose
// notice every view follows. A step's name is made when something shows it.
class EditHistory : public QObject
{
    Q_OBJECT

public:
    // The name of a step of one edit ("기사 3 이름 레벨 10→12"); how a step's record is shown after an undo or redo.
    using NameEdit = std::function<QString(const FieldEdit& edit)>;
    using ShowEdit = std::function<void(const FieldEdit& edit)>;

    EditHistory(OpenSave& save, NameEdit name, ShowEdit show, QObject* parent = nullptr);

    // Makes each edit that changes its field, in order, as a step of its own.
    void record(const std::vector<FieldEdit>& edits);
    // Makes the edits that change their fields as one step named `name`.
    void recordAsOne(const std::vector<FieldEdit>& edits, const QString& name);

    bool canUndo() const;
    bool canRedo() const;
    // Takes back the newest step, or makes the next one again, and shows its record.
    void undo();
    void redo();
    // No steps: a slot opened, read again or closed.
    void clear();
    // The names of the steps undo and redo would take: empty when there is none.
    QString undoName();
    QString redoName();
    // Every step, each named.
    const QUndoStack& steps();

signals:
    // A step was made, taken back or made again, or the history emptied.
    void stepsChanged();

private:
    void name(int step);

    OpenSave& save;
    NameEdit nameOf;
    ShowEdit show;
    QUndoStack* stack;
};
