/*
 * Sets up the Qt application and sends any std::exception thrown while an event is delivered from
 * notify() through handleException() to the error box, after which the event loop goes on.
 */
#include "platform/toolkit/Application.h"

#include "platform/toolkit/MessageBoxes.h"
#include "platform/toolkit/WholeFrameStyle.h"

#include <QDir>
#include <QIcon>

Application::Application(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(title());
    setQuitOnLastWindowClosed(false);
#ifdef Q_OS_WIN
    // Windows' style, with the entries' frames whole at 125% and 150% too; the application owns it.
    setStyle(new WholeFrameStyle);
#endif
    setWindowIcon(programIcon());
}

QIcon Application::programIcon()
{
    // Every image goes into one QIcon, from which Qt picks by size; with no images the icon stays
    // null.
    QIcon icon;
    const QDir images(QStringLiteral(":/icon"));
    for (const QString& image : images.entryList(QDir::Files))
        icon.addFile(images.filePath(image));
    return icon;
}

QString Application::title()
{
    return QStringLiteral("Quorvald Editor");
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        handleException(error);
        // The exception took the receiver's own answer with it; true reports the event as handled
        // to whoever sent it.
        return true;
    }
}

void Application::handleException(const std::exception& error)
{
    showErrorBox(QString::fromStdString(error.what()));
}
