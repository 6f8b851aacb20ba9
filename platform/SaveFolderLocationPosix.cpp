/*
 * Answers with a default-constructed ProtectedFolders and asks the system for nothing.
 */
#include "platform/SaveFolderLocation.h"

ProtectedFolders ProtectedFolders::ofSystem()
{
    return {};
}
