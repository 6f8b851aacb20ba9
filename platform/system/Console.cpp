#include "platform/system/Console.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <shellapi.h>
#else
#include <unistd.h>
#endif

#ifdef _WIN32
namespace {

// The console's code pages as the program found them; zero until useUtf8Console() has read them. The console is
// the command prompt's, which goes on after the program: it gets its code pages back when the program ends.
UINT foundInputCodePage = 0;
UINT foundOutputCodePage = 0;

void restoreConsoleCodePages()
{
    if (foundInputCodePage != 0)
        ::SetConsoleCP(foundInputCodePage);
    if (foundOutputCodePage != 0)
        ::SetConsoleOutputCP(foundOutputCodePage);
}

// Ctrl+C, Ctrl+Break and closing the console end the program without running its exit handlers: the code pages go
// back first, and the system's own handling then ends the program as before.
BOOL WINAPI restoreOnConsoleEvent(DWORD event)
{
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT || event == CTRL_CLOSE_EVENT)
        restoreConsoleCodePages();
    return FALSE;
}

} // namespace
#endif

void useUtf8Console()
{
#ifdef _WIN32
    // Without a console (output redirected by a program that has none) there are no code pages to change.
    const UINT inputCodePage = ::GetConsoleCP();
    const UINT outputCodePage = ::GetConsoleOutputCP();
    if (inputCodePage != 0 && outputCodePage != 0 && foundOutputCodePage == 0) {
        foundInputCodePage = inputCodePage;
        foundOutputCodePage = outputCodePage;
        std::atexit(restoreConsoleCodePages);
        ::SetConsoleCtrlHandler(restoreOnConsoleEvent, TRUE);
        ::SetConsoleOutputCP(CP_UTF8);
    }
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
    return std::vector<std::string>(argv, argv + argc);
}

bool standardOutputIsTerminal()
{
#ifdef _WIN32
    return _isatty(_fileno(stdout)) != 0;
#else
    return isatty(STDOUT_FILENO) == 1;
#endif
}
