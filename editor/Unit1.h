#pragma once

#include "editor/EditHistory.h"
#include "editor/EntryFocus.h"
#include "editor/FieldBinding.h"
#include "editor/FormEdits.h"
#include "editor/MenuBar.h"
#include "editor/OpenSave.h"
#include "editor/RecordPage.h"
#include "editor/RosterTable.h"
#include "editor/RosterWindows.h"
#include "editor/SlotCommands.h"
#include "editor/ui_Unit1.h"
#include "platform/system/SaveFolderLocation.h"
#include "save/FileServices.h"
#include "save/SlotBackups.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

class BackupsDialog;
class GameWriteNotice;
class SlotsTableWindow;
class SlotWatcher;
class RosterWindow;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QTimer;
class QUndoStack;

// The editor's only window: the file commands and the three pages over the loaded save. The controls are the
// form's, under their designer names; the general page's show and commit operations are in GeneralPage.cpp, the
// knight and city pages' in one RecordPage each. The form keeps its controls, their bindings and the wiring; the
// slot's file commands and their questions (SlotCommands.h), the menu bar (MenuBar.h), the tables (RosterWindows.h),
// the history's steps as the form shows them (FormEdits.h) and where the focus goes (EntryFocus.h) are classes of
// their own beside it.
class TForm1 : public QWidget, private Ui::TForm1
{
    Q_OBJECT

    // The open save, and the knight and city pages, which own their record cursors: first, for the form's view of them
    // below.
    OpenSave openSave;
    RecordPage knightPage;
    RecordPage cityPage;

public:
    explicit TForm1(FileServices& files, QWidget* parent = nullptr);
    ~TForm1() override;

    // Whether a slot is open; the form's view of the open save's image and of the two record cursors.
    std::uint8_t FileLoaded = 0;
    const SaveBuffer& SaveData;
    const std::int32_t& SaveSize;
    const std::int32_t& KnightBase;
    const std::int32_t& KnightCount;
    const std::int32_t& KnightIndex;
    const std::int32_t& CityBase;
    const std::int32_t& CityCount;
    const std::int32_t& CityIndex;

    // Window events.
    void FormCreate();
    void FormActivate();
    // The close box asks what Exit asks; returns whether the window may close.
    bool FormCloseQuery();

    // File commands.
    void Button1Click(); // Open
    void Button2Click(); // Save
    void Button3Click(); // FileClose
    void Button6Click(); // Exit
    // Selects the slot of this name in the slot list and opens it as Open does: a slot given when the program starts.
    void openSlot(const QString& name);

    // General page.
    void ParseGeneral_Init();
    void FlushGeneral();

    // City page.
    void ParseCity_init();
    void ParseCity();
    void flushCurrentCity();
    void ComboBox2Change();
    void PrevClick();
    void NextClick();

    // Knight page.
    void ParseKnight_Init();
    void ParseKnight();
    void flushCurrentKnight();
    void ComboBox3Change();
    void Button5Click(); // Prev
    void Button4Click(); // Next

    // Backups and reload.
    // The backups of the slot the slot list shows (the open one, or the one Open would open) in a dialog of their
    // own, window-modal; restoring one there loads it. Nullptr when the list is empty.
    BackupsDialog* showBackups() { return slotCommands.showBackups(); }
    // 다시 불러오기: reads the open slot from disk again (the game's newer bytes), keeping the page and the records
    // shown; asks first when there are unsaved edits: Yes saves them, No drops them, Cancel keeps them and reads
    // nothing.
    void reloadSlot() { slotCommands.reloadSlot(); }

    // The table of every knight or every city (보기 → 기사 목록, 도시 목록), shown and in front; nullptr while no
    // slot is open.
    RosterWindow* showTable(RecordKind kind) { return tables.showTable(kind); }

    // Shows the record on its page (the knight or the city page), without committing the one shown.
    void showRecord(RecordKind kind, int index);

    // 보기 → 슬롯 목록: the folder's slots at a glance (SlotsTableWindow.h), shown and in front, with or without a slot
    // open.
    SlotsTableWindow* showSlotsTable();

    // 파일 → 최근 폴더: works on another save folder (RecentFolders.h), asking first about unsaved edits; false when it
    // did not.
    bool switchToFolder(const QString& folder) { return slotCommands.switchToFolder(folder); }

    // Which control shows each field of a record kind, in commit order.
    const FieldBindings& fieldBindings(RecordKind record) const;

    // The window's edit history since the slot was opened: one step for each committed change of a field.
    const QUndoStack& editSteps() const { return editHistory->steps(); }

    // The folders the system protects, whose slots the game may keep in the VirtualStore, and where a refused Save is
    // explained as the system's protection (the system's own unless set).
    void setProtectedFolders(const ProtectedFolders& folders) { slotCommands.setProtectedFolders(folders); }

signals:
    // The program ends: Exit, or the close box, after the save question when a file is loaded.
    void programEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SaveView image() const { return openSave.bytes(); }
    // The name in record `index` of its kind, decoded for display.
    QString imageText(const NameField& name, int index) const;

    void applyFonts();
    void bindFields();
    void setUpKeyboard();
    void connectCommands();
    // Runs one of the window's commands; a refused entry ends it with the error box, and the player is then taken
    // to the entry to retype it.
    void runWindowCommand(const std::function<void()>& command);

    // The title naming the open slot, the caption and the folder (WindowTitle.h).
    void showTitle();

    // The status line of the image loaded from the slot of this name.
    void showSlotStatus(const QString& name);
    // Fills the pages from the image, as Open does.
    void parsePages();
    void endProgram();
    // The knight page's item boxes hold nothing of the save: they keep their place but take no entry.
    void lockItemBoxes();
    // FileClose itself, once the question let it close.
    void closeSlot();

    // What is available, from the open save's state: the buttons and the menu items alike (MenuBar.cpp).
    void updateActionState() { menus.updateActionState(); }

    // The record pages' numbers, which record of how many they show (RosterWindows.cpp).
    void setUpRecordNumbers();

    // The edit history and the marks of what changed (FormEdits.cpp).
    void setUpEditHistory();
    void commitAllPages();
    // The page's commit, as steps of the edit history.
    void storeEdits(const std::vector<FieldEdit>& edits);
    // After every change of the open save: the marks, the title's modified mark and what is available; while a
    // FollowingHeld lives, once when it ends, or before a question (followPendingNow).
    void followOpenSave();
    void followOpenSaveNow();
    void followPendingNow();
    // Holds the window's following of the open save for a command that changes it several times in a row (Save
    // commits an edit, pushes its step and saves): the window follows them once.
    struct FollowingHeld
    {
        TForm1& form;
        explicit FollowingHeld(TForm1& form);
        ~FollowingHeld();
        FollowingHeld(const FollowingHeld&) = delete;
        FollowingHeld& operator=(const FollowingHeld&) = delete;
    };
    // FileClose asks only when the slot would lose something; returns whether it may close.
    bool FileCloseQuery();

    FileServices& files;
    // The file commands over the slot list's slots, with their questions.
    friend class SlotCommands;
    SlotCommands slotCommands { *this, files };
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanel = nullptr; // the status bar's one panel
    bool slotListBuilt = false;
    QString rememberedFolder; // the folder this window last put first among the recent folders
    int followingHeld = 0;
    bool followPending = false;
    bool ending = false;
    // The game's writes of the open slot, told in the status bar beside the sign (SlotWatcher.h).
    SlotWatcher* slotWatcher = nullptr;
    GameWriteNotice* gameWriteNotice = nullptr;
    SlotsTableWindow* slotsTable = nullptr;

    QWidget* formArea = nullptr; // the form beneath the menu bar, laid out as designed
    // Where the focus goes: to a refused entry, and to the page's first field.
    friend class EntryFocus;
    EntryFocus entryFocus { *this };
    // The menu bar above it, which runs the form's commands.
    friend class MenuBar;
    MenuBar menus { *this };
    EditHistory* editHistory = nullptr;
    // The history's steps as the form shows them.
    friend class FormEdits;
    FormEdits formEdits { *this };

    // The knight and city tables, which show the form's image.
    friend class RosterWindows;
    RosterWindows tables { *this };

    FieldBindings generalFields;
    FieldBindings knightFields;
    FieldBindings cityFields;
};
