#include "platform/QtFileServices.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstring>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileStamp stampOf(const struct stat& info)
{
    FileStamp result;
    result.size = info.st_size;
    result.modifiedNanoseconds = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return result;
}

QString toQString(const std::string& path)
{
    return QString::fromStdString(path);
}

class QtInputFile : public InputFile
{
public:
    explicit QtInputFile(const QString& path)
        : file(path)
    {
    }

    bool open()
    {
        if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return false;
        struct stat info;
        if (::fstat(file.handle(), &info) != 0 || !S_ISREG(info.st_mode))
            return false;
        // No sharing: refuse a slot that another editor holds.
        return ::flock(file.handle(), LOCK_EX | LOCK_NB) == 0;
    }

    std::optional<FileStamp> stamp() override
    {
        struct stat info;
        if (::fstat(file.handle(), &info) != 0)
            return std::nullopt;
        return stampOf(info);
    }

    std::int64_t size() override { return file.size(); }

    std::int64_t readAll(unsigned char* into, std::int64_t count) override
    {
        if (!file.seek(0))
            return -1;
        std::int64_t total = 0;
        while (total < count) {
            const qint64 got = file.read(reinterpret_cast<char*>(into) + total, count - total);
            if (got < 0)
                return -1;
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

private:
    QFile file; // closing it releases the lock
};

} // namespace

bool QtFileServices::isRegularFile(const std::string& path)
{
    const QFileInfo info(toQString(path));
    return info.exists() && info.isFile();
}

std::unique_ptr<InputFile> QtFileServices::openForReading(const std::string& path)
{
    auto file = std::make_unique<QtInputFile>(toQString(path));
    if (!file->open())
        return nullptr;
    return file;
}

void QtFileServices::writeWhole(const std::string& path, const unsigned char* data, std::int64_t count)
{
    // QSaveFile writes a temporary file beside the slot and renames it over the slot only once every byte is
    // written, so a failure at any step leaves the slot as it was. A slot that is a symbolic link keeps the link.
    QSaveFile file(toQString(path));
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError(file.errorString().toStdString());
    // Qt answers a write that the disk cut short (full, or failing part way) with the short count and no error; the
    // rest is written again, so that the call that fails gives the system's reason.
    std::int64_t written = 0;
    while (written < count) {
        const qint64 step = file.write(reinterpret_cast<const char*>(data) + written, count - written);
        if (step <= 0)
            break;
        written += step;
    }
    if (written != count || !file.flush()) {
        const std::string reason = file.errorString().toStdString();
        file.cancelWriting();
        throw WriteError(reason);
    }
    if (::fsync(file.handle()) != 0) {
        const std::string reason = std::strerror(errno);
        file.cancelWriting();
        throw WriteError(reason);
    }
    if (!file.commit())
        throw WriteError(file.errorString().toStdString());
}

std::optional<FileStamp> QtFileServices::stamp(const std::string& path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return stampOf(info);
}
