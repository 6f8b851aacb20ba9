// Every number field of the window takes exactly the numbers its bytes hold: a larger or a negative number, in
// decimal or in hexadecimal, is refused with the field's label and range, as a non-number is refused, and nothing of
// it is stored; the largest number is stored whole.

#include "WindowFixture.h"

#include <QTabWidget>

class TestFieldRanges : public QObject
{
    Q_OBJECT

private slots:
    void numberOutsideTheFieldIsRefused_data();
    void numberOutsideTheFieldIsRefused();
    void largestNumberIsStored_data();
    void largestNumberIsStored();
};

namespace {

int pageOf(RecordKind record)
{
    switch (record) {
    case RecordKind::General:
        return 0;
    case RecordKind::Knight:
        return 1;
    case RecordKind::City:
        return 2;
    }
    return 0;
}

int largestOf(const RecordField& field)
{
    return field.width == 1 ? 255 : 65535;
}

// The edit of the field in the window, with its page in front.
QLineEdit* editOf(WindowFixture& fixture, const RecordField& field)
{
    fixture.control<QTabWidget>("PageControl1")->setCurrentIndex(pageOf(field.record));
    for (const FieldBinding& binding : fixture.window->fieldBindings(field.record)) {
        if (binding.field == &field)
            return qobject_cast<QLineEdit*>(binding.control);
    }
    return nullptr;
}

// One row for each number field of the save's field table.
template<typename Row> void forEachNumberField(const Row& row)
{
    for (const RecordField& field : Fields) {
        if (field.kind != ValueKind::ListPosition)
            row(field);
    }
}

} // namespace

void TestFieldRanges::numberOutsideTheFieldIsRefused_data()
{
    QTest::addColumn<int>("field"); // position in Fields
    QTest::addColumn<QString>("entry");
    forEachNumberField([](const RecordField& field) {
        const int position = int(&field - Fields);
        const int largest = largestOf(field);
        const QString name
            = QStringLiteral("%1.%2").arg(QLatin1String(recordKindName(field.record)), QLatin1String(field.key));
        QTest::addRow("%s one too large", qPrintable(name)) << position << QString::number(largest + 1);
        QTest::addRow("%s negative", qPrintable(name)) << position << QStringLiteral("-1");
        QTest::addRow("%s hexadecimal too large", qPrintable(name))
            << position << QStringLiteral("$%1").arg(largest + 1, 0, 16);
    });
}

void TestFieldRanges::numberOutsideTheFieldIsRefused()
{
    QFETCH(int, field);
    QFETCH(QString, entry);
    const RecordField& refused = Fields[field];
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    const QByteArray original = readBytes(fixture.path("Olvek01.qvd"));
    TForm1* window = fixture.start();
    fixture.open();
    QLineEdit* edit = editOf(fixture, refused);
    QVERIFY(edit);
    fixture.type(edit->objectName().toLatin1().constData(), entry);
    fixture.boxes.answer("OK");
    fixture.click("Button2");

    QCOMPARE(fixture.boxes.seen.size(), 1);
    const SeenBox& box = fixture.boxes.seen[0];
    QCOMPARE(box.text,
             QStringLiteral("%1: 0부터 %2까지의 수를 넣으십시오.")
                 .arg(QString::fromUtf8(refused.label))
                 .arg(largestOf(refused)));
    QCOMPARE(box.icon, QMessageBox::Critical);
    QCOMPARE(box.title, QStringLiteral("Quorvald Editor"));
    // Nothing stored, in the image or on disk; the player is at the entry to retype it.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(window->SaveData.get()), window->SaveSize), original);
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), original);
    QCOMPARE(window->focusWidget(), edit);
    QCOMPARE(edit->selectedText(), entry);
    QVERIFY(!window->isWindowModified());
}

void TestFieldRanges::largestNumberIsStored_data()
{
    QTest::addColumn<int>("field");
    forEachNumberField([](const RecordField& field) {
        QTest::addRow("%s.%s", recordKindName(field.record), field.key) << int(&field - Fields);
    });
}

void TestFieldRanges::largestNumberIsStored()
{
    QFETCH(int, field);
    const RecordField& stored = Fields[field];
    WindowFixture fixture;
    fixture.writeSlot("Olvek01.qvd");
    QByteArray expected = readBytes(fixture.path("Olvek01.qvd"));
    fixture.start();
    fixture.open();
    QLineEdit* edit = editOf(fixture, stored);
    QVERIFY(edit);
    // In hexadecimal, as the window reads it too.
    fixture.type(edit->objectName().toLatin1().constData(), QStringLiteral("0x%1").arg(largestOf(stored), 0, 16));
    fixture.click("Button2");
    QVERIFY(fixture.boxes.seen.isEmpty());
    expected.replace(fileOffset(stored), stored.width, QByteArray(stored.width, char(0xFF)));
    QCOMPARE(readBytes(fixture.path("Olvek01.qvd")), expected);
}

QTEST_MAIN(TestFieldRanges)
#include "tst_fieldranges.moc"
