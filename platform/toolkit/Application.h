#pragma once

#include <QApplication>
#include <QIcon>

#include <exception>

// The application object, titled "Quorvald Editor". A failure that ends a command (an entry that is not an integer)
// is shown in the application's standard error box here, so that it never crosses the event loop.
class Application : public QApplication
{
public:
    // Titles the application; the program ends through Exit or the close box alone, not when its window closes.
    Application(int& argc, char** argv);

    // "Quorvald Editor". It is the application's name, which Qt's applicationDisplayName() returns and the program's
    // message boxes are captioned with. No display name is set apart from it: Qt on X11 would append one to every
    // window's caption.
    static QString title();
    // The program's icon, the one its menu entry and, on Windows, its .exe show: the window's icon on every system,
    // in the sizes a window's icon is drawn at (16 to 64 pixels; the larger ones of the menu entry and the .exe are
    // not decoded at every start).
    static QIcon programIcon();
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the error box for a failure that ended a command.
    static void handleException(const std::exception& error);
};

// Runs one command (an event handler) and shows a failure that ends it, so that no exception unwinds through the
// toolkit's own frames.
template<typename Command> void runCommand(Command&& command)
{
    try {
        command();
    } catch (const std::exception& error) {
        Application::handleException(error);
    }
}
