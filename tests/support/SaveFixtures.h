#pragma once

#include "tools/SampleSave.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

// What another program (the game, a copy) does to a slot that the editor has read.
enum class OtherWrite {
    MovesItsTime, // writes it, and its modification time moves on
    RewritesKeepingTime, // writes it in place with bytes of the same size and sets the old time back (`cp -p`)
    ReplacesKeepingTime, // puts another file of the same size and time in its place
};

// Sets the file's modification time to a whole second, which every file system keeps exactly: a write that sets it
// back then leaves it as it was, as a copy that keeps times does, and as a file system that keeps times to the
// second (or two, as FAT) shows a rewrite within that second.
inline bool setWholeSecondTime(const QString& path)
{
    QFile file(path);
    const QDateTime second = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(second, QFileDevice::FileModificationTime);
}

// Writes `bytes` to the file as another program would (see OtherWrite); false when a step failed.
inline bool writeAsAnotherProgram(const QString& path, const QByteArray& bytes, OtherWrite how)
{
    const QDateTime time = QFileInfo(path).lastModified();
    const QString written = how == OtherWrite::ReplacesKeepingTime ? path + QStringLiteral(".other") : path;
    QFile file(written);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        return false;
    const QDateTime newTime = how == OtherWrite::MovesItsTime ? time.addSecs(60) : time;
    if (!file.setFileTime(newTime, QFileDevice::FileModificationTime))
        return false;
    file.close();
    if (how == OtherWrite::ReplacesKeepingTime)
        return QFile::remove(path) && QFile::rename(written, path);
    return true;
}
