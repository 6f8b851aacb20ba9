// The general page: the save label and the lord's name, read-only, and the campaign date.

#include "editor/Unit1.h"
#include "save/SaveFormat.h"

void TForm1::ParseGeneral_Init()
{
    SaveFileInfo->setText(imageText(saveLabelField(), 0));
    LordNameData->setText(imageText(recordNameField(RecordKind::General), 0));
    showFields(generalFields, image(), 0);
}

// The date is committed only by Save; the names are never written.
void TForm1::FlushGeneral()
{
    commitFields(generalFields, image(), 0, [this](const std::vector<FieldEdit>& edits) { storeEdits(edits); });
}
