#pragma once

#include "platform/system/SaveFolderLocation.h"

#include <istream>
#include <ostream>
#include <string>
#include <vector>

// qvd as a function: the program's command line, with its streams given, so that the program's main() and the tests
// run the same code. Data go to `out`, messages to `err`; `import SLOT -` reads `in`.
struct CommandLineStreams
{
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Whether `out` is a terminal: what is written to one shows control characters escaped ("\x1b"), since a save's
    // or a file's bytes could otherwise work the terminal; elsewhere (a file, a pipe) the data are written as they are.
    bool outToTerminal = false;
};

// Runs qvd with `arguments` (those after the program's name, in UTF-8) and returns its exit status (0, 1 or 2, see
// cli/Commands.h). Every write to `out` is checked: one that fails or is cut short ends in a message on `err` and exit
// status 1. What goes to `err` shows control characters escaped.
int runQvd(const std::vector<std::string>& arguments, const CommandLineStreams& streams);
// The same with the folders the system protects given (the tests' stand-ins for Program Files and the VirtualStore),
// rather than the system's own.
int runQvd(const std::vector<std::string>& arguments, const CommandLineStreams& streams,
           const ProtectedFolders& protectedFolders);
