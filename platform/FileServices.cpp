#include "platform/FileServices.h"

InputFile::~InputFile() = default;
FileServices::~FileServices() = default;

std::string FileServices::openFailureReason(const std::string&)
{
    return "it cannot be opened";
}
