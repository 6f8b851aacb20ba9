/*
 * Carries out the file services without state of its own: Qt tells what a path is, and free
 * functions do the rest.
 */
#include "platform/QtFileServices.h"

#include "platform/SystemFiles.h"

#include <QFileInfo>

bool QtFileServices::isRegularFile(const std::string& path)
{
    // QFileInfo follows symbolic links: a link to a file passes, one whose target is gone does
    // not.
    const QFileInfo info(QString::fromStdString(path));
    return info.exists() && info.isFile();
}

std::unique_ptr<InputFile> QtFileServices::openForReading(const std::string& path)
{
    return openFileForReading(path);
}

FileStamp QtFileServices::writeWhole(const std::string& path, const unsigned char* data, std::int64_t count)
{
    return writeFileSafely(path, data, count);
}

std::optional<FileStamp> QtFileServices::stamp(const std::string& path)
{
    return fileStampOf(path);
}
