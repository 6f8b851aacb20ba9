#pragma once

#include "platform/FileServices.h"

// File services over QFile and QSaveFile. The open with no sharing is an advisory flock(), held while the file is
// read: another editor's read of the same slot is refused meanwhile. It does not outlast the read, so it does not
// keep two editors from having loaded one slot; the slot's stamp is what notices the other's write.
class QtFileServices : public FileServices
{
public:
    bool isRegularFile(const std::string& path) override;
    std::unique_ptr<InputFile> openForReading(const std::string& path) override;
    void writeWhole(const std::string& path, const unsigned char* data, std::int64_t count) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
};
