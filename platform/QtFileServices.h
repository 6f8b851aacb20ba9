#pragma once

#include "platform/FileServices.h"

// File services over QFile and QSaveFile. The exclusive open is an advisory flock(): other editors honour it,
// which is what keeps two of them from working on one slot at once.
class QtFileServices : public FileServices
{
public:
    bool isRegularFile(const std::string& path) override;
    std::unique_ptr<InputFile> openForReading(const std::string& path) override;
    void writeWhole(const std::string& path, const unsigned char* data, std::int64_t count) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
};
