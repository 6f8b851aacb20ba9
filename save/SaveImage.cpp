/*
 * Loads a slot into memory and gives bounds-checked access to its bytes. loadSave refuses
 * unsuitable sizes before it allocates, then reads the whole file and returns the buffer with its
 * size and stamp. The byte, word and text operations share one range check, which throws before
 * the buffer is touched.
 */
#include "save/SaveImage.h"

#include "platform/toolkit/Translatable.h"
#include "save/FileServices.h"
#include "save/SaveFormat.h"

namespace {

// Subtracting the width, already known not to be negative, avoids the overflow that offset + width
// could cause. With 156978 bytes loaded, a word at 156976 passes and one at 156977 throws.
void checkRange(SaveView save, int offset, int width)
{
    if (save.data == nullptr || offset < 0 || width < 0 || offset > save.size - width)
        throw FieldRangeError("field at byte " + std::to_string(offset) + " lies outside the loaded save");
}

} // namespace

LoadError::LoadError(LoadProblem problem, const std::string& reason, std::int64_t size)
    : std::runtime_error(reason)
    , kind(problem)
    , bytes(size)
{
}

LoadedSave loadSave(FileServices& files, const std::string& path)
{
    std::unique_ptr<InputFile> file = files.openForReading(path);
    if (!file)
        throw LoadError(LoadProblem::Unopenable, files.openFailureReason(path));
    std::optional<FileStamp> stamp = file->stamp();
    const std::int64_t size = file->size();
    if (size < 0)
        throw LoadError(LoadProblem::SizeUnknown, say(QT_TRANSLATE_NOOP("qvd", "its size cannot be found")));
    // Tested before the minimum, or an empty file would be reported as TooShort.
    if (size == 0)
        throw LoadError(LoadProblem::Empty, say(QT_TRANSLATE_NOOP("qvd", "the file is empty")));
    if (size < MinimumSaveSize)
        throw LoadError(LoadProblem::TooShort,
                        say(QT_TRANSLATE_NOOP("qvd", "the file is %1 bytes long; a save holds at least %2"),
                            { std::to_string(size), std::to_string(MinimumSaveSize) }),
                        size);
    // A save is about 300 KB: a file of gigabytes under a slot's name is not read into memory.
    if (size > LargestSlotSize)
        throw LoadError(LoadProblem::TooLarge,
                        say(QT_TRANSLATE_NOOP("qvd", "the file is %1 bytes long, more than a save can be"),
                            { std::to_string(size) }),
                        size);

    LoadedSave loaded;
    // Left uninitialised: the read fills every byte, and a read that falls short is refused below.
    loaded.data = allocateAlignedBytes(static_cast<std::size_t>(size));
    if (!loaded.data)
        throw LoadError(LoadProblem::NoMemory, say(QT_TRANSLATE_NOOP("qvd", "there is not enough memory for it")));
    if (file->readAll(loaded.data.get(), size) != size)
        throw LoadError(LoadProblem::NotReadWhole, say(QT_TRANSLATE_NOOP("qvd", "it could not be read whole")));
    loaded.size = static_cast<std::int32_t>(size);
    loaded.stamp = stamp;
    return loaded;
}

int readByte(SaveView save, int offset)
{
    checkRange(save, offset, 1);
    return save.data[offset];
}

int readWord(SaveView save, int offset)
{
    checkRange(save, offset, 2);
    // The low byte comes first: 2C 01 reads as 1 * 256 + 44 = 300.
    return save.data[offset + 1] * 256 + save.data[offset];
}

std::string readText(SaveView save, int offset, int maxLength)
{
    // Width 0 checks the start alone, so an offset equal to the size is allowed and yields an
    // empty string; the loop itself stops at the buffer's end.
    checkRange(save, offset, 0);
    std::string text;
    for (int i = offset; i < save.size && i - offset < maxLength && save.data[i] != 0; ++i)
        text += static_cast<char>(save.data[i]);
    return text;
}

void writeByte(SaveBytes save, int offset, std::int32_t value)
{
    checkRange(save, offset, 1);
    save.data[offset] = static_cast<unsigned char>(value & 0xFF);
}

void writeWord(SaveBytes save, int offset, std::int32_t value)
{
    // Both bytes are checked before either is stored, so a word across the end leaves no
    // half-written value. Larger values wrap: 70000 is stored as 4464.
    checkRange(save, offset, 2);
    save.data[offset] = static_cast<unsigned char>(value & 0xFF);
    save.data[offset + 1] = static_cast<unsigned char>((value / 256) & 0xFF);
}

void writeIndex(SaveBytes save, int offset, int position)
{
    // Any negative position becomes 255, and one above 255 wraps in writeByte: 256 is stored as 0.
    writeByte(save, offset, position < 0 ? 255 : position);
}
