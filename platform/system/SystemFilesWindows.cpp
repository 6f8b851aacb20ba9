#include "platform/system/SystemFiles.h"
#include "platform/system/WriterLock.h"
#include "platform/toolkit/Translatable.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <iterator>
#include <thread>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The file calls on Windows. "No sharing" is the system's own: a file opened with share mode 0 cannot be opened,
// renamed or removed by anyone else until it is closed.

namespace {

std::wstring widen(const std::string& utf8)
{
    if (utf8.empty())
        return std::wstring();
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length);
    return wide;
}

std::string narrow(const std::wstring& wide)
{
    if (wide.empty())
        return std::string();
    const int length
        = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), length, nullptr,
                          nullptr);
    return utf8;
}

// A path as the system's file calls take it at any length. Past MAX_PATH (less the room a folder's call needs) they
// take only a full path with the "\\?\" prefix, which in turn is taken as it stands: no "/", no "." or "..", so it is
// made from the full path that the system makes of the given one.
std::wstring systemPath(const std::wstring& path)
{
    constexpr std::size_t ShortestLongPath = MAX_PATH - 12;
    if (path.size() >= 4 && (path.compare(0, 4, L"\\\\?\\") == 0 || path.compare(0, 4, L"\\\\.\\") == 0))
        return path;
    const DWORD length = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    const DWORD written = ::GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    if (written == 0 || written >= length)
        return path;
    full.resize(written);
    if (full.size() < ShortestLongPath)
        return path;
    if (full.compare(0, 2, L"\\\\") == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::wstring systemPath(const std::string& utf8)
{
    return systemPath(widen(utf8));
}

// The system's wording of an error, without its closing line break.
std::string systemWordsOf(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text)
        return say(QT_TRANSLATE_NOOP("qvd", "Windows error %1"), { std::to_string(error) });
    std::wstring message(text, length);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return narrow(message);
}

// The errors the file calls meet most, in Windows' English words (a window in Korean says "디스크 공간이 부족합니다"
// whatever language Windows speaks).
const CommonReason CommonReasons[] = {
    { ERROR_FILE_NOT_FOUND, QT_TRANSLATE_NOOP("qvd", "The system cannot find the file specified.") },
    { ERROR_PATH_NOT_FOUND, QT_TRANSLATE_NOOP("qvd", "The system cannot find the path specified.") },
    { ERROR_ACCESS_DENIED, QT_TRANSLATE_NOOP("qvd", "Access is denied.") },
    { ERROR_NOT_ENOUGH_MEMORY, QT_TRANSLATE_NOOP("qvd", "Not enough memory resources are available.") },
    { ERROR_OUTOFMEMORY, QT_TRANSLATE_NOOP("qvd", "Not enough memory resources are available.") },
    { ERROR_WRITE_PROTECT, QT_TRANSLATE_NOOP("qvd", "The media is write protected.") },
    { ERROR_NOT_READY, QT_TRANSLATE_NOOP("qvd", "The device is not ready.") },
    { ERROR_CRC, QT_TRANSLATE_NOOP("qvd", "Data error (cyclic redundancy check).") },
    { ERROR_WRITE_FAULT, QT_TRANSLATE_NOOP("qvd", "The system cannot write to the specified device.") },
    { ERROR_READ_FAULT, QT_TRANSLATE_NOOP("qvd", "The system cannot read from the specified device.") },
    { ERROR_GEN_FAILURE, QT_TRANSLATE_NOOP("qvd", "A device attached to the system is not functioning.") },
    { ERROR_SHARING_VIOLATION,
      QT_TRANSLATE_NOOP("qvd", "The process cannot access the file because it is being used by another process.") },
    { ERROR_LOCK_VIOLATION,
      QT_TRANSLATE_NOOP(
          "qvd", "The process cannot access the file because another process has locked a portion of the file.") },
    { ERROR_HANDLE_DISK_FULL, QT_TRANSLATE_NOOP("qvd", "The disk is full.") },
    { ERROR_DISK_FULL, QT_TRANSLATE_NOOP("qvd", "There is not enough space on the disk.") },
    { ERROR_FILE_EXISTS, QT_TRANSLATE_NOOP("qvd", "The file exists.") },
    { ERROR_ALREADY_EXISTS, QT_TRANSLATE_NOOP("qvd", "Cannot create a file when that file already exists.") },
    { ERROR_INVALID_NAME,
      QT_TRANSLATE_NOOP("qvd", "The filename, directory name, or volume label syntax is incorrect.") },
    { ERROR_FILENAME_EXCED_RANGE, QT_TRANSLATE_NOOP("qvd", "The filename or extension is too long.") },
    { ERROR_DIRECTORY, QT_TRANSLATE_NOOP("qvd", "The directory name is invalid.") },
    { ERROR_BAD_NETPATH, QT_TRANSLATE_NOOP("qvd", "The network path was not found.") },
    { ERROR_NETNAME_DELETED, QT_TRANSLATE_NOOP("qvd", "The specified network name is no longer available.") },
};

// The reason of an error: the program's translation of a common one, else the system's own words.
std::string reasonOf(DWORD error)
{
    return reasonInWords(CommonReasons, std::size(CommonReasons), error, systemWordsOf(error));
}

// Another program's open of the file that keeps ours out for a moment: a virus scanner or an indexer reading a new
// file, OneDrive taking a copy of it, the game reading its slot.
bool isHold(DWORD error)
{
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}

// Such holds last some hundred milliseconds, so a step that meets one tries again, waiting a little longer each time,
// for about two seconds in all.
constexpr ULONGLONG HoldPatienceMilliseconds = 2000;
constexpr DWORD FirstWaitMilliseconds = 10;
constexpr DWORD LongestWaitMilliseconds = 250;

// Runs `attempt` (true when it succeeded) until it succeeds, fails for a reason other than a hold (or than
// `alsoHold`, a step's own word for one), or has met holds for about two seconds. Returns ERROR_SUCCESS when it
// succeeded, else the system's last error.
template<typename Attempt> DWORD retryWhileHeld(Attempt attempt, DWORD alsoHold = ERROR_SUCCESS)
{
    const ULONGLONG start = ::GetTickCount64();
    DWORD wait = FirstWaitMilliseconds;
    for (;;) {
        if (attempt())
            return ERROR_SUCCESS;
        const DWORD error = ::GetLastError();
        const ULONGLONG waited = ::GetTickCount64() - start;
        if (!(isHold(error) || (alsoHold != ERROR_SUCCESS && error == alsoHold)) || waited >= HoldPatienceMilliseconds)
            return error;
        ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(wait, HoldPatienceMilliseconds - waited)));
        wait = std::min(wait * 2, LongestWaitMilliseconds);
    }
}

// A hold, in words a player knows, with the system's own.
std::string heldReason(DWORD error)
{
    return say(QT_TRANSLATE_NOOP(
                   "qvd", "another program holds it, such as a virus scanner, an indexer, OneDrive or the game (%1)"),
               { reasonOf(error) });
}

WriteError writeErrorOf(DWORD error)
{
    if (isHold(error))
        return WriteError(heldReason(error), WriteFailure::HeldByAnotherProgram);
    return WriteError(reasonOf(error));
}

// Whether another program has the file open in a way that keeps it from being replaced or removed: without sharing
// its removal. Access denied says as much when a file is replaced by a rename, and when it is not permitted at all.
bool heldAgainstRemoval(const std::wstring& path)
{
    const HANDLE file = ::CreateFileW(path.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return false;
    }
    return isHold(::GetLastError());
}

// Nanoseconds since 1970 from the system's 100-nanosecond ticks since 1601.
std::int64_t nanosecondsOf(std::int64_t ticks)
{
    constexpr std::int64_t TicksFrom1601To1970 = 116444736000000000;
    return (ticks - TicksFrom1601To1970) * 100;
}

std::int64_t nanosecondsOf(const FILETIME& time)
{
    return nanosecondsOf(
        static_cast<std::int64_t>((static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime));
}

// The handle needs no more access than to read the file's attributes.
std::optional<FileStamp> stampOfHandle(HANDLE file)
{
    BY_HANDLE_FILE_INFORMATION info;
    FILE_BASIC_INFO times;
    if (!::GetFileInformationByHandle(file, &info)
        || !::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNanoseconds = nanosecondsOf(info.ftLastWriteTime);
    stamp.changedNanoseconds = nanosecondsOf(times.ChangeTime.QuadPart);
    stamp.device = info.dwVolumeSerialNumber;
    stamp.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return stamp;
}

class WindowsInputFile : public InputFile
{
public:
    explicit WindowsInputFile(HANDLE handle)
        : handle(handle)
    {
    }
    ~WindowsInputFile() override { ::CloseHandle(handle); }
    WindowsInputFile(const WindowsInputFile&) = delete;
    WindowsInputFile& operator=(const WindowsInputFile&) = delete;

    std::optional<FileStamp> stamp() override { return stampOfHandle(handle); }

    std::int64_t size() override
    {
        LARGE_INTEGER size;
        return ::GetFileSizeEx(handle, &size) ? static_cast<std::int64_t>(size.QuadPart) : -1;
    }

    std::int64_t readAll(unsigned char* into, std::int64_t count) override
    {
        LARGE_INTEGER start;
        start.QuadPart = 0;
        if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
            return -1;
        std::int64_t total = 0;
        while (total < count) {
            const auto chunk = static_cast<DWORD>(std::min<std::int64_t>(count - total, 1 << 30));
            DWORD got = 0;
            if (!::ReadFile(handle, into + total, chunk, &got, nullptr))
                return -1;
            if (got == 0)
                break;
            total += got;
        }
        return total;
    }

private:
    HANDLE handle;
};

std::size_t lastSeparator(const std::wstring& path)
{
    return path.find_last_of(L"\\/");
}

std::wstring folderOf(const std::wstring& path)
{
    const std::size_t separator = lastSeparator(path);
    return separator == std::wstring::npos ? L"." : path.substr(0, separator);
}

std::wstring nameOf(const std::wstring& path)
{
    const std::size_t separator = lastSeparator(path);
    return separator == std::wstring::npos ? path : path.substr(separator + 1);
}

// The file that receives the bytes: the file itself, or the final target of a symbolic link, so that the link stays.
std::wstring targetOf(const std::wstring& path)
{
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw WriteError(reasonOf(::GetLastError()));
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    if (length >= target.size()) {
        target.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (length == 0 || length >= target.size())
        throw WriteError(reasonOf(error));
    target.resize(length);
    return target;
}

// The write's temporary file, open with no sharing for as long as it exists; removed again unless it was renamed
// over the file.
class TemporaryFile
{
public:
    TemporaryFile(const std::wstring& folder, const std::string& name)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = systemPath(folder + L"\\" + widen(newTemporaryFileName(name)));
            // Its attributes readable too, for its stamp.
            const DWORD error = retryWhileHeld([this] {
                handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                       FILE_ATTRIBUTE_NORMAL, nullptr);
                return handle != INVALID_HANDLE_VALUE;
            });
            if (error == ERROR_SUCCESS)
                return;
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                throw writeErrorOf(error);
        }
        throw WriteError(reasonOf(ERROR_FILE_EXISTS));
    }

    ~TemporaryFile()
    {
        close();
        // A scanner may be reading the file that is given up; once it lets go, it is removed. One that holds it for
        // longer leaves it to the next save's clean-up.
        if (!renamed)
            retryWhileHeld([this] { return ::DeleteFileW(path.c_str()) != FALSE; });
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void close()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    bool renamed = false;
};

void writeAll(HANDLE file, const unsigned char* data, std::int64_t count)
{
    std::int64_t written = 0;
    while (written < count) {
        const auto chunk = static_cast<DWORD>(std::min<std::int64_t>(count - written, 1 << 30));
        DWORD step = 0;
        const DWORD error
            = retryWhileHeld([&] { return ::WriteFile(file, data + written, chunk, &step, nullptr) != FALSE; });
        if (error != ERROR_SUCCESS)
            throw writeErrorOf(error);
        if (step == 0)
            throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "The disk accepted no more bytes")));
        written += step;
    }
}

// Opens the file for reading with the given sharing, waiting out another program's hold on it.
HANDLE openToRead(const std::wstring& path, DWORD sharing)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    retryWhileHeld([&] {
        file = ::CreateFileW(path.c_str(), GENERIC_READ, sharing, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    return file;
}

// The slot's attributes that a save keeps (Windows' own ReplaceFileW keeps them too), and its creation time, given to
// the temporary file before it takes the slot's place. Where the system refuses, the file keeps what it was created
// with. A read-only slot is refused before; the archive attribute is set, as on any file that was written.
void takeOverAttributes(HANDLE temporary, const WIN32_FILE_ATTRIBUTE_DATA& slot)
{
    constexpr DWORD Kept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    FILE_BASIC_INFO info {};
    info.CreationTime.LowPart = slot.ftCreationTime.dwLowDateTime;
    info.CreationTime.HighPart = static_cast<LONG>(slot.ftCreationTime.dwHighDateTime);
    info.FileAttributes = (slot.dwFileAttributes & Kept) | FILE_ATTRIBUTE_ARCHIVE;
    if (!::SetFileInformationByHandle(temporary, FileBasicInfo, &info, sizeof info)) { }
}

std::atomic<bool> exchangeAllowed { true };

// Flushes the folder's entries to the disk, after a step that has no write-through of its own. File systems that keep
// nothing of a folder to flush (FAT) refuse as for any function they lack: there is nothing to do then.
void flushFolder(const std::wstring& folder, const FileStamp& written)
{
    const HANDLE handle
        = ::CreateFileW(folder.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        throw FolderFlushError(reasonOf(::GetLastError()), written);
    const DWORD error = ::FlushFileBuffers(handle) ? ERROR_SUCCESS : ::GetLastError();
    ::CloseHandle(handle);
    if (error != ERROR_SUCCESS && error != ERROR_INVALID_FUNCTION && error != ERROR_NOT_SUPPORTED)
        throw FolderFlushError(reasonOf(error), written);
}

// What came of putting the temporary file in the target's place through ReplaceFileW.
enum class Exchange {
    Done, // the temporary file is in the target's place, and the file replaced is under `replacedPath`
    Refused, // the file system cannot: both files are as they were, for a rename to do the same
};

// Puts the temporary file in the place of `target` through ReplaceFileW, which keeps the file replaced under a
// temporary name of ours beside it (`replacedPath`) instead of removing it: the very file that was there, with
// whatever another program wrote into it up to that moment. Throws WriteError, leaving the target as it was, when it
// is held or refused.
Exchange exchangeFiles(const std::wstring& temporary, const std::wstring& target, const std::wstring& replacedPath)
{
    DWORD error = retryWhileHeld(
        [&] {
            return ::ReplaceFileW(target.c_str(), temporary.c_str(), replacedPath.c_str(),
                                  REPLACEFILE_IGNORE_MERGE_ERRORS | REPLACEFILE_IGNORE_ACL_ERRORS, nullptr, nullptr)
                != FALSE;
        },
        ERROR_ACCESS_DENIED);
    switch (error) {
    case ERROR_SUCCESS:
        return Exchange::Done;
    case ERROR_UNABLE_TO_MOVE_REPLACEMENT_2:
        // The file replaced has gone to `replacedPath` and the temporary file kept its name: the target's name is
        // free, and the temporary file takes it.
        if (retryWhileHeld(
                [&] { return ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; })
            == ERROR_SUCCESS)
            return Exchange::Done;
        // Nor that: the file replaced goes back to its name.
        error = ::GetLastError();
        retryWhileHeld(
            [&] { return ::MoveFileExW(replacedPath.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != FALSE; });
        throw writeErrorOf(error);
    case ERROR_ACCESS_DENIED:
        if (heldAgainstRemoval(target) || heldAgainstRemoval(temporary))
            throw writeErrorOf(ERROR_SHARING_VIOLATION);
        throw writeErrorOf(error);
    default:
        // Both files kept their names: a file system without what ReplaceFileW takes (a network share, FAT) or a
        // failure of its own, which the rename meets again if it is not about the file system.
        if (isHold(error))
            throw writeErrorOf(error);
        return Exchange::Refused;
    }
}

// Whether the file just opened holds exactly these bytes, read in pieces into a buffer on the stack: a save's size of
// fresh memory costs more to fault in than the reading itself, and a difference ends the reading where it is.
bool handleHoldsExactly(HANDLE handle, const unsigned char* data, std::int64_t count)
{
    unsigned char piece[64 * 1024];
    std::int64_t compared = 0;
    while (compared < count) {
        const auto length = static_cast<DWORD>(std::min<std::int64_t>(count - compared, sizeof piece));
        DWORD got = 0;
        if (!::ReadFile(handle, piece, length, &got, nullptr) || got == 0
            || std::memcmp(piece, data + compared, got) != 0)
            return false;
        compared += got;
    }
    // Nothing past them either: a file that grew meanwhile holds more.
    DWORD more = 0;
    return ::ReadFile(handle, piece, 1, &more, nullptr) && more == 0;
}

// The file that ReplaceFileW kept under `replacedPath`: once no other program has it open to write (an open that does
// not share writing is granted only then), what was written into it since `keepReplaced.kept` goes to `keepReplaced`,
// and it is removed as the last handle closes. A program that keeps it open for longer than
// ReplacedFileWaitMilliseconds (the game still writing) has what it wrote by then kept, and the file goes once it lets
// go, or at the next save's clean-up.
void handBackReplaced(const std::wstring& replacedPath, const KeepReplaced& keepReplaced)
{
    HANDLE alone = INVALID_HANDLE_VALUE;
    const ULONGLONG start = ::GetTickCount64();
    DWORD wait = FirstWaitMilliseconds;
    for (;;) {
        // Sharing its reading (and its removal, which every holder shares, or ReplaceFileW would have failed), not its
        // writing: refused while another program has it open to write.
        alone = ::CreateFileW(replacedPath.c_str(), GENERIC_READ | DELETE | FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                              FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        const ULONGLONG waited = ::GetTickCount64() - start;
        if (alone != INVALID_HANDLE_VALUE || !isHold(::GetLastError()) || waited >= ReplacedFileWaitMilliseconds)
            break;
        ::Sleep(static_cast<DWORD>(std::min<ULONGLONG>(wait, ReplacedFileWaitMilliseconds - waited)));
        wait = std::min(wait * 2, LongestWaitMilliseconds);
    }
    if (alone != INVALID_HANDLE_VALUE) {
        const std::optional<FileStamp> now = stampOfHandle(alone);
        if (keepReplaced
            && !(now && keepReplaced.kept
                 && replacedFileUnwritten(*now, *keepReplaced.kept, keepReplaced.keptAtNanoseconds))) {
            WindowsInputFile file(alone);
            const std::int64_t size = file.size();
            // Most often it holds what the caller has of it already: compared in place, it is read whole only when
            // not.
            if (keepReplaced.keptBytes && size == keepReplaced.keptCount
                && handleHoldsExactly(alone, keepReplaced.keptBytes, keepReplaced.keptCount))
                return; // closing the handle removes the file
            if (size >= 0 && size <= LargestSlotSize) {
                std::vector<unsigned char> bytes(static_cast<std::size_t>(std::max<std::int64_t>(size, 1)));
                const std::int64_t got = file.readAll(bytes.data(), size);
                if (got >= 0)
                    keepReplaced.keep(bytes.data(), got);
            }
            return; // closing the handle removes the file
        }
        ::CloseHandle(alone);
        return;
    }
    // Still held: what it holds now is kept, and the file removed once the holder lets go, if it shares that.
    if (keepReplaced) {
        if (const std::optional<FileContent> replaced = readFileWhole(narrow(replacedPath)))
            keepReplaced.keep(replaced->data(), replaced->size());
    }
    ::DeleteFileW(replacedPath.c_str());
}

} // namespace

std::unique_ptr<InputFile> openFileForReading(const std::string& path)
{
    const HANDLE file = openToRead(systemPath(path), 0);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    auto input = std::make_unique<WindowsInputFile>(file);
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return nullptr;
    return input;
}

std::string openFailureReason(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    // A folder cannot be opened as a file at all; the system would only say that access is denied.
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return say(QT_TRANSLATE_NOOP("qvd", "it is a folder"));
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        return isHold(error) ? heldReason(error) : reasonOf(error);
    }
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return regular ? std::string() : say(QT_TRANSLATE_NOOP("qvd", "it is not a regular file"));
}

std::optional<WriteError> fileHeldByAnotherProgram(const std::string& path)
{
    const HANDLE file
        = ::CreateFileW(systemPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        ::CloseHandle(file);
        return std::nullopt;
    }
    const DWORD error = ::GetLastError();
    if (!isHold(error))
        return std::nullopt;
    return writeErrorOf(error);
}

// Whether the file replaced, as it is now, shows no write since `kept`, taken at `keptAt`: the same file, size and
// last write time (a rename changes its change time, a write its last write time, except within the tick of the
// system's clock in which the file was last written: a file written that shortly before `kept` was taken is read all
// the same).
bool replacedFileUnwritten(const FileStamp& now, const FileStamp& kept, std::int64_t keptAt)
{
    constexpr std::int64_t LongestTick = 50000000;
    return now.device == kept.device && now.inode == kept.inode && now.size == kept.size
        && now.modifiedNanoseconds == kept.modifiedNanoseconds
        && keptAt - std::max(kept.modifiedNanoseconds, kept.changedNanoseconds) > LongestTick;
}

std::unique_ptr<PendingWrite> beginNewFileWrite(const std::string& path, const unsigned char* data, std::int64_t count)
{
    // Written whole at once, as every write of a file is here.
    return std::make_unique<FinishedWrite>(writeFileSafely(path, data, count, BeforeReplace(), KeepReplaced(), true));
}

std::int64_t fileSystemClockNanoseconds()
{
    // The system's clock, in which the file system stamps files; the replaced file's check allows for its tick.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::optional<FileStamp> fileStampOf(const std::string& path)
{
    // Asking only to read its attributes opens even a file that another program holds with no sharing.
    const HANDLE file = ::CreateFileW(systemPath(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileStamp> stamp = stampOfHandle(file);
    ::CloseHandle(file);
    return stamp;
}

namespace {

// Opens a regular file for reading, sharing its reading and writing, without following a link (a reparse point);
// INVALID_HANDLE_VALUE when it is none, or longer than a save can be.
HANDLE openRegularFile(const std::string& path)
{
    HANDLE file = INVALID_HANDLE_VALUE;
    const std::wstring wide = systemPath(path);
    retryWhileHeld([&] {
        file = ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        return file != INVALID_HANDLE_VALUE;
    });
    if (file == INVALID_HANDLE_VALUE)
        return file;
    BY_HANDLE_FILE_INFORMATION info;
    LARGE_INTEGER size;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info)
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
        || !::GetFileSizeEx(file, &size) || size.QuadPart > LargestSlotSize) {
        ::CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

} // namespace

std::string notARegularFileReason(const std::string& path)
{
    const DWORD attributes = ::GetFileAttributesW(systemPath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return std::string();
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return say(QT_TRANSLATE_NOOP("qvd", "it is a symbolic link"));
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        return say(QT_TRANSLATE_NOOP("qvd", "it is a folder"));
    return std::string();
}

std::string finalPathOf(const std::string& path)
{
    try {
        const std::wstring wide = systemPath(path);
        const std::wstring target = targetOf(wide);
        return target == wide ? path : narrow(target);
    } catch (const WriteError&) {
        return path;
    }
}

std::optional<FileContent> readFileWhole(const std::string& path)
{
    const HANDLE handle = openRegularFile(path);
    if (handle == INVALID_HANDLE_VALUE)
        return std::nullopt;
    WindowsInputFile file(handle);
    const std::int64_t size = file.size();
    if (size < 0)
        return std::nullopt;
    FileContent content;
    content.bytes = allocateAlignedBytes(static_cast<std::size_t>(size));
    content.count = size;
    // One byte more than the size said: a file that grew meanwhile is not taken as read whole.
    unsigned char more;
    DWORD extra = 0;
    if (!content.bytes || file.readAll(content.bytes.get(), size) != size
        || !::ReadFile(handle, &more, 1, &extra, nullptr) || extra != 0)
        return std::nullopt;
    return content;
}

bool fileHoldsExactly(const std::string& path, const unsigned char* data, std::int64_t count)
{
    const HANDLE handle = openRegularFile(path);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    WindowsInputFile file(handle);
    return file.size() == count && handleHoldsExactly(handle, data, count);
}

FileStamp writeFileSafely(const std::string& path, const unsigned char* data, std::int64_t count,
                          const BeforeReplace& beforeReplace, const KeepReplaced& keepReplaced, bool folderCleared)
{
    const std::wstring target = systemPath(targetOf(systemPath(path)));
    const std::wstring folder = folderOf(target);
    const std::string name = narrow(nameOf(target));
    WIN32_FILE_ATTRIBUTE_DATA existing;
    const bool exists = ::GetFileAttributesExW(target.c_str(), GetFileExInfoStandard, &existing) != FALSE;
    if (exists && (existing.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw WriteError(reasonOf(ERROR_DIRECTORY));
    if (exists && (existing.dwFileAttributes & FILE_ATTRIBUTE_READONLY))
        throw WriteError(
            say(QT_TRANSLATE_NOOP("qvd", "the file is read-only (clear \"Read-only\" in its Properties to save it)")),
            WriteFailure::ReadOnly);

    if (!folderCleared)
        removeStaleTemporaryFiles(narrow(folder), name);
    TemporaryFile temporary(folder, name);
    writeAll(temporary.handle, data, count);
    if (exists)
        takeOverAttributes(temporary.handle, existing);
    DWORD error = retryWhileHeld([&] { return ::FlushFileBuffers(temporary.handle) != FALSE; });
    if (error != ERROR_SUCCESS)
        throw writeErrorOf(error);
    const std::optional<FileStamp> written = stampOfHandle(temporary.handle);
    if (!written)
        throw WriteError(reasonOf(::GetLastError()));
    if (beforeReplace)
        beforeReplace();
    // The handle is closed for the rename; until then no one else could open, rename or remove the file. The
    // write-through rename returns once the new name is on the disk: it is the folder's flush as well. A slot that
    // another program has open without sharing its removal makes the rename fail with access denied, so that is
    // waited out as a hold too; it is one when the slot or the temporary file cannot be opened for removal now.
    temporary.close();
    if (exists && exchangeAllowed) {
        const std::wstring replacedPath = systemPath(folder + L"\\" + widen(newTemporaryFileName(name)));
        if (exchangeFiles(temporary.path, target, replacedPath) == Exchange::Done) {
            temporary.renamed = true;
            handBackReplaced(replacedPath, keepReplaced);
            const FileStamp inPlace = fileStampOf(narrow(target)).value_or(*written);
            flushFolder(folder, inPlace);
            return inPlace;
        }
    }
    error = retryWhileHeld(
        [&] {
            return ::MoveFileExW(temporary.path.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                != FALSE;
        },
        ERROR_ACCESS_DENIED);
    if (error == ERROR_ACCESS_DENIED && (heldAgainstRemoval(target) || heldAgainstRemoval(temporary.path)))
        error = ERROR_SHARING_VIOLATION;
    if (error != ERROR_SUCCESS)
        throw writeErrorOf(error);
    temporary.renamed = true;
    // The stamp of the file as it now stands in the slot's place, which the rename may have changed; the one taken
    // before it should the file not open just now.
    return fileStampOf(narrow(target)).value_or(*written);
}

void allowExchangeOnReplace(bool allowed)
{
    exchangeAllowed = allowed;
}

void createFolders(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if (!(attributes & FILE_ATTRIBUTE_DIRECTORY))
            throw WriteError(reasonOf(ERROR_DIRECTORY));
        return;
    }
    const std::wstring parent = folderOf(wide);
    // A drive's root ("C:") or a share's is never made here.
    if (parent != wide && parent != L"." && !parent.empty() && parent.back() != L':')
        createFolders(narrow(parent));
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        throw WriteError(reasonOf(::GetLastError()));
}

void removeStaleTemporaryFiles(const std::string& folder, const std::string& name)
{
    const std::wstring wideFolder = widen(folder);
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(systemPath(wideFolder + L"\\*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    std::vector<std::wstring> stale;
    do {
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            && isTemporaryFileName(narrow(found.cFileName), name))
            stale.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // A live write holds its file with no sharing, so that removing it is refused.
    for (const std::wstring& entry : stale)
        ::DeleteFileW(systemPath(wideFolder + L"\\" + entry).c_str());
}

std::vector<std::string> listFolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(systemPath(widen(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // Neither folders nor links (reparse points), whatever they lead to.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            names.push_back(narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}

std::vector<FolderEntry> listFolderEntries(const std::string& folder, const std::string& prefix, bool* temporaryFiles)
{
    std::vector<FolderEntry> entries;
    WIN32_FIND_DATAW found;
    const std::wstring wideFolder = widen(folder);
    const HANDLE search = ::FindFirstFileW(systemPath(wideFolder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return entries;
    do {
        const std::string name = narrow(found.cFileName);
        if (temporaryFiles && isTemporaryFileName(name, std::string()))
            *temporaryFiles = true;
        // The system's names ignore case: "OLVEK03.QVD.…" is a backup of Olvek03.qvd too.
        const bool beginsWithPrefix = name.size() >= prefix.size()
            && ::CompareStringOrdinal(widen(name.substr(0, prefix.size())).c_str(), -1, widen(prefix).c_str(), -1, TRUE)
                == CSTR_EQUAL;
        if (!beginsWithPrefix || (found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)))
            continue;
        FolderEntry entry {
            name,
            static_cast<std::int64_t>((static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow), 1
        };
        // Its names, which the listing does not tell.
        const HANDLE file = ::CreateFileW(systemPath(wideFolder + L"\\" + found.cFileName).c_str(),
                                          FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                          nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info;
            if (::GetFileInformationByHandle(file, &info))
                entry.links = info.nNumberOfLinks;
            ::CloseHandle(file);
        }
        entries.push_back(std::move(entry));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return entries;
}

// --- The writers' lock ---------------------------------------------------------------------------------------------

namespace {

class WindowsWriterLock : public WriterLock
{
public:
    explicit WindowsWriterLock(HANDLE handle)
        : handle(handle)
    {
    }
    ~WindowsWriterLock() override { CloseHandle(handle); }

private:
    HANDLE handle;
};

} // namespace

std::unique_ptr<WriterLock> takeWriterLock(const std::string& path)
{
    const std::wstring wide = systemPath(path);
    const std::wstring folder = folderOf(wide);
    // The lock's folder must be a folder of ours, not a link to one elsewhere, where another program of ours may not
    // look; the lock file a regular file, not a link or a folder.
    const DWORD folderAttributes = ::GetFileAttributesW(folder.c_str());
    if (folderAttributes == INVALID_FILE_ATTRIBUTES)
        throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "the folder of the writers' lock, %1, cannot be opened: %2"),
                             { narrow(folder), reasonOf(::GetLastError()) }),
                         WriteFailure::NoWritersLock);
    if (!(folderAttributes & FILE_ATTRIBUTE_DIRECTORY) || (folderAttributes & FILE_ATTRIBUTE_REPARSE_POINT))
        throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "the folder of the writers' lock, %1, is no folder of ours: %2"),
                             { narrow(folder),
                               say((folderAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                                       ? QT_TRANSLATE_NOOP("qvd", "it is a symbolic link")
                                       : QT_TRANSLATE_NOOP("qvd", "it is not a regular file")) }),
                         WriteFailure::NoWritersLock);
    auto wait = std::chrono::milliseconds(1);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (;;) {
        // No sharing: while one writer has it open, another's open fails with a sharing violation.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            BY_HANDLE_FILE_INFORMATION info;
            std::string wrong;
            if (!::GetFileInformationByHandle(handle, &info))
                wrong = reasonOf(::GetLastError());
            else if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                wrong = say(QT_TRANSLATE_NOOP("qvd", "it is a symbolic link"));
            else if (info.nNumberOfLinks != 1)
                wrong = say(QT_TRANSLATE_NOOP("qvd", "it is a file of more than one name"));
            if (wrong.empty())
                return std::make_unique<WindowsWriterLock>(handle);
            CloseHandle(handle);
            throw WriteError(
                say(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 is not a file of ours: %2"), { path, wrong }),
                WriteFailure::NoWritersLock);
        }
        const DWORD error = GetLastError();
        if (error != ERROR_SHARING_VIOLATION) {
            const DWORD attributes = ::GetFileAttributesW(wide.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                throw WriteError(say(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 is not a file of ours: %2"),
                                     { path, say(QT_TRANSLATE_NOOP("qvd", "it is a folder")) }),
                                 WriteFailure::NoWritersLock);
            throw WriteError(
                say(QT_TRANSLATE_NOOP("qvd", "the writers' lock %1 cannot be made: %2"), { path, reasonOf(error) }),
                WriteFailure::NoWritersLock);
        }
        if (std::chrono::steady_clock::now() >= giveUp)
            return nullptr;
        std::this_thread::sleep_for(wait);
        wait = std::min(wait * 2, std::chrono::milliseconds(50));
    }
}
