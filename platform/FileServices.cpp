/*
 * Allocates and frees aligned byte blocks, and holds the general answers of the file services,
 * which do not depend on the path.
 */
#include "platform/FileServices.h"

#include <new>

namespace {

// Allocation and release must name the same alignment, so both use this constant.
constexpr std::align_val_t Alignment { 64 };

} // namespace

void AlignedBytesDeleter::operator()(unsigned char* data) const
{
    ::operator delete[](data, Alignment);
}

AlignedBytes allocateAlignedBytes(std::size_t count)
{
    // With nothrow, a failed allocation gives an empty pointer instead of an exception, so the
    // caller must test the result.
    return AlignedBytes(static_cast<unsigned char*>(::operator new[](count, Alignment, std::nothrow)));
}

InputFile::~InputFile() = default;
WriterLock::~WriterLock() = default;

FileServices::~FileServices() = default;

std::string FileServices::openFailureReason(const std::string&)
{
    return "it cannot be opened";
}

std::unique_ptr<WriterLock> FileServices::lockWriters(const std::string&)
{
    return std::make_unique<WriterLock>();
}
