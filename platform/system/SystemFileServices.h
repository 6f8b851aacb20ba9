#pragma once

#include "save/FileServices.h"

// The file services of the programs: the system's own file calls (SystemFiles.h) for reading, writing and making
// folders, Qt Core for the rest. The open with no sharing is held while the file is read: another editor's read of the
// same slot is refused meanwhile. It does not outlast the read, so it does not keep two editors from having loaded one
// slot; the slot's stamp is what notices the other's write.
class SystemFileServices : public FileServices
{
public:
    bool isRegularFile(const std::string& path) override;
    std::string notARegularFile(const std::string& path) override;
    std::string finalPath(const std::string& path) override;
    std::unique_ptr<InputFile> openForReading(const std::string& path) override;
    std::string openFailureReason(const std::string& path) override;
    FileStamp writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                         const BeforeReplace& beforeReplace = BeforeReplace(),
                         const KeepReplaced& keepReplaced = KeepReplaced()) override;
    FileStamp writeInOwnFolder(const std::string& path, const unsigned char* data, std::int64_t count) override;
    std::unique_ptr<PendingWrite> beginWriteInOwnFolder(const std::string& path, const unsigned char* data,
                                                        std::int64_t count) override;
    std::optional<FileStamp> stamp(const std::string& path) override;
    std::int64_t fileClockNanoseconds() override;
    std::optional<FileContent> readWhole(const std::string& path) override;
    std::optional<WriteError> heldByAnotherProgram(const std::string& path) override;
    bool holdsExactly(const std::string& path, const unsigned char* data, std::int64_t count) override;
    void createFolder(const std::string& path) override;
    std::vector<std::string> listFolder(const std::string& path) override;
    std::vector<FolderEntry> listFolderEntries(const std::string& path, const std::string& prefix,
                                               bool* temporaryFiles = nullptr) override;
    bool isOurTemporaryFile(const std::string& name) override;
    bool removeFile(const std::string& path) override;
    void removeStaleTemporaryFiles(const std::string& folder) override;
    std::unique_ptr<WriterLock> lockWriters(const std::string& path) override;

private:
    // Set by writeInOwnFolder for the one writeWhole it makes.
    bool folderCleared = false;
};
