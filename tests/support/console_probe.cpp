// Tells the code pages of the console it runs in, as "INPUT OUTPUT" on standard output (0 0 without a console); for
// the test that qvd.exe gives the console its code pages back (console_code_pages.sh). With --screen it tells instead
// what the console's screen shows, row by row, in UTF-8, the blanks at the end of each row left out: for the test that
// qvd.exe's Hangul reaches the console whole.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int tellScreen()
{
    const HANDLE screen = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (screen == INVALID_HANDLE_VALUE || !::GetConsoleScreenBufferInfo(screen, &info))
        return 1;
    const SHORT width = info.dwSize.X;
    std::wstring row(static_cast<std::size_t>(width), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        if (!::ReadConsoleOutputCharacterW(screen, row.data(), static_cast<DWORD>(width), COORD { 0, y }, &read))
            return 1;
        std::wstring text = row.substr(0, read);
        text.erase(text.find_last_not_of(L' ') + 1);
        const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                                 nullptr, nullptr);
        std::string bytes(static_cast<std::size_t>(length), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), length, nullptr,
                              nullptr);
        std::printf("%s\n", bytes.c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--screen") == 0)
        return tellScreen();
    std::printf("%u %u\n", ::GetConsoleCP(), ::GetConsoleOutputCP());
    return 0;
}
