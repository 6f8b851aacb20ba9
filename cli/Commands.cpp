/*
 * Carries out the qvd commands that show, export, import, set, compare, list backups and restore,
 * each as one function returning an exit status. Results go to io.out and remarks about the run to
 * io.err, so that a script can read the first without the second. Import and set collect their
 * input into an EditPlan, and finishEdits lists it, applies it to the SaveDocument in memory and
 * writes the slot. That write and the one of restore both ask writePlaceOf for the file and then
 * go through replaceSlot, which turns each outcome into a message and a status. No state is kept
 * between commands.
 */
#include "cli/Commands.h"

#include "cli/ExportFile.h"
#include "cli/TerminalTable.h"
#include "platform/system/BackupFolder.h"
#include "platform/system/SystemFileServices.h"
#include "platform/toolkit/Translatable.h"
#include "save/BulkRules.h"
#include "save/FieldEdits.h"
#include "save/ListValues.h"
#include "save/QuotedText.h"
#include "save/SaveDiff.h"
#include "save/SaveDocument.h"
#include "save/SaveImage.h"
#include "save/SaveRecords.h"
#include "save/SlotBackups.h"
#include "save/SlotNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <functional>
#include <istream>
#include <iterator>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;
using Align = TerminalTable::Align;

// What qvd calls a save it could not read, as the window does ("File Open Error", in every language):
// "qvd: PATH: File Open Error: REASON".

SaveBytes bytesOf(const LoadedSave& loaded)
{
    // The pointer is borrowed: `loaded` still owns the bytes, so it has to stay alive, and not be
    // loaded again, for as long as the result is in use.
    return SaveBytes { loaded.data.get(), loaded.size };
}

// Loads a save as the window's Open does; a refusal is reported as the window reports it, with the reason.
bool load(Streams io, const std::string& path, const std::function<void()>& read)
{
    // Only a LoadError counts as a save that can't be read. Any other exception from `read` goes
    // on to the caller.
    try {
        read();
        return true;
    } catch (const LoadError& error) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: File Open Error: %2"), { path, error.what() }) << "\n";
        return false;
    }
}

// `loaded` is assigned only after loadSave has returned, so after a false result it is as it was
// before the call.
bool load(Streams io, FileServices& files, const std::string& path, LoadedSave& loaded)
{
    return load(io, path, [&] { loaded = loadSave(files, path); });
}

// Paths are UTF-8 in std::string on this side, and fromStdString decodes them as such. A path in
// the system's 8-bit encoding would come out garbled here.
QString qtPath(const std::string& path)
{
    return QString::fromStdString(path);
}

// The part after the last separator: "saves/OLVEK03.QVD" gives "OLVEK03.QVD". A path that ends in
// a separator gives an empty name.
std::string fileNameOf(const std::string& path)
{
    return QFileInfo(qtPath(path)).fileName().toStdString();
}

// The backups of a slot are kept where the window keeps them: in the user's data folder, by the slot's save folder.
std::string backupFolderOfSlot(const std::string& slot)
{
    return backupFolderOfFile(slot);
}

// Opens the slot that a command changes, as load reads one.
bool open(Streams io, SaveDocument& document, const std::string& path)
{
    // The backup folder is handed over together with the path because the later document.save, in
    // finishEdits, is given no folder of its own.
    return load(io, path, [&] { document.open(path, backupFolderOfSlot(path)); });
}

// A record in running text and in the tables, in the user's language ("knight 3", "기사 3").
std::string recordTitle(RecordKind kind, int index)
{
    // The index is left out for the general record, of which there is one. The city case leaves
    // the switch for the return below it, which gives the function a result on every path.
    switch (kind) {
    case RecordKind::General:
        return say(QT_TRANSLATE_NOOP("qvd", "general"));
    case RecordKind::Knight:
        return say(QT_TRANSLATE_NOOP("qvd", "knight %1"), { std::to_string(index) });
    case RecordKind::City:
        break;
    }
    return say(QT_TRANSLATE_NOOP("qvd", "city %1"), { std::to_string(index) });
}

// The heading of a table of changes: record, name, field key, label, old value, new value.
std::vector<std::string> changesHeading()
{
    // Six cells, in the order in which printChanges and diffCommand fill their rows. A column
    // added or moved here has to be added or moved in both, and in their lists of alignments.
    return { say(QT_TRANSLATE_NOOP("qvd", "record")), say(QT_TRANSLATE_NOOP("qvd", "name")),
             say(QT_TRANSLATE_NOOP("qvd", "field")),  say(QT_TRANSLATE_NOOP("qvd", "label")),
             say(QT_TRANSLATE_NOOP("qvd", "old")),    say(QT_TRANSLATE_NOOP("qvd", "new")) };
}

// --- Writing a slot -----------------------------------------------------------------------------------------------

// The changes, each value as the exports write it: a list field's as its entry ("03", a city's name), so that what is
// listed can be given to set again.
void printChanges(Streams io, SaveView save, const std::vector<FieldEdit>& edits, bool json)
{
    // The return type is spelled out because the two returns differ: a plain field becomes a JSON
    // number, a list field a JSON string. Old and new values both go through here, so the two
    // always have the same form.
    const auto valueOf = [save](const FieldEdit& edit, int value) -> Json {
        if (edit.field->kind != ValueKind::ListPosition)
            return value;
        return shownValue(*edit.field, value, listEntries(*edit.field, save));
    };
    // JSON is written even when there are no edits, as an empty "changes" array, so that a script
    // always has a document to parse. The table below is left out in that case.
    if (json) {
        Json changes = Json::array();
        for (const FieldEdit& edit : edits)
            changes.push_back({ { "record", recordKindName(edit.kind) },
                                { "index", edit.index },
                                { "name", recordName(save, edit.kind, edit.index) },
                                { "field", edit.field->key },
                                { "old", valueOf(edit, edit.oldValue) },
                                { "new", valueOf(edit, edit.newValue) } });
        io.out << Json { { "changes", changes } }.dump(2) << "\n";
        return;
    }
    if (edits.empty())
        return;
    TerminalTable table({ Align::Left, Align::Left, Align::Left, Align::Left, Align::Right, Align::Right });
    table.addRow(changesHeading());
    for (const FieldEdit& edit : edits) {
        const std::vector<std::string> entries = listEntries(*edit.field, save);
        table.addRow({ recordTitle(edit.kind, edit.index), recordName(save, edit.kind, edit.index), edit.field->key,
                       edit.field->label, shownValue(*edit.field, edit.oldValue, entries),
                       shownValue(*edit.field, edit.newValue, entries) });
    }
    io.out << table.render();
}

// The last part of the message in replaceSlot, after the semicolon, hence no capital and no full
// stop. NothingToKeep leaves the switch for the final return.
std::string backupNote(const SlotReplacement& replaced)
{
    switch (replaced.backup) {
    case BackupOutcome::Written:
        return say(QT_TRANSLATE_NOOP("qvd", "the bytes it held are kept in %1"), { replaced.backupPath });
    case BackupOutcome::AlreadyKept:
        return say(QT_TRANSLATE_NOOP("qvd", "the bytes it held are kept already, in its newest backup"));
    case BackupOutcome::Unchanged:
        return say(QT_TRANSLATE_NOOP("qvd", "it held these bytes already, so no backup was made"));
    case BackupOutcome::Skipped:
        return say(QT_TRANSLATE_NOOP("qvd", "written without a backup"));
    case BackupOutcome::Unflushed:
        return say(QT_TRANSLATE_NOOP("qvd", "the bytes it held are in %1, whose folder was not flushed to the disk"),
                   { replaced.backupPath });
    case BackupOutcome::NothingToKeep:
        break;
    }
    return say(QT_TRANSLATE_NOOP("qvd", "there was no slot to keep a backup of"));
}

// Replaces the slot with the image as the window's Save does: the slot's bytes kept as a backup first, then the
// safe write. Returns the exit status.
int replaceSlot(Streams io, const std::string& slot, bool withoutBackup, const std::string& done,
                const std::function<SlotReplacement(const SaveWithoutBackup&)>& replace)
{
    // Called by `replace` when the backup failed, and its answer decides whether the slot is
    // written all the same. An empty writtenPath means that there is no backup at all; otherwise
    // the backup exists and only the flush of its folder failed. The problem is told in both
    // cases, also when --without-backup lets the write go on.
    const auto saveWithoutBackup = [&](const BackupError& problem) {
        if (problem.writtenPath.empty())
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: no backup of %1 could be made: %2"), { slot, problem.what() })
                   << "\n";
        else
            io.err << say(QT_TRANSLATE_NOOP("qvd",
                                            "qvd: the backup of %1 was written to %2, but its folder could not be "
                                            "flushed to the disk after it (%3): a power cut now could lose it"),
                          { slot, problem.writtenPath, problem.what() })
                   << "\n";
        if (withoutBackup)
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: writing it without a backup, as --without-backup asks"))
                   << "\n";
        return withoutBackup;
    };
    try {
        const SlotReplacement replaced = replace(saveWithoutBackup);
        // Tested before `replaced`, so that a slot changed by another program gets this message
        // and not the next one, which would point the user to --without-backup.
        if (replaced.slotChanged) {
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 changed on disk while qvd worked on it: nothing written"),
                          { slot })
                   << "\n";
            return ExitStatus::Refused;
        }
        // When saveWithoutBackup answered false, the reason has been printed already, and this
        // adds only the outcome and the way round it.
        if (!replaced.replaced) {
            io.err << say(
                QT_TRANSLATE_NOOP("qvd", "qvd: nothing written to %1 (--without-backup writes it all the same)"),
                { slot })
                   << "\n";
            return ExitStatus::Refused;
        }
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: %2; %3"), { slot, done, backupNote(replaced) }) << "\n";
        // What another program wrote during the save is a remark and not a failure: the slot has
        // been replaced by now, and the status stays Success.
        if (!replaced.keptWrittenMeanwhile.empty())
            io.err << say(QT_TRANSLATE_NOOP(
                              "qvd", "qvd: another program wrote %1 while qvd saved it; what it wrote is kept in %2"),
                          { slot, replaced.keptWrittenMeanwhile })
                   << "\n";
        // A negative count means that no unfinished write was met. Zero is a real case, a program
        // that had begun but written nothing yet, so the test is >= 0.
        if (replaced.cutWrittenMeanwhile >= 0)
            io.err << say(QT_TRANSLATE_NOOP("qvd",
                                            "qvd: another program was writing %1 while qvd saved it, and had written "
                                            "only %2 bytes of it when qvd's wait for it ended: no whole save, so not "
                                            "kept"),
                          { slot, std::to_string(replaced.cutWrittenMeanwhile) })
                   << "\n";
    } catch (const WriteError& error) {
        // A WriteError means that the slot still holds its old bytes, hence Refused.
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 could not be written: %2; it is as it was"),
                      { slot, error.what() })
               << "\n";
        return ExitStatus::Refused;
    } catch (const FolderFlushError& error) {
        // Here the new bytes are in place and only their lasting through a power cut is in doubt,
        // so this case runs on to Success. A script that took it for a failure would believe the
        // slot unchanged.
        io.err << say(QT_TRANSLATE_NOOP("qvd",
                                        "qvd: %1: %2, but its folder could not be flushed to the disk after it (%3): a "
                                        "power cut now could bring back its old bytes"),
                      { slot, done, error.what() })
               << "\n";
    }
    return ExitStatus::Success;
}

// Where a write of `slot` goes so that the game reads it (slotWritePlaceOf); a first copy in the VirtualStore folder is
// said before it is made.
SlotWritePlace writePlaceOf(Streams io, const std::string& slot, const ProtectedFolders& protectedFolders)
{
    // Nothing is created here, only decided. The callers use place.path and place.backupFolder
    // when newCopy is set, and keep to the slot's own path otherwise.
    const SlotWritePlace place = slotWritePlaceOf(gameFileAt(qtPath(slot), protectedFolders), protectedFolders);
    if (place.newCopy)
        io.err << say(QT_TRANSLATE_NOOP("qvd",
                                        "qvd: %1 is in a folder Windows protects, where qvd may make no file: qvd "
                                        "writes the game's own copy, %2, which the game reads from then on"),
                      { slot, place.path })
               << "\n";
    return place;
}

// The shared end of import and set. The steps stand in a fixed order: refusals, listing, flush,
// nothing to change, dry run, and only then the change in memory and the write. Every return
// before document.apply leaves both the document and the slot untouched.
int finishEdits(Streams io, SaveDocument& document, const std::string& slot, const EditPlan& plan,
                const WriteOptions& options, const ProtectedFolders& protectedFolders)
{
    // One refusal stops the whole plan, so a slot never gets only some of the values asked for.
    // The refusals kept in the plan are printed one to a line, and moreRefusals counts the ones
    // beyond them.
    if (!plan.refusals.empty()) {
        for (const Refusal& refusal : plan.refusals)
            io.err << refusal.place << ": " << refusal.message << "\n";
        if (plan.moreRefusals > 0)
            io.err << say(QT_TRANSLATE_NOOP("qvd", "... and %1 more"), { std::to_string(plan.moreRefusals) }) << "\n";
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: nothing written to %1"), { slot }) << "\n";
        return ExitStatus::Refused;
    }
    // Listed before document.apply, so the record names and list entries are those of the slot as
    // it was read.
    const SaveView save = document.bytes();
    printChanges(io, save, plan.edits, options.json);
    // The slot is written only when its changes could be listed: a script told of a failure knows that nothing was.
    if (!io.out.flush()) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: the changes could not be listed: nothing written to %1"), { slot })
               << "\n";
        return ExitStatus::Refused;
    }
    // Comes after the listing, so that with --json an empty "changes" array has been written by
    // now. Success, because the slot already holds what was asked for.
    if (plan.edits.empty()) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: nothing to change"), { slot }) << "\n";
        return ExitStatus::Success;
    }
    // One field and several fields have whole sentences of their own, since a translation can't be
    // put together by adding an ending to a word.
    const std::string count = std::to_string(plan.edits.size());
    const bool one = plan.edits.size() == 1;
    // A dry run has been through all the checks and the listing of a real one. It stops before
    // writePlaceOf, so it doesn't speak of a first copy in the VirtualStore folder.
    if (options.dryRun) {
        io.err << (one ? say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: %2 field would change; nothing written (--dry-run)"),
                             { slot, count })
                       : say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: %2 fields would change; nothing written (--dry-run)"),
                             { slot, count }))
               << "\n";
        return ExitStatus::Success;
    }
    // Changes the bytes the document holds in memory; the file is written later, when replaceSlot
    // calls `write`.
    document.apply(plan.edits);
    // The game, or another program of ours, may have written the slot since it was read: its bytes are not
    // overwritten unseen.
    const std::string changed = one ? say(QT_TRANSLATE_NOOP("qvd", "%1 field changed"), { count })
                                    : say(QT_TRANSLATE_NOOP("qvd", "%1 fields changed"), { count });
    const SlotWritePlace place = writePlaceOf(io, slot, protectedFolders);
    // Passed to the document as the answer to a slot that changed on disk. It is no at every call,
    // since a command has nobody to ask, and replaceSlot then reports slotChanged.
    const auto never = [] {
        return false;
    };
    // Captures `place` and `document` by reference, which holds because replaceSlot calls it
    // before it returns. `ask` is the saveWithoutBackup of replaceSlot, handed on to either kind
    // of save.
    const auto write = [&](const SaveWithoutBackup& ask) {
        return place.newCopy ? document.saveAsNewCopy(place.path, place.backupFolder, never, ask)
                             : document.save(never, ask);
    };
    // The path given is that of the file really written, so the messages name the new copy where
    // there is one and the slot otherwise.
    return replaceSlot(io, place.newCopy ? place.path : slot, options.withoutBackup, changed, write);
}

// --- Showing a save -----------------------------------------------------------------------------------------------

void showGeneral(Streams io, const std::string& slot, SaveBytes save)
{
    io.out << say(QT_TRANSLATE_NOOP("qvd", "%1, %2 bytes"), { fileNameOf(slot), std::to_string(save.size) }) << "\n";
    TerminalTable table({ Align::Left, Align::Left, Align::Left });
    // NameFields holds the names of every kind of record, so those of the general record are
    // picked out; its index is 0. The key stands last in each row, as it does in showRecord, for
    // use with set.
    for (const NameField& name : NameFields) {
        if (name.record == RecordKind::General)
            table.addRow({ name.label, readName(save, name, 0), name.key });
    }
    for (const RecordField& field : fieldsOf(RecordKind::General))
        table.addRow(
            { field.label, shownValue(field, readField(save, field, 0), listEntries(field, save)), field.key });
    io.out << table.render();
}

// One row for each record and one column for each field. The entries of a list field depend on the
// save and not on the record, so they are worked out once for each field and used again for every
// row.
void showTable(Streams io, SaveBytes save, RecordKind kind)
{
    // These two are the columns for the index and the name, which come before the fields.
    // Alignment, header and row each start with the same two, or the columns would no longer
    // match.
    std::vector<Align> alignment { Align::Right, Align::Left };
    std::vector<std::string> header { "#", recordNameField(kind).label };
    std::vector<std::vector<std::string>> entries;
    for (const RecordField& field : fieldsOf(kind)) {
        alignment.push_back(field.kind == ValueKind::ListPosition ? Align::Left : Align::Right);
        header.push_back(field.label);
        entries.push_back(listEntries(field, save));
    }
    TerminalTable table(alignment);
    table.addRow(header);
    for (int index = 0; index < recordCount(kind); ++index) {
        std::vector<std::string> row { std::to_string(index), recordName(save, kind, index) };
        // Starts again for each row and counts fields, not cells: the first field is the third
        // cell of the row and takes entries[0]. This works because both loops walk fieldsOf(kind)
        // in the same order.
        std::size_t column = 0;
        for (const RecordField& field : fieldsOf(kind))
            row.push_back(shownValue(field, readField(save, field, index), entries[column++]));
        table.addRow(row);
    }
    io.out << recordKindTitle(kind) << " (" << recordKindPlural(kind) << ")\n" << table.render();
}

// One record set out downwards, a line for each field. Unlike showTable it asks for the entries
// field by field, which is little work for a single record.
void showRecord(Streams io, SaveBytes save, RecordKind kind, int index)
{
    io.out << recordTitle(kind, index) << "\n";
    TerminalTable table({ Align::Left, Align::Left, Align::Left });
    const NameField& name = recordNameField(kind);
    table.addRow({ name.label, readName(save, name, index), name.key });
    for (const RecordField& field : fieldsOf(kind)) {
        const int value = readField(save, field, index);
        const std::vector<std::string> entries = listEntries(field, save);
        // The value may lie past the end of the entries, so the size is tested before the entry is
        // read, and the order of the conditions matters. With value 3 and the entry "X" the text
        // becomes "X (#3)"; a text that isn't the entry itself is left alone.
        std::string text = shownValue(field, value, entries);
        // An entry's text with its position; "#N" says its position itself.
        if (field.kind == ValueKind::ListPosition && value < int(entries.size()) && text == entries[std::size_t(value)])
            text += " (#" + std::to_string(value) + ")";
        table.addRow({ field.label, text, field.key });
    }
    io.out << table.render();
}

// --- Backups ------------------------------------------------------------------------------------------------------

struct ListedBackup
{
    SlotBackup backup;
    // Counted afresh on each run and stored nowhere. A new backup takes number 1 and moves the
    // others on, so the number 2 that `backups` showed may be 3 after a write. The name stays the
    // same.
    int number; // 1 for the newest
};

// Relies on listSlotBackups giving the oldest first, and walks its list from the back: of three
// backups the last one listed gets number 1 and the first one number 3. A slot without backups
// gives an empty list.
std::vector<ListedBackup> backupsNewestFirst(FileServices& files, const std::string& slot)
{
    std::vector<SlotBackup> backups = listSlotBackups(files, backupFolderOfSlot(slot), slotHistoryName(slot));
    std::vector<ListedBackup> listed;
    int number = 1;
    for (auto backup = backups.rbegin(); backup != backups.rend(); ++backup)
        listed.push_back({ *backup, number++ });
    return listed;
}

// The time is taken from the backup's name, not from the date of the file, which a copy could
// change. A name that holds no time gives an empty string. With `utc` the result is UTC with
// milliseconds, for JSON; without it, local time to the second, for the table.
std::string localTime(const std::string& backupName, const std::string& slotName, bool utc)
{
    const auto time = timeOfBackup(backupName, slotName);
    if (!time)
        return std::string();
    const qint64 milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(time->time_since_epoch()).count();
    // The local moment is turned into one with a fixed offset before it is printed, because Qt's
    // ISO format writes no offset for plain local time. Nine hours ahead of UTC, 14:00:00 then
    // ends in "+09:00".
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(milliseconds, utc ? Qt::UTC : Qt::LocalTime);
    return (utc ? moment.toString(Qt::ISODateWithMs)
                : moment.toOffsetFromUtc(moment.offsetFromUtc()).toString(Qt::ISODate))
        .toStdString();
}

// Nine digits at most, because restoreCommand gives the text to std::stoi: 999999999 fits a 32-bit
// int, while ten digits may not and would make it throw. A sign, a space or an empty text makes it
// no number; leading zeros are allowed.
bool isNumber(const std::string& text)
{
    return !text.empty() && text.size() <= 9
        && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Two digits for each byte with a space between, and past `shownAtMost` bytes the total instead of
// the rest: 20 bytes with a limit of 16 show 16 and then "… (20 bytes)". The JSON of diffCommand
// passes the full size, so nothing is cut there.
std::string hexBytes(const std::vector<unsigned char>& bytes, std::size_t shownAtMost)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < bytes.size() && i < shownAtMost; ++i) {
        if (i)
            text += ' ';
        // The high half of the byte comes first: 0x3f gives 3 and 15, so "3f". The bytes have to
        // be unsigned, as a negative one would give an index below zero.
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 15];
    }
    if (bytes.size() > shownAtMost)
        text += " … (" + std::to_string(bytes.size()) + " bytes)";
    return text;
}

} // namespace

// Finds the file a command should work on for the path the user typed: the game's own copy if
// there is one in the VirtualStore folder, or else the typed path with the name spelled as on
// disk.
std::string gameFilePath(Streams io, const std::string& path, const ProtectedFolders& protectedFolders)
{
    const QString given = qtPath(path);
    const QString typedName = QFileInfo(given).fileName();
    const GameFile game = gameFileAt(given, protectedFolders);
    if (!game.inVirtualStore) {
        // The file's name as it is on disk, so that a write keeps it ("OLVEK03.QVD" typed as olvek03.qvd).
        const QString onDisk = QFileInfo(game.path).fileName();
        // A name that is right already gives the path back exactly as typed, with no conversion of
        // its separators.
        if (onDisk == typedName)
            return path;
        // Only the name is exchanged and the folder part stays as typed, so a relative path stays
        // relative. In "saves/olvek03.qvd" 17 characters less the 11 of the name leave "saves/",
        // and "OLVEK03.QVD" is put after it.
        return (given.left(given.size() - typedName.size()) + onDisk).toStdString();
    }
    const std::string copy = QDir::toNativeSeparators(game.path).toStdString();
    io.err << say(QT_TRANSLATE_NOOP("qvd",
                                    "qvd: %1 is in a folder Windows protects; the game's own copy, which it reads and "
                                    "writes, is %2: qvd works on that"),
                  { path, copy })
           << "\n";
    return copy;
}

// Fills `kinds` in the order of first mention, without repeats: knights, general, knights gives
// the knights and then the general record. On false, `unknown` holds the first name not
// recognised, and `kinds` only what came before it, so it isn't to be used.
bool recordKindsNamed(const std::vector<std::string>& names, std::vector<RecordKind>& kinds, std::string& unknown)
{
    kinds.clear();
    for (const std::string& name : names) {
        RecordKind kind = RecordKind::General;
        if (!recordKindNamed(name, kind)) {
            unknown = name;
            return false;
        }
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    // Empty only when no names were given, since each name either adds a kind, repeats one or ends
    // the function. No names means every kind.
    if (kinds.empty()) {
        for (const RecordTable& table : RecordTables)
            kinds.push_back(table.kind);
    }
    return true;
}

// The form of the selectors is checked before the save is opened, so a mistyped one is a Usage
// error whatever the state of the file. Whether a record exists can only be told from the save,
// and gives Refused.
int showCommand(Streams io, const std::string& slot, const std::vector<std::string>& selectors, bool json)
{
    // What to show: whole tables ("knights") or single records ("knight:3", "city:세르빈성").
    struct Part
    {
        RecordKind kind;
        // While the selectors are read, -2 and below stand for a place in `lookups`: -2 for the
        // first, -3 for the second. In `resolved` only -1 and real indexes are left.
        int index; // -1 for the whole table
    };
    std::vector<Part> parts;
    std::vector<std::pair<std::string, std::string>> lookups; // selectors that name records, checked on the save
    for (const std::string& selector : selectors) {
        RecordKind kind = RecordKind::General;
        const std::size_t colon = selector.find(':');
        if (colon == std::string::npos && recordKindNamed(selector, kind)) {
            parts.push_back({ kind, -1 });
            continue;
        }
        // The first colon divides, so a name may hold more of them: "knight:a:b" looks for "a:b".
        // The general record has no index or name to choose by, so "general:0" is refused. The
        // test for a missing colon has to come first, as the others use its position.
        if (colon == std::string::npos || !recordKindNamed(selector.substr(0, colon), kind)
            || kind == RecordKind::General) {
            io.err << say(QT_TRANSLATE_NOOP("qvd",
                                            "qvd show: '%1' names nothing to show: general, knights, cities, "
                                            "knight:INDEX, knight:NAME, city:INDEX or city:NAME"),
                          { shortened(selector, 200) })
                   << "\n";
            return ExitStatus::Usage;
        }
        // The size is taken before the selector is added, so it is the place the selector is about
        // to get. The lookup below turns it back: for -3, -2 - (-3) is 1, the second entry.
        parts.push_back({ kind, -2 - int(lookups.size()) });
        lookups.push_back({ selector, selector.substr(colon + 1) });
    }
    if (parts.empty())
        parts = { { RecordKind::General, -1 }, { RecordKind::Knight, -1 }, { RecordKind::City, -1 } };

    SystemFileServices files;
    LoadedSave loaded;
    if (!load(io, files, slot, loaded))
        return ExitStatus::Refused;
    const SaveBytes save = bytesOf(loaded);

    // Each named record, found by index or name.
    std::vector<Part> resolved;
    for (const Part& part : parts) {
        if (part.index == -1) {
            resolved.push_back(part);
            continue;
        }
        const auto& [selector, who] = lookups[std::size_t(-2 - part.index)];
        std::vector<int> found;
        std::string problem;
        // One selector can find several records, as when a name is shared, and each becomes a part
        // of its own. A selector that fails ends the command before anything is printed, so there
        // is no half output.
        if (!findRecords(save, part.kind, who, found, problem)) {
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd show: argument '%1': %2"),
                          { shortened(selector, 200), problem })
                   << "\n";
            return ExitStatus::Refused;
        }
        for (const int index : found)
            resolved.push_back({ part.kind, index });
    }

    // JSON lists the records in the order of RecordTables and each of them once, even if two
    // selectors asked for it. The text form below follows the order of the selectors and repeats
    // what was asked for twice.
    if (json) {
        std::vector<RecordRef> records;
        for (const RecordTable& table : RecordTables) {
            const RecordKind kind = table.kind;
            for (int index = 0; index < table.count; ++index) {
                const bool wanted = std::any_of(resolved.begin(), resolved.end(), [&](const Part& part) {
                    return part.kind == kind && (part.index == -1 || part.index == index);
                });
                if (wanted)
                    records.push_back({ kind, index });
            }
        }
        io.out << exportJson(save, records).dump(2) << "\n";
        return ExitStatus::Success;
    }
    bool first = true;
    for (const Part& part : resolved) {
        if (!first)
            io.out << "\n";
        first = false;
        // The general record comes in only as a whole table, with index -1, so it never reaches
        // showRecord.
        if (part.index >= 0)
            showRecord(io, save, part.kind, part.index);
        else if (part.kind == RecordKind::General)
            showGeneral(io, slot, save);
        else
            showTable(io, save, part.kind);
    }
    return ExitStatus::Success;
}

// The record names are checked before the save is read, and the whole text is built in memory
// before the output is opened, so a failure up to there leaves an earlier export file as it was.
int exportCommand(Streams io, const std::string& slot, FileFormat format, const std::vector<std::string>& kindNames,
                  bool byteOrderMark, const std::string& output)
{
    std::vector<RecordKind> kinds;
    std::string unknown;
    if (!recordKindsNamed(kindNames, kinds, unknown)) {
        io.err << say(
            QT_TRANSLATE_NOOP("qvd", "qvd export: --records '%1' names no records: general, knights or cities"),
            { shortened(unknown, 200) })
               << "\n";
        return ExitStatus::Usage;
    }
    SystemFileServices files;
    LoadedSave loaded;
    if (!load(io, files, slot, loaded))
        return ExitStatus::Refused;
    const SaveBytes save = bytesOf(loaded);
    const std::vector<RecordRef> records = recordsOf(kinds);
    // The byte order mark concerns CSV alone. dump writes no newline at the end, so JSON gets one
    // added.
    const std::string text = format == FileFormat::Csv ? exportCsv(save, records, byteOrderMark)
                                                       : exportJson(save, records).dump(2) + "\n";
    // "-" stands for standard output, as does no name at all. A file really called "-" can be
    // reached as "./-".
    if (output.empty() || output == "-") {
        io.out << text;
        return ExitStatus::Success;
    }
    // An export is text: it never takes the place of a save, neither the one read nor any slot, also not through a
    // link (the writer would give the link's target the text).
    const QFileInfo outputFile(qtPath(output));
    // Canonical paths have links and ".." resolved, so two spellings of one file compare equal. A
    // file that doesn't exist has an empty canonical path, and exists() keeps two empty ones from
    // passing for the same file.
    const bool isTheSave
        = outputFile.exists() && outputFile.canonicalFilePath() == QFileInfo(qtPath(slot)).canonicalFilePath();
    // Three cases: the save being exported, whatever its name; a name that belongs to a slot, even
    // if no such file exists yet; and an existing file that leads through a link to one with a
    // slot's name.
    if (isTheSave || slotNamed(outputFile.fileName().toStdString())
        || (outputFile.exists() && slotNamed(QFileInfo(outputFile.canonicalFilePath()).fileName().toStdString()))) {
        io.err << (isTheSave ? say(QT_TRANSLATE_NOOP("qvd",
                                                     "qvd export: %1 is the save being exported: an export goes to a "
                                                     "file of its own (for example knights.csv); nothing written"),
                                   { output })
                             : say(QT_TRANSLATE_NOOP("qvd",
                                                     "qvd export: %1 is a save slot: an export goes to a file of its "
                                                     "own (for example knights.csv); nothing written"),
                                   { output }))
               << "\n";
        return ExitStatus::Refused;
    }
    try {
        files.writeWhole(output, reinterpret_cast<const unsigned char*>(text.data()), std::int64_t(text.size()));
    } catch (const WriteError& error) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 could not be written: %2"), { output, error.what() }) << "\n";
        return ExitStatus::Refused;
    } catch (const FolderFlushError& error) {
        // The file holds the export; only its name may not outlast a power cut. Said, but not a failure.
        io.err << say(QT_TRANSLATE_NOOP("qvd",
                                        "qvd: %1 written, but its folder could not be flushed to the disk after it "
                                        "(%2): a power cut now could lose it"),
                      { output, error.what() })
               << "\n";
    }
    return ExitStatus::Success;
}

// The slot is opened before the input is read, so a slot that can't be loaded is reported without
// waiting for standard input. The plan is then made against the bytes of that slot.
int importCommand(Streams io, const std::string& slot, const std::string& file, std::optional<FileFormat> format,
                  const WriteOptions& options, const ProtectedFolders& protectedFolders)
{
    SystemFileServices files;
    SaveDocument document(files);
    if (!open(io, document, slot))
        return ExitStatus::Refused;
    // An export of every record is some 40 KB: a file far larger than any is refused unread rather than read until
    // the memory runs out (/dev/zero, an endless pipe).
    constexpr std::int64_t MostImportBytes = 64 * 1024 * 1024;
    const auto tooLarge = [&](const std::string& what) {
        io.err << say(
            QT_TRANSLATE_NOOP("qvd", "qvd: %1 holds more than 64 MiB, far more than any export: nothing written to %2"),
            { what, slot })
               << "\n";
        return ExitStatus::Refused;
    };
    std::string text;
    std::string fileName = file;
    if (file == "-") {
        fileName = "<standard input>";
        char chunk[65536];
        // The last read usually comes up short and counts as failed, though it brought bytes, so
        // gcount is asked as well; without it the end of the input would be lost. Of 70000 bytes
        // the first read brings 65536, the second fails with 4464, and the third brings none and
        // ends the loop.
        while (io.in.read(chunk, sizeof chunk) || io.in.gcount() > 0) {
            text.append(chunk, std::size_t(io.in.gcount()));
            // Checked after each chunk, so an endless input is given up at most one chunk past the
            // limit.
            if (std::int64_t(text.size()) > MostImportBytes)
                return tooLarge(fileName);
        }
    } else {
        // Folders, devices and pipes are turned away before they are opened, since opening a pipe
        // can wait for a writer without end. A file that doesn't exist passes here and gets its
        // message from the failed open below.
        const QFileInfo info(qtPath(file));
        if (info.exists() && !info.isFile()) {
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 is not a regular file: nothing written to %2"),
                          { file, slot })
                   << "\n";
            return ExitStatus::Refused;
        }
        QFile input(qtPath(file));
        if (!input.open(QIODevice::ReadOnly)) {
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 cannot be read: %2"),
                          { file, input.errorString().toStdString() })
                   << "\n";
            return ExitStatus::Refused;
        }
        // Asks for one byte more than is allowed, 67108865 in all, so that a file of exactly 64
        // MiB is told from a larger one without its size being trusted.
        const QByteArray bytes = input.read(MostImportBytes + 1);
        // A read that breaks off can still return the bytes it got. Without this check the first
        // part of a file could be taken for the whole import.
        if (input.error() != QFileDevice::NoError) {
            io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 cannot be read: %2"),
                          { file, input.errorString().toStdString() })
                   << "\n";
            return ExitStatus::Refused;
        }
        if (bytes.size() > MostImportBytes)
            return tooLarge(file);
        text = bytes.toStdString();
    }
    // A format named by the user wins over the guess. For standard input the guess has only the
    // text and the name "<standard input>" to go by.
    const EditPlan plan = planImport(text, format ? *format : guessFormat(fileName, text), fileName, document.bytes());
    return finishEdits(io, document, slot, plan, options, protectedFolders);
}

namespace {

// A rule's edits, or its refusal once for all the records it concerns.
void giveRule(EditCollector& edits, const std::string& text, const std::string& place)
{
    // A rule is worked out from the values in the slot and not from what earlier arguments gave.
    // Two rules that each raise the same field therefore don't add up: they give the field two
    // values, and the later rule is refused if these differ.
    BulkRule rule;
    std::string problem;
    if (!parseRule(text, rule, problem)) {
        edits.refuse(place, problem);
        return;
    }
    const BulkResult result = evaluateRule(edits.save(), rule);
    if (result.refused) {
        edits.refuse(place, result.problem);
        return;
    }
    // Every record the rule concerns takes its value, changed or not, so that another argument that gives one of
    // them another value is seen; such records are refused together, as the rule.
    const RecordField& field = *rule.change.field;
    // values[i] belongs to result.records[i], and `disagreeing` collects the records for which an
    // earlier argument gave something else.
    std::vector<int> values;
    std::vector<int> disagreeing;
    std::string earlierPlace;
    // Walks the edits alongside the records and moves on only at a match, which needs both to be
    // in the same order. For records 2, 5 and 7 with an edit for 5 alone, the values are the
    // present one of 2, the new one of 5 and the present one of 7.
    auto edit = result.edits.begin();
    for (const int index : result.records) {
        const bool changes = edit != result.edits.end() && edit->index == index;
        values.push_back(changes ? (edit++)->newValue : readField(edits.save(), field, index));
        int earlier = 0;
        std::string place;
        // `earlier` is meaningful only when givenBefore says yes, so it is compared second. An
        // equal value is no conflict. The inner `place` tells where the earlier value was given
        // and hides the parameter, which names this rule again after the loop.
        if (edits.givenBefore(rule.kind, index, field, earlier, place) && earlier != values.back()) {
            disagreeing.push_back(index);
            if (earlierPlace.empty())
                earlierPlace = place;
        }
    }
    // One record in conflict refuses the rule for all its records. The message lists every such
    // record, but only the first earlier place found.
    if (!disagreeing.empty()) {
        edits.refuse(place,
                     say(QT_TRANSLATE_NOOP("qvd", "%1 of %2 is given another value already, at %3"),
                         { field.key, recordsListed(edits.save(), rule.kind, disagreeing), earlierPlace }));
        return;
    }
    const std::vector<std::string> entries = listEntries(field, edits.save());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // A list field's byte by its explicit form, which no entry's text can be taken for.
        const GivenValue given = field.kind == ValueKind::ListPosition
            ? GivenValue { GivenValue::Kind::Text, listPositionText(entries, values[i]), 0 }
            : GivenValue { GivenValue::Kind::Number, std::string(), values[i] };
        edits.give(rule.kind, result.records[i], field, given, place);
    }
}

} // namespace

// Each argument is either a rule or an assignment to a field. One that can't be used is recorded
// as a refusal and the loop goes on, so the user learns of all the mistakes in one run;
// finishEdits then writes nothing.
int setCommand(Streams io, const std::string& slot, const std::vector<std::string>& assignments,
               const WriteOptions& options, const ProtectedFolders& protectedFolders)
{
    SystemFileServices files;
    SaveDocument document(files);
    if (!open(io, document, slot))
        return ExitStatus::Refused;
    const SaveView save = document.bytes();
    EditCollector edits(save);
    for (std::size_t i = 0; i < assignments.size(); ++i) {
        const std::string& assignment = assignments[i];
        const std::string place
            = say(QT_TRANSLATE_NOOP("qvd", "argument %1 (%2)"), { std::to_string(i + 1), shortened(assignment, 200) });
        // Asked before the search for "=", so whatever looks like a rule is treated as one and
        // gets the messages for rules.
        if (looksLikeRule(assignment)) {
            giveRule(edits, assignment, place);
            continue;
        }
        // The first "=" divides, so a value may hold further ones. The value may also be empty
        // here; it is passed on as it is.
        const std::size_t equals = assignment.find('=');
        if (equals == std::string::npos) {
            edits.refuse(
                place,
                say(QT_TRANSLATE_NOOP("qvd", "expected FIELD=VALUE, KIND:INDEX.FIELD=VALUE or KIND:NAME.FIELD=VALUE")));
            continue;
        }
        const std::string target = assignment.substr(0, equals);
        const std::string value = assignment.substr(equals + 1);
        RecordKind kind = RecordKind::General;
        std::string who = "0";
        std::string key = target;
        const std::size_t colon = target.find(':');
        if (colon == std::string::npos) {
            // The prefix is eight characters with its dot and may be left out for the general
            // record: "general.KEY=5" and "KEY=5" mean the same.
            if (target.compare(0, 8, "general.") == 0)
                key = target.substr(8);
        } else {
            const std::string rest = target.substr(colon + 1);
            // The last dot divides, since a record's name may hold dots: "knight:A.B.KEY=5" is the
            // field KEY of the knight "A.B".
            const std::size_t dot = rest.rfind('.');
            if (!recordKindNamed(target.substr(0, colon), kind) || kind == RecordKind::General
                || dot == std::string::npos) {
                edits.refuse(
                    place,
                    say(QT_TRANSLATE_NOOP(
                        "qvd", "expected knight:INDEX.FIELD=VALUE, knight:NAME.FIELD=VALUE or the same for city")));
                continue;
            }
            who = rest.substr(0, dot);
            key = rest.substr(dot + 1);
        }
        const RecordField* field = fieldByName(kind, key);
        if (!field) {
            edits.refuse(place, noSuchFieldMessage(kind, key));
            continue;
        }
        // Index 0 is the general record, for which findRecords isn't called. For the other kinds
        // it puts the records found here.
        std::vector<int> found { 0 };
        std::string problem;
        if (kind != RecordKind::General && !findRecords(save, kind, who, found, problem)) {
            edits.refuse(place, problem);
            continue;
        }
        // A name shared by several records gives the value to each of them. The value goes in as
        // text; what it means for the field is left to the collector, and a refusal comes out in
        // its plan.
        for (const int index : found)
            edits.give(kind, index, *field, GivenValue { GivenValue::Kind::Text, value, 0 }, place);
    }
    return finishEdits(io, document, slot, edits.plan(), options, protectedFolders);
}

// The first save counts as old and the second as new. The status is Success whether they differ or
// not, so a script has to look at the output to tell.
int diffCommand(Streams io, const std::string& first, const std::string& second, bool json)
{
    SystemFileServices files;
    LoadedSave a;
    LoadedSave b;
    if (!load(io, files, first, a) || !load(io, files, second, b))
        return ExitStatus::Refused;
    const SaveDifferences differences = diffSaves(bytesOf(a), bytesOf(b));
    // Comes before the test for equal saves, so that JSON always holds both arrays, empty if there
    // is nothing to tell.
    if (json) {
        Json fields = Json::array();
        for (const FieldDifference& difference : differences.fields) {
            Json entry { { "record", recordKindName(difference.kind) },
                         { "index", difference.index },
                         { "name", difference.recordName },
                         { "field", difference.key } };
            // Text values become JSON strings and the others numbers, so a reader has to expect
            // either type in "old" and "new".
            if (difference.isText) {
                entry["old"] = difference.oldText;
                entry["new"] = difference.newText;
            } else {
                entry["old"] = difference.oldValue;
                entry["new"] = difference.newValue;
            }
            fields.push_back(entry);
        }
        Json bytes = Json::array();
        for (const ByteDifference& run : differences.bytes)
            bytes.push_back({ { "first", run.first },
                              { "last", run.last },
                              { "where", run.where },
                              { "old", hexBytes(run.oldBytes, run.oldBytes.size()) },
                              { "new", hexBytes(run.newBytes, run.newBytes.size()) } });
        io.out << Json { { "fields", fields }, { "bytes", bytes } }.dump(2) << "\n";
        return ExitStatus::Success;
    }
    // Said on io.err, so the standard output of two equal saves is empty.
    if (differences.fields.empty() && differences.bytes.empty()) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 and %2 hold the same bytes"), { first, second }) << "\n";
        return ExitStatus::Success;
    }
    if (!differences.fields.empty()) {
        TerminalTable table({ Align::Left, Align::Left, Align::Left, Align::Left, Align::Right, Align::Right });
        table.addRow(changesHeading());
        for (const FieldDifference& difference : differences.fields)
            table.addRow({ recordTitle(difference.kind, difference.index), difference.recordName, difference.key,
                           difference.label,
                           difference.isText ? difference.oldText : std::to_string(difference.oldValue),
                           difference.isText ? difference.newText : std::to_string(difference.newValue) });
        io.out << table.render();
    }
    if (!differences.bytes.empty()) {
        if (!differences.fields.empty())
            io.out << "\n";
        constexpr std::size_t ShownBytes = 16;
        TerminalTable table({ Align::Left, Align::Left, Align::Left, Align::Left });
        table.addRow({ say(QT_TRANSLATE_NOOP("qvd", "offset")), say(QT_TRANSLATE_NOOP("qvd", "where")),
                       say(QT_TRANSLATE_NOOP("qvd", "old")), say(QT_TRANSLATE_NOOP("qvd", "new")) });
        // Both ends belong to the run: "120-123" is four bytes, and a single byte is written as
        // "120" alone. At most 16 bytes of each side are shown in the table.
        for (const ByteDifference& run : differences.bytes)
            table.addRow({ std::to_string(run.first) + (run.last > run.first ? "-" + std::to_string(run.last) : ""),
                           run.shownWhere, hexBytes(run.oldBytes, ShownBytes), hexBytes(run.newBytes, ShownBytes) });
        io.out << table.render();
    }
    return ExitStatus::Success;
}

// Lists the backups even if the slot or some of them can't be read; only the comparison is missing
// then, and the status is still Success.
int backupsCommand(Streams io, const std::string& slot, bool json)
{
    SystemFileServices files;
    const std::string folder = backupFolderOfSlot(slot);
    // The rows below point into this vector, so it has to outlive them and stay unchanged, which
    // its const sees to.
    const std::vector<ListedBackup> backups = backupsNewestFirst(files, slot);
    // Each backup against the slot as it is now, when both hold the fields.
    LoadedSave current;
    bool comparable = true;
    try {
        current = loadSave(files, slot);
    } catch (const LoadError& error) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: File Open Error: %2; the backups are not compared with it"),
                      { slot, error.what() })
               << "\n";
        comparable = false;
    }
    struct Row
    {
        const ListedBackup* listed;
        // Empty means not compared, which is not the same as no differences. It is shown as "-" in
        // the table and as null in JSON, while a backup equal to the slot shows 0.
        std::optional<SaveDifferences> differences;
    };
    std::vector<Row> rows;
    for (const ListedBackup& listed : backups) {
        Row row { &listed, std::nullopt };
        if (comparable) {
            // The try stands inside the loop, so one unreadable backup costs only its own
            // comparison. The loaded bytes go at the end of each turn, and only the differences
            // are kept.
            try {
                const LoadedSave backup = loadSave(files, listed.backup.path);
                row.differences = diffSaves(bytesOf(backup), bytesOf(current));
            } catch (const LoadError& error) {
                io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: %2"), { listed.backup.name, error.what() }) << "\n";
            }
        }
        rows.push_back(std::move(row));
    }
    const std::string slotName = slotHistoryName(slot);
    if (json) {
        Json list = Json::array();
        for (const Row& row : rows) {
            Json entry { { "number", row.listed->number },
                         { "name", row.listed->backup.name },
                         { "path", row.listed->backup.path },
                         { "time", localTime(row.listed->backup.name, slotName, true) } };
            // Json() is null, so both keys are present in each entry and a script needn't test for
            // a missing one.
            entry["fields_differing"] = row.differences ? Json(row.differences->fields.size()) : Json();
            entry["bytes_differing"] = row.differences ? Json(differingByteCount(*row.differences)) : Json();
            list.push_back(entry);
        }
        io.out << Json { { "slot", slot }, { "folder", folder }, { "backups", list } }.dump(2) << "\n";
        return ExitStatus::Success;
    }
    if (rows.empty()) {
        io.err << (folder.empty() ? say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 has no backups"), { slot })
                                  : say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 has no backups (in %2)"), { slot, folder }))
               << "\n";
        return ExitStatus::Success;
    }
    // The heading goes to io.err, which leaves only the table on standard output.
    io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: the backups of %1, newest first, in %2"), { slot, folder }) << "\n";
    TerminalTable table({ Align::Right, Align::Left, Align::Right, Align::Right, Align::Left });
    table.addRow({ "#", say(QT_TRANSLATE_NOOP("qvd", "made")), say(QT_TRANSLATE_NOOP("qvd", "fields")),
                   say(QT_TRANSLATE_NOOP("qvd", "other bytes")), say(QT_TRANSLATE_NOOP("qvd", "backup")) });
    for (const Row& row : rows)
        table.addRow({ std::to_string(row.listed->number), localTime(row.listed->backup.name, slotName, false),
                       row.differences ? std::to_string(row.differences->fields.size()) : "-",
                       row.differences ? std::to_string(differingByteCount(*row.differences)) : "-",
                       row.listed->backup.name });
    io.out << table.render();
    return ExitStatus::Success;
}

// The slot isn't loaded as a save on the way, so one that can no longer be read as a save doesn't
// stop the command before the restore.
int restoreCommand(Streams io, const std::string& slot, const std::string& which, bool withoutBackup,
                   const ProtectedFolders& protectedFolders)
{
    SystemFileServices files;
    const std::vector<ListedBackup> backups = backupsNewestFirst(files, slot);
    const ListedBackup* chosen = nullptr;
    for (const ListedBackup& listed : backups) {
        // isNumber comes first because std::stoi throws on a text that is no number. Anything else
        // has to be the backup's full name. The pointer leads into `backups`, which lives to the
        // end of the function.
        if ((isNumber(which) && std::stoi(which) == listed.number) || which == listed.backup.name)
            chosen = &listed;
    }
    if (!chosen) {
        io.err << say(
            QT_TRANSLATE_NOOP("qvd", "qvd: %1 has no backup '%2' ('qvd backups %1' lists them by number and name)"),
            { slot, which })
               << "\n";
        return ExitStatus::Refused;
    }
    // Read here to make sure the backup can be read at all and to compare it with the slot. The
    // restore below is given the backup itself, not these bytes.
    const std::optional<FileContent> bytes = files.readWhole(chosen->backup.path);
    if (!bytes) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: the backup %1 cannot be read: nothing written"),
                      { chosen->backup.path })
               << "\n";
        return ExitStatus::Refused;
    }
    // Ends before replaceSlot, so restoring the same backup twice makes no further backup of the
    // slot and leaves the file alone.
    if (files.holdsExactly(slot, bytes->data(), std::int64_t(bytes->size()))) {
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1 holds the bytes of %2 already"), { slot, chosen->backup.name })
               << "\n";
        return ExitStatus::Success;
    }
    try {
        const SlotWritePlace place = writePlaceOf(io, slot, protectedFolders);
        return replaceSlot(io, place.newCopy ? place.path : slot, withoutBackup,
                           say(QT_TRANSLATE_NOOP("qvd", "restored from %1"), { chosen->backup.name }),
                           [&](const SaveWithoutBackup& ask) {
                               // A fresh document that hasn't opened anything: the restore is told
                               // the target, the backup folder and the backup. `place` and
                               // `chosen` are captured by reference and are still there when
                               // replaceSlot calls this.
                               SaveDocument document(files);
                               return place.newCopy
                                   ? document.restoreAsNewCopy(place.path, place.backupFolder, chosen->backup, ask)
                                   : document.restore(slot, backupFolderOfSlot(slot), chosen->backup, ask);
                           });
    } catch (const BackupError& error) {
        // replaceSlot catches only WriteError and FolderFlushError, so a BackupError thrown by the
        // restore arrives here, with the slot not written.
        io.err << say(QT_TRANSLATE_NOOP("qvd", "qvd: %1: nothing written"), { error.what() }) << "\n";
        return ExitStatus::Refused;
    }
}
