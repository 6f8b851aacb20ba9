#pragma once

#include "editor/FieldBinding.h"
#include "editor/RecordPage.h"
#include "editor/ui_Unit1.h"
#include "platform/FileServices.h"
#include "platform/SaveFolderLocation.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QStatusBar;

// What a Save refused in a folder the system protects adds: that it is protected, and where the game's slots are.
QString protectedFolderNote(const QString& folder, const QString& virtualStore);

// The editor's only window: the file commands and the three pages over the loaded save. The controls are the
// form's, under their designer names; the general page's show and commit operations are in GeneralPage.cpp, the
// knight and city pages' in one RecordPage each.
class TForm1 : public QWidget, private Ui::TForm1
{
    Q_OBJECT

public:
    explicit TForm1(FileServices& files, QWidget* parent = nullptr);
    ~TForm1() override;

    // The save image and the two record cursors.
    std::uint8_t FileLoaded = 0;
    SaveBuffer SaveData;
    std::int32_t SaveSize = 0;
    std::int32_t KnightBase = 0;
    std::int32_t KnightCount = 0;
    std::int32_t KnightIndex = 0;
    std::int32_t CityBase = 0;
    std::int32_t CityCount = 0;
    std::int32_t CityIndex = 0;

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

    // Which control shows each field of a record kind, in commit order.
    const FieldBindings& fieldBindings(RecordKind record) const;

    // The folders where a refused Save is explained as the system's protection (the system's own unless set).
    void setProtectedFolders(const ProtectedFolders& folders) { protectedFolders = folders; }

signals:
    // The program ends: Exit, or the close box, after the save question when a file is loaded.
    void programEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SaveBytes image() const { return SaveBytes { SaveData.get(), SaveSize }; }
    // The name in record `index` of its kind, decoded for display.
    QString imageText(const NameField& name, int index) const;

    void applyFonts();
    void bindFields();
    void setUpKeyboard();
    void connectCommands();
    // Runs one of the window's commands; a refused entry ends it with the error box, and the player is then taken
    // to the entry to retype it.
    void runWindowCommand(const std::function<void()>& command);
    void showRefusedEntry(QWidget* entry);
    // Gives the focus to the shown page's first control in the focus order.
    void focusFirstField();
    // Commits every page and writes the image back; false when the write did not happen (reported to the player).
    bool saveToSlot();
    void releaseImage();
    void endProgram();

    FileServices& files;
    ProtectedFolders protectedFolders = ProtectedFolders::ofSystem();
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanel = nullptr; // the status bar's one panel
    bool slotListBuilt = false;
    bool ending = false;
    // The slot as it was on disk when opened or last saved, to notice another program writing it meanwhile.
    std::optional<FileStamp> slotStamp;

    FieldBindings generalFields;
    FieldBindings knightFields;
    FieldBindings cityFields;
    // The knight and city pages' operations, over the cursors above.
    std::unique_ptr<RecordPage> knightPage;
    std::unique_ptr<RecordPage> cityPage;
};
