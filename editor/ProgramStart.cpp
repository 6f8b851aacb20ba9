#include "editor/ProgramStart.h"

#include "editor/SaveFolderQuestion.h"
#include "editor/Unit1.h"
#include "platform/system/SaveFolderSearch.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/FileServices.h"
#include "save/SlotNames.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>
#include <filesystem>
#include <system_error>

const char* const LastSaveFolderKey = "lastSaveFolder";
const char* const VirtualStoreToldKey = "virtualStoreFoldersTold";

namespace {

const QString SlotRange = QStringLiteral("%1 … %2").arg(QString::fromStdString(slotName(SlotNames::First)),
                                                        QString::fromStdString(slotName(SlotNames::Last)));

// The slot name that matches this file name when case is ignored, or an empty string.
QString slotNameIgnoringCase(const QString& fileName)
{
    const int slot = slotNamed(fileName.toStdString());
    return slot ? QString::fromStdString(slotName(slot)) : QString();
}

// The slot a given file is: its name is a slot's, or, on a file system that ignores case (the game's own), the
// slot's name in other letters that names the very same file. Empty when the file is no slot.
QString slotOf(const QFileInfo& file)
{
    const QString name = slotNameIgnoringCase(file.fileName());
    if (name.isEmpty() || name == file.fileName())
        return name;
    // Qt's own paths for the system: on Windows in UTF-16, so that a folder named in any script is found.
    std::error_code error;
    const bool sameFile = std::filesystem::equivalent(file.filesystemAbsoluteFilePath(),
                                                      QFileInfo(file.dir(), name).filesystemAbsoluteFilePath(), error);
    return sameFile ? name : QString();
}

QStringList slotNames()
{
    QStringList names;
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot)
        names << QString::fromStdString(slotName(slot));
    return names;
}

// Whether the game finds a slot in the folder: its own or the VirtualStore's.
bool holdsSlot(const QString& folder, FileServices& files, const ProtectedFolders& protectedFolders)
{
    for (const GameFile& slot : gameFilesOf(folder, slotNames(), protectedFolders)) {
        if (files.isRegularFile(slot.path.toStdString()))
            return true;
    }
    return false;
}

CommandLine refused(const QString& program, const QString& reason, const QString& refusal, int status)
{
    CommandLine result;
    result.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, reason);
    result.refusal = refusal;
    result.exitStatus = status;
    return result;
}

// A shortcut's target "C:\...\세이브\" reaches the program as `C:\...\세이브"`: Windows reads `\"` as a quote.
QString withoutStrayQuote(const QString& path)
{
    QString trimmed = path;
    while (trimmed.endsWith(QLatin1Char('"')) && !QFileInfo::exists(trimmed))
        trimmed.chop(1);
    return QFileInfo::exists(trimmed) ? trimmed : path;
}

// Tells the player, the first time for this folder, which of its slots the window reads from the folder's VirtualStore
// folder and which from the folder itself, as the game does.
void tellGameSlots(QSettings& settings, const ProtectedFolders& protectedFolders)
{
    const QString folder = QDir::currentPath();
    // Only a folder Windows protects has a VirtualStore folder (none at all off Windows and Wine).
    const QString virtualStore = virtualStoreFolderOf(folder, protectedFolders);
    if (virtualStore.isEmpty())
        return;
    QStringList fromStore;
    QStringList fromFolder;
    for (const GameFile& slot : gameFilesOf(folder, slotNames(), protectedFolders))
        (slot.inVirtualStore ? fromStore : fromFolder) << slot.name;
    if (fromStore.isEmpty())
        return;
    QStringList told = settings.value(QLatin1String(VirtualStoreToldKey)).toStringList();
#ifdef Q_OS_WIN
    if (told.contains(folder, Qt::CaseInsensitive))
        return;
#else
    if (told.contains(folder))
        return;
#endif
    told << folder;
    settings.setValue(QLatin1String(VirtualStoreToldKey), told);
    showMessage(virtualStoreNotice(folder, virtualStore, fromStore, fromFolder));
}

// The game's folder, for the folder dialog to open in: the first of its install folders whose slots the game finds
// (its own or the VirtualStore's), else the first save folder the search found; empty when there is none.
QString gameFolder(FileServices& files, const ProtectedFolders& protectedFolders, const QStringList& found)
{
    for (const QString& folder : gameInstallFoldersOfSystem()) {
        if (holdsSlot(folder, files, protectedFolders))
            return folder;
    }
    return found.value(0);
}

// Asks for the save folder, starting where the player chose last, else in the game's folder, else in the player's
// documents (never in the program's own folder, where the menu starts it); empty when cancelled. The folders known to
// hold slots (recent ones, those found below `searchPlaces`) are offered first.
QString askForSaveFolder(QSettings& settings, const QStringList& searchPlaces, FileServices& files,
                         const ProtectedFolders& protectedFolders)
{
    QStringList found;
    const QStringList known = saveFolderCandidates(settings, searchPlaces, &found);
    if (!known.isEmpty()) {
        const SaveFolderAnswer answer = askAmongSaveFolders(known);
        if (answer.kind == SaveFolderAnswer::Kind::Cancelled)
            return QString();
        if (answer.kind == SaveFolderAnswer::Kind::Chosen) {
            settings.setValue(QLatin1String(LastSaveFolderKey), QDir(answer.folder).absolutePath());
            return answer.folder;
        }
    }
    QString start = settings.value(QLatin1String(LastSaveFolderKey)).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = gameFolder(files, protectedFolders, found);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::homePath();
    const QString chosen = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("쿼르발드 저장 폴더 선택 (%1)").arg(SlotRange), start, QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        settings.setValue(QLatin1String(LastSaveFolderKey), QDir(chosen).absolutePath());
    return chosen;
}

// The box's words for arguments the parser refused: the options it does not know, as they are written ("-x",
// "--name"), or else (a value given to an option that takes none) Qt's own words in parentheses.
QString unknownArgumentsRefusal(const QCommandLineParser& parser)
{
    QStringList unknown;
    for (const QString& name : parser.unknownOptionNames())
        unknown << (name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name;
    if (unknown.isEmpty())
        return QStringLiteral("프로그램에 주어진 인수를 알 수 없습니다. (%1)").arg(parser.errorText());
    return QStringLiteral("프로그램에 주어진 인수를 알 수 없습니다: %1.").arg(unknown.join(QStringLiteral(", ")));
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments, const ProtectedFolders& protectedFolders)
{
    const QString program
        = arguments.isEmpty() ? QStringLiteral("QVD_Editor") : QFileInfo(arguments.first()).fileName();

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Edits the save slots %1 of the game Quorvald.\n"
                                                    "Without a path it works on the folder it is started in.")
                                         .arg(SlotRange));
    // Qt's own help option would add --help-all, whose answer only QCommandLineParser::process() can give.
    const QCommandLineOption help({ QStringLiteral("h"), QStringLiteral("help") },
                                  QStringLiteral("Displays this help."));
    parser.addOption(help);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption chooseFolder(
        QStringLiteral("choose-folder"),
        QStringLiteral("Without a path, and with no slot in the working folder: ask for the save folder first."));
    parser.addOption(chooseFolder);
    parser.addPositionalArgument(QStringLiteral("path"),
                                 QStringLiteral("A save folder to work on, or a slot in it (OlvekNN.qvd) to open."),
                                 QStringLiteral("[FOLDER | FOLDER/OlvekNN.qvd]"));

    if (!parser.parse(arguments))
        return refused(program, parser.errorText(), unknownArgumentsRefusal(parser), ExitUsage);
    CommandLine result;
    if (parser.isSet(help)) {
        result.output = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QStringLiteral(QVD_VERSION));
        return result;
    }
    QStringList paths;
    for (const QString& given : parser.positionalArguments())
        paths << withoutStrayQuote(given);

    StartRequest start;
    start.chooseFolder = parser.isSet(chooseFolder);
    if (!paths.isEmpty()) {
        const QFileInfo path(paths.first());
        // A slot of a protected folder that only its VirtualStore folder holds is there for the game, as for us.
        const GameFile game = gameFileAt(paths.first(), protectedFolders);
        if (!path.exists() && !game.inVirtualStore)
            return refused(program, QStringLiteral("no such file or folder: %1").arg(paths.first()),
                           QStringLiteral("%1 파일이나 폴더가 없습니다.").arg(QDir::toNativeSeparators(paths.first())),
                           ExitRefusedPath);
        start.otherPaths = paths.mid(1);
        if (path.isDir()) {
            start.folder = QDir::cleanPath(path.absoluteFilePath());
        } else {
            start.folder = QDir::cleanPath(path.absolutePath());
            // Of several files dropped on the program, none is opened: the window shows the first one's folder.
            if (start.otherPaths.isEmpty()) {
                start.slot = slotOf(QFileInfo(game.path));
                if (start.slot.isEmpty())
                    start.otherFile = path.fileName();
            }
        }
    }
    result.start = start;
    return result;
}

int refuseStart(const QString& error, const QString& refusal, int exitStatus)
{
    std::fputs(error.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    showErrorBox(refusal);
    return exitStatus;
}

QString enterWorkingFolder(const StartRequest& request, FileServices& files, QSettings& settings,
                           const ProtectedFolders& protectedFolders, const QStringList* searchPlaces)
{
    if (!request.folder.isEmpty()) {
        if (!QDir::setCurrent(request.folder))
            return QStringLiteral("cannot work in the folder %1").arg(request.folder);
    } else if (request.chooseFolder && !holdsSlot(QDir::currentPath(), files, protectedFolders)) {
        // The folder chosen last, while it still holds a slot; asked again only once it does not.
        const QString last = settings.value(QLatin1String(LastSaveFolderKey)).toString();
        const bool lastHoldsSlot
            = !last.isEmpty() && QFileInfo(last).isDir() && holdsSlot(last, files, protectedFolders);
        const QString chosen = lastHoldsSlot
            ? last
            : askForSaveFolder(settings, searchPlaces ? *searchPlaces : saveFolderSearchPlacesOfSystem(), files,
                               protectedFolders);
        // Cancelled, the window works on the folder it was started in, as a start from a terminal does.
        if (!chosen.isEmpty() && !QDir::setCurrent(chosen))
            showMessage(QStringLiteral("%1 폴더를 열 수 없습니다. 시작한 폴더 %2의 슬롯을 보여 줍니다.")
                            .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(QDir::currentPath())));
    }
    // The window reads each slot where the game does: from the VirtualStore where it has a copy there, else from the
    // folder itself, as Windows does for each file.
    tellGameSlots(settings, protectedFolders);
    return {};
}

QString folderRefusal(const QString& folder)
{
    return QStringLiteral("%1 폴더에서 작업할 수 없습니다").arg(QDir::toNativeSeparators(folder));
}

QString virtualStoreNotice(const QString& folder, const QString& virtualStore, const QStringList& fromStore,
                           const QStringList& fromFolder)
{
    QString notice = QStringLiteral("%1 폴더는 Windows가 보호하는 폴더라, 게임이 저장한 슬롯은 Windows가 다음 폴더에 "
                                    "두었습니다:\n%2\n\n게임처럼, 그 폴더에 있는 슬롯은 그 폴더의 것을, 나머지는 이 "
                                    "폴더의 것을 읽고 씁니다.\n그 폴더에서: %3")
                         .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(virtualStore),
                              fromStore.join(QStringLiteral(", ")));
    if (!fromFolder.isEmpty())
        notice += QStringLiteral("\n이 폴더에서: %1").arg(fromFolder.join(QStringLiteral(", ")));
    return notice;
}

QString severalPathsNotice(int count, const QString& folder)
{
    return QStringLiteral("파일이나 폴더 %1개를 받았습니다. 한 번에 하나만 열 수 있어, 첫 번째의 폴더 %2의 "
                          "저장 슬롯을 보여 줍니다.")
        .arg(count)
        .arg(QDir::toNativeSeparators(folder));
}

std::unique_ptr<QSettings> programSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("quorvald-editor"), QStringLiteral("QVD_Editor"));
}

QString notSlotNotice(const QString& fileName, const QString& folder)
{
    QString notice
        = QStringLiteral("%1은(는) 저장 슬롯이 아닙니다. 저장 슬롯은 %2 파일입니다.").arg(fileName, SlotRange);
    const QString slot = slotNameIgnoringCase(fileName);
    if (!slot.isEmpty())
        notice += QStringLiteral("\n파일 이름의 대문자와 소문자도 똑같아야 합니다: %1").arg(slot);
    notice += QStringLiteral("\n%1 폴더의 저장 슬롯을 보여 줍니다.").arg(QDir::toNativeSeparators(folder));
    return notice;
}

void showWindow(TForm1& form, const StartRequest& request)
{
    form.show();
    if (!request.slot.isEmpty())
        form.openSlot(request.slot);
    else if (!request.otherFile.isEmpty())
        showMessage(notSlotNotice(request.otherFile, QDir::currentPath()));
    else if (!request.otherPaths.isEmpty())
        showMessage(severalPathsNotice(int(request.otherPaths.size()) + 1, QDir::currentPath()));
}
