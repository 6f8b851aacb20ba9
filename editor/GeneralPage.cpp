// The general page: the save label and the lord's name, read-only, and the campaign date.

#include "editor/Unit1.h"
#include "save/SaveLayout.h"

void TForm1::ParseGeneral_Init()
{
    SaveFileInfo->setText(imageText(GeneralBlock::LabelOffset, GeneralBlock::LabelLength));
    LordNameData->setText(imageText(GeneralBlock::LordNameOffset, GeneralBlock::LordNameLength));
    showFields(generalFields, image(), 0);
}

// The date is committed only by Save; the names are never written.
void TForm1::FlushGeneral()
{
    commitFields(generalFields, image(), 0);
}
