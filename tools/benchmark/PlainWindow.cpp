/*
 * Builds a window of plain Qt widgets and fills it straight from a save file's bytes, with no
 * editing logic behind it. The constructor lays out menus, controls and three pages, then pairs
 * each field of the format table with the edit or drop-down that shows it. Those pairs are what
 * showSave later walks: it reads the file into `image`, decodes the names, fills the selectors and
 * has showRecord copy record 0 into each page. Controls are found by their position in the page's
 * vectors, so the counts passed to addPage, the order of creation and the fixed indexes used
 * elsewhere must change together.
 */
#include "tools/benchmark/PlainWindow.h"

#include "editor/ProgramStart.h"
#include "editor/RecentFolders.h"
#include "editor/WindowFont.h"
#include "tools/benchmark/BenchmarkSupport.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Label texts of the editor's lengths and script, so that the same fonts are needed to draw them.
const char* const LabelTexts[]
    = { "지력", "방어력", "레벨", "공격력", "마법방어력", "경험치", "마력", "민첩성", "체력" };
// The number of texts, 9; addPage wraps around it, so a page may have more labels than there are
// texts.
constexpr int LabelTextCount = sizeof LabelTexts / sizeof LabelTexts[0];

// A place in a three-column grid of rows 43 pixels apart, as the editor's pages lay out their fields.
QRect cell(int index, int width, int height, int columnOffset)
{
    // Cells fill row by row: index 7 gives column 1 and row 2, so x = 8 + 206 = 214 plus the
    // offset, and y = 40 + 86 = 126.
    const int column = index % 3;
    const int row = index / 3;
    return QRect(8 + 206 * column + columnOffset, 40 + 43 * row, width, height);
}

// A field's value read straight from the file's bytes.
int valueAt(const char* bytes, const RecordField& field, int index)
{
    // Read as unsigned, since plain char may be signed and a byte of 200 would then come out as
    // -56. Two-byte values are stored low byte first: 44, 1 gives 1 * 256 + 44 = 300.
    const auto* at = reinterpret_cast<const unsigned char*>(bytes + fileOffset(field, index));
    return field.width == 2 ? at[1] * 256 + at[0] : at[0];
}

// Counts the record kind's list fields or its number fields. The constructor sizes the pages with
// it, which is what keeps showFieldsIn, with its unchecked indexes, inside the vectors.
int fieldCount(RecordKind record, bool lists)
{
    int count = 0;
    for (const RecordField& field : fieldsOf(record))
        count += (field.list != nullptr) == lists;
    return count;
}

} // namespace

PlainWindow::PlainWindow(Fonts fonts)
{
    // As the editor: the window's font first, so that the controls are created in it.
    if (fonts == Fonts::Editor)
        setFont(windowFont(WindowFontSize, false));
    setWindowTitle(QStringLiteral("Plain window"));

    // The editor's menu bar above the form: the same menus and items, with their shortcuts, doing nothing.
    auto* menuBar = new QMenuBar(this);
    // The menus go in before the height is asked for, because the size hint depends on the bar's
    // contents.
    addMenus(menuBar);
    const int menuHeight = menuBar->sizeHint().height();
    menuBar->setGeometry(0, 0, 603, menuHeight);
    // Everything below the menu bar sits in this child, so its coordinates start at 0 whatever
    // height the menu bar takes.
    auto* form = new QWidget(this);
    form->setGeometry(0, menuHeight, 603, 574);
    resize(603, menuHeight + 574);

    // A notice of the editor's length.
    notice = new QLabel(
        QString::fromUtf8("이 프로그램은 무료로 배포되며, 개인적인 용도로만 사용하고 수정 없이 전달해 주십시오."),
        form);
    notice->setGeometry(8, 8, 587, 17);
    slotList = new QComboBox(form);
    slotList->setGeometry(0, 35, 145, 21);
    const char* const captions[] = { "Open", "Save", "FileClose", "Exit" };
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), form);
        button->setGeometry(287 + 81 * i, 35, 75, 21);
        button->setEnabled(i == 0 || i == 3);
    }

    pages = new QTabWidget(form);
    pages->setGeometry(0, 62, 601, 492);
    // Stays disabled until showSave has filled the pages.
    pages->setEnabled(false);
    // Per page, as in the editor: an edit for each number and a drop-down for each list; the general page's month is
    // list-only, every other list's drop-down editable. The record pages have a name selector first (editable), the
    // knight page its seven item boxes last (list-only and disabled).
    constexpr int ItemBoxes = 7;
    general = addPage(QString::fromUtf8("일반 정보 수정"), 7, fieldCount(RecordKind::General, false),
                      fieldCount(RecordKind::General, true), 0, 0, 0);
    // The extra 1 is the name selector at position 0; showFieldsIn is therefore told to start its
    // lists at box 1.
    knights = addPage(QString::fromUtf8("기사 정보 수정"), 19, fieldCount(RecordKind::Knight, false), 0,
                      1 + fieldCount(RecordKind::Knight, true), ItemBoxes, 2);
    // Counts back from the end of the vector, where addPage puts the last group. A control
    // disabled by itself stays disabled when showSave enables the pages around it.
    for (int box = 0; box < ItemBoxes; ++box)
        knights.boxes[knights.boxes.size() - 1 - static_cast<std::size_t>(box)]->setEnabled(false);
    cities = addPage(QString::fromUtf8("도시 정보 수정"), 19, fieldCount(RecordKind::City, false), 0,
                     1 + fieldCount(RecordKind::City, true), 0, 2);
    showFieldsIn(general, RecordKind::General, 0);
    showFieldsIn(knights, RecordKind::Knight, 1);
    showFieldsIn(cities, RecordKind::City, 1);

    auto* statusBar = new QStatusBar(form);
    statusBar->setSizeGripEnabled(false);
    status = new QLabel(statusBar);
    statusBar->addWidget(status, 1);
    statusBar->setGeometry(0, 574 - 19, 603, 19);
    // Comes last because it picks labels and boxes out of pages that must already exist.
    if (fonts == Fonts::Editor)
        applyEditorFonts();
}

void PlainWindow::addMenus(QMenuBar* menuBar)
{
    struct Item
    {
        const char* text; // nullptr: a separator
        QList<QKeySequence> shortcuts;
        // A submenu of the recent folders, as the settings hold them.
        bool recentFolders = false;
    };
    struct Menu
    {
        const char* title;
        std::vector<Item> items;
    };
    const Menu menus[] = {
        { "파일(&F)",
          { { "열기(&O)", { QKeySequence(Qt::CTRL | Qt::Key_O) } },
            { "저장(&S)", { QKeySequence(Qt::CTRL | Qt::Key_S) } },
            { "닫기(&C)", { QKeySequence(Qt::CTRL | Qt::Key_W) } },
            { "다시 불러오기(&R)", {} },
            { "백업(&B)…", {} },
            { "최근 폴더(&T)", {}, true },
            { nullptr, {} },
            { "끝내기(&X)", { QKeySequence(Qt::CTRL | Qt::Key_Q) } } } },
        { "편집(&E)",
          { { "되돌리기(&U)", { QKeySequence(Qt::CTRL | Qt::Key_Z) } },
            { "다시 실행(&R)", { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) } },
            { nullptr, {} },
            { "바뀐 내용(&L)…", {} } } },
        { "보기(&V)", { { "슬롯 목록(&S)", {} }, { nullptr, {} }, { "기사 목록(&K)", {} }, { "도시 목록(&C)", {} } } },
        { "도움말(&H)", { { "프로그램 정보(&A)", {} } } },
    };
    for (const Menu& menu : menus) {
        QMenu* added = menuBar->addMenu(QString::fromUtf8(menu.title));
        for (const Item& item : menu.items) {
            // A null text must be caught before the calls below that turn the text into a string.
            if (!item.text) {
                added->addSeparator();
                continue;
            }
            if (item.recentFolders) {
                QMenu* recent = added->addMenu(QString::fromUtf8(item.text));
                const QStringList folders = recentFolders(*programSettings());
                // The number is filled in before the folder, so a percent sign followed by a digit
                // in a folder's name is not taken for a placeholder. The ampersand makes the
                // number's first digit the item's access key.
                for (int i = 0; i < folders.size(); ++i)
                    recent->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(folders[i])));
                if (folders.isEmpty())
                    recent->addAction(QStringLiteral("(최근 폴더 없음)"))->setEnabled(false);
                continue;
            }
            QAction* action = added->addAction(QString::fromUtf8(item.text));
            action->setShortcuts(item.shortcuts);
            // The same action is also registered on the window; the menu remains its owner.
            addAction(action);
        }
    }
    // The record keys, Page Up and Page Down, are the window's own actions.
    for (const QKeySequence& key : { QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_PageDown) }) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        addAction(action);
    }
}

// Needs at least two labels on the knight and city pages and one drop-down on the general page, as
// the constructor creates them.
void PlainWindow::applyEditorFonts()
{
    // The knight and city pages begin with a small caption and the record's name; the general page's first drop-down
    // is its month.
    WindowFontTargets targets;
    targets.notice = notice;
    targets.pages = { general.widget, knights.widget, cities.widget };
    targets.captions = { knights.labels[0], cities.labels[0] };
    targets.names = { knights.labels[1], cities.labels[1] };
    targets.month = general.boxes[0];
    applyWindowFonts(targets);
}

// Creates one tab and returns the pointers to its controls, in order of creation. Qt's parent
// widgets own the controls, so a Page can be copied freely and deletes nothing.
PlainWindow::Page PlainWindow::addPage(const QString& title, int labels, int edits, int listOnlyBoxes,
                                       int editableBoxes, int lastListOnlyBoxes, int buttons)
{
    Page page;
    page.widget = new QWidget;
    // The tab widget takes ownership of the page, which is created without a parent.
    pages->addTab(page.widget, title);
    for (int i = 0; i < labels; ++i) {
        auto* label = new QLabel(QString::fromUtf8(LabelTexts[i % LabelTextCount]), page.widget);
        label->setGeometry(cell(i, 100, 25, 0));
        page.labels.push_back(label);
    }
    for (int i = 0; i < edits; ++i) {
        auto* edit = new QLineEdit(page.widget);
        edit->setGeometry(cell(i, 67, 27, 106));
        page.edits.push_back(edit);
    }
    for (int i = 0; i < listOnlyBoxes + editableBoxes + lastListOnlyBoxes; ++i) {
        auto* box = new QComboBox(page.widget);
        // Editable are the boxes of the middle group: with 0, 4 and 7 boxes in the three groups,
        // positions 0 to 3 are editable and 4 to 10 are not.
        box->setEditable(i >= listOnlyBoxes && i < listOnlyBoxes + editableBoxes);
        // The drop-downs use the same grid moved down by 270, so their first row starts at y =
        // 310.
        box->setGeometry(cell(i, 105, 21, 0).translated(0, 270));
        page.boxes.push_back(box);
    }
    for (int i = 0; i < buttons; ++i)
        (new QPushButton(i == 0 ? QStringLiteral("Prev") : QStringLiteral("Next"), page.widget))
            ->setGeometry(434 + 81 * i, 436, 75, 25);
    return page;
}

// Walks the table once with two separate counters, one for edits and one for drop-downs. The page
// keeps pointers to the table's entries, so these must outlive it.
void PlainWindow::showFieldsIn(Page& page, RecordKind record, std::size_t firstListBox)
{
    std::size_t edit = 0;
    std::size_t box = firstListBox;
    for (const RecordField& field : fieldsOf(record)) {
        if (!field.list) {
            page.fields.push_back({ &field, page.edits[edit++], nullptr });
            continue;
        }
        QComboBox* list = page.boxes[box++];
        // A list without entries of its own leaves its drop-down empty here; on the knight page
        // showSave fills it with the city names.
        for (int position = 0; field.list->entries && position < field.list->count; ++position)
            list->addItem(QString::fromUtf8(field.list->entries[position]));
        page.fields.push_back({ &field, nullptr, list });
    }
}

// Reads from `image`, which must already hold a save that passed showSave's size test; the index
// is not checked.
void PlainWindow::showRecord(const Page& page, int index) const
{
    for (const ShownField& shown : page.fields) {
        const int value = valueAt(image.data(), *shown.field, index);
        // Each pair has either an edit or a box, the other being null. A stored position past the
        // end of its list selects nothing: 20 in a list of 16 gives -1.
        if (shown.edit)
            shown.edit->setText(QString::number(value));
        else
            shown.box->setCurrentIndex(value < shown.box->count() ? value : -1);
    }
}

void PlainWindow::listSlots()
{
    // Both ends are included. Missing slots leave no gap, so a position in the list is not a slot
    // number. Names are appended without clearing, so a second call would list them twice.
    for (int slot = SlotNames::First; slot <= SlotNames::Last; ++slot) {
        const QString name = QString::fromStdString(slotName(slot));
        if (QFileInfo(QDir::current().filePath(name)).isFile())
            slotList->addItem(name);
    }
    slotList->setCurrentIndex(slotList->count() > 0 ? 0 : -1);
}

bool PlainWindow::showSave(const QString& path)
{
    // A file shorter than the minimum is refused before any offset into it is used, and the
    // controls are left as they were.
    if (!image.read(path) || image.size() < MinimumSaveSize)
        return false;
    const char* bytes = image.data();
    NameDecoder names;
    QStringList cityNames;
    for (int city = 0; city < recordCount(RecordKind::City); ++city)
        cityNames << names.decode(bytes, recordNameField(RecordKind::City), city);
    QStringList knightNames;
    for (int knight = 0; knight < recordCount(RecordKind::Knight); ++knight)
        knightNames << names.decode(bytes, recordNameField(RecordKind::Knight), knight);

    // The name selectors, and the knights' location list.
    knights.boxes[0]->addItems(knightNames);
    // Must run before showRecord: while such a list is still empty, every stored position would
    // count as out of range and select nothing.
    for (const ShownField& shown : knights.fields) {
        if (shown.box && !shown.field->list->entries)
            shown.box->addItems(cityNames);
    }
    cities.boxes[0]->addItems(cityNames);
    knights.boxes[0]->setCurrentIndex(0);
    cities.boxes[0]->setCurrentIndex(0);

    // Labels 1 and 3 of the general page take the save's label and the general block's name,
    // replacing their placeholder texts.
    general.labels[1]->setText(names.decode(bytes, saveLabelField(), 0));
    general.labels[3]->setText(names.decode(bytes, recordNameField(RecordKind::General), 0));
    showRecord(general, 0);
    knights.labels[1]->setText(knightNames[0]);
    showRecord(knights, 0);
    cities.labels[1]->setText(cityNames[0]);
    showRecord(cities, 0);

    // Whole kilobytes, rounded down: 300000 bytes show as 292.
    status->setText(
        QStringLiteral("Filename: %1, Size: %2 KBytes").arg(QFileInfo(path).fileName()).arg(image.size() / 1024));
    pages->setEnabled(true);
    return true;
}
