#pragma once

// Makes the standard output and error carry the program's UTF-8 bytes as they are: on Windows, the console's code
// page is set to UTF-8 (so that Hangul shows) and standard output is switched to binary (so that a CSV's CR LF is not
// made CR CR LF). Elsewhere there is nothing to do.
void useUtf8Console();
