#include "platform/FileServices.h"

InputFile::~InputFile() = default;
FileServices::~FileServices() = default;
