#include "platform/system/SystemFileServices.h"

#include "platform/system/SystemFiles.h"
#include "platform/system/WriterLock.h"
#include "platform/toolkit/Translatable.h"

#include <QFile>
#include <QFileInfo>

bool SystemFileServices::isRegularFile(const std::string& path)
{
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && info.isFile();
}

std::string SystemFileServices::notARegularFile(const std::string& path)
{
    return notARegularFileReason(path);
}

std::string SystemFileServices::finalPath(const std::string& path)
{
    return finalPathOf(path);
}

std::unique_ptr<InputFile> SystemFileServices::openForReading(const std::string& path)
{
    return openFileForReading(path);
}

std::string SystemFileServices::openFailureReason(const std::string& path)
{
    const std::string reason = ::openFailureReason(path);
    // Held a moment ago, free now: the read was refused all the same.
    return reason.empty() ? say(QT_TRANSLATE_NOOP("qvd", "it could not be opened just now")) : reason;
}

FileStamp SystemFileServices::writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                                         const BeforeReplace& beforeReplace, const KeepReplaced& keepReplaced)
{
    const bool cleared = folderCleared;
    folderCleared = false;
    return writeFileSafely(path, data, count, beforeReplace, keepReplaced, cleared);
}

FileStamp SystemFileServices::writeInOwnFolder(const std::string& path, const unsigned char* data, std::int64_t count)
{
    // Through writeWhole, which a test's services may stand in for, told that the folder needs no clean-up.
    struct Cleared
    {
        bool& flag;
        explicit Cleared(bool& flag)
            : flag(flag)
        {
            flag = true;
        }
        ~Cleared() { flag = false; }
    } cleared(folderCleared);
    return writeWhole(path, data, count);
}

std::unique_ptr<PendingWrite> SystemFileServices::beginWriteInOwnFolder(const std::string& path,
                                                                        const unsigned char* data, std::int64_t count)
{
    return beginNewFileWrite(path, data, count);
}

std::optional<FileStamp> SystemFileServices::stamp(const std::string& path)
{
    return fileStampOf(path);
}

std::int64_t SystemFileServices::fileClockNanoseconds()
{
    return fileSystemClockNanoseconds();
}

std::optional<FileContent> SystemFileServices::readWhole(const std::string& path)
{
    return readFileWhole(path);
}

std::optional<WriteError> SystemFileServices::heldByAnotherProgram(const std::string& path)
{
    return fileHeldByAnotherProgram(path);
}

bool SystemFileServices::holdsExactly(const std::string& path, const unsigned char* data, std::int64_t count)
{
    return fileHoldsExactly(path, data, count);
}

void SystemFileServices::createFolder(const std::string& path)
{
    createFolders(path);
}

std::vector<std::string> SystemFileServices::listFolder(const std::string& path)
{
    // The system's own listing (a Save lists the backup folder, and Qt's takes twice as long), of regular files only:
    // what the editor keeps in its folders are files of its own, never a link planted there to something else (a
    // backup's name linked to the slot, or to a device).
    return listFolderFiles(path);
}

std::vector<FolderEntry> SystemFileServices::listFolderEntries(const std::string& path, const std::string& prefix,
                                                               bool* temporaryFiles)
{
    return ::listFolderEntries(path, prefix, temporaryFiles);
}

bool SystemFileServices::isOurTemporaryFile(const std::string& name)
{
    return isTemporaryFileName(name, std::string());
}

bool SystemFileServices::removeFile(const std::string& path)
{
    return QFile::remove(QString::fromStdString(path));
}

void SystemFileServices::removeStaleTemporaryFiles(const std::string& folder)
{
    ::removeStaleTemporaryFiles(folder, std::string());
}

std::unique_ptr<WriterLock> SystemFileServices::lockWriters(const std::string& path)
{
    return takeWriterLock(path);
}
