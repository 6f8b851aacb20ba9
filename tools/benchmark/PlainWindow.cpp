#include "tools/benchmark/PlainWindow.h"

#include "save/SaveLayout.h"
#include "tools/benchmark/BenchmarkSupport.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace {

// Label texts of the editor's lengths and script, so that the same fonts are needed to draw them.
const char* const LabelTexts[]
    = { "지력", "방어력", "레벨", "공격력", "마법방어력", "경험치", "마력", "민첩성", "체력" };
constexpr int LabelTextCount = sizeof LabelTexts / sizeof LabelTexts[0];

// A place in a three-column grid of rows 43 pixels apart, as the editor's pages lay out their fields.
QRect cell(int index, int width, int height, int columnOffset)
{
    const int column = index % 3;
    const int row = index / 3;
    return QRect(8 + 206 * column + columnOffset, 40 + 43 * row, width, height);
}

int wordAt(const char* bytes, int offset)
{
    return static_cast<unsigned char>(bytes[offset + 1]) * 256 + static_cast<unsigned char>(bytes[offset]);
}

int byteAt(const char* bytes, int offset)
{
    return static_cast<unsigned char>(bytes[offset]);
}

// The editor's choice of family: Tahoma where the system has it, else the system's sans font.
QFont editorFont(int pixelSize, bool bold)
{
    QFont font(QFontDatabase::hasFamily(QStringLiteral("Tahoma"))
                   ? QStringLiteral("Tahoma")
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void selectIn(QComboBox* box, int position)
{
    box->setCurrentIndex(position < box->count() ? position : -1);
}

} // namespace

PlainWindow::PlainWindow(bool editorFonts)
{
    if (editorFonts)
        setFont(editorFont(11, false));
    setWindowTitle(QStringLiteral("Plain window"));
    resize(603, 574);

    auto* notice
        = new QLabel(QString::fromUtf8("이 프로그램은 무료로 배포되며, 개인적인 용도로만 사용하십시오."), this);
    notice->setGeometry(8, 8, 587, 17);
    slotList = new QComboBox(this);
    slotList->setGeometry(0, 35, 145, 21);
    const char* const captions[] = { "Open", "Save", "FileClose", "Exit" };
    for (int i = 0; i < 4; ++i) {
        auto* button = new QPushButton(QString::fromLatin1(captions[i]), this);
        button->setGeometry(287 + 81 * i, 35, 75, 21);
        button->setEnabled(i == 0 || i == 3);
    }

    pages = new QTabWidget(this);
    pages->setGeometry(0, 62, 601, 492);
    pages->setEnabled(false);
    // Per page, as in the editor: the general page's month is list-only; every other drop-down is editable.
    general = addPage(QString::fromUtf8("일반 정보 수정"), 7, 1, 1, 0, 0);
    knights = addPage(QString::fromUtf8("기사 정보 수정"), 19, 14, 0, 10, 2);
    cities = addPage(QString::fromUtf8("도시 정보 수정"), 19, 15, 0, 3, 2);
    for (int month = 1; month <= 12; ++month)
        general.boxes[0]->addItem(QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0')));
    for (int status = 0; status <= 20; ++status)
        knights.boxes[2]->addItem(QString::number(status));
    for (int size = 0; size <= 8; ++size)
        cities.boxes[1]->addItem(QString::number(size));
    for (int nation = 0; nation <= 8; ++nation)
        cities.boxes[2]->addItem(QString::fromUtf8("세르빈왕국"));

    auto* statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    status = new QLabel(statusBar);
    statusBar->addWidget(status, 1);
    statusBar->setGeometry(0, 574 - 19, 603, 19);
    if (editorFonts)
        applyEditorFonts();
}

void PlainWindow::applyEditorFonts()
{
    const QFont label = editorFont(19, true);
    const QFont value = editorFont(16, true);
    for (Page* page : { &general, &knights, &cities }) {
        for (QLabel* text : page->labels)
            text->setFont(label);
        for (QLineEdit* edit : page->edits)
            edit->setFont(value);
    }
    // The knight and city pages: a small caption and the record's name in large bold letters.
    for (Page* page : { &knights, &cities }) {
        page->labels[0]->setFont(font());
        page->labels[1]->setFont(editorFont(21, true));
    }
    general.boxes[0]->setFont(editorFont(16, false));
}

PlainWindow::Page PlainWindow::addPage(const QString& title, int labels, int edits, int listOnlyBoxes,
                                       int editableBoxes, int buttons)
{
    Page page;
    page.widget = new QWidget;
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
    for (int i = 0; i < listOnlyBoxes + editableBoxes; ++i) {
        auto* box = new QComboBox(page.widget);
        box->setEditable(i >= listOnlyBoxes);
        box->setGeometry(cell(i, 105, 21, 0).translated(0, 270));
        page.boxes.push_back(box);
    }
    for (int i = 0; i < buttons; ++i)
        (new QPushButton(i == 0 ? QStringLiteral("Prev") : QStringLiteral("Next"), page.widget))
            ->setGeometry(434 + 81 * i, 436, 75, 25);
    return page;
}

void PlainWindow::listSlots()
{
    for (int slot = 1; slot <= 20; ++slot) {
        const QString name = QStringLiteral("Olvek%1%2.qvd").arg(slot / 10).arg(slot % 10);
        if (QFileInfo(QDir::current().filePath(name)).isFile())
            slotList->addItem(name);
    }
    slotList->setCurrentIndex(slotList->count() > 0 ? 0 : -1);
}

bool PlainWindow::showSave(const QString& path)
{
    if (!image.read(path) || image.size() < MinimumSaveSize)
        return false;
    const char* bytes = image.data();
    NameDecoder names;
    QStringList cityNames;
    for (int city = 0; city < CityTable::Count; ++city)
        cityNames << names.decode(bytes + cityRecordOffset(city), CityRecord::NameLength);
    QStringList knightNames;
    for (int knight = 0; knight < KnightTable::Count; ++knight)
        knightNames << names.decode(bytes + knightRecordOffset(knight), KnightRecord::NameLength);

    // The selector and location lists: knights' selector first box of the knight page, location its second.
    knights.boxes[0]->addItems(knightNames);
    knights.boxes[1]->addItems(cityNames);
    cities.boxes[0]->addItems(cityNames);
    knights.boxes[0]->setCurrentIndex(0);
    cities.boxes[0]->setCurrentIndex(0);

    general.labels[1]->setText(names.decode(bytes + GeneralBlock::LabelOffset, GeneralBlock::LabelLength));
    general.labels[3]->setText(names.decode(bytes + GeneralBlock::LordNameOffset, GeneralBlock::LordNameLength));
    general.edits[0]->setText(QString::number(wordAt(bytes, GeneralBlock::Year)));
    selectIn(general.boxes[0], byteAt(bytes, GeneralBlock::Month));

    const int knight = knightRecordOffset(0);
    knights.labels[1]->setText(names.decode(bytes + knight, KnightRecord::NameLength));
    selectIn(knights.boxes[2], byteAt(bytes, knight + KnightRecord::Status));
    knights.edits[0]->setText(QString::number(byteAt(bytes, knight + KnightRecord::Level)));
    knights.edits[1]->setText(QString::number(byteAt(bytes, knight + KnightRecord::Experience)));
    for (int field = 0; field < 10; ++field)
        knights.edits[2 + field]->setText(
            QString::number(wordAt(bytes, knight + KnightRecord::Intelligence + 2 * field)));
    knights.edits[12]->setText(QString::number(wordAt(bytes, knight + KnightRecord::ActionPoints)));
    selectIn(knights.boxes[1], byteAt(bytes, knight + KnightRecord::Location));
    knights.edits[13]->setText(QString::number(byteAt(bytes, knight + KnightRecord::Occupation)));

    const int city = cityRecordOffset(0);
    cities.labels[1]->setText(cityNames[0]);
    selectIn(cities.boxes[2], byteAt(bytes, city + CityRecord::Nation));
    selectIn(cities.boxes[1], byteAt(bytes, city + CityRecord::Size));
    for (int field = 0; field < 15; ++field)
        cities.edits[field]->setText(QString::number(wordAt(bytes, city + CityRecord::Defence + 2 * field)));

    status->setText(
        QStringLiteral("Filename: %1, Size: %2 KBytes").arg(QFileInfo(path).fileName()).arg(image.size() / 1024));
    pages->setEnabled(true);
    return true;
}
