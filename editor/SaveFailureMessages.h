#pragma once

#include "save/FileServices.h"

#include <QString>

// The window's words for a save that went wrong, in warning boxes.

// A save that did not reach the disk: a read-only file and another program's hold in the program's own words (how to
// make the file writable, what may hold it), anything else with the system's reason.
void showWriteFailure(const QString& fileName, const QString& reason, WriteFailure failure);

// A save whose new bytes are in the file, but whose folder could not be flushed to the disk after them, with the
// system's reason.
void showFolderFlushWarning(const QString& fileName, const QString& reason);
