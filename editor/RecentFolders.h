#pragma once

#include <QString>
#include <QStringList>

class QSettings;

// The save folders the player worked in last, most recent first, kept in the program's settings: the folder of each
// slot opened. 파일 → 최근 폴더 lists them, and the folder question offers them.

constexpr int RecentFoldersKept = 8;

// The settings key of the list.
extern const char* const RecentFoldersKey;

QStringList recentFolders(const QSettings& settings);
// Puts the folder first in the list, which keeps the last eight.
void rememberRecentFolder(QSettings& settings, const QString& folder);
