#include "editor/Unit1.h"

#include "editor/ProgramStart.h"
#include "editor/RecentFolders.h"
#include "editor/SaveFailureMessages.h"
#include "editor/SlotWatcher.h"
#include "editor/SlotsTableWindow.h"
#include "editor/WaitCursor.h"
#include "editor/WindowFont.h"
#include "editor/WindowTitle.h"
#include "platform/system/BackupFolder.h"
#include "platform/system/MessageLanguage.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveFormat.h"
#include "save/SlotBackups.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>

#include <stdexcept>

namespace {

constexpr int StatusBarHeight = 19;
constexpr int MonthItemHeight = 19;

// Why a slot did not open, in the player's words, below "File Open Error". The system's own reason for a file that
// cannot be opened follows in parentheses.
QString openFailureDetail(const LoadError& error)
{
    switch (error.problem()) {
    case LoadProblem::Unopenable:
        return QStringLiteral("파일을 열 수 없습니다. 파일이 없거나, 다른 프로그램(게임 등)이 쓰고 있거나, 읽을 권한이 "
                              "없습니다.\n(%1)")
            .arg(QString::fromStdString(error.what()));
    case LoadProblem::SizeUnknown:
        return QStringLiteral("파일의 크기를 알 수 없습니다.");
    case LoadProblem::Empty:
        return QStringLiteral("파일이 비어 있습니다.");
    case LoadProblem::TooShort:
        return QStringLiteral("파일이 %1바이트밖에 되지 않습니다. 세이브 파일은 적어도 %2바이트입니다.")
            .arg(error.size())
            .arg(MinimumSaveSize);
    case LoadProblem::TooLarge:
        return QStringLiteral("파일이 %1바이트로, 세이브 파일이라기에는 너무 큽니다.").arg(error.size());
    case LoadProblem::NoMemory:
        return QStringLiteral("파일을 읽어 들일 메모리가 모자랍니다.");
    case LoadProblem::NotReadWhole:
        return QStringLiteral("파일을 끝까지 읽지 못했습니다.");
    }
    return QString();
}

} // namespace

QString protectedFolderNote(const QString& folder, const QString& virtualStore)
{
    return QStringLiteral("%1 폴더는 Windows가 보호하는 폴더입니다. 게임이 저장하는 슬롯은 Windows가 %2 폴더에 "
                          "둡니다. 그 폴더를 이 편집기로 여세요.")
        .arg(QDir::toNativeSeparators(folder), QDir::toNativeSeparators(virtualStore));
}

TForm1::TForm1(FileServices& files, QWidget* parent)
    : QWidget(parent)
    , openSave(files)
    , knightPage(RecordKind::Knight, [this] { return image(); })
    , cityPage(RecordKind::City, [this] { return image(); })
    , SaveData(openSave.document().loaded().data)
    , SaveSize(openSave.document().loaded().size)
    , KnightBase(knightPage.cursor().base)
    , KnightCount(knightPage.cursor().count)
    , KnightIndex(knightPage.cursor().index)
    , CityBase(cityPage.cursor().base)
    , CityCount(cityPage.cursor().count)
    , CityIndex(cityPage.cursor().index)
    , files(files)
{
    // The reasons the window quotes from the save library and the system (why a value, a backup or a save failed)
    // are Korean, as its own words are, whatever the user's locale.
    useMessageCatalogue(QStringLiteral(":/translations/qvd_ko.qm"));
    // The window's font first, so that the controls are created in it rather than changed to it afterwards.
    setFont(windowFont(WindowFontSize, false));
    // The form as designed lies beneath the menu bar, its controls where the form places them.
    formArea = new QWidget(this);
    setupUi(formArea);
    formArea->setObjectName(QStringLiteral("FormArea"));
    setObjectName(QStringLiteral("TForm1"));
    // The folder the window works on follows the caption: the slot list and every Open and Save are that folder's.
    showTitle();
    StatusBar1 = new QStatusBar(formArea);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    statusPanel = new QLabel(StatusBar1);
    statusPanel->setObjectName(QStringLiteral("StatusPanel"));
    StatusBar1->addWidget(statusPanel, 1);
    // The sign of a command done stands on the right for a few seconds; the panel keeps its text meanwhile.
    signLabel = new QLabel(StatusBar1);
    signLabel->setObjectName(QStringLiteral("StatusSign"));
    signLabel->setTextFormat(Qt::PlainText);
    StatusBar1->addPermanentWidget(signLabel);
    signLabel->hide();
    signTimer = new QTimer(this);
    signTimer->setSingleShot(true);
    connect(signTimer, &QTimer::timeout, signLabel, &QWidget::hide);
    gameWriteNotice = new GameWriteNotice(StatusBar1);
    StatusBar1->addPermanentWidget(gameWriteNotice);
    slotWatcher = new SlotWatcher(
        files, [this] { return openSave.document().loaded().stamp; }, this);
    connect(slotWatcher, &SlotWatcher::writtenByAnother, gameWriteNotice, &QWidget::setVisible);
    connect(gameWriteNotice, &GameWriteNotice::reloadChosen, this,
            [this] { runWindowCommand([this] { reloadSlot(); }); });
    StatusBar1->setGeometry(0, height() - StatusBarHeight, width(), StatusBarHeight);

    applyFonts();
    bindFields();
    setUpKeyboard();
    connectCommands();
    setUpEditHistory();
    menus.setUp();
    lockItemBoxes();
    setUpRecordNumbers();
    // The window may grow, every control keeping its place, but never hide the form's own controls.
    formArea->setMinimumSize(formArea->size());
    setMinimumSize(formArea->width(), menus.height() + formArea->height());
    resize(minimumSize());
    FormCreate();
}

TForm1::~TForm1()
{
    // The tables go first, while the image they show is still there.
    closeTables();
}

void TForm1::applyFonts()
{
    WindowFontTargets targets;
    targets.notice = StaticText40;
    targets.pages = { TabSheet1, TabSheet2, TabSheet3 };
    targets.captions = { StaticText1, StaticText15 };
    targets.names = { KnightName_Txt, CityName };
    targets.month = MonthData;
    applyWindowFonts(targets);
    // The month list's entries keep the height the form gives them, not the one its larger font would.
    MonthData->setItemHeight(MonthItemHeight);
    // Names come from the save file: never let one be taken for markup.
    for (QLabel* shown : { SaveFileInfo, LordNameData, KnightName_Txt, CityName })
        shown->setTextFormat(Qt::PlainText);
}

void TForm1::bindFields()
{
    // In commit order, which is not always the record's.
    generalFields = bindRecordFields(RecordKind::General,
                                     {
                                         { "month", MonthData },
                                         { "year", YearData },
                                     });
    knightFields = bindRecordFields(RecordKind::Knight,
                                    {
                                        { "status", KnightStatusData },
                                        { "level", LevelData },
                                        { "experience", ExpData },
                                        { "intelligence", intdata },
                                        { "attack", AtkData },
                                        { "magic_power", MagicPowerData },
                                        { "defence", DefData },
                                        { "magic_defence", MagicDefData },
                                        { "agility", FastData },
                                        { "health", HealthData },
                                        { "max_health", MaxHealthData },
                                        { "magic_points", MPData },
                                        { "max_magic_points", MaxmpData },
                                        { "action_points", SPdata },
                                        { "location", CityData },
                                        { "occupation", occupyData },
                                    });
    cityFields = bindRecordFields(RecordKind::City,
                                  {
                                      { "nation", CityNation },
                                      { "size", CitySizeData },
                                      { "defence", CityDefData },
                                      { "money", CityMoneyData },
                                      { "food", CityFoodData },
                                      { "stored_magic", CityMPData },
                                      { "warriors", CityWarrior },
                                      { "mages", CityMagician },
                                      { "clerics", CityCleric },
                                      { "thieves", CityThief },
                                      { "slimes", CitySlime },
                                      { "goblins", CityGoblin },
                                      { "harpies", CityHarpy },
                                      { "lizardmen", CityLizard },
                                      { "skeletons", CitySkeleton },
                                      { "zombies", CityZombie },
                                      { "wights", CityWite },
                                  });
    for (const FieldBindings* bindings : { &generalFields, &knightFields, &cityFields })
        fillFixedLists(*bindings);
}

// The city page: the 22 city records, one at a time. List position is the city index, in the selector and in the
// knight page's location list alike.

void TForm1::ParseCity_init()
{
    cityPage.init({ CityData });
}

void TForm1::ParseCity()
{
    cityPage.show();
}

void TForm1::flushCurrentCity()
{
    cityPage.commit();
}

void TForm1::ComboBox2Change()
{
    cityPage.selectorChanged();
}

void TForm1::PrevClick()
{
    cityPage.previous();
}

void TForm1::NextClick()
{
    cityPage.next();
}

// The knight page: the 247 knight records, one at a time.

void TForm1::ParseKnight_Init()
{
    knightPage.init();
}

void TForm1::ParseKnight()
{
    knightPage.show();
}

void TForm1::flushCurrentKnight()
{
    knightPage.commit();
}

void TForm1::ComboBox3Change()
{
    knightPage.selectorChanged();
}

void TForm1::Button5Click()
{
    knightPage.previous();
}

void TForm1::Button4Click()
{
    knightPage.next();
}

void TForm1::showRecord(RecordKind kind, int index)
{
    if (kind == RecordKind::Knight)
        knightPage.showRecord(index);
    else if (kind == RecordKind::City)
        cityPage.showRecord(index);
}

const FieldBindings& TForm1::fieldBindings(RecordKind record) const
{
    switch (record) {
    case RecordKind::General:
        return generalFields;
    case RecordKind::Knight:
        return knightFields;
    case RecordKind::City:
        return cityFields;
    }
    throw std::invalid_argument("unknown record kind");
}

void TForm1::setUpKeyboard()
{
    // Return and Enter press the focused button, as Space does.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAutoDefault(true);
}

void TForm1::connectCommands()
{
    // Each handler runs as one command: a refused entry ends it and is shown in the error box.
    const auto command = [this](void (TForm1::*handler)()) {
        return [this, handler] {
            runWindowCommand([this, handler] { (this->*handler)(); });
        };
    };
    connect(Button1, &QPushButton::clicked, this, command(&TForm1::Button1Click));
    connect(Button2, &QPushButton::clicked, this, command(&TForm1::Button2Click));
    connect(Button3, &QPushButton::clicked, this, command(&TForm1::Button3Click));
    connect(Button6, &QPushButton::clicked, this, command(&TForm1::Button6Click));
    connect(ComboBox2, &CompletingComboBox::changed, this, command(&TForm1::ComboBox2Change));
    connect(Prev, &QPushButton::clicked, this, command(&TForm1::PrevClick));
    connect(Next, &QPushButton::clicked, this, command(&TForm1::NextClick));
    connect(ComboBox3, &CompletingComboBox::changed, this, command(&TForm1::ComboBox3Change));
    connect(Button5, &QPushButton::clicked, this, command(&TForm1::Button5Click));
    connect(Button4, &QPushButton::clicked, this, command(&TForm1::Button4Click));
}

void TForm1::runWindowCommand(const std::function<void()>& command)
{
    QWidget* refused = nullptr;
    runCommand([&] {
        try {
            command();
        } catch (const RefusedEntry& error) {
            refused = error.control();
            // Refused in a command from a table window, the form's message is told as the form's entry.
            if (qobject_cast<RosterWindow*>(QApplication::activeWindow()))
                throw RefusedEntry(formEntryText(refused).toStdString() + error.what(), refused);
            throw;
        }
    });
    if (refused)
        showRefusedEntry(refused);
}

QString TForm1::formEntryText(QWidget* entry) const
{
    for (const RecordKind kind : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
        for (const FieldBinding& binding : fieldBindings(kind)) {
            if (binding.control != entry)
                continue;
            for (int page = 0; page < PageControl1->count(); ++page) {
                if (PageControl1->widget(page)->isAncestorOf(entry))
                    return QStringLiteral("폼의 %1 탭, %2 칸에 저장할 수 없는 값이 있습니다.\n")
                        .arg(PageControl1->tabText(page), QString::fromUtf8(binding.field->label));
            }
        }
    }
    return QString();
}

void TForm1::showRefusedEntry(QWidget* entry)
{
    // The entry may lie on a page other than the one in front (Save commits every page).
    for (QWidget* page : { TabSheet1, TabSheet2, TabSheet3 }) {
        if (page->isAncestorOf(entry))
            PageControl1->setCurrentWidget(page);
    }
    entry->setFocus(Qt::OtherFocusReason);
    // Selected whole, so that the player's next keys replace it.
    if (auto* edit = qobject_cast<QLineEdit*>(entry))
        edit->selectAll();
    // Refused in a command from a table window: the form comes forward with the entry.
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
}

void TForm1::focusFirstField()
{
    // The page's controls follow the page control in the focus order.
    QWidget* page = PageControl1->currentWidget();
    for (QWidget* control = PageControl1->nextInFocusChain(); control != PageControl1;
         control = control->nextInFocusChain()) {
        if (page->isAncestorOf(control) && control->isVisible() && control->isEnabled() && !control->focusProxy()
            && (control->focusPolicy() & Qt::TabFocus)) {
            // As when tabbing in: an entry comes selected, ready to be typed over.
            control->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

QString TForm1::imageText(const NameField& name, int index) const
{
    return QString::fromStdString(readName(image(), name, index));
}

void TForm1::FormCreate()
{
    FileLoaded = 0;
    PageControl1->setCurrentWidget(TabSheet1);
}

void TForm1::FormActivate()
{
    if (FileLoaded != 0)
        return;
    // The slots of the working directory as the game reads them, in slot order: where the folder has a VirtualStore
    // folder, each slot from there where it has a copy there, else the folder's own.
    QStringList names;
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot)
        names << QString::fromStdString(slotName(slot));
    listedSlots.clear();
    for (const GameFile& slot : gameFilesOf(QDir::currentPath(), names, protectedFolders)) {
        if (!files.isRegularFile(slot.path.toStdString()))
            continue;
        listedSlots.push_back(slot);
        ComboBox1->addItem(slot.name);
    }
    ComboBox1->selectFromCode(ComboBox1->count() > 0 ? 0 : -1);
    setSlotToolTips(ComboBox1, files, QDir::currentPath());
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The slot list is built once, when the window first appears; a window system may never activate it.
    if (!slotListBuilt) {
        slotListBuilt = true;
        FormActivate();
    }
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    menus.bar()->setGeometry(0, 0, width(), menus.height());
    formArea->setGeometry(0, menus.height(), width(), height() - menus.height());
    StatusBar1->setGeometry(0, formArea->height() - StatusBarHeight, formArea->width(), StatusBarHeight);
}

bool TForm1::readSlot(const QString& name, bool again)
{
    try {
        const WaitCursor waiting;
        if (again)
            openSave.reload();
        else
            openSave.open(slotPath(name), backupFolderOf(name));
    } catch (const LoadError& error) {
        showMessage(QStringLiteral("File Open Error"), openFailureDetail(error));
        return false;
    }
    FileLoaded = 1;
    slotWatcher->watch(QString::fromStdString(openSave.document().slotPath()));
    return true;
}

void TForm1::showTitle()
{
    setWindowTitle(windowTitleFor(formArea->windowTitle(), QDir::currentPath(),
                                  FileLoaded != 0 ? ComboBox1->currentText() : QString()));
}

void TForm1::showSlotStatus(const QString& name)
{
    statusPanel->setText(QStringLiteral("Filename: %1, Size: %2 KBytes").arg(name).arg(SaveSize / 1024));
}

void TForm1::parsePages()
{
    // The city names come first: the knight page's location list shows them.
    ParseGeneral_Init();
    ParseCity_init();
    ParseKnight_Init();
}

void TForm1::Button1Click()
{
    const QString name = ComboBox1->currentText();
    if (!readSlot(name, false))
        return;
    showTitle();
    rememberRecentFolder(*programSettings(), QDir::currentPath());
    showSlotStatus(name);
    parsePages();
    // Open itself is now disabled: the player goes on in the shown page rather than on the next button.
    focusFirstField();
}

bool TForm1::askSaveWithoutBackup(const QString& name, const BackupError& problem)
{
    const QString reason = QString::fromStdString(problem.what());
    const QString text = !problem.writtenPath.empty()
        ? QStringLiteral("%1 파일의 백업은 만들었지만, 백업 폴더를 디스크에 기록하지 못해 곧 전원이 끊기면 백업이 "
                         "사라질 수 있습니다.\n%2\n\n그래도 저장할까요?")
              .arg(name, reason)
        : QStringLiteral("%1 파일의 백업을 만들지 못했습니다.\n%2\n\n백업 없이 저장할까요?").arg(name, reason);
    return WaitCursor::whileAsking(
        [&text] { return askDoOrCancel(QStringLiteral("Confirm"), text, QStringLiteral("저장(&S)")); });
}

GameFile TForm1::listedSlot(const QString& name) const
{
    for (const GameFile& slot : listedSlots) {
        if (slot.name == name)
            return slot;
    }
    return { name, QDir::current().filePath(name), false };
}

std::string TForm1::slotPath(const QString& name) const
{
    return QDir::toNativeSeparators(listedSlot(name).path).toStdString();
}

std::string TForm1::backupFolderOf(const QString& name) const
{
    const GameFile slot = listedSlot(name);
    // The current folder by its own bytes, which a text of its name need not keep; the VirtualStore's copy by the
    // folder it is in.
    if (!slot.inVirtualStore)
        return backupFolderFor(".");
    return backupFolderFor(QFileInfo(slot.path).absolutePath().toStdString());
}

bool TForm1::saveToSlot()
{
    commitAllPages();
    const QString name = ComboBox1->currentText();
    // Written where the game will read it: a slot only the protected game folder holds, which refuses us, gets its
    // copy in the VirtualStore folder, as Windows makes it for the game. Nothing is there yet, as the stamp expects.
    const GameFile slot = listedSlot(name);
    const QString writePath = gameWritePathOf(slot, protectedFolders);
    const bool newCopy = writePath != slot.path;
    const std::string copyPath = QDir::toNativeSeparators(writePath).toStdString();
    // Once written, the copy is the slot the game reads.
    const auto nowTheCopy = [&] {
        for (GameFile& listed : listedSlots) {
            if (newCopy && listed.name == name)
                listed = { name, writePath, true };
        }
    };
    // Asked when the game, or another program of ours, wrote the slot after it was opened; the question comes while
    // the slot waits, so the wait cursor gives way to the arrow.
    const auto overwriteChanged = [&name] {
        const QString text
            = QStringLiteral("%1 파일이 불러온 뒤에 바뀌었습니다. 게임이 새로 저장했을 수 있습니다.\n"
                             "저장하면 그 내용을 덮어씁니다. 덮어쓴 내용은 백업으로 남습니다. 덮어쓸까요?\n\n"
                             "게임이 새로 저장한 내용을 편집기로 가져오려면 취소를 누른 뒤 파일 메뉴의 "
                             "'다시 불러오기'를 고르세요.")
                  .arg(name);
        return WaitCursor::whileAsking(
            [&text] { return askDoOrCancel(QStringLiteral("Confirm"), text, QStringLiteral("저장(&S)")); });
    };
    // The slot's bytes as they are on disk now (the game's, when the player chose to overwrite them) are kept first.
    const auto saveWithoutBackup = [&name](const BackupError& problem) {
        return askSaveWithoutBackup(name, problem);
    };
    try {
        const WaitCursor waiting;
        if (newCopy)
            files.createFolder(QDir::toNativeSeparators(QFileInfo(writePath).absolutePath()).toStdString());
        const SlotReplacement replaced = newCopy
            ? openSave.saveAsNewCopy(copyPath, backupFolderFor(QFileInfo(writePath).absolutePath().toStdString()),
                                     overwriteChanged, saveWithoutBackup)
            : openSave.save(overwriteChanged, saveWithoutBackup);
        if (!replaced.replaced)
            return false;
        nowTheCopy();
        showSign(backupSign(QStringLiteral("저장했습니다."), replaced.backup));
        if (!replaced.keptWrittenMeanwhile.empty())
            showMessage(QStringLiteral("저장하는 동안 다른 프로그램(게임 등)이 %1 파일에 썼습니다. 편집한 내용으로 "
                                       "저장했고, 그 프로그램이 쓴 내용은 백업으로 남겨 두었습니다.")
                            .arg(name),
                        QDir::toNativeSeparators(QString::fromStdString(replaced.keptWrittenMeanwhile)));
        if (replaced.cutWrittenMeanwhile >= 0)
            showMessage(QStringLiteral("저장하는 동안 다른 프로그램(게임 등)이 %1 파일에 쓰고 있었지만, 기다리는 동안 "
                                       "%2바이트만 썼습니다. 온전한 세이브가 아니어서 백업으로 남기지 않았습니다.")
                            .arg(name)
                            .arg(replaced.cutWrittenMeanwhile),
                        QString());
    } catch (const WriteError& error) {
        reportWriteFailure(name, error);
        return false;
    } catch (const FolderFlushError& error) {
        // The slot holds the new bytes: the save happened, only its place on the disk is not yet certain.
        nowTheCopy();
        showFolderFlushWarning(name, QString::fromStdString(error.what()));
    }
    return true;
}

void TForm1::reportWriteFailure(const QString& name, const WriteError& error)
{
    QString reason = QString::fromStdString(error.what());
    const QString virtualStore = virtualStoreFolderOf(QDir::currentPath(), protectedFolders);
    if (!virtualStore.isEmpty())
        reason += QStringLiteral("\n\n") + protectedFolderNote(QDir::currentPath(), virtualStore);
    showWriteFailure(name, reason, error.failure);
}

void TForm1::openSlot(const QString& name)
{
    if (FileLoaded != 0)
        return;
    const int entry = ComboBox1->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (entry < 0) {
        // Not listed: no such file, or not a regular one. Open would refuse it the same way.
        showMessage(QStringLiteral("File Open Error"));
        return;
    }
    ComboBox1->selectFromCode(entry);
    runCommand([this] { Button1Click(); });
}

void TForm1::Button2Click()
{
    saveToSlot();
}

void TForm1::Button3Click()
{
    if (FileCloseQuery())
        closeSlot();
}

void TForm1::closeSlot()
{
    FileLoaded = 0;
    openSave.close();
    slotWatcher->stop();
    showTitle();
    // FileClose disables itself; the focus goes back to the slot list, as at start, not on to Exit.
    ComboBox1->setFocus();
}

bool TForm1::FormCloseQuery()
{
    if (FileLoaded == 0)
        return true;
    // A save that did not happen keeps the program, and the edits, open.
    if (!askToSave(QStringLiteral("저장하고 끝내시겠습니까?"), SaveQuestion::YesNoCancel))
        return false;
    openSave.releaseBytes();
    return true;
}

void TForm1::Button6Click()
{
    if (FormCloseQuery())
        endProgram();
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (ending) {
        event->accept();
        return;
    }
    // Refused unless the question lets the program end; a refused entry in the save refuses it too.
    event->ignore();
    runWindowCommand([this, event] {
        if (FormCloseQuery()) {
            event->accept();
            endProgram();
        }
    });
}

void TForm1::endProgram()
{
    ending = true;
    hide();
    emit programEnded();
}

// The knight page's item boxes show nothing of the save and store nothing: they keep their place in the form but take
// no entry, so that no one types an item there believing it is kept.
void TForm1::lockItemBoxes()
{
    for (QComboBox* box : { itemhave1, itemhave2, itemhave3, itemhave4, itemhave5, itemhave6, itemhave7 }) {
        box->setEditable(false);
        box->setEnabled(false);
    }
}
