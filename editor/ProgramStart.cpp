#include "editor/ProgramStart.h"

#include "editor/SaveSlots.h"
#include "editor/Unit1.h"
#include "platform/FileServices.h"
#include "platform/MessageBoxes.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

#include <filesystem>
#include <system_error>

const char* const LastSaveFolderKey = "lastSaveFolder";

namespace {

const QString SlotRange = QStringLiteral("Olvek01.qvd … Olvek20.qvd");

std::filesystem::path toPath(const QString& path)
{
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// The slot name that matches this file name when case is ignored, or an empty string.
QString slotNameIgnoringCase(const QString& fileName)
{
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        const QString name = slotFileName(slot);
        if (fileName.compare(name, Qt::CaseInsensitive) == 0)
            return name;
    }
    return {};
}

// The slot a given file is: its name is a slot's, or, on a file system that ignores case (the game's own), the
// slot's name in other letters that names the very same file. Empty when the file is no slot.
QString slotOf(const QFileInfo& file)
{
    const QString name = slotNameIgnoringCase(file.fileName());
    if (name.isEmpty() || name == file.fileName())
        return name;
    std::error_code error;
    const bool sameFile
        = std::filesystem::equivalent(toPath(file.absoluteFilePath()), toPath(file.dir().filePath(name)), error);
    return sameFile ? name : QString();
}

bool holdsSlot(const QDir& folder, FileServices& files)
{
    for (int slot = FirstSlot; slot <= LastSlot; ++slot) {
        if (files.isRegularFile(folder.filePath(slotFileName(slot)).toStdString()))
            return true;
    }
    return false;
}

CommandLine refused(const QString& program, const QString& reason, int status)
{
    CommandLine result;
    result.error = QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, reason);
    result.exitStatus = status;
    return result;
}

// Asks for the save folder, starting where the player chose last; empty when cancelled.
QString askForSaveFolder(QSettings& settings)
{
    QString start = settings.value(QLatin1String(LastSaveFolderKey)).toString();
    if (start.isEmpty() || !QFileInfo(start).isDir())
        start = QDir::currentPath();
    const QString chosen = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("쿼르발드 저장 폴더 선택 (%1)").arg(SlotRange), start, QFileDialog::ShowDirsOnly);
    if (!chosen.isEmpty())
        settings.setValue(QLatin1String(LastSaveFolderKey), QDir(chosen).absolutePath());
    return chosen;
}

} // namespace

CommandLine readCommandLine(const QStringList& arguments)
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
        return refused(program, parser.errorText(), ExitUsage);
    CommandLine result;
    if (parser.isSet(help)) {
        result.output = parser.helpText();
        return result;
    }
    if (parser.isSet(version)) {
        result.output = QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(), QStringLiteral(QVD_VERSION));
        return result;
    }
    const QStringList paths = parser.positionalArguments();
    if (paths.size() > 1)
        return refused(program,
                       QStringLiteral("one path at most (a save folder or a slot), not %1: %2")
                           .arg(paths.size())
                           .arg(paths.join(QLatin1Char(' '))),
                       ExitUsage);

    StartRequest start;
    start.chooseFolder = parser.isSet(chooseFolder);
    if (!paths.isEmpty()) {
        const QFileInfo path(paths.first());
        if (!path.exists())
            return refused(program, QStringLiteral("no such file or folder: %1").arg(paths.first()), ExitRefusedPath);
        if (path.isDir()) {
            start.folder = QDir::cleanPath(path.absoluteFilePath());
        } else {
            start.folder = QDir::cleanPath(path.absolutePath());
            start.slot = slotOf(path);
            if (start.slot.isEmpty())
                start.otherFile = path.fileName();
        }
    }
    result.start = start;
    return result;
}

QString enterWorkingFolder(const StartRequest& request, FileServices& files, QSettings& settings)
{
    if (!request.folder.isEmpty()) {
        if (!QDir::setCurrent(request.folder))
            return QStringLiteral("cannot work in the folder %1").arg(request.folder);
        return {};
    }
    if (!request.chooseFolder || holdsSlot(QDir::current(), files))
        return {};
    const QString chosen = askForSaveFolder(settings);
    // Cancelled, the window works on the folder it was started in, as a start from a terminal does.
    if (!chosen.isEmpty() && !QDir::setCurrent(chosen))
        showMessage(QStringLiteral("%1 폴더를 열 수 없습니다. 시작한 폴더 %2의 슬롯을 보여 줍니다.")
                        .arg(QDir::toNativeSeparators(chosen), QDir::toNativeSeparators(QDir::currentPath())));
    return {};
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
}
