// Arbitrary bytes of any length opened as a save slot, through the file-service interface the window uses. A file
// that holds every field is loaded whole; every field the pages show is read and checked against the raw bytes,
// every name is decoded from code page 949, and writing each field back unchanged gives the file back.

#include "FuzzChecks.h"

#include "platform/toolkit/CodePage949.h"
#include "save/FileServices.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"
#include "save/SlotBackups.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The fuzz input as the one file there is.
class InputBytes : public InputFile
{
public:
    InputBytes(const std::uint8_t* data, std::size_t size)
        : data(data)
        , length(size)
    {
    }
    std::optional<FileStamp> stamp() override { return FileStamp { static_cast<std::int64_t>(length), 0 }; }
    std::int64_t size() override { return static_cast<std::int64_t>(length); }
    std::int64_t readAll(unsigned char* into, std::int64_t count) override
    {
        const std::size_t n = std::min(length, static_cast<std::size_t>(count));
        std::memcpy(into, data, n);
        return static_cast<std::int64_t>(n);
    }

private:
    const std::uint8_t* data;
    std::size_t length;
};

class InputFiles : public FileServices
{
public:
    InputFiles(const std::uint8_t* data, std::size_t size)
        : data(data)
        , size(size)
    {
    }
    bool isRegularFile(const std::string&) override { return true; }
    std::unique_ptr<InputFile> openForReading(const std::string&) override
    {
        return std::make_unique<InputBytes>(data, size);
    }
    FileStamp writeWhole(const std::string&, const unsigned char* bytes, std::int64_t count, const BeforeReplace&,
                         const KeepReplaced&) override
    {
        written.assign(bytes, bytes + count);
        return FileStamp { count, 0 };
    }
    std::optional<FileStamp> stamp(const std::string&) override { return std::nullopt; }
    std::optional<FileContent> readWhole(const std::string&) override
    {
        FileContent content;
        content.bytes = allocateAlignedBytes(size);
        content.count = static_cast<std::int64_t>(size);
        if (size > 0)
            std::memcpy(content.bytes.get(), data, size);
        return content;
    }
    bool holdsExactly(const std::string&, const unsigned char*, std::int64_t) override { return false; }
    void createFolder(const std::string&) override { }
    std::vector<std::string> listFolder(const std::string&) override { return {}; }
    bool removeFile(const std::string&) override { return false; }
    void removeStaleTemporaryFiles(const std::string&) override { }

    std::vector<unsigned char> written;

private:
    const std::uint8_t* data;
    std::size_t size;
};

struct Checks
{
    SaveBytes save;
    const std::uint8_t* raw;

    int byteAt(int offset) const { return raw[offset]; }

    void byteField(int offset)
    {
        check(readByte(save, offset) == byteAt(offset), "a one-byte field reads as its byte");
        writeByte(save, offset, readByte(save, offset));
    }

    void wordField(int offset)
    {
        check(readWord(save, offset) == byteAt(offset) + 256 * byteAt(offset + 1), "a two-byte field is little-endian");
        writeWord(save, offset, readWord(save, offset));
    }

    void indexField(int offset, int entries)
    {
        // The window selects the stored position when it lies in the list and writes the selection back.
        const int position = readByte(save, offset) < entries ? readByte(save, offset) : -1;
        if (position >= 0)
            writeIndex(save, offset, position);
    }

    void field(const RecordField& field, int record)
    {
        const int offset = fileOffset(field, record);
        switch (field.kind) {
        case ValueKind::Byte:
            byteField(offset);
            break;
        case ValueKind::Word:
            wordField(offset);
            break;
        case ValueKind::ListPosition:
            indexField(offset, field.list->count);
            break;
        }
    }

    void textField(int offset, int maxLength)
    {
        const std::string bytes = readText(save, offset, maxLength);
        std::size_t expected = 0;
        while (offset + expected < static_cast<std::size_t>(save.size) && expected < std::size_t(maxLength)
               && raw[offset + expected] != 0)
            ++expected;
        check(bytes.size() == expected && std::memcmp(bytes.data(), raw + offset, expected) == 0,
              "a name is its bytes up to the first zero byte or its length");
        const std::string text = decodeCp949(bytes);
        check(isUtf8(text), "a decoded name is well-formed UTF-8");
        check(text.find('\0') == std::string::npos, "a decoded name has no zero character");
    }
};

// Writes a number from the input into a two-byte field and reads it back as the format says it is stored.
void checkWordWrite(SaveBytes save, int offset, std::int32_t value)
{
    writeWord(save, offset, value);
    const auto low = static_cast<unsigned char>(static_cast<std::uint32_t>(value) & 0xFF);
    const auto high = static_cast<unsigned char>(static_cast<std::uint64_t>(std::int64_t(value) / 256) & 0xFF);
    check(save.data[offset] == low && save.data[offset + 1] == high, "a two-byte write stores v and v / 256");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    InputFiles files(data, size);
    LoadedSave loaded;
    try {
        loaded = loadSave(files, "Olvek01.qvd");
    } catch (const LoadError& error) {
        check(size < std::size_t(MinimumSaveSize), "a file that holds every field loads");
        check(error.problem() == (size == 0 ? LoadProblem::Empty : LoadProblem::TooShort) && *error.what() != '\0',
              "a refused file is refused for being empty or too short, with the reason");
        return 0;
    }
    check(size >= std::size_t(MinimumSaveSize), "a file too short for the fields is refused");
    check(std::size_t(loaded.size) == size && std::memcmp(loaded.data.get(), data, size) == 0, "the file loads whole");

    Checks checks { SaveBytes { loaded.data.get(), loaded.size }, data };
    checks.textField(fileOffset(saveLabelField()), saveLabelField().length);
    checks.textField(fileOffset(recordNameField(RecordKind::General)), recordNameField(RecordKind::General).length);
    for (int knight = 0; knight < recordCount(RecordKind::Knight); ++knight)
        checks.textField(fileOffset(recordNameField(RecordKind::Knight), knight),
                         recordNameField(RecordKind::Knight).length);
    for (int city = 0; city < recordCount(RecordKind::City); ++city)
        checks.textField(fileOffset(recordNameField(RecordKind::City), city), recordNameField(RecordKind::City).length);
    // Every field the pages show, in every record.
    for (const RecordField& field : Fields) {
        for (int record = 0; record < recordTable(field.record).count; ++record)
            checks.field(field, record);
    }

    // Nothing the pages wrote back changed a byte: the slot comes back as it was.
    backUpAndReplace(files, "Olvek01.qvd", "backups", loaded.data.get(), loaded.size,
                     [](const BackupError&) { return false; });
    check(files.written.size() == size && std::memcmp(files.written.data(), data, size) == 0,
          "an unchanged image is written back byte for byte");

    // Numbers taken from the file itself, written into the last city's wights and read back.
    const SaveBytes save { loaded.data.get(), loaded.size };
    const int wights = fileOffset(cityField("wights"), recordCount(RecordKind::City) - 1);
    std::int32_t value = 0;
    std::memcpy(&value, data + size - sizeof value, sizeof value);
    checkWordWrite(save, wights, value);
    checkWordWrite(save, wights, static_cast<std::int32_t>(static_cast<std::uint32_t>(value) | 0x80000000u));

    // The image ends where the file ends: nothing reads or writes past it.
    bool refused = false;
    try {
        readWord(save, loaded.size - 1);
    } catch (const FieldRangeError&) {
        refused = true;
    }
    check(refused, "a two-byte field across the end of the image is refused");
    return 0;
}
