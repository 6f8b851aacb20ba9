#pragma once

#include "save/FileServices.h"
#include "save/SaveDiff.h"
#include "save/SaveImage.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;
struct ChangeRow;
struct SlotSummary;

// The line a slot's summary makes: "저장3 · 군주 현라자 · 1128년 03월", or why the slot cannot be read.
QString slotSummaryText(const SlotSummary& summary);

// Gives each entry of the slot list (file names, as they are) a tooltip with its slot's label, lord and date, read from
// the file at `pathOf(name)`.
void setSlotToolTips(QComboBox* slotList, FileServices& files, const std::function<QString(const QString&)>& pathOf);

// The differences of two saves as the changes list shows them: the first save's values old, the second's new.
std::vector<ChangeRow> changeRowsOf(const SaveDifferences& differences, SaveBytes first, SaveBytes second);

// 보기 → 슬롯 목록: every slot of the save folder at a glance, one row each: its save label, lord, year and month, the
// file's time and size and how many backups it has; a slot that cannot be read says why in its row. Reading the table
// writes nothing and opens no slot; double-click or Enter on a row hands the slot to the window to open as Open does,
// and two rows chosen and 비교 list every field that differs between them.
class SlotsTableWindow : public QWidget
{
    Q_OBJECT

public:
    using OpenSlot = std::function<void(const QString& name)>;

    SlotsTableWindow(FileServices& files, OpenSlot openSlot, QWidget* parent);

    // Reads the folder's slots again.
    void refresh();
    // The name of the slot in this row.
    QString slotInRow(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void openChosen();
    void compareChosen();
    void chosenChanged();

    FileServices& files;
    OpenSlot openSlot;
    QLabel* heading;
    QTableWidget* table;
    QPushButton* openButton;
    QPushButton* compareButton;
};
