// qvd's main(): the console, the user's language, and the command line (cli/qvd.h, which the tests run too) on the
// process's own arguments and streams.

#include "cli/qvd.h"
#include "platform/system/Console.h"
#include "platform/system/MessageLanguage.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    useUtf8Console();
    useUserLanguage();
    std::vector<std::string> arguments = utf8Arguments(argc, argv);
    if (!arguments.empty())
        arguments.erase(arguments.begin());
    return runQvd(arguments, { std::cin, std::cout, std::cerr, standardOutputIsTerminal() });
}
