// Tells the code pages of the console it runs in, as "INPUT OUTPUT" on standard output (0 0 without a console); for
// the test that qvd.exe gives the console its code pages back (console_code_pages.sh).

#include <windows.h>

#include <cstdio>

int main()
{
    std::printf("%u %u\n", ::GetConsoleCP(), ::GetConsoleOutputCP());
    return 0;
}
