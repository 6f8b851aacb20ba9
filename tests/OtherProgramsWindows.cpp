#include "OtherPrograms.h"

#include <windows.h>

namespace {

// An open with no sharing, as the editor's own and many a Windows program's open is.
std::intptr_t openWithoutSharing(const QString& path)
{
    const HANDLE handle = CreateFileW(reinterpret_cast<const wchar_t*>(path.utf16()), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

} // namespace

SlotHeldByAnotherEditor::SlotHeldByAnotherEditor(const QString& path)
    : handle(openWithoutSharing(path))
{
}

SlotHeldByAnotherEditor::~SlotHeldByAnotherEditor()
{
    if (held())
        CloseHandle(reinterpret_cast<HANDLE>(handle));
}

// The slot held open, so that the finished temporary file cannot be moved over it.
struct WriteBackFailure::Saved
{
    explicit Saved(const QString& path)
        : hold(path)
    {
    }
    SlotHeldByAnotherEditor hold;
};

WriteBackFailure::WriteBackFailure(const QString& path)
    : saved(std::make_unique<Saved>(path))
    , isArmed(saved->hold.held())
{
}

WriteBackFailure::~WriteBackFailure() = default;
