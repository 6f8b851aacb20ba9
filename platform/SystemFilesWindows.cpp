/*
 * Reads, compares, lists and replaces files through Win32 calls, taking paths in UTF-8 and
 * widening them for the system. A write goes to a temporary file in the target's own folder, is
 * flushed, and is then renamed over the target. WindowsInputFile and TemporaryFile own their
 * handles, so an early return or a throw still closes them. Failures to write or to create a
 * folder are thrown as WriteError, while the reading functions answer with null, nullopt or false.
 */
#include "platform/SystemFiles.h"

#include <algorithm>
#include <cstring>
#include <vector>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

// The file calls on Windows. "No sharing" is the system's own: a file opened with share mode 0 cannot be opened,
// renamed or removed by anyone else until it is closed.

namespace {

// Converts in two calls: the first, without a buffer, gives the length, the second fills a string
// of that size. Passing the byte count instead of -1 keeps a closing zero out of the result.
std::wstring widen(const std::string& utf8)
{
    // MultiByteToWideChar fails on a source length of 0, so the empty string is answered here.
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

// The system's wording of an error, without its closing line break.
std::string reasonOf(DWORD error)
{
    wchar_t* text = nullptr;
    // The system allocates the buffer, which is why the address of `text` is passed and
    // LocalFree() must follow once the text is copied. IGNORE_INSERTS leaves placeholders such as
    // %1 alone, since no arguments are given for them.
    const DWORD length
        = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                           nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (length == 0 || !text)
        return "Windows error " + std::to_string(error);
    std::wstring message(text, length);
    ::LocalFree(text);
    while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' || message.back() == L' '))
        message.pop_back();
    return narrow(message);
}

// Nanoseconds since 1970 from the system's 100-nanosecond ticks since 1601.
std::int64_t nanosecondsOf(std::int64_t ticks)
{
    // 134774 days of 86400 seconds lie between the two dates: 11644473600 seconds, times 10000000
    // ticks a second. One tick more than this constant comes out as 100 nanoseconds.
    constexpr std::int64_t TicksFrom1601To1970 = 116444736000000000;
    return (ticks - TicksFrom1601To1970) * 100;
}

// The high half is widened to 64 bits before the shift, since shifting a 32-bit value by 32 is
// undefined. High 1 and low 5 give 4294967301 ticks.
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
    // Two queries are needed: the first has the size, the volume and the file index, but only
    // FILE_BASIC_INFO has the change time. If either fails there is no stamp at all, never a
    // half-filled one.
    if (!::GetFileInformationByHandle(file, &info)
        || !::GetFileInformationByHandleEx(file, FileBasicInfo, &times, sizeof times))
        return std::nullopt;
    FileStamp stamp;
    stamp.size = static_cast<std::int64_t>((static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow);
    stamp.modifiedNanoseconds = nanosecondsOf(info.ftLastWriteTime);
    // Unlike the last write time, the change time also moves when only the file's metadata
    // changes, as a rename can do. That is why writeFileSafely() takes a fresh stamp after its
    // rename.
    stamp.changedNanoseconds = nanosecondsOf(times.ChangeTime.QuadPart);
    stamp.device = info.dwVolumeSerialNumber;
    // The index tells files apart only within one volume, so it has meaning only together with the
    // volume's serial number in `device`.
    stamp.inode = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return stamp;
}

// Owns the handle from construction on and closes it exactly once, hence no copies. Code that
// passes a handle in may still use it while the object lives, but must not close it.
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
        // -1 stands for failure, so that an empty file's 0 stays a valid size.
        return ::GetFileSizeEx(handle, &size) ? static_cast<std::int64_t>(size.QuadPart) : -1;
    }

    // Rewinds first, so each call reads from the start wherever the last one stopped. Returns
    // fewer bytes than asked when the file ends early and -1 on an error. After a full read the
    // file pointer stands just behind the last byte read, which readFileWhole() relies on.
    std::int64_t readAll(unsigned char* into, std::int64_t count) override
    {
        LARGE_INTEGER start;
        start.QuadPart = 0;
        if (!::SetFilePointerEx(handle, start, nullptr, FILE_BEGIN))
            return -1;
        std::int64_t total = 0;
        while (total < count) {
            // ReadFile() counts in 32 bits, so a request is cut into pieces of at most 1 GiB: 2.5
            // GiB is asked for as 1, 1 and 0.5 GiB when each read is filled.
            const auto chunk = static_cast<DWORD>(std::min<std::int64_t>(count - total, 1 << 30));
            DWORD got = 0;
            if (!::ReadFile(handle, into + total, chunk, &got, nullptr))
                return -1;
            // A read that succeeds with no bytes is the end of the file; without this the loop
            // would never finish.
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

// The result has no closing separator, and callers add one. "C:\a\b.txt" gives "C:\a", a bare
// "b.txt" gives ".", and "C:\b.txt" gives "C:", which becomes the drive's root again once the
// separator is added.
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
    // A path whose attributes cannot be read, such as a file not made yet, is returned as it is,
    // so that a first write can create it.
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return path;
    // Access 0 is enough to ask for the name. The open follows the link because
    // FILE_FLAG_OPEN_REPARSE_POINT is not given; a link whose target is gone fails here and ends
    // the write.
    const HANDLE file = ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw WriteError(reasonOf(::GetLastError()));
    std::wstring target(MAX_PATH, L'\0');
    DWORD length = ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    // On success the call returns the length without the closing zero, but with too small a buffer
    // the size it needs. A result that reaches the buffer's size therefore means "too short", and
    // one retry follows with the larger buffer.
    if (length >= target.size()) {
        target.resize(length + 1);
        length = ::GetFinalPathNameByHandleW(file, target.data(), static_cast<DWORD>(target.size()), 0);
    }
    // Read before CloseHandle(), which could replace the error of the call above.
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
    // CREATE_NEW fails when the name is taken, so another file is never overwritten; a new name is
    // then tried, up to 100 times. Any other error is thrown at once. When the constructor throws,
    // no handle is open and the destructor does not run.
    TemporaryFile(const std::wstring& folder, const std::string& name)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path = folder + L"\\" + widen(newTemporaryFileName(name));
            // Its attributes readable too, for its stamp.
            handle = ::CreateFileW(path.c_str(), GENERIC_WRITE | FILE_READ_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
            if (handle != INVALID_HANDLE_VALUE)
                return;
            const DWORD error = ::GetLastError();
            if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS)
                throw WriteError(reasonOf(error));
        }
        throw WriteError(reasonOf(ERROR_FILE_EXISTS));
    }

    ~TemporaryFile()
    {
        // Closed before the removal: the handle shares nothing, not even deletion, so
        // DeleteFileW() would be refused while it is open.
        close();
        if (!renamed)
            ::DeleteFileW(path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // May be called more than once: the handle is reset, so the destructor does not close it again
    // after writeFileSafely() has done so before its rename.
    void close()
    {
        if (handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
        handle = INVALID_HANDLE_VALUE;
    }

    std::wstring path;
    HANDLE handle = INVALID_HANDLE_VALUE;
    // Set once the rename has succeeded; the destructor then leaves `path` alone.
    bool renamed = false;
};

// Goes on after a partial write from the first byte not yet taken, in pieces that fit
// WriteFile()'s 32-bit count. A count of 0 writes nothing and succeeds.
void writeAll(HANDLE file, const unsigned char* data, std::int64_t count)
{
    std::int64_t written = 0;
    while (written < count) {
        const auto chunk = static_cast<DWORD>(std::min<std::int64_t>(count - written, 1 << 30));
        DWORD step = 0;
        if (!::WriteFile(file, data + written, chunk, &step, nullptr))
            throw WriteError(reasonOf(::GetLastError()));
        // Success without progress would otherwise repeat forever.
        if (step == 0)
            throw WriteError("The disk accepted no more bytes");
        written += step;
    }
}

} // namespace

std::unique_ptr<InputFile> openFileForReading(const std::string& path)
{
    // Share mode 0 keeps others from opening the file for as long as the returned object lives.
    // For the same reason the open fails while another program has the file open for reading or
    // writing.
    const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    // The object takes the handle before the type check, so that returning null below closes it.
    auto input = std::make_unique<WindowsInputFile>(file);
    if (::GetFileType(file) != FILE_TYPE_DISK)
        return nullptr;
    return input;
}

std::string openFailureReason(const std::string& path)
{
    // A folder cannot be opened as a file at all; the system would only say that access is denied.
    const DWORD attributes = ::GetFileAttributesW(widen(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder";
    // Opens with the same access and sharing as openFileForReading(), so as to meet the same
    // error. The state may have changed since that attempt: an empty answer means that the file
    // opens now.
    const HANDLE file = ::CreateFileW(widen(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
            return "another program holds it (" + reasonOf(error) + ")";
        return reasonOf(error);
    }
    const bool regular = ::GetFileType(file) == FILE_TYPE_DISK;
    ::CloseHandle(file);
    return regular ? std::string() : std::string("it is not a regular file");
}

// FILE_FLAG_BACKUP_SEMANTICS lets folders be opened too, so a folder's path can also give a stamp.
std::optional<FileStamp> fileStampOf(const std::string& path)
{
    // Asking only to read its attributes opens even a file that another program holds with no sharing.
    const HANDLE file = ::CreateFileW(widen(path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::nullopt;
    const std::optional<FileStamp> stamp = stampOfHandle(file);
    ::CloseHandle(file);
    return stamp;
}

// Gives the whole content or nothing. Others may go on reading and writing the file meanwhile, but
// not rename or remove it, since deletion is not shared.
std::optional<FileContent> readFileWhole(const std::string& path)
{
    const HANDLE handle = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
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
    // The order matters: readAll() leaves the file pointer at `size`, where the extra read must
    // find nothing. If 100 bytes were announced and the file has grown to 120, readAll() returns
    // 100, the extra read gets 1 byte, and the result is nullopt. A file that shrank already fails
    // in readAll().
    if (!content.bytes || file.readAll(content.bytes.get(), size) != size
        || !::ReadFile(handle, &more, 1, &extra, nullptr) || extra != 0)
        return std::nullopt;
    return content;
}

// Compares the size first, then 64 KiB at a time, so that a large file is never held in memory
// whole. False can also mean that the file could not be opened or read.
bool fileHoldsExactly(const std::string& path, const unsigned char* data, std::int64_t count)
{
    const HANDLE handle = ::CreateFileW(widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    WindowsInputFile file(handle);
    if (file.size() != count)
        return false;
    std::vector<unsigned char> piece(64 * 1024);
    std::int64_t compared = 0;
    while (compared < count) {
        const auto length = static_cast<DWORD>(std::min<std::int64_t>(count - compared, piece.size()));
        DWORD got = 0;
        // Only the bytes that arrived are compared, since a read may bring fewer than asked.
        // Getting none before `count` is reached means the file has shrunk.
        if (!::ReadFile(handle, piece.data(), length, &got, nullptr) || got == 0
            || std::memcmp(piece.data(), data + compared, got) != 0)
            return false;
        compared += got;
    }
    return true;
}

FileStamp writeFileSafely(const std::string& path, const unsigned char* data, std::int64_t count)
{
    // The link is resolved first, so that the temporary file lies in the folder of the real
    // target. Both are then on one volume, which the rename needs: it is not given
    // MOVEFILE_COPY_ALLOWED.
    const std::wstring target = targetOf(widen(path));
    const std::wstring folder = folderOf(target);
    const std::string name = narrow(nameOf(target));
    const DWORD attributes = ::GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        throw WriteError(reasonOf(ERROR_DIRECTORY));
    // Refused before anything is written. Unreadable attributes pass both checks, because the
    // target need not exist yet.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        throw WriteError(reasonOf(ERROR_ACCESS_DENIED));

    removeStaleTemporaryFiles(narrow(folder), name);
    TemporaryFile temporary(folder, name);
    writeAll(temporary.handle, data, count);
    // The bytes must be on the disk before the rename; otherwise a power failure could leave the
    // new name over content that never arrived.
    if (!::FlushFileBuffers(temporary.handle))
        throw WriteError(reasonOf(::GetLastError()));
    // Taken while the handle still keeps others out, so it describes exactly the bytes written
    // here.
    const std::optional<FileStamp> written = stampOfHandle(temporary.handle);
    if (!written)
        throw WriteError(reasonOf(::GetLastError()));
    // The handle is closed for the rename; until then no one else could open, rename or remove the file. The
    // write-through rename returns once the new name is on the disk: it is the folder's flush as well.
    temporary.close();
    // Until this call succeeds the old file is untouched; when it fails, the destructor of
    // `temporary` removes the new one.
    if (!::MoveFileExW(temporary.path.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        throw WriteError(reasonOf(::GetLastError()));
    temporary.renamed = true;
    // The stamp of the file as it now stands in the slot's place, which the rename may have changed; the one taken
    // before it should the file not open just now.
    return fileStampOf(narrow(target)).value_or(*written);
}

// Makes missing parents first, by recursion. For "C:\a\b" with neither folder there, it calls
// itself for "C:\a", stops at "C:", makes "C:\a" and then "C:\a\b". A file standing where a folder
// is needed is an error.
void createFolders(const std::string& path)
{
    const std::wstring wide = widen(path);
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
    // Another program may have made the folder since the check above, so "already exists" counts
    // as success.
    if (!::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
        throw WriteError(reasonOf(::GetLastError()));
}

// Tidies up as far as it can: a folder that cannot be searched or a file that cannot be removed is
// passed over without an error.
void removeStaleTemporaryFiles(const std::string& folder, const std::string& name)
{
    const std::wstring wideFolder = widen(folder);
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((wideFolder + L"\\*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    // The names are collected first and deleted after the search is closed, so that the folder
    // does not change while it is being listed.
    std::vector<std::wstring> stale;
    do {
        // The search pattern takes in every .tmp file; isTemporaryFileName() narrows that to the
        // ones belonging to `name`. Folders and links are left alone.
        if (!(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))
            && isTemporaryFileName(narrow(found.cFileName), name))
            stale.emplace_back(found.cFileName);
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    // A live write holds its file with no sharing, so that removing it is refused.
    for (const std::wstring& entry : stale)
        ::DeleteFileW((wideFolder + L"\\" + entry).c_str());
}

// Returns bare names without the folder, in the order the system lists them. A folder that cannot
// be searched gives an empty list, just as one without files does.
std::vector<std::string> listFolderFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((widen(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        // This test drops "." and ".." along with the subfolders.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(narrow(found.cFileName));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    return names;
}
