// qvd: the save library from a terminal, a script or a spreadsheet. Subcommands in the manner of git; data on standard
// output, messages on standard error; every write of a slot goes through the window's safe replace, after a backup.

#include "cli/Commands.h"
#include "platform/system/Console.h"

#include <CLI/CLI.hpp>

#include <iostream>
#include <string>
#include <vector>

namespace {

const char* const ExitStatusHelp = R"(

Exit status:
  0  success (diff: whether or not the saves differ; import and set: also when nothing changes)
  1  refused: a value, a file or an argument was refused, a save could not be read ("File Open Error"), or the
     slot could not be written; nothing was written
  2  usage error: an unknown command or option, a missing argument)";

std::string withExitStatus(const std::string& text)
{
    return text + ExitStatusHelp;
}

} // namespace

int main(int argc, char** argv)
{
    useUtf8Console();
    CLI::App app { "Shows, exports, imports and changes the fields of Quorvald save files (Olvek01.qvd ...), "
                   "compares saves, and lists and restores the backups kept of each slot.",
                   "qvd" };
    app.require_subcommand(1);
    // Options are written the same way on every system: on Windows CLI11 would also take "/name" for an option, and a
    // path such as "/saves/Olvek01.qvd" for an unknown one. Subcommands made after this inherit it.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "qvd " QVD_VERSION);
    app.footer(withExitStatus(R"(
Records: the general block, knights (0-246) and cities (0-21); a knight or a city is named by its index or by its
name ("knight:3", "knight:윤혁", "city:세르빈성"). Fields go by their keys, which 'qvd show SLOT knight:0' lists.
Every write first keeps the slot's bytes as a backup, in the same folder the editor window uses.)"));

    std::string slot;
    bool json = false;
    WriteOptions write;

    CLI::App* show
        = app.add_subcommand("show", "Shows the general block and the knights and cities, as the window shows them");
    std::vector<std::string> selectors;
    show->add_option("slot", slot, "the save file")->required();
    show->add_option("what", selectors,
                     "what to show: general, knights, cities, or one record: knight:INDEX, knight:NAME, city:INDEX, "
                     "city:NAME (all of it when left out)");
    show->add_flag("--json", json, "the values as JSON, with the keys of 'qvd export --format json'");
    show->footer(withExitStatus(R"(
A list field is shown as its entry, or as #N where no entry stands for its byte (#37 outside the list): what show
prints, set takes back ('qvd set --help').)"));

    CLI::App* exporting = app.add_subcommand("export", "Writes every field the window edits, as CSV or JSON");
    std::string exportFormat = "csv";
    std::vector<std::string> kinds;
    bool noByteOrderMark = false;
    std::string output;
    exporting->add_option("slot", slot, "the save file")->required();
    exporting->add_option("--format", exportFormat, "csv (the default) or json")
        ->check(CLI::IsMember({ "csv", "json" }));
    exporting->add_option("--records", kinds, "only these records: general, knights, cities (comma-separated)")
        ->delimiter(',');
    exporting->add_flag("--no-bom", noByteOrderMark, "CSV without the UTF-8 byte order mark");
    exporting->add_option("-o,--output", output, "write to this file instead of standard output");
    exporting->footer(withExitStatus(R"~(
CSV: RFC 4180, a header row (record,index,name, then one column per field key), CR LF line ends, UTF-8 after a byte
order mark, so that spreadsheet programs open the Hangul names intact. A name that begins with =, +, -, @, a tab or a
carriage return gets a leading apostrophe ('), so that a spreadsheet shows it as text and never runs it as a formula;
import takes the name with or without it. JSON names are as the save holds them. A number field holds its number; a
list field its entry's text ("03", "현역(IDLE)", a city's name), or #N where no text of it would read back as its byte
(outside the list, a city with no name or another's, a CSV cell a spreadsheet would run); in JSON a string. Import
reads every export back as the same bytes.)~"));

    CLI::App* importing
        = app.add_subcommand("import", "Applies a CSV or JSON file such as export writes, maybe edited");
    std::string file;
    std::string importFormat;
    importing->add_option("slot", slot, "the save file to change")->required();
    importing->add_option("file", file, "the CSV or JSON file; - for standard input")->required();
    importing->add_option("--format", importFormat, "csv or json (by default, from the file's name or content)")
        ->check(CLI::IsMember({ "csv", "json" }));
    importing->add_flag("--dry-run", write.dryRun, "say what would change, write nothing");
    importing->add_flag("--json", write.json, "list the changes as JSON");
    importing->add_flag("--without-backup", write.withoutBackup, "write even when no backup can be made");
    importing->footer(withExitStatus(R"(
The file may hold only some rows and columns: an empty cell, a null or a missing column changes nothing. Values are
read as set reads them ('qvd set --help'); a JSON number for a list field as a plain integer. A spreadsheet may turn
"03" into 3, which is then refused as ambiguous rather than misread. A value outside its field's range (0-255,
0-65535, a position in its list) is refused, unless it is the value the slot holds already; names cannot be changed.
When anything is refused, every refusal is listed with its file, line and column, and nothing is written.)"));

    CLI::App* setting = app.add_subcommand("set", "Changes a few fields at once");
    std::vector<std::string> assignments;
    setting->add_option("slot", slot, "the save file to change")->required();
    setting
        ->add_option("assignments", assignments,
                     "FIELD=VALUE for the general block (year=1999), knight:INDEX.FIELD=VALUE, "
                     "knight:NAME.FIELD=VALUE, city:..., knight:*.FIELD=VALUE for every knight, or a rule "
                     "KIND[FILTER]...FIELD=VALUE")
        ->required();
    setting->add_flag("--dry-run", write.dryRun, "say what would change, write nothing");
    setting->add_flag("--json", write.json, "list the changes as JSON");
    setting->add_flag("--without-backup", write.withoutBackup, "write even when no backup can be made");
    setting->footer(withExitStatus(R"(
A value is an integer as the window takes one (decimal, or hexadecimal after $ or 0x). A list field's text is read
as the window reads its drop-down, in this order:
  1. an entry of its list (ASCII letters in any case): month=03 is the entry "03" (position 2), month=12 is
     December, status=현역(IDLE), nation=세르빈왕국, location=a city's name;
  2. #N, the byte N itself: month=#3 is position 3, shown as "04";
  3. any other integer N: position N (status=5), unless an entry reads as N at another position: month=3 could be
     "03" or #3, and is refused as ambiguous.
A position outside the list is taken only when the slot holds it already. The ranges are those of import. A field
is named by its key or by its Korean label, as show prints them (health or 체력).

A rule changes every record of a kind that passes its filters, each in brackets:
  knight[*].FIELD=VALUE                  every knight (city[*], general[*] likewise)
  knight[FIELD OP VALUE]...FIELD=VALUE   the knights that pass every filter; OP is = != < <= > >=
A filter compares a field with a number, a list entry or #N (any byte N), another field of the same record, max or
min; on a list field < and > compare positions in the list. [name=NAME] (or 이름) compares the name, by = and !=.
A rule's VALUE may be what a filter's may, or +N / -N, added to the field's value now; max and min are the field's
range (255 or 65535, a list's last position; 0). If any record's field would leave its range, the whole rule is
refused once, with the records it concerns. Quote a rule for the shell:
  qvd set SLOT 'knight[location=차사성].health=max_health' 'knight[status=현역(IDLE)][level<50].level=+10'
  qvd set SLOT 'city[nation=보르케].money=max' 'city[*].food=30000')"));

    CLI::App* diff = app.add_subcommand("diff", "Lists every difference between two saves");
    std::string first;
    std::string second;
    diff->add_option("first", first, "a save file, or a backup")->required();
    diff->add_option("second", second, "another")->required();
    diff->add_flag("--json", json, "the differences as JSON");
    diff->footer(withExitStatus(R"(
Known fields and names as record, field, old and new value; every other byte as runs of offsets with their bytes.
Any two files long enough to hold every field can be compared.)"));

    CLI::App* listing = app.add_subcommand("backups", "Lists the backups kept of a slot");
    listing->add_option("slot", slot, "the save file")->required();
    listing->add_flag("--json", json, "the list as JSON");
    listing->footer(withExitStatus(R"(
Newest first: each with its number, when it was made, and how many fields (and other bytes) differ from the slot
now.)"));

    CLI::App* restoring = app.add_subcommand("restore", "Puts a backup back in the slot's place");
    std::string backup;
    bool restoreWithoutBackup = false;
    restoring->add_option("slot", slot, "the save file")->required();
    restoring->add_option("backup", backup, "the backup's number in 'qvd backups', or its name")->required();
    restoring->add_flag("--without-backup", restoreWithoutBackup, "write even when no backup can be made");
    restoring->footer(withExitStatus("\nThe bytes the slot holds until then are kept as a backup first."));

    std::vector<std::string> arguments = utf8Arguments(argc, argv);
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::Success& success) {
        return app.exit(success);
    } catch (const CLI::ParseError& error) {
        app.exit(error);
        return ExitStatus::Usage;
    }

    const Streams io { std::cout, std::cerr };
    // Whatever goes wrong below that no command expected ends in a message and the refusal's status, never in an
    // abort: every write of a slot happens whole or not at all, so nothing is left half-done.
    try {
        const ProtectedFolders protectedFolders = ProtectedFolders::ofSystem();
        for (std::string* path : { &slot, &first, &second }) {
            if (!path->empty())
                *path = gameFilePath(io, *path, protectedFolders);
        }
        if (show->parsed())
            return showCommand(io, slot, selectors, json);
        if (exporting->parsed())
            return exportCommand(io, slot, exportFormat == "json" ? FileFormat::Json : FileFormat::Csv, kinds,
                                 !noByteOrderMark, output);
        if (importing->parsed()) {
            std::optional<FileFormat> format;
            if (!importFormat.empty())
                format = importFormat == "json" ? FileFormat::Json : FileFormat::Csv;
            return importCommand(io, slot, file, format, write);
        }
        if (setting->parsed())
            return setCommand(io, slot, assignments, write);
        if (diff->parsed())
            return diffCommand(io, first, second, json);
        if (listing->parsed())
            return backupsCommand(io, slot, json);
        if (restoring->parsed())
            return restoreCommand(io, slot, backup, restoreWithoutBackup);
    } catch (const std::exception& error) {
        std::cerr << "qvd: unexpected error: " << error.what() << "\n";
        return ExitStatus::Refused;
    } catch (...) {
        std::cerr << "qvd: unexpected error\n";
        return ExitStatus::Refused;
    }
    return ExitStatus::Usage;
}
