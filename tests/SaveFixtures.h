#pragma once

#include "tools/SampleSave.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <vector>

// Test fixtures: sample saves from the project's own generator, written into a test's temporary folder.

inline QByteArray sampleSaveBytes(const SampleSaveOptions& options = {})
{
    const std::vector<unsigned char> bytes = makeSampleSave(options);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

inline bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Marks the file read-only as a player does, or writable again: the read-only attribute on Windows, no write
// permission on Linux.
inline bool makeReadOnly(const QString& path, bool readOnly)
{
    const QFileDevice::Permissions readable
        = QFileDevice::ReadOwner | QFileDevice::ReadUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    return QFile::setPermissions(path,
                                 readOnly ? readable : readable | QFileDevice::WriteOwner | QFileDevice::WriteUser);
}

// Every name in a folder, hidden ones included, sorted as QStringList::sort sorts.
inline QStringList folderEntries(const QString& folder)
{
    QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}
