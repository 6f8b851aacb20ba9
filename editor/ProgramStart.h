#pragma once

#include "platform/system/SaveFolderLocation.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class FileServices;
class QSettings;
class TForm1;

// How the program starts: what its command line asks for, the save folder it works on, and the window's first
// step. The program unit runs these in order; each can be driven on its own.

// What the arguments ask of the window.
struct StartRequest
{
    // The folder to work on (absolute); empty: the folder the program was started in.
    QString folder;
    // A slot of that folder to open at once.
    QString slot;
    // A file given that is not a slot: its name, for the notice that says which names are.
    QString otherFile;
    // The menu's start: with no path given and no slot in the working folder, ask for the save folder first.
    bool chooseFolder = false;
    // The paths given after the first (several files dropped on the program), which the window does not open.
    QStringList otherPaths;
};

// What the arguments come to: a start of the window, or an answer for the terminal and the exit status.
struct CommandLine
{
    std::optional<StartRequest> start;
    QString output; // for standard output: --help, --version
    QString error; // for standard error: why the arguments were refused
    QString refusal; // the same for the window's box, in Korean: a program started from a file manager has no terminal
    int exitStatus = 0;
};

// Exit statuses of a start refused before any window: a path that is not there, and arguments not understood.
constexpr int ExitRefusedPath = 1;
constexpr int ExitUsage = 2;

// Reads the program's arguments (the first is the program's own name), checking a given path on disk. A path that is
// not there and ends in a quote is taken without it: a shortcut whose target ends in `\"` gives one.
// A slot's path in a protected folder is taken where only the folder's VirtualStore folder holds that slot.
CommandLine readCommandLine(const QStringList& arguments,
                            const ProtectedFolders& protectedFolders = ProtectedFolders::ofSystem());

// A start refused before any window: the reason on standard error, and in a message box for a player who started the
// program from a file manager or a shortcut. Returns the exit status.
int refuseStart(const QString& error, const QString& refusal, int exitStatus);

// Makes the requested folder the working folder. The menu's start (chooseFolder) goes to the folder chosen last, kept
// in `settings`, while that still holds a slot, and asks only when it does not: first offering the recent folders and
// those found below `searchPlaces` (the system's, SaveFolderSearch.h, when null), then with the folder dialog
// (starting where the player chose last, else in the game's folder: the first of its install folders that holds a
// slot, else the first folder found; else in the player's documents). For a folder in one of the `protectedFolders`
// whose VirtualStore folder holds a slot, the player is told the first time which slots the window reads from there,
// as the game does, and which from the folder itself. Returns an empty string, or why the
// requested folder cannot be worked in.
QString enterWorkingFolder(const StartRequest& request, FileServices& files, QSettings& settings,
                           const ProtectedFolders& protectedFolders = ProtectedFolders::ofSystem(),
                           const QStringList* searchPlaces = nullptr);

// The box's text for a folder that cannot be worked in.
QString folderRefusal(const QString& folder);

// The program's settings, in the player's own configuration: on Linux $XDG_CONFIG_HOME/quorvald-editor/QVD_Editor.conf.
std::unique_ptr<QSettings> programSettings();

// The settings key of the folder chosen last in the folder dialog.
extern const char* const LastSaveFolderKey;
// The settings key of the folders whose VirtualStore slots the player was told about.
extern const char* const VirtualStoreToldKey;

// The notice the first time the window works on a folder with slots in its VirtualStore folder: which slots come from
// there, and which from the folder itself.
QString virtualStoreNotice(const QString& folder, const QString& virtualStore, const QStringList& fromStore,
                           const QStringList& fromFolder);

// The notice for several paths given: the window shows the first one's folder.
QString severalPathsNotice(int count, const QString& folder);

// Shows the window, which lists the slots of the working folder, then takes the request's first step: opens the
// slot given, tells why the file given is not one, or that only the first of several paths is used.
void showWindow(TForm1& form, const StartRequest& request);

// The notice for a file given that is not a slot.
QString notSlotNotice(const QString& fileName, const QString& folder);
