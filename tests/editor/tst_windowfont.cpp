// The window's choice of font on systems with different fonts installed: Tahoma where it is, else NanumGothic,
// else the system's sans font; Hangul always from a Korean font where one is installed. Each case runs font_probe
// with the fonts limited to a folder of the fonts the case installs: through fontconfig on Linux, through the offscreen
// platform plugin's font folder on Windows.

#include "editor/WindowFont.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString DejaVu = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
const QString Nanum = QStringLiteral("/usr/share/fonts/truetype/nanum/");
// Wine's own Tahoma, where Wine is installed.
const QString Wine = QStringLiteral("/usr/share/wine/fonts/");

} // namespace

class TestWindowFont : public QObject
{
    Q_OBJECT

private slots:
    void namesTahomaAndOneKoreanFont_data();
    void namesTahomaAndOneKoreanFont();
    void choosesTheFirstFamilyInstalled_data();
    void choosesTheFirstFamilyInstalled();
};

// The families named, of those a system lists. Windows ships Tahoma and its own Korean fonts; NanumGothic is the one
// the set-up installs elsewhere.
void TestWindowFont::namesTahomaAndOneKoreanFont_data()
{
    QTest::addColumn<QStringList>("installed");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("none of them") << QStringList { "DejaVu Sans", "Arial" } << QStringList {};
    QTest::newRow("Tahoma alone") << QStringList { "Arial", "Tahoma" } << QStringList { "Tahoma" };
    QTest::newRow("NanumGothic alone") << QStringList { "NanumGothic" } << QStringList { "NanumGothic" };
    QTest::newRow("names in other letters")
        << QStringList { "TAHOMA", "nanumgothic" } << QStringList { "Tahoma", "NanumGothic" };
#ifdef Q_OS_WIN
    QTest::newRow("Windows: Malgun Gothic before NanumGothic")
        << QStringList { "NanumGothic", "Gulim", "Malgun Gothic", "Tahoma", "Batang" }
        << QStringList { "Tahoma", "Malgun Gothic" };
    QTest::newRow("Windows: the older Korean fonts in order")
        << QStringList { "Batang", "Dotum", "Tahoma", "Gulim" } << QStringList { "Tahoma", "Gulim" };
    QTest::newRow("Windows: Dotum before Batang")
        << QStringList { "Batang", "Dotum", "Tahoma" } << QStringList { "Tahoma", "Dotum" };
    QTest::newRow("Windows: the Korean names of a Korean Windows")
        << QStringList { QString::fromUtf8("굴림"), "Tahoma", QString::fromUtf8("맑은 고딕") }
        << QStringList { "Tahoma", QString::fromUtf8("맑은 고딕") };
    QTest::newRow("Windows: without a Korean font of its own")
        << QStringList { "Tahoma", "NanumGothic" } << QStringList { "Tahoma", "NanumGothic" };
#else
    QTest::newRow("Tahoma and NanumGothic")
        << QStringList { "NanumGothic", "Tahoma" } << QStringList { "Tahoma", "NanumGothic" };
    QTest::newRow("Windows' Korean fonts are not looked for")
        << QStringList { "Malgun Gothic", "Tahoma", "NanumGothic" } << QStringList { "Tahoma", "NanumGothic" };
#endif
}

void TestWindowFont::namesTahomaAndOneKoreanFont()
{
    QFETCH(QStringList, installed);
    QFETCH(QStringList, named);
    QCOMPARE(windowFamilyChoice(installed), named);
}

void TestWindowFont::choosesTheFirstFamilyInstalled_data()
{
    QTest::addColumn<QStringList>("fonts");
    QTest::addColumn<QString>("family"); // empty: the system's sans font
    QTest::addColumn<QString>("hangul");
    const QStringList dejaVu = { DejaVu + "DejaVuSans.ttf", DejaVu + "DejaVuSans-Bold.ttf" };
    const QStringList nanum = { Nanum + "NanumGothic.ttf", Nanum + "NanumGothicBold.ttf" };
    const QStringList tahoma = { Wine + "tahoma.ttf", Wine + "tahomabd.ttf" };
    QTest::newRow("Tahoma and NanumGothic") << dejaVu + nanum + tahoma << "Tahoma"
                                            << "NanumGothic";
    QTest::newRow("NanumGothic, no Tahoma") << dejaVu + nanum << "NanumGothic"
                                            << "NanumGothic";
    QTest::newRow("neither") << dejaVu << QString() << QString();
}

void TestWindowFont::choosesTheFirstFamilyInstalled()
{
    QFETCH(QStringList, fonts);
    QFETCH(QString, family);
    QFETCH(QString, hangul);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir("fonts"));
    for (const QString& font : fonts) {
        if (!QFile::exists(font))
            QSKIP(qPrintable(font + " is not installed"));
#ifdef Q_OS_WIN
        // QFile::link would make a shortcut, which is no font.
        QVERIFY(QFile::copy(font, folder.filePath("fonts/" + QFileInfo(font).fileName())));
#else
        QVERIFY(QFile::link(font, folder.filePath("fonts/" + QFileInfo(font).fileName())));
#endif
    }
    // The system's configuration (aliases, rendering), but only these fonts.
    QFile config(folder.filePath("fonts.conf"));
    QVERIFY(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n"
                                "<dir>%1</dir>\n<cachedir>%2</cachedir>\n"
                                "<include ignore_missing=\"yes\">/etc/fonts/conf.d</include>\n</fontconfig>\n")
                     .arg(folder.filePath("fonts"), folder.filePath("cache"))
                     .toUtf8());
    config.close();

    QProcess probe;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FONTCONFIG_FILE"), config.fileName());
    environment.insert(QStringLiteral("HOME"), folder.path()); // no fonts of the user's own
#ifdef Q_OS_WIN
    environment.insert(QStringLiteral("QT_QPA_FONTDIR"), QDir::toNativeSeparators(folder.filePath("fonts")));
#endif
    probe.setProcessEnvironment(environment);
    probe.start(QStringLiteral(FONT_PROBE), {});
    QVERIFY(probe.waitForFinished(60000));
    const QString output = QString::fromUtf8(probe.readAllStandardOutput());
    QVERIFY2(probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0,
             qPrintable(output + QString::fromUtf8(probe.readAllStandardError())));
    QMap<QString, QString> drawn;
    // Lines end in CR LF on Windows.
    for (const QString& line : output.split('\n', Qt::SkipEmptyParts))
        drawn.insert(line.trimmed().section(' ', 0, 0), line.trimmed().section(' ', 1));

    const QString expected = family.isEmpty() ? drawn.value("system") : family;
    QVERIFY(!expected.isEmpty());
    QCOMPARE(drawn.value("window"), expected);
    QCOMPARE(drawn.value("label"), expected);
    if (!hangul.isEmpty())
        QCOMPARE(drawn.value("hangul"), hangul);
}

QTEST_APPLESS_MAIN(TestWindowFont)
#include "tst_windowfont.moc"
