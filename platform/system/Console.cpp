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

#include <iostream>
#include <streambuf>
#include <string>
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

// A stream's bytes to a console as whole UTF-16 strings (WriteConsoleW): every console shows them whatever its code
// page and font, where a console given UTF-8 byte by byte (as the C library writes) shows Hangul garbled. Each flush
// writes the whole characters gathered; a character cut between two writes waits for its other bytes.
class ConsoleBuffer : public std::streambuf
{
public:
    explicit ConsoleBuffer(HANDLE console)
        : console(console)
    {
    }

protected:
    int_type overflow(int_type c) override
    {
        if (c != traits_type::eof()) {
            pending += traits_type::to_char_type(c);
            if (pending.size() >= 4096)
                writeWhole();
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        pending.append(text, static_cast<std::size_t>(count));
        if (pending.size() >= 4096)
            writeWhole();
        return count;
    }
    int sync() override
    {
        writeWhole();
        return 0;
    }

private:
    void writeWhole()
    {
        // Up to the last whole character: a lead byte and its continuation bytes all there.
        std::size_t end = pending.size();
        std::size_t start = end;
        while (start > 0 && end - start < 4 && (static_cast<unsigned char>(pending[start - 1]) & 0xC0) == 0x80)
            --start;
        if (start > 0) {
            const unsigned char lead = static_cast<unsigned char>(pending[start - 1]);
            const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
            if (length > end - (start - 1))
                end = start - 1;
        }
        if (end == 0)
            return;
        const int count = static_cast<int>(end);
        const int wideCount = ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), count, nullptr, 0);
        std::wstring wide(static_cast<std::size_t>(wideCount), L'\0');
        ::MultiByteToWideChar(CP_UTF8, 0, pending.data(), count, wide.data(), wideCount);
        DWORD written = 0;
        for (std::size_t at = 0; at < wide.size(); at += written) {
            if (!::WriteConsoleW(console, wide.data() + at, static_cast<DWORD>(wide.size() - at), &written, nullptr)
                || written == 0)
                break;
        }
        pending.erase(0, end);
    }

    HANDLE console;
    std::string pending;
};

// Gives the stream a ConsoleBuffer when its handle is a console; a stream redirected to a file or a pipe keeps its
// bytes as they are. The buffer lives as long as the program, for the streams' last flush at its end.
void writeWholeToConsole(std::ostream& stream, DWORD handleNumber)
{
    const HANDLE handle = ::GetStdHandle(handleNumber);
    DWORD mode = 0;
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr || !::GetConsoleMode(handle, &mode))
        return;
    stream.flush();
    stream.rdbuf(new ConsoleBuffer(handle));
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
    writeWholeToConsole(std::cout, STD_OUTPUT_HANDLE);
    writeWholeToConsole(std::cerr, STD_ERROR_HANDLE);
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
