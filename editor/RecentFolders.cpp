#include "editor/RecentFolders.h"

#include "editor/SlotCommands.h"
#include "editor/SlotsTableWindow.h"
#include "editor/Unit1.h"
#include "editor/WindowTitle.h"
#include "platform/toolkit/MessageBoxes.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QSettings>

const char* const RecentFoldersKey = "recentSaveFolders";

QStringList recentFolders(const QSettings& settings)
{
    return settings.value(QLatin1String(RecentFoldersKey)).toStringList().mid(0, RecentFoldersKept);
}

void rememberRecentFolder(QSettings& settings, const QString& folder)
{
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList folders = recentFolders(settings);
    // Opening one slot after another in the same folder writes nothing.
    if (folders.value(0) == absolute)
        return;
    folders.removeAll(absolute);
    folders.prepend(absolute);
    settings.setValue(QLatin1String(RecentFoldersKey), folders.mid(0, RecentFoldersKept));
}

// The window's side: working on another folder (the menu of recent folders is the menu bar's, MenuBar.cpp).

bool SlotCommands::switchToFolder(const QString& folder)
{
    if (QDir(folder) == QDir::current())
        return true;
    if (form.FileLoaded != 0) {
        form.commitAllPages();
        if (!settleUnsavedEdits(QStringLiteral("다른 폴더로 옮기기 전에 %1 파일의 바뀐 내용을 저장할까요?")
                                    .arg(form.ComboBox1->currentText())))
            return false;
        form.closeSlot();
    }
    if (!QDir::setCurrent(folder)) {
        showMessage(QStringLiteral("%1 폴더를 열 수 없습니다.").arg(QDir::toNativeSeparators(folder)));
        return false;
    }
    // The slot list is the new folder's, built as at start.
    form.ComboBox1->clear();
    form.FormActivate();
    form.showTitle();
    if (form.slotsTable)
        form.slotsTable->refresh();
    return true;
}
