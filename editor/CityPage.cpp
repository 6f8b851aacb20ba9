// The city page: the 22 city records, one at a time. Every move commits the shown record first.

#include "editor/Unit1.h"
#include "save/SaveFormat.h"

void TForm1::ParseCity_init()
{
    CityBase = recordTable(RecordKind::City).offset;
    CityCount = recordTable(RecordKind::City).count;
    // List position is the city index, in the selector and in the knight page's location list alike.
    QStringList names;
    for (int city = 0; city < CityCount; ++city)
        names << imageText(recordNameField(RecordKind::City), city);
    ComboBox2->clear();
    CityData->clear();
    ComboBox2->addItems(names);
    CityData->addItems(names);
    CityIndex = 0;
    ComboBox2->selectFromCode(0);
    ParseCity();
}

void TForm1::ParseCity()
{
    CityName->setText(imageText(recordNameField(RecordKind::City), CityIndex));
    showFields(cityFields, image(), recordOffset(RecordKind::City, CityIndex));
}

void TForm1::flushCurrentCity()
{
    commitFields(cityFields, image(), recordOffset(RecordKind::City, CityIndex));
}

void TForm1::ComboBox2Change()
{
    try {
        flushCurrentCity();
    } catch (...) {
        // The move did not happen: the selector names the record the page still shows, not the refused pick.
        ComboBox2->selectFromCode(CityIndex);
        throw;
    }
    if (ComboBox2->currentIndex() >= 0)
        CityIndex = ComboBox2->currentIndex();
    ParseCity();
}

void TForm1::PrevClick()
{
    flushCurrentCity();
    if (CityIndex > 0)
        --CityIndex;
    ComboBox2->selectFromCode(CityIndex);
    ParseCity();
}

void TForm1::NextClick()
{
    flushCurrentCity();
    if (CityIndex + 1 < CityCount)
        ++CityIndex;
    ComboBox2->selectFromCode(CityIndex);
    ParseCity();
}
