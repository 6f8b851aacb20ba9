#pragma once

#include <QList>

#include <vector>

class QAction;
class QMenu;
class QMenuBar;
class TForm1;

// The window's menu bar above the form (MenuBar.cpp): its items, which run the form's commands, and the one function
// that sets what is available, for the buttons and the menu items alike.
class MenuBar
{
public:
    explicit MenuBar(TForm1& form)
        : form(form)
    {
    }

    // Builds the menus and the keys of the window's commands.
    void setUp();
    // What is available, from the open save's state: the buttons and the menu items alike.
    void updateActionState();
    QMenuBar* bar() const { return windowMenuBar; }
    int height() const;
    // The window's commands a table window offers too: undo, redo and Save.
    QList<QAction*> windowCommands() const;

private:
    void showChanges();
    void showAbout();
    void fillRecentFoldersMenu(QMenu* menu);

    TForm1& form;
    QMenuBar* windowMenuBar = nullptr;
    QAction* undoAction = nullptr;
    QAction* redoAction = nullptr;
    // The menu items and keys that are available exactly while a slot is open.
    std::vector<QAction*> slotActions;
    QAction* openAction = nullptr;
};
