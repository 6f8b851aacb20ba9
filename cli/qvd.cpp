// qvd: the save library from a terminal, a script or a spreadsheet. Subcommands in the manner of git; data on standard
// output, messages on standard error; every write of a slot goes through the window's safe replace, after a backup.
// Here the command line; main() is cli/main.cpp.

#include "cli/qvd.h"

#include "cli/Commands.h"
#include "cli/OutputFilter.h"
#include "cli/TerminalTable.h"
#include "platform/toolkit/Translatable.h"
#include "save/QuotedText.h"

#include <CLI/CLI.hpp>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Only marked for translation here: this is set before main has loaded a translation, so the
// lookup is left to say() when a help text is put together.
const char* const ExitStatusHelp
    = QT_TRANSLATE_NOOP("qvd",
                        "Exit status:\n"
                        "  0  success (diff: whether or not the saves differ; import and set: also when nothing "
                        "changes)\n"
                        "  1  refused: a value, a file or an argument was refused, a save could not be read (\"File "
                        "Open Error\"), or the\n"
                        "     slot could not be written; nothing was written\n"
                        "  2  usage error: an unknown command or option, a missing argument");

// A command's help below its options: what it says of the command, then the exit status.
std::string withExitStatus(const char* text)
{
    // The two parts are looked up separately, so the exit status text is one message shared by the
    // help of every command.
    return "\n" + say(text) + "\n\n" + say(ExitStatusHelp);
}

// CLI11's help, with each option's description in one column also where the option's line holds Hangul, which takes
// two terminal columns for its three bytes (CLI11 pads by bytes).
class ColumnFormatter : public CLI::Formatter
{
public:
    std::string make_option(const CLI::Option* option, bool isPositional) const override
    {
        const std::string name = "  " + make_option_name(option, isPositional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const int width = static_cast<int>(get_column_width());
        // Two Hangul syllables are 6 bytes but 4 columns wide, so padding by bytes would start the
        // description 2 columns too far left.
        const int shown = displayWidth(name);
        const std::string indent(static_cast<std::size_t>(width), ' ');
        // With a column width of 30, a name shown 12 columns wide gets 18 spaces. At 30 or more
        // the subtraction is skipped, since a negative count would become a huge size.
        std::string line = name + (shown < width ? std::string(static_cast<std::size_t>(width - shown), ' ') : "");
        if (!description.empty()) {
            // A name that fills its column leaves no gap before the description, which then starts
            // on the next line at the same indent.
            if (shown >= width)
                line += "\n" + indent;
            for (const char c : description) {
                line += c;
                // A line break inside a description is followed by the indent, so that the
                // continued text stays in the description's column.
                if (c == '\n')
                    line += indent;
            }
        }
        return line + "\n";
    }
};

// The help option, in the group of the other options (a subcommand's is made before it takes its parent's groups).
void setHelpFlag(CLI::App& app)
{
    // CLI11 removes the help flag the app has and makes a new one, which takes the group that the
    // app's option defaults hold at this moment. The group must therefore be set before this is
    // called.
    app.set_help_flag("-h,--help", say(QT_TRANSLATE_NOOP("qvd", "Print this help message and exit")));
}

// A subcommand, whose help option is in its options' group.
CLI::App* addCommand(CLI::App& app, const std::string& name, const std::string& description)
{
    // A new subcommand copies the settings its parent has by now: option group, formatter, footer
    // and the way options are written. The parent owns it, so the returned pointer is good for as
    // long as the parent app lives, and main uses it after parsing to see which command was named.
    CLI::App* command = app.add_subcommand(name, description);
    setHelpFlag(*command);
    return command;
}

// The options of a command that writes a slot.
void addWriteOptions(CLI::App& command, WriteOptions& write)
{
    // CLI11 keeps references to these fields and fills them while parsing, so write must outlive
    // the parse. Import and set bind the same object, which works because one command line names
    // just one of them.
    command.add_flag("--dry-run", write.dryRun, say(QT_TRANSLATE_NOOP("qvd", "say what would change, write nothing")));
    command.add_flag("--json", write.json, say(QT_TRANSLATE_NOOP("qvd", "list the changes as JSON")));
    command.add_flag("--without-backup", write.withoutBackup,
                     say(QT_TRANSLATE_NOOP("qvd", "write even when no backup can be made")));
}

// CLI11's own words in its help, in the user's language: the headings, the marks, the type of every option's value.
void translateHelpWords(CLI::App& app)
{
    // This is the formatter object installed on the app, not a copy, so the labels set here also
    // reach the subcommands that share it. A label is looked up by the English word CLI11 would
    // print; the first argument must stay exactly that word, or the help falls back to English.
    const auto formatter = app.get_formatter();
    formatter->label("Usage", say(QT_TRANSLATE_NOOP("qvd", "Usage")));
    formatter->label("OPTIONS", say(QT_TRANSLATE_NOOP("qvd", "OPTIONS")));
    formatter->label("SUBCOMMAND", say(QT_TRANSLATE_NOOP("qvd", "SUBCOMMAND")));
    formatter->label("SUBCOMMANDS", say(QT_TRANSLATE_NOOP("qvd", "SUBCOMMANDS")));
    formatter->label("Positionals", say(QT_TRANSLATE_NOOP("qvd", "Positionals")));
    formatter->label("REQUIRED", say(QT_TRANSLATE_NOOP("qvd", "REQUIRED")));
    formatter->label("TEXT", say(QT_TRANSLATE_NOOP("qvd", "TEXT")));
    // An option checked against a set has that set in its type name, and the whole name is looked
    // up. This key must therefore match the order and spelling of the IsMember checks in main.
    formatter->label("TEXT:{csv,json}", say(QT_TRANSLATE_NOOP("qvd", "TEXT:{csv,json}")));
    // Options' and subcommands' headings are their groups' names: options and subcommands made after this take them.
    app.option_defaults()->group(say(QT_TRANSLATE_NOOP("qvd", "Options")));
    app.group(say(QT_TRANSLATE_NOOP("qvd", "Subcommands")));
    // The app's constructor has already made a help flag, in CLI11's default group and in English.
    // Making it again after the group is set puts it under the translated heading with the other
    // options.
    setHelpFlag(app);
}

// What follows the text in `text` after its first ": ", or the whole text.
std::string afterColon(const std::string& text)
{
    // Just the first separator counts, so "--records: a: b" gives "a: b" and a later colon stays
    // in the value.
    const std::size_t colon = text.find(": ");
    return colon == std::string::npos ? text : text.substr(colon + 2);
}

std::string beforeColon(const std::string& text)
{
    // Without a separator find() gives npos, and substr() then returns the whole text, as
    // afterColon does.
    return text.substr(0, text.find(": "));
}

// CLI11's refusal of a command line, in the user's language for the refusals qvd's command lines can meet (each
// template gives CLI11's own English words); any other in CLI11's words.
std::string usageRefusal(const CLI::Error& error)
{
    // By its code: CLI11 names an error after the subcommand where it arose, in place of its kind.
    const auto is = [&error](CLI::ExitCodes code) {
        return error.get_exit_code() == static_cast<int>(code);
    };
    const std::string what = error.what();
    const auto startsWith = [&what](const std::string& start) {
        // compare() takes no more characters than there are, so a message shorter than the start
        // simply does not match.
        return what.compare(0, start.size(), start) == 0;
    };
    const auto endsWith = [&what](const std::string& end) {
        // The size is tested first because the subtraction would wrap around for a message shorter
        // than the ending.
        return what.size() >= end.size() && what.compare(what.size() - end.size(), end.size(), end) == 0;
    };
    // CLI11 words one unexpected argument and several differently, so each has its own template
    // and the translation can follow.
    if (is(CLI::ExitCodes::ExtrasError) && startsWith("The following argument was not expected: "))
        return say(QT_TRANSLATE_NOOP("qvd", "The following argument was not expected: %1"), { afterColon(what) });
    if (is(CLI::ExitCodes::ExtrasError) && startsWith("The following arguments were not expected: "))
        return say(QT_TRANSLATE_NOOP("qvd", "The following arguments were not expected: %1"), { afterColon(what) });
    if (is(CLI::ExitCodes::RequiredError) && what == "A subcommand is required")
        return say(QT_TRANSLATE_NOOP("qvd", "A subcommand is required"));
    // " is required" is 12 characters long. In "slot is required", 16 long, the first space is at
    // 4, which is 16 - 12, so "slot" is taken as the name. A message with an earlier space is not
    // of this form and falls through.
    if (is(CLI::ExitCodes::RequiredError) && endsWith(" is required") && what.find(' ') == what.size() - 12)
        return say(QT_TRANSLATE_NOOP("qvd", "%1 is required"), { what.substr(0, what.size() - 12) });
    // The two kinds below read "NAME: DETAIL". The name is cut off once here, so that the searches
    // do not find their words inside it.
    const std::string detail = afterColon(what);
    const std::size_t required = detail.find(" required ");
    // "--output: 1 required TEXT missing" has the detail "1 required TEXT missing", 23 long, with
    // " required " at 1. The count is "1", and the type starts at 1 + 10 and is 23 - 1 - 10 - 8 =
    // 4 long: "TEXT". The 10 and 8 are the lengths of " required " and " missing".
    if (is(CLI::ExitCodes::ArgumentMismatch) && endsWith(" missing") && required != std::string::npos)
        return say(QT_TRANSLATE_NOOP("qvd", "%1: %2 required %3 missing"),
                   { beforeColon(what), detail.substr(0, required),
                     detail.substr(required + 10, detail.size() - required - 10 - 8) });
    const std::size_t notIn = detail.find(" not in ");
    // "--format: xml not in {csv,json}" has " not in " at 3 of its detail, so the value is "xml"
    // and the set starts at 3 + 8 = 11.
    if (is(CLI::ExitCodes::ValidationError) && notIn != std::string::npos)
        return say(QT_TRANSLATE_NOOP("qvd", "%1: %2 not in %3"),
                   { beforeColon(what), detail.substr(0, notIn), detail.substr(notIn + 8) });
    return what;
}

// How qvd says that its command line is wrong: the refusal, and where the help is.
std::string usageFailure(const CLI::App*, const CLI::Error& error)
{
    // Given to CLI11 as its failure message: app.exit() calls it and prints the returned text to
    // standard error, so nothing is printed here. The app it passes is not needed.
    return usageRefusal(error) + "\n" + say(QT_TRANSLATE_NOOP("qvd", "Run with --help for more information.")) + "\n";
}

// Adds the arguments CLI11 left over in a command that takes its list of texts as they are to that list. Before a
// "--", one that looks like an option is one that the command does not know, refused as CLI11 refuses it: false.
bool takeTexts(const std::vector<std::string>& rest, std::vector<std::string>& texts, std::ostream& err)
{
    bool onlyTexts = false;
    for (const std::string& text : rest) {
        if (!onlyTexts && text == "--") {
            onlyTexts = true;
            continue;
        }
        if (!onlyTexts && text.size() > 1 && text[0] == '-' && !(text[1] >= '0' && text[1] <= '9')) {
            err << say(QT_TRANSLATE_NOOP("qvd", "The following argument was not expected: %1"),
                       { shortened(text, 200) })
                << "\n"
                << say(QT_TRANSLATE_NOOP("qvd", "Run with --help for more information.")) << "\n";
            return false;
        }
        texts.push_back(text);
    }
    return true;
}

// A list of texts that a command takes as they are written, one argument each: CLI11 takes the first (so that its
// help shows it and it is required), and the command takes the rest as they come (CLI11 would read an argument in
// brackets as a list of its own, split at its commas, and recursively).
CLI::Option* addTextList(CLI::App& command, const std::string& name, std::vector<std::string>& texts,
                         const std::string& description)
{
    command.allow_extras();
    return command.add_option(name, texts, description)->allow_extra_args(false);
}

int runCommand(const std::vector<std::string>& givenArguments, const CommandLineStreams& streams,
               const ProtectedFolders& protectedFolders);

} // namespace

int runQvd(const std::vector<std::string>& arguments, const CommandLineStreams& streams)
{
    return runQvd(arguments, streams, ProtectedFolders::ofSystem());
}

int runQvd(const std::vector<std::string>& arguments, const CommandLineStreams& streams,
           const ProtectedFolders& protectedFolders)
{
    // What qvd writes is watched, so that a write that fails (a full disk, /dev/full) is told and fails the command;
    // and what it writes for people to read shows the control characters of the texts it quotes escaped.
    OutputFilter out(streams.out.rdbuf(), streams.outToTerminal);
    OutputFilter err(streams.err.rdbuf(), true);
    std::ostream checkedOut(&out);
    std::ostream escapedErr(&err);
    int status = runCommand(arguments, { streams.in, checkedOut, escapedErr, streams.outToTerminal }, protectedFolders);
    checkedOut.flush();
    if (out.failed() || !checkedOut) {
        escapedErr << say(QT_TRANSLATE_NOOP("qvd", "qvd: standard output could not be written: %1"),
                          { out.error() != 0 ? translatedOr(std::strerror(out.error()), std::strerror(out.error()))
                                             : say(QT_TRANSLATE_NOOP("qvd", "the write failed")) })
                   << "\n";
        if (status == ExitStatus::Success)
            status = ExitStatus::Refused;
    }
    escapedErr.flush();
    return status;
}

namespace {

int runCommand(const std::vector<std::string>& givenArguments, const CommandLineStreams& streams,
               const ProtectedFolders& protectedFolders)
{
    std::ostream& out = streams.out;
    std::ostream& err = streams.err;
    CLI::App app { say(QT_TRANSLATE_NOOP("qvd",
                                         "Shows, exports, imports and changes the fields of Quorvald save files "
                                         "(Olvek01.qvd ...), compares saves, and lists and restores the backups kept "
                                         "of each slot.")),
                   "qvd" };
    app.formatter(std::make_shared<ColumnFormatter>());
    translateHelpWords(app);
    app.failure_message(usageFailure);
    app.require_subcommand(1);
    // Options are written the same way on every system: on Windows CLI11 would also take "/name" for an option, and a
    // path such as "/saves/Olvek01.qvd" for an unknown one. Subcommands made after this inherit it.
    app.allow_windows_style_options(false);
    app.set_version_flag("--version", "qvd " QVD_VERSION,
                         say(QT_TRANSLATE_NOOP("qvd", "Display program version information and exit")));
    app.footer(withExitStatus(QT_TRANSLATE_NOOP(
        "qvd",
        "Records: the general block, knights (0-246) and cities (0-21); a knight or a city is named by its index or by "
        "its\n"
        "name (\"knight:3\", \"knight:윤혁\", \"city:세르빈성\"). Fields go by their keys, which 'qvd show SLOT "
        "knight:0' lists.\n"
        "Every write first keeps the slot's bytes as a backup, in the same folder the editor window uses.")));

    std::string slot;
    bool json = false;
    WriteOptions write;

    CLI::App* show = addCommand(
        app, "show",
        say(QT_TRANSLATE_NOOP("qvd", "Shows the general block and the knights and cities, as the window shows them")));
    std::vector<std::string> selectors;
    show->add_option("slot", slot, say(QT_TRANSLATE_NOOP("qvd", "the save file")))->required();
    addTextList(*show, "what", selectors,
                say(QT_TRANSLATE_NOOP(
                    "qvd",
                    "what to show: general, knights, cities, or one record: knight:INDEX, knight:NAME, city:INDEX, "
                    "city:NAME (all of it when left out)")));
    show->add_flag("--json", json,
                   say(QT_TRANSLATE_NOOP("qvd", "the values as JSON, with the keys of 'qvd export --format json'")));
    show->footer(withExitStatus(QT_TRANSLATE_NOOP("qvd",
                                                  "A list field is shown as its entry, or as #N where no entry stands "
                                                  "for its byte (#37 outside the list): what show\n"
                                                  "prints, set takes back ('qvd set --help').")));

    CLI::App* exporting = addCommand(
        app, "export", say(QT_TRANSLATE_NOOP("qvd", "Writes every field the window edits, as CSV or JSON")));
    std::string exportFormat = "csv";
    std::vector<std::string> kinds;
    bool noByteOrderMark = false;
    std::string output;
    exporting->add_option("slot", slot, say(QT_TRANSLATE_NOOP("qvd", "the save file")))->required();
    exporting->add_option("--format", exportFormat, say(QT_TRANSLATE_NOOP("qvd", "csv (the default) or json")))
        ->check(CLI::IsMember({ "csv", "json" }));
    exporting
        ->add_option("--records", kinds,
                     say(QT_TRANSLATE_NOOP("qvd", "only these records: general, knights, cities (comma-separated)")))
        ->delimiter(',')
        ->allow_extra_args(false);
    exporting->add_flag("--no-bom", noByteOrderMark,
                        say(QT_TRANSLATE_NOOP("qvd", "CSV without the UTF-8 byte order mark")));
    exporting->add_option("-o,--output", output,
                          say(QT_TRANSLATE_NOOP("qvd", "write to this file instead of standard output")));
    exporting->footer(withExitStatus(QT_TRANSLATE_NOOP("qvd",
                                                       "CSV: RFC 4180, a header row (record,index,name, then one "
                                                       "column per field key), CR LF line ends, UTF-8 after a byte\n"
                                                       "order mark, so that spreadsheet programs open the Hangul names "
                                                       "intact. A name that begins with =, +, -, @, a tab or a\n"
                                                       "carriage return gets a leading apostrophe ('), so that a "
                                                       "spreadsheet shows it as text and never runs it as a formula;\n"
                                                       "import takes the name with or without it. JSON names are as "
                                                       "the save holds them. A number field holds its number; a\n"
                                                       "list field its entry's text (\"03\", \"현역(IDLE)\", a city's "
                                                       "name), or #N where no text of it would read back as its byte\n"
                                                       "(outside the list, a city with no name or another's, a CSV "
                                                       "cell a spreadsheet would run); in JSON a string. Import\n"
                                                       "reads every export back as the same bytes.")));

    CLI::App* importing = addCommand(
        app, "import", say(QT_TRANSLATE_NOOP("qvd", "Applies a CSV or JSON file such as export writes, maybe edited")));
    std::string file;
    std::string importFormat;
    importing->add_option("slot", slot, say(QT_TRANSLATE_NOOP("qvd", "the save file to change")))->required();
    importing->add_option("file", file, say(QT_TRANSLATE_NOOP("qvd", "the CSV or JSON file; - for standard input")))
        ->required();
    importing
        ->add_option("--format", importFormat,
                     say(QT_TRANSLATE_NOOP("qvd", "csv or json (by default, from the file's name or content)")))
        ->check(CLI::IsMember({ "csv", "json" }));
    addWriteOptions(*importing, write);
    importing->footer(withExitStatus(QT_TRANSLATE_NOOP(
        "qvd",
        "The file may hold only some rows and columns: an empty cell, a null or a missing column changes nothing. "
        "Values are\n"
        "read as set reads them ('qvd set --help'): a spreadsheet's 3 for the month \"03\" is \"03\" again. A JSON "
        "number for a\n"
        "list field is its position, as older exports wrote it; where an entry at another position reads as it, it is "
        "refused.\n"
        "A value outside its field's range (0-255, 0-65535, a position in its list) is refused, unless it is the value "
        "the\n"
        "slot holds already; names cannot be changed.\n"
        "When anything is refused, every refusal is listed with its file, line and column, and nothing is written.")));

    CLI::App* setting = addCommand(app, "set", say(QT_TRANSLATE_NOOP("qvd", "Changes a few fields at once")));
    std::vector<std::string> assignments;
    setting->add_option("slot", slot, say(QT_TRANSLATE_NOOP("qvd", "the save file to change")))->required();
    addTextList(*setting, "assignments", assignments,
                say(QT_TRANSLATE_NOOP("qvd",
                                      "FIELD=VALUE for the general block (year=1999), knight:INDEX.FIELD=VALUE, "
                                      "knight:NAME.FIELD=VALUE, city:..., knight:*.FIELD=VALUE for every knight, or a "
                                      "rule KIND[FILTER]...FIELD=VALUE")))
        ->required();
    addWriteOptions(*setting, write);
    setting->footer(withExitStatus(QT_TRANSLATE_NOOP(
        "qvd",
        "A value is an integer as the window takes one (decimal, or hexadecimal after $ or 0x). A list field's text is "
        "read\n"
        "as the window reads its drop-down, in this order:\n"
        "  1. an entry of its list (ASCII letters in any case): month=03 is the entry \"03\" (position 2), month=12 "
        "is\n"
        "     December, status=현역(IDLE), nation=세르빈왕국, location=a city's name;\n"
        "  2. #N, the byte N itself: month=#3 is position 3, shown as \"04\";\n"
        "  3. any other integer N: the entry that reads as N (month=3 is \"03\", as a spreadsheet leaves it), "
        "refused when\n"
        "     more than one entry does; where none does, position N (status=2, nation=8).\n"
        "A position outside the list is taken only when the slot holds it already. The ranges are those of import. A "
        "field\n"
        "is named by its key or by its Korean label, as show prints them (health or 체력).\n"
        "\n"
        "A rule changes every record of a kind that passes its filters, each in brackets:\n"
        "  knight[*].FIELD=VALUE                  every knight (city[*], general[*] likewise)\n"
        "  knight[FIELD OP VALUE]...FIELD=VALUE   the knights that pass every filter; OP is = != < <= > >=\n"
        "A filter compares a field with a number, a list entry or #N (any byte N), another field of the same record, "
        "max or\n"
        "min; on a list field < and > compare positions in the list. [name=NAME] (or 이름) compares the name, by = and "
        "!=.\n"
        "A rule's VALUE may be what a filter's may, or +N / -N, added to the field's value now; max and min are the "
        "field's\n"
        "range (255 or 65535, a list's last position; 0). If any record's field would leave its range, the whole rule "
        "is\n"
        "refused once, with the records it concerns. Quote a rule for the shell:\n"
        "  qvd set SLOT 'knight[location=차사성].health=max_health' 'knight[status=현역(IDLE)][level<50].level=+10'\n"
        "  qvd set SLOT 'city[nation=보르케].money=max' 'city[*].food=30000'")));

    CLI::App* diff = addCommand(app, "diff", say(QT_TRANSLATE_NOOP("qvd", "Lists every difference between two saves")));
    std::string first;
    std::string second;
    diff->add_option("first", first, say(QT_TRANSLATE_NOOP("qvd", "a save file, or a backup")))->required();
    diff->add_option("second", second, say(QT_TRANSLATE_NOOP("qvd", "another")))->required();
    diff->add_flag("--json", json, say(QT_TRANSLATE_NOOP("qvd", "the differences as JSON")));
    diff->footer(withExitStatus(QT_TRANSLATE_NOOP("qvd",
                                                  "Known fields and names as record, field, old and new value; every "
                                                  "other byte as runs of offsets with their bytes.\n"
                                                  "Any two files long enough to hold every field can be compared.")));

    CLI::App* listing = addCommand(app, "backups", say(QT_TRANSLATE_NOOP("qvd", "Lists the backups kept of a slot")));
    listing->add_option("slot", slot, say(QT_TRANSLATE_NOOP("qvd", "the save file")))->required();
    listing->add_flag("--json", json, say(QT_TRANSLATE_NOOP("qvd", "the list as JSON")));
    listing->footer(withExitStatus(QT_TRANSLATE_NOOP("qvd",
                                                     "Newest first: each with its number, when it was made, and how "
                                                     "many fields (and other bytes) differ from the slot\n"
                                                     "now.")));

    CLI::App* restoring
        = addCommand(app, "restore", say(QT_TRANSLATE_NOOP("qvd", "Puts a backup back in the slot's place")));
    std::string backup;
    bool restoreWithoutBackup = false;
    restoring->add_option("slot", slot, say(QT_TRANSLATE_NOOP("qvd", "the save file")))->required();
    restoring
        ->add_option("backup", backup,
                     say(QT_TRANSLATE_NOOP("qvd", "the backup's number in 'qvd backups', or its name")))
        ->required();
    restoring->add_flag("--without-backup", restoreWithoutBackup,
                        say(QT_TRANSLATE_NOOP("qvd", "write even when no backup can be made")));
    restoring->footer(
        withExitStatus(QT_TRANSLATE_NOOP("qvd", "The bytes the slot holds until then are kept as a backup first.")));

    std::vector<std::string> arguments { "qvd" };
    arguments.insert(arguments.end(), givenArguments.begin(), givenArguments.end());
    std::vector<char*> argumentPointers;
    for (std::string& argument : arguments)
        argumentPointers.push_back(argument.data());
    try {
        app.parse(static_cast<int>(argumentPointers.size()), argumentPointers.data());
    } catch (const CLI::Success& success) {
        return app.exit(success, out, err);
    } catch (const CLI::ParseError& error) {
        app.exit(error, out, err);
        return ExitStatus::Usage;
    }
    // The texts after the first of show's and set's lists, as they were written.
    if (!takeTexts(show->remaining(), selectors, err) || !takeTexts(setting->remaining(), assignments, err))
        return ExitStatus::Usage;

    const Streams io { out, err, streams.in };
    // Whatever goes wrong below that no command expected ends in a message and the refusal's status, never in an
    // abort: every write of a slot happens whole or not at all, so nothing is left half-done.
    try {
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
            return importCommand(io, slot, file, format, write, protectedFolders);
        }
        if (setting->parsed())
            return setCommand(io, slot, assignments, write, protectedFolders);
        if (diff->parsed())
            return diffCommand(io, first, second, json);
        if (listing->parsed())
            return backupsCommand(io, slot, json);
        if (restoring->parsed())
            return restoreCommand(io, slot, backup, restoreWithoutBackup, protectedFolders);
    } catch (const std::exception& error) {
        err << say(QT_TRANSLATE_NOOP("qvd", "qvd: unexpected error: %1"), { error.what() }) << "\n";
        return ExitStatus::Refused;
    } catch (...) {
        err << say(QT_TRANSLATE_NOOP("qvd", "qvd: unexpected error")) << "\n";
        return ExitStatus::Refused;
    }
    return ExitStatus::Usage;
}

} // namespace
