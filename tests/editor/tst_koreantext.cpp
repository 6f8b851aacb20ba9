// How the window's texts come out on screen, in the fonts the set-up installs: every Korean label, list entry,
// name and message has its glyphs, and the fixed labels and captions fit their places.

#include "WindowFixture.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QPushButton>
#include <QRawFont>
#include <QSet>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTextLayout>

#include <algorithm>

namespace {

// One text as a control shows it, in the font the control ends up with.
struct ShownText
{
    QString where;
    QString text;
    QFont font;
};

bool isHangul(QChar character)
{
    const char16_t code = character.unicode();
    return (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0x1100 && code <= 0x11FF)
        || (code >= 0x3130 && code <= 0x318F);
}

// What goes wrong when `shown` is drawn. Qt picks a font for each character (the control's font, then the fonts
// that cover the character's script), so the font alone says little: the glyphs it lays out do. A character no
// font has comes out as glyph 0, the missing-glyph box; a Hangul character must come from a font made for Korean.
QStringList renderingFaults(const ShownText& shown)
{
    QString missing;
    QSet<QString> notKorean;
    for (const QString& line : shown.text.split(QLatin1Char('\n'))) {
        QTextLayout layout(line, shown.font);
        layout.beginLayout();
        layout.createLine().setLineWidth(1e6);
        layout.endLayout();
        for (int i = 0; i < line.size(); ++i) {
            if (line[i].isSpace())
                continue;
            const QList<QGlyphRun> runs = layout.glyphRuns(i, 1);
            if (runs.isEmpty())
                missing += line[i];
            for (const QGlyphRun& run : runs) {
                const QString family = run.rawFont().familyName();
                if (run.glyphIndexes().contains(0))
                    missing += line[i];
                else if (isHangul(line[i]) && !QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean))
                    notKorean << family;
            }
        }
    }
    QStringList faults;
    const QString what = QStringLiteral("%1 \"%2\" (font %3)").arg(shown.where, shown.text, shown.font.family());
    if (!missing.isEmpty())
        faults << QStringLiteral("%1: no glyph for \"%2\"").arg(what, missing);
    for (const QString& family : notKorean)
        faults << QStringLiteral("%1: Hangul drawn by %2, not a Korean font").arg(what, family);
    return faults;
}

QStringList renderingFaults(const QList<ShownText>& texts)
{
    QStringList faults;
    for (const ShownText& shown : texts)
        faults << renderingFaults(shown);
    // A drop-down's selected entry is shown twice, in the box and in its list.
    faults.removeDuplicates();
    return faults;
}

// Every text the controls under `top` show: labels, button captions, tab titles, drop-down entries (in the font of
// the open list) and what the boxes and edits show. The window title is left out: the window system draws it.
QList<ShownText> shownTexts(const QWidget& top)
{
    QList<ShownText> texts;
    const auto add = [&texts](const QWidget& control, const QString& text, const QFont& font) {
        if (!text.isEmpty())
            texts.push_back({ control.objectName(), text, font });
    };
    for (const QWidget* control : top.findChildren<QWidget*>()) {
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            add(*label, label->text(), label->font());
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            add(*button, button->text(), button->font());
        } else if (const auto* edit = qobject_cast<const QLineEdit*>(control)) {
            add(*edit, edit->text(), edit->font());
        } else if (const auto* box = qobject_cast<const QComboBox*>(control)) {
            add(*box, box->currentText(), box->font());
            for (int item = 0; item < box->count(); ++item)
                add(*box, box->itemText(item), box->view()->font());
        } else if (const auto* pages = qobject_cast<const QTabWidget*>(control)) {
            for (int tab = 0; tab < pages->count(); ++tab)
                add(*pages, pages->tabText(tab), pages->tabBar()->font());
        }
    }
    return texts;
}

// Notes the texts of each message box as it appears, before anyone answers it.
class MessageBoxTexts : public QObject
{
public:
    MessageBoxTexts() { qApp->installEventFilter(this); }
    ~MessageBoxTexts() override { qApp->removeEventFilter(this); }

    QList<QList<ShownText>> boxes;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* box = qobject_cast<QMessageBox*>(watched))
                boxes << shownTexts(*box);
        }
        return false;
    }
};

enum class Message {
    ExitQuestion,
    OverwriteQuestion,
    WriteFailure,
    ReadOnlySlot,
    HeldSlot,
    BackupQuestion,
    FolderFlushWarning,
    RefusedEntry
};

// Real reads, and the write that the message is about failing: the slot's, as on a full disk, a read-only slot or one
// that another program holds; the backup's; or only the flush of the slot's folder.
class FailingWrites : public SystemFileServices
{
public:
    explicit FailingWrites(Message message)
        : message(message)
    {
    }
    FileStamp writeWhole(const std::string& path, const unsigned char* data, std::int64_t count,
                         const BeforeReplace& beforeReplace = BeforeReplace(),
                         const KeepReplaced& keepReplaced = KeepReplaced()) override
    {
        const bool backup = QString::fromStdString(path).endsWith(QStringLiteral(".bak"));
        if (message == Message::WriteFailure && !backup)
            throw WriteError("No space left on device");
        if (message == Message::ReadOnlySlot && !backup)
            throw WriteError("the file is read-only", WriteFailure::ReadOnly);
        if (message == Message::HeldSlot && !backup)
            throw WriteError("another program holds it", WriteFailure::HeldByAnotherProgram);
        if (message == Message::BackupQuestion && backup)
            throw WriteError("No space left on device");
        const FileStamp written = SystemFileServices::writeWhole(path, data, count, beforeReplace, keepReplaced);
        if (message == Message::FolderFlushWarning && !backup)
            throw FolderFlushError("Input/output error", written);
        return written;
    }
    // The backup's write whole at once, through writeWhole above, so that it fails where the message asks.
    std::unique_ptr<PendingWrite> beginWriteInOwnFolder(const std::string& path, const unsigned char* data,
                                                        std::int64_t count) override
    {
        return FileServices::beginWriteInOwnFolder(path, data, count);
    }

private:
    Message message;
};

} // namespace

Q_DECLARE_METATYPE(Message)

class TestKoreanText : public QObject
{
    Q_OBJECT

private slots:
    void setUpInstallsAKoreanFont();
    void windowTextsHaveGlyphs();
    void messagesHaveGlyphs_data();
    void messagesHaveGlyphs();
    void fixedTextsFitTheirPlaces();
};

void TestKoreanText::setUpInstallsAKoreanFont()
{
    // tools/setup.sh installs fonts-nanum; without a Korean font every Hangul character would be a box.
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    QVERIFY2(korean.filter(QStringLiteral("Nanum")).size() > 0, qPrintable(korean.join(QStringLiteral(", "))));
}

void TestKoreanText::windowTextsHaveGlyphs()
{
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    fixture.start();
    fixture.open();
    QVERIFY(fixture.boxes.seen.isEmpty());

    const QList<ShownText> texts = shownTexts(*fixture.window);
    const QStringList faults = renderingFaults(texts);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

    // The walk above met the window's Korean texts and the sample's names, not just some of them.
    QStringList expected = {
        "일반 정보 수정", "기사 정보 수정", "도시 정보 수정", "현재날짜:",       "년",       "월",         "이름",
        "최대마법력",     "현 위치",        "현 상태",        "소유아이템 정보", "축적마력", "리자드맨",   "와이트",
        "현역(IDLE)",     "포로(5)",        "세르빈왕국",     "하로산왕국",      "무엘왕국", "카로벤왕국", "오스테반",
        "벨무스왕국",     "아르셀",         "루엔",           "보르케",
    };
    for (const std::string& name : sampleKnightNames(SampleSaveOptions().seed))
        expected << QString::fromStdString(name);
    for (const std::string& name : sampleCityNames(SampleSaveOptions().seed))
        expected << QString::fromStdString(name);
    QSet<QString> seen;
    for (const ShownText& shown : texts)
        seen << shown.text;
    for (const QString& text : expected) {
        if (!text.isEmpty())
            QVERIFY2(seen.contains(text), qPrintable(text));
    }
    const auto notice = std::find_if(texts.begin(), texts.end(), [](const ShownText& shown) {
        return shown.where == QLatin1String("StaticText40");
    });
    QVERIFY(notice != texts.end() && std::any_of(notice->text.begin(), notice->text.end(), isHangul));
    const auto lord = std::find_if(texts.begin(), texts.end(),
                                   [](const ShownText& shown) { return shown.where == QLatin1String("LordNameData"); });
    QVERIFY(lord != texts.end() && std::any_of(lord->text.begin(), lord->text.end(), isHangul));
}

void TestKoreanText::messagesHaveGlyphs_data()
{
    QTest::addColumn<Message>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("answer");
    QTest::newRow("exit question") << Message::ExitQuestion << QString::fromUtf8("저장하고 끝내시겠습니까?")
                                   << "Cancel";
    QTest::newRow("overwrite question") << Message::OverwriteQuestion
                                        << QString::fromUtf8("파일이 불러온 뒤에 바뀌었습니다") << "취소";
    QTest::newRow("write failure") << Message::WriteFailure << QString::fromUtf8("파일을 저장하지 못했습니다") << "OK";
    QTest::newRow("read-only slot") << Message::ReadOnlySlot << QString::fromUtf8("읽기 전용이어서 저장하지 못했습니다")
                                    << "OK";
    QTest::newRow("slot another program holds")
        << Message::HeldSlot << QString::fromUtf8("백신 프로그램, 검색 색인, OneDrive 또는 게임") << "OK";
    QTest::newRow("backup question") << Message::BackupQuestion << QString::fromUtf8("백업 없이 저장할까요?") << "취소";
    QTest::newRow("folder flush warning")
        << Message::FolderFlushWarning << QString::fromUtf8("이미 새 내용으로 저장되었습니다") << "OK";
    QTest::newRow("refused Korean entry")
        << Message::RefusedEntry << QString::fromUtf8("'가나' is not a valid integer value.") << "OK";
}

void TestKoreanText::messagesHaveGlyphs()
{
    QFETCH(Message, message);
    QFETCH(QString, text);
    QFETCH(QString, answer);

    FailingWrites failingWrites(message);
    WindowFixture fixture(&failingWrites);
    fixture.writeSlot("Olvek01.qvd");
    fixture.start();
    fixture.open();
    MessageBoxTexts messages;
    fixture.boxes.answer(answer);
    switch (message) {
    case Message::ExitQuestion:
        fixture.click("Button6");
        break;
    case Message::OverwriteQuestion: {
        // Another program writes the slot after it was opened.
        QFile slot(fixture.path("Olvek01.qvd"));
        QVERIFY(slot.open(QIODevice::ReadWrite));
        QVERIFY(slot.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        slot.close();
        fixture.click("Button2");
        break;
    }
    case Message::WriteFailure:
    case Message::ReadOnlySlot:
    case Message::HeldSlot:
    case Message::BackupQuestion:
    case Message::FolderFlushWarning: {
        // A Save with nothing changed keeps no backup: an edit for one to be made.
        auto* year = fixture.control<QLineEdit>("YearData");
        fixture.type("YearData", QString::number(year->text().toInt() + 1));
        fixture.click("Button2");
        break;
    }
    case Message::RefusedEntry: {
        auto* attack = fixture.control<QLineEdit>("AtkData");
        attack->setFocus();
        attack->selectAll();
        typeCharacters(attack, QString::fromUtf8("가나"));
        fixture.click("Button4");
        break;
    }
    }

    QCOMPARE(messages.boxes.size(), 1);
    const QList<ShownText>& box = messages.boxes.front();
    QVERIFY2(std::any_of(box.begin(), box.end(), [&text](const ShownText& shown) { return shown.text.contains(text); }),
             qPrintable(text));
    const QStringList faults = renderingFaults(box);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

void TestKoreanText::fixedTextsFitTheirPlaces()
{
    WindowFixture fixture;
    fixture.start();
    // The names from the save are left out: one too long for its box is drawn smaller (tst_pages tests that).
    const QStringList fromTheSave = { "SaveFileInfo", "LordNameData", "KnightName_Txt", "CityName", "StatusPanel" };
    QStringList faults;
    for (QWidget* control : fixture.window->findChildren<QWidget*>()) {
        QString text;
        QRect space;
        if (auto* label = qobject_cast<QLabel*>(control)) {
            text = label->text();
            space = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                        label->fontMetrics().size(Qt::TextSingleLine, text), label->contentsRect());
        } else if (auto* button = qobject_cast<QPushButton*>(control)) {
            text = button->text();
            space = QRect(QPoint(0, 0), button->fontMetrics().size(Qt::TextShowMnemonic, text));
            space.moveCenter(button->rect().center());
        }
        if (text.isEmpty() || fromTheSave.contains(control->objectName()))
            continue;
        const QRect drawn = space.translated(control->pos());
        if (!control->rect().contains(space))
            faults << QStringLiteral("%1 \"%2\" needs %3 x %4 pixels in %5 x %6")
                          .arg(control->objectName(), text)
                          .arg(space.width())
                          .arg(space.height())
                          .arg(control->width())
                          .arg(control->height());
        // A label's box may reach under the value beside it; its text must not.
        for (QWidget* neighbour : control->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (neighbour != control && neighbour->geometry().intersects(drawn))
                faults << QStringLiteral("%1 \"%2\" runs into %3")
                              .arg(control->objectName(), text, neighbour->objectName());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestKoreanText)
#include "tst_koreantext.moc"
