#pragma once

#include "save/FileServices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

// The save file held whole in memory. The open save (SaveDocument.h) owns the buffer and its size; these are the plain
// operations over them. Every field operation is checked against the loaded size.

// Why a slot could not be loaded.
enum class LoadProblem {
    Unopenable, // missing, not a regular file, held by another program, or not ours to read: what() says which
    SizeUnknown,
    Empty,
    TooShort, // fewer bytes than the fields need
    TooLarge,
    NoMemory,
    NotReadWhole,
};

// The slot could not be loaded. what() is the reason, in the program's language (English unless it installs a
// translation: platform/toolkit/Translatable.h), with the system's own reason for an unopenable file; problem() and
// size() say it for a program that puts it in words of its own.
class LoadError : public std::runtime_error
{
public:
    LoadError(LoadProblem problem, const std::string& reason, std::int64_t size = 0);
    LoadProblem problem() const { return kind; }
    // The file's size in bytes, for TooShort and TooLarge.
    std::int64_t size() const { return bytes; }

private:
    LoadProblem kind;
    std::int64_t bytes;
};

// A field operation that would reach past the loaded bytes.
class FieldRangeError : public std::out_of_range
{
public:
    using std::out_of_range::out_of_range;
};

// The buffer of a loaded save: it begins on a 64-byte boundary, where the system copies a file into memory fastest.
using SaveBuffer = AlignedBytes;

struct LoadedSave
{
    SaveBuffer data;
    std::int32_t size = 0;
    // The stamp of the very file read, taken before its first byte was: a write by another program after that has
    // another stamp, even when it comes before the load returns.
    std::optional<FileStamp> stamp;
};

// Reads the slot whole into a new buffer; throws LoadError. The file is open only for the length of the call.
LoadedSave loadSave(FileServices& files, const std::string& path);

// The buffer goes back to the slot through backUpAndReplace (SlotBackups.h), which keeps the slot's bytes first.

// The bytes of a save, read only: what every reading of a field or a name is given, so that only the holder of the
// writable bytes (save/SaveDocument.h) can change them.
struct SaveView
{
    const unsigned char* data = nullptr;
    std::int32_t size = 0;
};

// The bytes of a save, to write fields into.
struct SaveBytes
{
    unsigned char* data = nullptr;
    std::int32_t size = 0;

    operator SaveView() const { return SaveView { data, size }; }
};

int readByte(SaveView save, int offset);
// Unsigned 16-bit little-endian.
int readWord(SaveView save, int offset);
// The raw bytes from `offset` to the first zero byte, at most `maxLength` of them and never past the buffer.
std::string readText(SaveView save, int offset, int maxLength);

// Stores the low 8 bits of the value.
void writeByte(SaveBytes save, int offset, std::int32_t value);
// Stores the low 8 bits of the value, then the low 8 bits of value / 256 (truncating toward zero): -1 gives FF 00.
void writeWord(SaveBytes save, int offset, std::int32_t value);
// Stores a list position; no selection (-1) gives 255.
void writeIndex(SaveBytes save, int offset, int position);
