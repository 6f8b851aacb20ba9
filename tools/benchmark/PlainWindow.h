#pragma once

#include "save/SaveFormat.h"
#include "tools/benchmark/BenchmarkSupport.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenuBar;
class QTabWidget;

// The start-up floor: a window of plain Qt widgets in the same number and of the same kinds as the editor's (the menu
// bar with the same menus, items and shortcuts, labels, edits, drop-downs editable or not, buttons, three tab pages,
// a status line), at the same size, with Hangul on every page, drawn in the editor's fonts (editor/WindowFont.h, the
// editor's own choice of them), with no behaviour behind them. Its slot list holds the slots of the working directory.
class PlainWindow : public QWidget
{
public:
    enum class Fonts {
        Editor,
        // Qt's default font throughout: not a floor, but what tells the fonts' share of the start-up.
        SystemDefault,
    };
    explicit PlainWindow(Fonts fonts = Fonts::Editor);

    // Fills the slot list as the editor does when it is first shown: the twenty slot names tested in order.
    void listSlots();

    // What the editor's Open ends with, done directly from the file: the three name lists and the first record of
    // each page shown. Returns false when the file cannot be read.
    bool showSave(const QString& path);

    QLabel* notice = nullptr;
    QComboBox* slotList = nullptr;
    QTabWidget* pages = nullptr;
    QLabel* status = nullptr;

private:
    // A field of the save and the edit or drop-down that shows it.
    struct ShownField
    {
        const RecordField* field;
        QLineEdit* edit;
        QComboBox* box;
    };
    struct Page
    {
        QWidget* widget;
        std::vector<QLabel*> labels;
        std::vector<QLineEdit*> edits;
        std::vector<QComboBox*> boxes;
        std::vector<ShownField> fields;
    };
    // The drop-downs: `listOnlyBoxes` list-only ones first, then `editableBoxes` editable ones, then
    // `lastListOnlyBoxes` list-only ones.
    Page addPage(const QString& title, int labels, int edits, int listOnlyBoxes, int editableBoxes,
                 int lastListOnlyBoxes, int buttons);
    // The edits show the record kind's numbers in table order, and its lists the drop-downs from `firstListBox` on.
    static void showFieldsIn(Page& page, RecordKind record, std::size_t firstListBox);
    void showRecord(const Page& page, int index) const;
    void applyEditorFonts();
    void addMenus(QMenuBar* menuBar);

    FileBytes image; // kept as the editor keeps its image
    Page general;
    Page knights;
    Page cities;
};
