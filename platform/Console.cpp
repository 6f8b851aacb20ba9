/*
 * Keeps the program's text in UTF-8 at both ends: the output it prints and the arguments it is
 * given, which on Windows are read again from the system's wide command line instead of argv.
 */
#include "platform/Console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#endif

void useUtf8Console()
{
#ifdef _WIN32
    ::SetConsoleOutputCP(CP_UTF8);
    _setmode(_fileno(stdout), _O_BINARY);
#endif
}

std::vector<std::string> utf8Arguments(int argc, char** argv)
{
#ifdef _WIN32
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide) {
        std::vector<std::string> arguments;
        for (int i = 0; i < count; ++i) {
            // A length of -1 counts the closing zero too: "abc" gives 4, and the resize below
            // leaves 3. A failed conversion gives 0, and the argument becomes an empty string.
            const int length = ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
            std::string argument(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
            ::WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, argument.data(), length, nullptr, nullptr);
            argument.resize(argument.size() - 1); // the closing zero
            arguments.push_back(argument);
        }
        ::LocalFree(wide);
        return arguments;
    }
#endif
    // Elsewhere, and when Windows cannot split its command line, argv is taken as it stands.
    return std::vector<std::string>(argv, argv + argc);
}
