// The knight page: the 247 knight records, one at a time. Every move commits the shown record first.

#include "editor/Unit1.h"
#include "save/SaveLayout.h"

void TForm1::ParseKnight_Init()
{
    KnightBase = KnightTable::Offset;
    KnightCount = KnightTable::Count;
    // List position is the knight index.
    QStringList names;
    for (int knight = 0; knight < KnightCount; ++knight)
        names << imageText(KnightBase + KnightTable::RecordSize * knight + KnightRecord::Name,
                           KnightRecord::NameLength);
    ComboBox3->clear();
    ComboBox3->addItems(names);
    ComboBox3->selectFromCode(0);
    KnightIndex = 0;
    ParseKnight();
}

void TForm1::ParseKnight()
{
    const int record = KnightBase + KnightTable::RecordSize * KnightIndex;
    KnightName_Txt->setText(imageText(record + KnightRecord::Name, KnightRecord::NameLength));
    showFields(knightFields, image(), record);
}

void TForm1::flushCurrentKnight()
{
    commitFields(knightFields, image(), KnightBase + KnightTable::RecordSize * KnightIndex);
}

void TForm1::ComboBox3Change()
{
    try {
        flushCurrentKnight();
    } catch (...) {
        // The move did not happen: the selector names the record the page still shows, not the refused pick.
        ComboBox3->selectFromCode(KnightIndex);
        throw;
    }
    if (ComboBox3->currentIndex() >= 0)
        KnightIndex = ComboBox3->currentIndex();
    ParseKnight();
}

void TForm1::Button5Click()
{
    flushCurrentKnight();
    if (KnightIndex > 0)
        --KnightIndex;
    ComboBox3->selectFromCode(KnightIndex);
    ParseKnight();
}

void TForm1::Button4Click()
{
    flushCurrentKnight();
    if (KnightIndex + 1 < KnightCount)
        ++KnightIndex;
    ComboBox3->selectFromCode(KnightIndex);
    ParseKnight();
}

void TForm1::lockItemBoxes()
{
    for (QComboBox* box : { itemhave1, itemhave2, itemhave3, itemhave4, itemhave5, itemhave6, itemhave7 }) {
        box->setEditable(false);
        box->setEnabled(false);
    }
}
