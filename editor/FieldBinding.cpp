#include "editor/FieldBinding.h"

#include "platform/CompletingComboBox.h"
#include "platform/IntConvert.h"
#include "save/ListValues.h"

#include <QLineEdit>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

std::int32_t entryValue(QWidget* control)
{
    try {
        return StrToInt(static_cast<const QLineEdit*>(control)->text().toStdString());
    } catch (const ConvertError& error) {
        throw RefusedEntry(error, control);
    }
}

// The largest number a number field holds; the smallest is 0.
std::int32_t largestValue(const RecordField& field)
{
    return field.kind == ValueKind::Byte ? 0xFF : 0xFFFF;
}

// The entry's number when it fits the field: a number that does not is refused, never cut to its low bits.
std::int32_t fieldValue(const FieldBinding& binding)
{
    const std::int32_t value = entryValue(binding.control);
    if (value < 0 || value > largestValue(*binding.field))
        throw RefusedEntry(QStringLiteral("%1: 0부터 %2까지의 수를 넣으십시오.")
                               .arg(QString::fromUtf8(binding.field->label))
                               .arg(largestValue(*binding.field))
                               .toStdString(),
                           binding.control);
    return value;
}

// The selected entry's position, read from its text by the rule qvd reads a list value by (save/ListValues.h), so
// that the window and qvd cannot take one text for different entries. Only entries of one text (two cities of one
// name), which no text tells apart, are told apart by the selection.
int selectedPosition(const RecordField& field, const CompletingComboBox& box, int stored)
{
    std::vector<std::string> entries;
    for (int position = 0; position < box.count(); ++position)
        entries.push_back(box.itemText(position).toStdString());
    int position = 0;
    std::string problem;
    return readListText(field, entries, box.currentText().toStdString(), stored, position, problem)
        ? position
        : box.currentIndex();
}

} // namespace

RefusedEntry::RefusedEntry(const ConvertError& error, QWidget* control)
    : RefusedEntry(std::string(error.what()), control)
{
}

RefusedEntry::RefusedEntry(const std::string& message, QWidget* control)
    : std::runtime_error(message)
    , refusedControl(control)
{
}

FieldBindings bindRecordFields(RecordKind record, std::initializer_list<std::pair<std::string_view, QWidget*>> controls)
{
    FieldBindings bindings;
    for (const auto& [key, control] : controls) {
        const RecordField* field = findField(record, key);
        if (!field)
            throw std::logic_error("the " + std::string(recordKindName(record)) + " record has no field "
                                   + std::string(key));
        bindings.push_back({ field, control });
    }
    return bindings;
}

void fillFixedLists(const FieldBindings& bindings)
{
    for (const FieldBinding& binding : bindings) {
        const FieldList* list = binding.field->list;
        if (!list || !list->entries)
            continue;
        QStringList entries;
        for (int position = 0; position < list->count; ++position)
            entries << QString::fromUtf8(list->entries[position]);
        static_cast<CompletingComboBox*>(binding.control)->addItems(entries);
    }
}

void showFields(const FieldBindings& bindings, SaveBytes save, int recordOffset)
{
    for (const FieldBinding& binding : bindings) {
        const int offset = recordOffset + binding.field->offset;
        switch (binding.field->kind) {
        case ValueKind::Byte:
            static_cast<QLineEdit*>(binding.control)->setText(QString::number(readByte(save, offset)));
            break;
        case ValueKind::Word:
            static_cast<QLineEdit*>(binding.control)->setText(QString::number(readWord(save, offset)));
            break;
        case ValueKind::ListPosition: {
            auto* box = static_cast<CompletingComboBox*>(binding.control);
            const int position = readByte(save, offset);
            box->selectFromCode(position < box->count() ? position : -1);
            break;
        }
        }
    }
}

void commitFields(const FieldBindings& bindings, SaveBytes save, int recordOffset)
{
    for (const FieldBinding& binding : bindings) {
        const int offset = recordOffset + binding.field->offset;
        switch (binding.field->kind) {
        case ValueKind::Byte:
            writeByte(save, offset, fieldValue(binding));
            break;
        case ValueKind::Word:
            writeWord(save, offset, fieldValue(binding));
            break;
        case ValueKind::ListPosition: {
            const auto* box = static_cast<const CompletingComboBox*>(binding.control);
            if (box->currentIndex() >= 0)
                writeIndex(save, offset, selectedPosition(*binding.field, *box, readByte(save, offset)));
            else if (box->touchedByUser())
                writeIndex(save, offset, -1);
            break;
        }
        }
    }
}
