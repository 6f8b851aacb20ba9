// A probe loaded into the installed editor with LD_PRELOAD, for the tests of an installed program: once the program
// has started, it prints what the player would see, then ends the process. The program itself has nothing in it for
// this; the probe reads its window through Qt's own objects, by the controls' designer names.
//
// It prints, one line each:
//   question <folder the folder dialog starts in>     when the folder dialog is up, and nothing else
//   folders <the save folders offered, comma-separated> when the folder question lists them, and nothing else
//   slots <listed slots, comma-separated>
//   selected <the slot list's selection>
//   loaded <0 or 1: Open is no longer available>
//   status <the status line>
//   box <a message box's text, lines joined with " / ">  when one is up
// It ends the process with status 0, or 3 when no window came within QVD_PROBE_SECONDS (10). A box that comes before
// any window (a start refused) is reported and answered with its default button, and the program ends as it will.

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

namespace {

void finish(const QString& report, int status)
{
    std::fputs(report.toUtf8().constData(), stdout);
    std::fflush(stdout);
    ::_exit(status);
}

QWidget* shownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("TForm1") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

void look(const QElapsedTimer& since, qint64 limit)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<QFileDialog*>(modal))
        finish(QStringLiteral("question %1\n").arg(dialog->directory().absolutePath()), 0);
    if (modal && modal->objectName() == QLatin1String("SaveFolderQuestion")) {
        QStringList folders;
        if (auto* list = modal->findChild<QListWidget*>(QStringLiteral("FoundFolders"))) {
            for (int row = 0; row < list->count(); ++row)
                folders << list->item(row)->data(Qt::UserRole).toString();
        }
        finish(QStringLiteral("folders %1\n").arg(folders.join(QLatin1Char(','))), 0);
    }
    QWidget* window = shownWindow();
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!window && box && box->isVisible()) {
        std::fputs(QStringLiteral("box %1\n")
                       .arg(box->text().replace(QLatin1Char('\n'), QStringLiteral(" / ")))
                       .toUtf8()
                       .constData(),
                   stdout);
        std::fflush(stdout);
        if (QAbstractButton* answer = box->defaultButton())
            answer->click();
        else
            box->reject();
        return;
    }
    if (!window) {
        if (since.elapsed() > limit)
            finish(QStringLiteral("no window\n"), 3);
        return;
    }
    auto* slotList = window->findChild<QComboBox*>(QStringLiteral("ComboBox1"));
    auto* open = window->findChild<QPushButton*>(QStringLiteral("Button1"));
    auto* status = window->findChild<QLabel*>(QStringLiteral("StatusPanel"));
    if (!slotList || !open || !status)
        finish(QStringLiteral("not the editor's window\n"), 3);
    QStringList listed;
    for (int i = 0; i < slotList->count(); ++i)
        listed << slotList->itemText(i);
    QString report = QStringLiteral("slots %1\nselected %2\nloaded %3\nstatus %4\n")
                         .arg(listed.join(QLatin1Char(',')), slotList->currentText(),
                              QString::number(open->isEnabled() ? 0 : 1), status->text());
    if (box)
        report += QStringLiteral("box %1\n").arg(box->text().replace(QLatin1Char('\n'), QStringLiteral(" / ")));
    finish(report, 0);
}

void startProbe()
{
    // Posted now, delivered by the first event loop that runs: the program's own, or that of a box or dialog it
    // shows before it.
    QMetaObject::invokeMethod(
        qApp,
        [] {
            auto* since = new QElapsedTimer;
            since->start();
            const qint64 limit = 1000 * qEnvironmentVariableIntValue("QVD_PROBE_SECONDS");
            auto* timer = new QTimer(qApp);
            QObject::connect(timer, &QTimer::timeout, [since, limit] { look(*since, limit > 0 ? limit : 10000); });
            timer->start(20);
        },
        Qt::QueuedConnection);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
