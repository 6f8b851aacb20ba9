/*
 * Finds folders that hold save slots and lets the player pick one. saveFolderCandidates merges the
 * recent folders with those a search finds, and askAmongSaveFolders lists such folders with their
 * slot counts and returns the choice, a wish to browse, or a cancel. Both build on the same list
 * of slot names, which also tells the search what to look for.
 */
#include "editor/SaveFolderQuestion.h"

#include "editor/RecentFolders.h"
#include "platform/system/SaveFolderSearch.h"
#include "save/SlotNames.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace {

QStringList slotNames()
{
    QStringList names;
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot)
        names << QString::fromStdString(slotName(slot));
    return names;
}

int slotsIn(const QString& folder, const QStringList& names)
{
    int count = 0;
    for (const QString& name : names) {
        const QFileInfo file(QDir(folder).filePath(name));
        // isFile() follows links, so a link to a file must be ruled out separately. A folder that
        // is gone simply counts 0.
        count += file.isFile() && !file.isSymLink() ? 1 : 0;
    }
    return count;
}

} // namespace

QStringList saveFolderCandidates(const QSettings& settings, const QStringList& searchPlaces, QStringList* found)
{
    const QStringList names = slotNames();
    QStringList candidates;
    QSet<QString> seen;
    const auto add = [&](const QString& folder) {
        // The canonical path resolves links and dots, so two spellings of one folder count as one;
        // it is empty for a folder that does not exist, which is then left out.
        const QString canonical = QFileInfo(folder).canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            return;
        seen.insert(canonical);
        // The folder is listed as it was first spelt, not by its canonical path.
        candidates << QDir::cleanPath(folder);
    };
    // Recent folders go first, so one the search finds again keeps its earlier place.
    for (const QString& folder : recentFolders(settings)) {
        if (slotsIn(folder, names) > 0)
            add(folder);
    }
    SaveFolderSearch search;
    search.slotNames = names;
    const QStringList searched = findSaveFolders(searchPlaces, search).folders;
    for (const QString& folder : searched)
        add(folder);
    // The whole search result, before duplicates are dropped: with recent A and B and a search
    // giving B and C, the candidates are A, B, C and `found` is B, C.
    if (found)
        *found = searched;
    return candidates;
}

SaveFolderAnswer askAmongSaveFolders(const QStringList& folders)
{
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("SaveFolderQuestion"));
    dialog.setWindowTitle(QStringLiteral("쿼르발드 저장 폴더 선택"));
    auto* text = new QLabel(QStringLiteral("이 폴더에는 세이브 슬롯이 없습니다. 슬롯이 있는 폴더를 찾았습니다. 작업할 "
                                           "폴더를 고르세요."),
                            &dialog);
    text->setWordWrap(true);
    auto* list = new QListWidget(&dialog);
    list->setObjectName(QStringLiteral("FoundFolders"));
    const QStringList names = slotNames();
    for (const QString& folder : folders) {
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (슬롯 %2개)").arg(QDir::toNativeSeparators(folder)).arg(slotsIn(folder, names)), list);
        // The row's text carries native separators and a count, so the plain path is kept beside
        // it for the answer.
        item->setData(Qt::UserRole, folder);
    }
    list->setCurrentRow(0);
    auto* open = new QPushButton(QStringLiteral("이 폴더 열기(&O)"), &dialog);
    open->setObjectName(QStringLiteral("OpenFoundFolder"));
    open->setDefault(true);
    auto* browse = new QPushButton(QStringLiteral("다른 폴더 찾아보기(&B)…"), &dialog);
    browse->setObjectName(QStringLiteral("BrowseFolder"));
    auto* cancel = new QPushButton(QStringLiteral("취소"), &dialog);
    cancel->setObjectName(QStringLiteral("CancelFolder"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(open);
    buttons->addWidget(browse);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(text);
    layout->addWidget(list, 1);
    layout->addLayout(buttons);
    dialog.resize(560, 300);

    SaveFolderAnswer answer;
    QObject::connect(open, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(list, &QListWidget::itemActivated, &dialog, &QDialog::accept);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        // Set before reject(), because exec() then returns Rejected just as for Cancel; only the
        // kind tells the two apart.
        answer.kind = SaveFolderAnswer::Kind::Browse;
        dialog.reject();
    });
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // With no folders there is no current row, and accepting leaves the answer Cancelled.
    if (dialog.exec() == QDialog::Accepted && list->currentItem()) {
        answer.kind = SaveFolderAnswer::Kind::Chosen;
        answer.folder = list->currentItem()->data(Qt::UserRole).toString();
    }
    return answer;
}
