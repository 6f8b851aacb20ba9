// The window's menu bar above the form: the file commands, the edit history and the changes list, the program's
// name. Each item that stands for a button runs the button's command; one function sets what is available, for the
// buttons and the menu items alike.

#include "editor/MenuBar.h"

#include "editor/ProgramStart.h"
#include "editor/RecentFolders.h"
#include "editor/Unit1.h"

#include "editor/ChangesDialog.h"
#include "platform/toolkit/MessageBoxes.h"
#include "save/SaveRecords.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>

namespace {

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

void MenuBar::setUp()
{
    windowMenuBar = new QMenuBar(&form);
    windowMenuBar->setObjectName(QStringLiteral("MenuBar"));
    // Everything the menu items do runs as one of the window's commands: a refused entry ends the command with the
    // error box, as with the buttons.
    const auto command = [this](void (TForm1::*handler)()) {
        return [this, handler] {
            form.runWindowCommand([this, handler] { (form.*handler)(); });
        };
    };
    const auto item = [this](QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& shortcuts) {
        QAction* action = menu->addAction(text);
        action->setObjectName(QLatin1String(name));
        action->setShortcuts(shortcuts);
        // The shortcuts work while the menu is closed, whatever has the focus in the window.
        form.addAction(action);
        return action;
    };
    const auto buttonItem = [&](QMenu* menu, const char* name, const QString& text, const QKeySequence& shortcut,
                                void (TForm1::*handler)()) {
        QAction* action = item(menu, name, text, { shortcut });
        QObject::connect(action, &QAction::triggered, &form, command(handler));
        return action;
    };

    QMenu* fileMenu = windowMenuBar->addMenu(QStringLiteral("파일(&F)"));
    fileMenu->setObjectName(QStringLiteral("FileMenu"));
    openAction = buttonItem(fileMenu, "FileOpenAction", QStringLiteral("열기(&O)"), QKeySequence(Qt::CTRL | Qt::Key_O),
                            &TForm1::Button1Click);
    slotActions.push_back(buttonItem(fileMenu, "FileSaveAction", QStringLiteral("저장(&S)"),
                                     QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Button2Click));
    slotActions.push_back(buttonItem(fileMenu, "FileCloseAction", QStringLiteral("닫기(&C)"),
                                     QKeySequence(Qt::CTRL | Qt::Key_W), &TForm1::Button3Click));
    // Reloading is for an open slot, as closing it is; the backups are there for the slot in the list, open or not.
    QAction* reload = item(fileMenu, "FileReloadAction", QStringLiteral("다시 불러오기(&R)"), {});
    slotActions.push_back(reload);
    QObject::connect(reload, &QAction::triggered, &form, command(&TForm1::reloadSlot));
    QAction* backups = item(fileMenu, "FileBackupsAction", QStringLiteral("백업(&B)…"), {});
    QObject::connect(backups, &QAction::triggered, &form,
                     [this] { form.runWindowCommand([this] { form.showBackups(); }); });
    QMenu* recent = fileMenu->addMenu(QStringLiteral("최근 폴더(&T)"));
    recent->setObjectName(QStringLiteral("RecentFoldersMenu"));
    QObject::connect(recent, &QMenu::aboutToShow, &form, [this, recent] { fillRecentFoldersMenu(recent); });
    fillRecentFoldersMenu(recent);
    fileMenu->addSeparator();
    buttonItem(fileMenu, "FileExitAction", QStringLiteral("끝내기(&X)"), QKeySequence(Qt::CTRL | Qt::Key_Q),
               &TForm1::Button6Click);

    QMenu* editMenu = windowMenuBar->addMenu(QStringLiteral("편집(&E)"));
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    undoAction
        = item(editMenu, "EditUndoAction", QStringLiteral("되돌리기(&U)"), { QKeySequence(Qt::CTRL | Qt::Key_Z) });
    redoAction = item(editMenu, "EditRedoAction", QStringLiteral("다시 실행(&R)"),
                      { QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z) });
    QObject::connect(undoAction, &QAction::triggered, &form,
                     [this] { form.runWindowCommand([this] { form.formEdits.undoClick(); }); });
    QObject::connect(redoAction, &QAction::triggered, &form,
                     [this] { form.runWindowCommand([this] { form.formEdits.redoClick(); }); });
    editMenu->addSeparator();
    // Available while a slot is open, as Save is.
    QAction* changes = item(editMenu, "EditChangesAction", QStringLiteral("바뀐 내용(&L)…"), {});
    slotActions.push_back(changes);
    QObject::connect(changes, &QAction::triggered, &form, [this] { form.runWindowCommand([this] { showChanges(); }); });

    // The tables of every record, while a slot is open; the table of the folder's slots at any time.
    QMenu* viewMenu = windowMenuBar->addMenu(QStringLiteral("보기(&V)"));
    viewMenu->setObjectName(QStringLiteral("ViewMenu"));
    QAction* slotsItem = item(viewMenu, "ViewSlotsAction", QStringLiteral("슬롯 목록(&S)"), {});
    QObject::connect(slotsItem, &QAction::triggered, &form,
                     [this] { form.runWindowCommand([this] { form.showSlotsTable(); }); });
    viewMenu->addSeparator();
    QAction* knights = item(viewMenu, "ViewKnightsAction", QStringLiteral("기사 목록(&K)"), {});
    slotActions.push_back(knights);
    QObject::connect(knights, &QAction::triggered, &form,
                     [this] { form.runWindowCommand([this] { form.showTable(RecordKind::Knight); }); });
    QAction* cities = item(viewMenu, "ViewCitiesAction", QStringLiteral("도시 목록(&C)"), {});
    slotActions.push_back(cities);
    QObject::connect(cities, &QAction::triggered, &form,
                     [this] { form.runWindowCommand([this] { form.showTable(RecordKind::City); }); });

    QMenu* helpMenu = windowMenuBar->addMenu(QStringLiteral("도움말(&H)"));
    helpMenu->setObjectName(QStringLiteral("HelpMenu"));
    QAction* about = item(helpMenu, "HelpAboutAction", QStringLiteral("프로그램 정보(&A)"), {});
    QObject::connect(about, &QAction::triggered, &form, [this] { showAbout(); });

    // Page Up and Page Down step through the records of the page in front, as its Prev and Next do.
    const auto recordKey = [&](const char* actionName, const QKeySequence& key, void (TForm1::*knightHandler)(),
                               void (TForm1::*cityHandler)()) {
        auto* action = new QAction(&form);
        action->setObjectName(QLatin1String(actionName));
        action->setShortcut(key);
        form.addAction(action);
        slotActions.push_back(action);
        QObject::connect(action, &QAction::triggered, &form, [this, command, knightHandler, cityHandler] {
            if (form.PageControl1->currentWidget() == form.TabSheet2)
                command(knightHandler)();
            else if (form.PageControl1->currentWidget() == form.TabSheet3)
                command(cityHandler)();
        });
    };
    recordKey("PreviousRecordAction", QKeySequence(Qt::Key_PageUp), &TForm1::Button5Click, &TForm1::PrevClick);
    recordKey("NextRecordAction", QKeySequence(Qt::Key_PageDown), &TForm1::Button4Click, &TForm1::NextClick);

    auto* entryKeys = new EntryUndoKeys(&form);
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        edit->installEventFilter(entryKeys);
    updateActionState();
}

void MenuBar::updateActionState()
{
    // While a slot is open its commands are; Open and the slot list are while none is. Exit, the backups and About
    // always are.
    const bool open = form.openSave.document().hasSlot();
    form.Button1->setEnabled(!open);
    form.ComboBox1->setEnabled(!open);
    openAction->setEnabled(!open);
    form.Button2->setEnabled(open);
    form.Button3->setEnabled(open);
    // The pages, each born disabled so that their fields are too (at start nothing has to tell each field), and
    // their tab control.
    form.PageControl1->setEnabled(open);
    for (QWidget* page : { form.TabSheet1, form.TabSheet2, form.TabSheet3 })
        page->setEnabled(open);
    for (QAction* action : slotActions)
        action->setEnabled(open);
    // Each history item names the step it takes back or does again.
    const auto name = [](QAction* action, const QString& title, const QString& step) {
        action->setText(step.isEmpty() ? title : QStringLiteral("%1: %2").arg(title, step));
    };
    undoAction->setEnabled(form.editHistory->canUndo());
    redoAction->setEnabled(form.editHistory->canRedo());
    name(undoAction, QStringLiteral("되돌리기(&U)"), form.editHistory->undoName());
    name(redoAction, QStringLiteral("다시 실행(&R)"), form.editHistory->redoName());
}

void MenuBar::showChanges()
{
    if (form.FileLoaded == 0)
        return;
    // The shown entries are part of what changed.
    form.commitAllPages();
    std::vector<ChangeRow> rows;
    for (const FieldEdit& change : form.openSave.document().changesSinceOpened()) {
        ChangeRow row;
        row.record = recordNumberTitle(change.kind, change.index);
        if (change.kind != RecordKind::General)
            row.name = QString::fromStdString(recordName(form.image(), change.kind, change.index));
        row.field = QString::fromUtf8(change.field->label);
        row.oldValue = form.formEdits.fieldValueText(*change.field, change.oldValue);
        row.newValue = form.formEdits.fieldValueText(*change.field, change.newValue);
        rows.push_back(row);
    }
    auto* dialog = new ChangesDialog(rows, &form);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MenuBar::showAbout()
{
    showMessage(QStringLiteral("%1 %2\n쿼르발드 세이브 파일 편집기")
                    .arg(QCoreApplication::applicationName(), QStringLiteral(QVD_VERSION)));
}

void MenuBar::fillRecentFoldersMenu(QMenu* menu)
{
    menu->clear();
    const QStringList folders = recentFolders(*programSettings());
    if (folders.isEmpty()) {
        menu->addAction(QStringLiteral("(최근 폴더 없음)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < folders.size(); ++i) {
        const QString& folder = folders[i];
        // The first nine have a digit as their access key.
        const QString text = QDir::toNativeSeparators(folder).replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction* action = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(text) : text);
        action->setObjectName(QStringLiteral("RecentFolder%1").arg(i + 1));
        action->setData(folder);
        QObject::connect(action, &QAction::triggered, &form,
                         [this, folder] { form.runWindowCommand([this, folder] { form.switchToFolder(folder); }); });
    }
}

int MenuBar::height() const
{
    return windowMenuBar->sizeHint().height();
}

QList<QAction*> MenuBar::windowCommands() const
{
    return { undoAction, redoAction, form.findChild<QAction*>(QStringLiteral("FileSaveAction")) };
}
