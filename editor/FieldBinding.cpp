#include "editor/FieldBinding.h"

#include "platform/CompletingComboBox.h"
#include "platform/IntConvert.h"

#include <QLineEdit>

namespace {

std::int32_t entryValue(QWidget* control)
{
    try {
        return StrToInt(static_cast<const QLineEdit*>(control)->text().toStdString());
    } catch (const ConvertError& error) {
        throw RefusedEntry(error, control);
    }
}

} // namespace

RefusedEntry::RefusedEntry(const ConvertError& error, QWidget* control)
    : ConvertError(error)
    , refusedControl(control)
{
}

void showFields(const FieldTable& table, SaveBytes save, int recordOffset)
{
    for (const FieldBinding& field : table) {
        const int offset = recordOffset + field.offset;
        switch (field.kind) {
        case FieldKind::Byte:
            static_cast<QLineEdit*>(field.control)->setText(QString::number(readByte(save, offset)));
            break;
        case FieldKind::Word:
            static_cast<QLineEdit*>(field.control)->setText(QString::number(readWord(save, offset)));
            break;
        case FieldKind::Index: {
            auto* box = static_cast<CompletingComboBox*>(field.control);
            const int position = readByte(save, offset);
            box->selectFromCode(position < box->count() ? position : -1);
            break;
        }
        }
    }
}

void commitFields(const FieldTable& table, SaveBytes save, int recordOffset)
{
    for (const FieldBinding& field : table) {
        const int offset = recordOffset + field.offset;
        switch (field.kind) {
        case FieldKind::Byte:
            writeByte(save, offset, entryValue(field.control));
            break;
        case FieldKind::Word:
            writeWord(save, offset, entryValue(field.control));
            break;
        case FieldKind::Index: {
            const auto* box = static_cast<const CompletingComboBox*>(field.control);
            if (box->currentIndex() >= 0 || box->touchedByUser())
                writeIndex(save, offset, box->currentIndex());
            break;
        }
        }
    }
}
