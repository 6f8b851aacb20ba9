#include "editor/Unit1.h"

#include "editor/ProgramStart.h"
#include "editor/RecentFolders.h"
#include "editor/SlotWatcher.h"
#include "editor/SlotsTableWindow.h"
#include "editor/WindowFont.h"
#include "editor/WindowTitle.h"
#include "platform/system/MessageLanguage.h"
#include "platform/toolkit/Application.h"
#include "platform/toolkit/CodePage949.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveFormat.h"
#include "save/SlotBackups.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>

#include <stdexcept>

namespace {

constexpr int StatusBarHeight = 19;
constexpr int MonthItemHeight = 19;

} // namespace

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
    slotCommands.setUpSign(StatusBar1);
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
    tables.closeTables();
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
    // What each slot holds, read when the list opens rather than at every start.
    connect(ComboBox1, &CompletingComboBox::popupAboutToShow, this, [this] {
        setSlotToolTips(ComboBox1, files, [this](const QString& name) { return slotCommands.listedSlot(name).path; });
    });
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
                throw RefusedEntry(entryFocus.formEntryText(refused).toStdString() + error.what(), refused);
            throw;
        }
    });
    if (refused)
        entryFocus.showRefusedEntry(refused);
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
    slotCommands.listSlots();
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
    if (!slotCommands.readSlot(name, false))
        return;
    showTitle();
    // Opening one slot after another in the same folder reads and writes no settings.
    if (QDir::currentPath() != rememberedFolder) {
        rememberRecentFolder(*programSettings(), QDir::currentPath());
        rememberedFolder = QDir::currentPath();
    }
    showSlotStatus(name);
    parsePages();
    // Open itself is now disabled: the player goes on in the shown page rather than on the next button.
    entryFocus.focusFirstField();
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
    slotCommands.saveToSlot();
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
    if (!slotCommands.askToSave(QStringLiteral("저장하고 끝내시겠습니까?"), SlotCommands::SaveQuestion::YesNoCancel))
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
// no entry, so that no one types an item there believing it is kept (the form makes them list-only, so that no line
// edit is made for them only to be thrown away).
void TForm1::lockItemBoxes()
{
    for (QComboBox* box : { itemhave1, itemhave2, itemhave3, itemhave4, itemhave5, itemhave6, itemhave7 }) {
        box->setEditable(false);
        box->setEnabled(false);
    }
}
