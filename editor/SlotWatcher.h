#pragma once

#include "save/FileServices.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QLabel;
class QTimer;
class QToolButton;

// Watches the open slot for writes of other programs: the game saving while the editor runs beside it. A write is
// told once the slot has been still for a moment, when its stamp is neither the one the window last read or wrote
// (`windowStamp`: the editor's own saves tell nothing) nor one told already. The game may replace the slot by a rename,
// which ends the system's watch of the file: its folder is watched too, and the file's watch taken up again.
class SlotWatcher : public QObject
{
    Q_OBJECT

public:
    SlotWatcher(FileServices& files, std::function<std::optional<FileStamp>()> windowStamp, QObject* parent);

    // Watches the slot at `path` from now on, as the window has just read it.
    void watch(const QString& path);
    // Watches no slot (its folder stays watched until a slot of another folder is: a notice of it then looks at
    // nothing).
    void stop();
    // Looks at the slot now rather than at the system's next notice.
    void check();

signals:
    // Whether the slot on disk is one another program wrote since the window last read or wrote it.
    void writtenByAnother(bool written);

private:
    void rearm();

    FileServices& files;
    std::function<std::optional<FileStamp>()> windowStamp;
    QFileSystemWatcher* watcher;
    QTimer* settle;
    QString path;
    std::optional<FileStamp> told;
    bool shown = false;
};

// The notice of a write of the game's in the status bar, beside the sign: its text and two buttons, small enough for
// the bar's height, so that none of the form's controls moves.
class GameWriteNotice : public QWidget
{
    Q_OBJECT

public:
    explicit GameWriteNotice(QWidget* parent);

    void setVisible(bool visible) override;

signals:
    void reloadChosen();

private:
    QLabel* text;
    QToolButton* reload;
    QToolButton* ignore;
};
