// The window's menu bar above the form: the file commands, the edit history and the changes list, the program's
// name. Each item that stands for a button is enabled exactly when the button is, and triggers it.

#include "editor/Unit1.h"

#include "editor/ChangesDialog.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveDiff.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QUndoStack>

namespace {

// Keeps an action enabled exactly when a widget is (a button, and so also while its page or the form is disabled).
class EnabledFollower : public QObject
{
public:
    EnabledFollower(QWidget* widget, QAction* action)
        : QObject(action)
        , widget(widget)
        , action(action)
    {
        widget->installEventFilter(this);
        action->setEnabled(widget->isEnabled());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == widget && event->type() == QEvent::EnabledChange)
            action->setEnabled(widget->isEnabled());
        return false;
    }

private:
    QWidget* widget;
    QAction* action;
};

bool isUndoKey(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Undo) || key.keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Z);
}

bool isRedoKey(const QKeyEvent& key)
{
    return key.matches(QKeySequence::Redo) || key.keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)
        || key.keyCombination() == QKeyCombination(Qt::CTRL | Qt::SHIFT, Qt::Key_Z);
}

// An entry's own undo comes first, for what was typed into it and not yet committed; with nothing of its own left
// to take back, the undo and redo keys reach the window's edit history.
class EntryUndoKeys : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride)
            return false;
        const auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto& key = static_cast<const QKeyEvent&>(*event);
        if (!edit)
            return false;
        if (isUndoKey(key) && !edit->isUndoAvailable())
            return true;
        if (isRedoKey(key) && !edit->isRedoAvailable())
            return true;
        return false;
    }
};

} // namespace

void TForm1::setUpMenus()
{
    windowMenuBar = new QMenuBar(this);
    windowMenuBar->setObjectName(QStringLiteral("MenuBar"));
    // Everything the menu items do goes through the buttons or the window's commands: a refused entry ends the
    // command with the error box, as with the buttons.
    const auto command = [this](void (TForm1::*handler)()) {
        return [this, handler] {
            runWindowCommand([this, handler] { (this->*handler)(); });
        };
    };
    const auto item = [this](QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& shortcuts) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(shortcuts);
        // The shortcuts work while the menu is closed, whatever has the focus in the window.
        addAction(action);
        return action;
    };
    const auto buttonItem
        = [&](QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut, QPushButton* button) {
              QAction* action = item(menu, name, text, { shortcut });
              new EnabledFollower(button, action);
              connect(action, &QAction::triggered, button, &QPushButton::click);
              return action;
          };

    QMenu* fileMenu = windowMenuBar->addMenu(QStringLiteral("파일(&F)"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    buttonItem(fileMenu, "FileOpenAction", QStringLiteral("열기(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O), Button1);
    buttonItem(fileMenu, "FileSaveAction", QStringLiteral("저장(&S)"), QKeySequence(Qt::CTRL | Qt::Key_S), Button2);
    buttonItem(fileMenu, "FileCloseAction", QStringLiteral("닫기(&C)"), QKeySequence(Qt::CTRL | Qt::Key_W), Button3);
    // Reloading is for an open slot, as closing it is; the backups are there for the slot in the list, open or not.
    QAction* reload = item(fileMenu, "FileReloadAction", QStringLiteral("다시 불러오기(&R)"), {});
    new EnabledFollower(Button3, reload);
    connect(reload, &QAction::triggered, this, command(&TForm1::reloadSlot));
    QAction* backups = item(fileMenu, "FileBackupsAction", QStringLiteral("백업(&B)…"), {});
    connect(backups, &QAction::triggered, this, [this] { runWindowCommand([this] { showBackups(); }); });
    QMenu* recent = fileMenu->addMenu(QStringLiteral("최근 폴더(&T)"));
    recent->setObjectName(QStringLiteral("RecentFoldersMenu"));
    connect(recent, &QMenu::aboutToShow, this, [this, recent] { fillRecentFoldersMenu(recent); });
    fillRecentFoldersMenu(recent);
    fileMenu->addSeparator();
    buttonItem(fileMenu, "FileExitAction", QStringLiteral("끝내기(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q), Button6);

    QMenu* editMenu = windowMenuBar->addMenu(QStringLiteral("편집(&E)"));
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    undoAction
        = item(editMenu, "EditUndoAction", QStringLiteral("되돌리기(&U)"), { QKeySequence(Qt::CTRL | Qt::Key_Z) });
    redoAction = item(editMenu, "EditRedoAction", QStringLiteral("다시 실행(&R)"),
                      { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    undoAction->setEnabled(false);
    redoAction->setEnabled(false);
    connect(undoAction, &QAction::triggered, this, command(&TForm1::undoClick));
    connect(redoAction, &QAction::triggered, this, command(&TForm1::redoClick));
    // Each item names the step it takes back or does again.
    const auto name = [](QAction* action, const QString& title, const QString& step) {
        action->setText(step.isEmpty() ? title : QStringLiteral("%1: %2").arg(title, step));
    };
    connect(editHistory, &QUndoStack::canUndoChanged, undoAction, &QAction::setEnabled);
    connect(editHistory, &QUndoStack::canRedoChanged, redoAction, &QAction::setEnabled);
    // (The history empties itself as the window goes, when only the actions are left to name.)
    connect(editHistory, &QUndoStack::undoTextChanged, undoAction,
            [undo = undoAction, name](const QString& step) { name(undo, QStringLiteral("되돌리기(&U)"), step); });
    connect(editHistory, &QUndoStack::redoTextChanged, redoAction,
            [redo = redoAction, name](const QString& step) { name(redo, QStringLiteral("다시 실행(&R)"), step); });
    editMenu->addSeparator();
    QAction* changes = item(editMenu, "EditChangesAction", QStringLiteral("바뀐 내용(&L)…"), {});
    // Available while a slot is open, as Save is.
    new EnabledFollower(Button2, changes);
    connect(changes, &QAction::triggered, this, command(&TForm1::showChanges));

    // The tables of every record, while a slot is open; the table of the folder's slots at any time.
    QMenu* viewMenu = windowMenuBar->addMenu(QStringLiteral("보기(&V)"));
    viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    QAction* slotsItem = item(viewMenu, "ViewSlotsAction", QStringLiteral("슬롯 목록(&S)"), {});
    connect(slotsItem, &QAction::triggered, this, [this] { runWindowCommand([this] { showSlotsTable(); }); });
    viewMenu->addSeparator();
    QAction* knights = item(viewMenu, "ViewKnightsAction", QStringLiteral("기사 목록(&K)"), {});
    new EnabledFollower(Button2, knights);
    connect(knights, &QAction::triggered, this,
            [this] { runWindowCommand([this] { showTable(RecordKind::Knight); }); });
    QAction* cities = item(viewMenu, "ViewCitiesAction", QStringLiteral("도시 목록(&C)"), {});
    new EnabledFollower(Button2, cities);
    connect(cities, &QAction::triggered, this, [this] { runWindowCommand([this] { showTable(RecordKind::City); }); });

    QMenu* helpMenu = windowMenuBar->addMenu(QStringLiteral("도움말(&H)"));
    helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    QAction* about = item(helpMenu, "HelpAboutAction", QStringLiteral("프로그램 정보(&A)"), {});
    connect(about, &QAction::triggered, this, &TForm1::showAbout);

    // Page Up and Page Down step through the records of the page in front, as its Prev and Next do.
    const auto recordKey
        = [this](const char* actionName, const QKeySequence& key, QPushButton* knightButton, QPushButton* cityButton) {
              auto* action = new QAction(this);
              action->setObjectName(QLatin1String(actionName));
              action->setShortcut(key);
              addAction(action);
              connect(action, &QAction::triggered, this, [this, knightButton, cityButton] {
                  if (PageControl1->currentWidget() == TabSheet2)
                      knightButton->click();
                  else if (PageControl1->currentWidget() == TabSheet3)
                      cityButton->click();
              });
              new EnabledFollower(PageControl1, action);
          };
    recordKey("PreviousRecordAction", QKeySequence(Qt::Key_PageUp), Button5, Prev);
    recordKey("NextRecordAction", QKeySequence(Qt::Key_PageDown), Button4, Next);

    auto* entryKeys = new EntryUndoKeys(this);
    for (QLineEdit* edit : findChildren<QLineEdit*>())
        edit->installEventFilter(entryKeys);
}

void TForm1::showChanges()
{
    if (FileLoaded == 0)
        return;
    // The shown entries are part of what changed.
    commitAllPages();
    recordEdits();
    std::vector<unsigned char> opened = openedBytes;
    const SaveDifferences differences = diffSaves(SaveBytes { opened.data(), std::int32_t(opened.size()) }, image());
    std::vector<ChangeRow> rows;
    for (const FieldDifference& difference : differences.fields) {
        const RecordField* field = findField(difference.kind, difference.key);
        if (!field)
            continue; // a name or the label, which the window never writes
        ChangeRow row;
        row.record = difference.kind == RecordKind::General
            ? QStringLiteral("일반 정보")
            : QStringLiteral("%1 %2")
                  .arg(difference.kind == RecordKind::Knight ? QStringLiteral("기사") : QStringLiteral("도시"))
                  .arg(difference.index);
        if (difference.kind != RecordKind::General)
            row.name = QString::fromStdString(difference.recordName);
        row.field = QString::fromUtf8(field->label);
        row.oldValue = fieldValueText(*field, difference.oldValue);
        row.newValue = fieldValueText(*field, difference.newValue);
        rows.push_back(row);
    }
    auto* dialog = new ChangesDialog(rows, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void TForm1::showAbout()
{
    showMessage(QStringLiteral("%1 %2\n쿼르발드 세이브 파일 편집기")
                    .arg(QCoreApplication::applicationName(), QStringLiteral(QVD_VERSION)));
}
