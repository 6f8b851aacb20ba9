#pragma once

#include <string>
#include <vector>

// Makes the standard output and error carry the program's UTF-8 text: on Windows, std::cout and std::cerr write to a
// console as whole UTF-16 strings (WriteConsoleW), so that Hangul shows in any console, and redirected they carry the
// UTF-8 bytes unchanged, standard output switched to binary (so that a CSV's CR LF is not made CR CR LF). The
// console's output code page is set to UTF-8 too, for what else writes there. The console belongs to the command prompt
// the program was started from: its input and output code pages as they were are set again when the program ends
// (returning from main(), exit(), Ctrl+C or Ctrl+Break, or the console closed). Elsewhere there is nothing to do.
void useUtf8Console();

// The program's arguments, its name first, in UTF-8: on Windows taken from the system's own UTF-16 command line,
// since main()'s are in the ANSI code page, which holds neither every name of a save nor every path; elsewhere main()'s
// as they are.
std::vector<std::string> utf8Arguments(int argc, char** argv);

// Whether standard output is a terminal (a console window on Windows) rather than a file or a pipe.
bool standardOutputIsTerminal();
