#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The folder question's first step, when the program starts from the menu in a folder that holds no slot: the save
// folders it knows of (the recent ones that still hold a slot, then those found where the game keeps its saves:
// SaveFolderSearch.h) in a list to pick one from, with 다른 폴더 찾아보기… for the folder dialog.

struct SaveFolderAnswer
{
    enum class Kind { Chosen, Browse, Cancelled };
    Kind kind = Kind::Cancelled;
    QString folder; // when chosen
};

// The recent folders of `settings` that hold a slot, then the folders found below `searchPlaces`, each once. The
// folders the search found, in its order, also go into `found` when given.
QStringList saveFolderCandidates(const QSettings& settings, const QStringList& searchPlaces,
                                 QStringList* found = nullptr);

// Asks among the folders; a window-less question, as the folder dialog is.
SaveFolderAnswer askAmongSaveFolders(const QStringList& folders);
