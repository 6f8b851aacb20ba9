// Prints where a player would click each control of the editor's window, for scripts that drive the real program
// with X input (the real-input test, the screenshots). The window is built and shown exactly as the program builds
// it, so the fonts, the style and the tab bar give the same positions; nothing in the program knows about this.
//
//   control_points
//
// One line per named control, "NAME X Y": the centre of the control in device pixels from the window's top-left
// corner, with the control's page brought to the front. The page control's tabs are "PageControl1.tabN".

#include "editor/Unit1.h"
#include "platform/system/SystemFileServices.h"

#include <QApplication>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>
#include <cstdio>

namespace {

void printPoint(const QString& name, QPointF point, qreal scale)
{
    std::printf("%s %ld %ld\n", qPrintable(name), std::lround(point.x() * scale), std::lround(point.y() * scale));
}

void printControls(const QWidget& window, const QWidget& parent, qreal scale)
{
    for (QWidget* control : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->objectName().isEmpty() || control->objectName().startsWith(QLatin1String("qt_")))
            continue;
        printPoint(control->objectName(), QRectF(control->mapTo(&window, QPoint(0, 0)), control->size()).center(),
                   scale);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    SystemFileServices files;
    TForm1 window(files);
    window.show();
    QApplication::processEvents();
    const qreal scale = window.devicePixelRatioF();

    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (!pages) {
        std::fprintf(stderr, "control_points: the window has no page control\n");
        return 1;
    }
    printControls(window, window, scale);
    // The form's own controls lie in the form beneath the menu bar.
    if (const auto* form = window.findChild<QWidget*>(QStringLiteral("FormArea"), Qt::FindDirectChildrenOnly))
        printControls(window, *form, scale);
    // The notice of a game's write, as it shows in the status bar.
    if (auto* notice = window.findChild<QWidget*>(QStringLiteral("GameWriteNotice"))) {
        notice->show();
        QApplication::processEvents();
        printControls(window, *notice, scale);
        notice->hide();
    }
    QTabBar* tabs = pages->tabBar();
    for (int tab = 0; tab < pages->count(); ++tab)
        printPoint(QStringLiteral("PageControl1.tab%1").arg(tab),
                   QRectF(tabs->tabRect(tab)).translated(tabs->mapTo(&window, QPoint(0, 0))).center(), scale);
    // A page's controls are laid out once the page is in front.
    for (int page = 0; page < pages->count(); ++page) {
        pages->setCurrentIndex(page);
        QApplication::processEvents();
        printControls(window, *pages->widget(page), scale);
    }
    return 0;
}
