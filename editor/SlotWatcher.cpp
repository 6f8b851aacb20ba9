#include "editor/SlotWatcher.h"

#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QToolButton>

namespace {

// The game writes a slot in several steps: what it wrote is looked at once the slot has been still this long.
constexpr int SettleMilliseconds = 150;
// The status bar's height, less its frame.
constexpr int NoticeHeight = 17;

} // namespace

SlotWatcher::SlotWatcher(FileServices& files, std::function<std::optional<FileStamp>()> windowStamp, QObject* parent)
    : QObject(parent)
    , files(files)
    , windowStamp(std::move(windowStamp))
    , watcher(new QFileSystemWatcher(this))
    , settle(new QTimer(this))
{
    settle->setSingleShot(true);
    settle->setInterval(SettleMilliseconds);
    connect(settle, &QTimer::timeout, this, &SlotWatcher::check);
    // The slot's folder is watched too, so a slot replaced by a rename (a new file, which the watch of the old one does
    // not follow) is noticed as well; the new file is watched once the slot has settled, when it is looked at.
    connect(watcher, &QFileSystemWatcher::fileChanged, settle, qOverload<>(&QTimer::start));
    connect(watcher, &QFileSystemWatcher::directoryChanged, settle, qOverload<>(&QTimer::start));
}

void SlotWatcher::watch(const QString& slotPath)
{
    stop();
    path = QFileInfo(slotPath).absoluteFilePath();
    // The folder stays watched from one slot of it to the next (Open after FileClose).
    const QString folder = QFileInfo(path).absolutePath();
    if (watcher->directories() != QStringList { folder }) {
        if (!watcher->directories().isEmpty())
            watcher->removePaths(watcher->directories());
        watcher->addPath(folder);
    }
    rearm();
}

void SlotWatcher::stop()
{
    settle->stop();
    if (!watcher->files().isEmpty())
        watcher->removePaths(watcher->files());
    path.clear();
    told.reset();
    if (shown) {
        shown = false;
        emit writtenByAnother(false);
    }
}

void SlotWatcher::rearm()
{
    // A slot replaced by a rename is a new file, which the system's watch of the old one does not follow.
    if (!path.isEmpty() && !watcher->files().contains(path) && QFileInfo::exists(path))
        watcher->addPath(path);
}

void SlotWatcher::check()
{
    if (path.isEmpty())
        return;
    rearm();
    const std::optional<FileStamp> now = files.stamp(path.toStdString());
    // Gone for the moment (between a game's removal of the old file and the new one's arrival): its folder's next
    // change looks again.
    if (!now)
        return;
    const bool written = now != windowStamp();
    if (!written) {
        told.reset();
    } else if (now == told) {
        return; // told already, or put aside by the player
    } else {
        told = now;
    }
    if (written || shown) {
        shown = written;
        emit writtenByAnother(written);
    }
}

GameWriteNotice::GameWriteNotice(QWidget* parent)
    : QWidget(parent)
    , text(new QLabel(this))
    , reload(new QToolButton(this))
    , ignore(new QToolButton(this))
{
    setObjectName(QStringLiteral("GameWriteNotice"));
    text->setObjectName(QStringLiteral("GameWriteText"));
    text->setTextFormat(Qt::PlainText);
    reload->setObjectName(QStringLiteral("GameWriteReload"));
    ignore->setObjectName(QStringLiteral("GameWriteIgnore"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(text);
    for (QToolButton* button : { reload, ignore }) {
        button->setAutoRaise(true);
        button->setFixedHeight(NoticeHeight);
        button->setFocusPolicy(Qt::TabFocus);
        layout->addWidget(button);
    }
    setFixedHeight(NoticeHeight);
    // Reloading hides the notice once the slot is read again; a reload the player cancels leaves it up.
    connect(reload, &QToolButton::clicked, this, &GameWriteNotice::reloadChosen);
    connect(ignore, &QToolButton::clicked, this, &QWidget::hide);
    hide();
}

void GameWriteNotice::setVisible(bool visible)
{
    // Its texts are set and laid out as it first shows, before it shows, so that they have their room at once: most
    // sessions never show it, and measuring its Hangul at every start costs the start a font of its own.
    if (visible && text->text().isEmpty()) {
        text->setText(QStringLiteral("게임이 이 슬롯을 새로 저장했습니다."));
        reload->setText(QStringLiteral("다시 불러오기"));
        ignore->setText(QStringLiteral("무시"));
        resize(sizeHint());
        layout()->setGeometry(rect());
    }
    QWidget::setVisible(visible);
}
