// The start-up floor: a plain Qt application whose window has the editor's number and kinds of widgets, shown with
// its slot list filled and its posted events (the first paint among them) delivered. It prints
//   shown <monotonic ns> slots <listed slots>
// and with --open it also shows the first slot's lists and first records directly from the file and prints
//   peak <KiB>
// With --system-fonts the window draws in Qt's default font: not a floor, but what tells the fonts' share.

#include "tools/benchmark/BenchmarkSupport.h"
#include "tools/benchmark/PlainWindow.h"

#include <QApplication>
#include <QComboBox>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    PlainWindow window(QCoreApplication::arguments().contains(QStringLiteral("--system-fonts"))
                           ? PlainWindow::Fonts::SystemDefault
                           : PlainWindow::Fonts::Editor);
    window.show();
    window.listSlots();

    settle();
    reportShown(window.slotList->count());

    if (QCoreApplication::arguments().contains(QStringLiteral("--open"))) {
        const bool loaded = window.showSave(window.slotList->currentText());
        settle();
        std::printf("peak %lld loaded %d\n", static_cast<long long>(peakMemoryKiB()), int(loaded));
    }
    std::fflush(stdout);
    return 0;
}
