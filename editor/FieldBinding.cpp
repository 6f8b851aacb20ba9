#include "editor/FieldBinding.h"

#include "platform/toolkit/CompletingComboBox.h"
#include "platform/toolkit/IntConvert.h"
#include "save/FieldEdits.h"
#include "save/ListValues.h"

#include <QLineEdit>

#include <charconv>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Number fields have no entries to match, so the list is empty. The current value is given as 0,
// which is in range anyway, so the allowance for an unchanged value lets no larger number through.
std::int32_t entryValue(const RecordField& field, QWidget* control)
{
    const std::string text = static_cast<const QLineEdit*>(control)->text().toStdString();
    int value = 0;
    QString refusal;
    if (!readEntryText(field, {}, text, 0, value, refusal))
        throw RefusedEntry(refusal.toStdString(), control);
    return value;
}

// The selected entry's position, read from its text by the rule qvd reads a list value by, so that the window and
// qvd cannot take one text for different entries. Only entries of one text (two cities of one name), which no text
// tells apart, are told apart by the selection.
int selectedPosition(const RecordField& field, const CompletingComboBox& box, int stored)
{
    // The selected entry's own text is read as that entry by the rule (or, shared with another, by the selection): the
    // entries need not be gathered to read it.
    const int selected = box.currentIndex();
    if (selected >= 0 && box.currentText() == box.itemText(selected))
        return selected;
    std::vector<std::string> entries;
    for (int position = 0; position < box.count(); ++position)
        entries.push_back(box.itemText(position).toStdString());
    std::int64_t position = 0;
    std::string problem;
    return readFieldText(field, entries, box.currentText().toStdString(), stored, position, problem)
        ? static_cast<int>(position)
        : box.currentIndex();
}

} // namespace

// On success only value is set, on failure only refusal.
bool readEntryText(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                   int current, int& value, QString& refusal)
{
    std::int64_t read = 0;
    std::string problem;
    if (!readFieldText(field, entries, text, current, read, problem)) {
        // A number field's text that is no integer gets the conversion failure's own words, in English as ever.
        refusal = field.kind == ValueKind::ListPosition
            ? QStringLiteral("%1: '%2'은(는) 목록에 없는 값입니다.")
                  .arg(QString::fromUtf8(field.label), QString::fromStdString(text))
            : QString::fromStdString(originalConvertErrorText(text));
        return false;
    }
    // A value outside the range still passes if it is the one already stored, so an odd stored
    // value can be kept. For a list of 22 entries, a stored 255 read back as 255 is accepted,
    // while 30 is refused with 21 as the largest.
    if (!fitsField(field, read) && read != current) {
        const int largest = field.kind == ValueKind::ListPosition ? field.list->count - 1
            : field.kind == ValueKind::Byte                       ? 0xFF
                                                                  : 0xFFFF;
        refusal
            = QStringLiteral("%1: 0부터 %2까지의 수를 넣으십시오.").arg(QString::fromUtf8(field.label)).arg(largest);
        return false;
    }
    value = static_cast<int>(read);
    return true;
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
        // An unknown key is a mistake in the program, not in the player's input, hence logic_error
        // rather than RefusedEntry.
        if (!field)
            throw std::logic_error("the " + std::string(recordKindName(record)) + " record has no field "
                                   + std::string(key));
        bindings.push_back({ field, control });
    }
    return bindings;
}

// Call it once, before showFields: addItems appends, and showFields selects nothing in a box that
// is still empty. Lists without fixed entries are skipped here and must be filled elsewhere, as
// the city names are.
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

QColor changedFieldColor()
{
    return QColor(0xFF, 0xF4, 0xC2);
}

void showFields(const FieldBindings& bindings, SaveView save, int index)
{
    for (const FieldBinding& binding : bindings) {
        const int value = readField(save, *binding.field, index);
        if (binding.field->kind == ValueKind::ListPosition) {
            auto* box = static_cast<CompletingComboBox*>(binding.control);
            box->selectFromCode(value < box->count() ? value : -1);
        } else {
            static_cast<QLineEdit*>(binding.control)->setText(QString::number(value));
        }
    }
}

void gatherFieldEdits(const FieldBindings& bindings, SaveView save, int index, std::vector<FieldEdit>& edits)
{
    for (const FieldBinding& binding : bindings) {
        const RecordField& field = *binding.field;
        const int held = readField(save, field, index);
        const auto give = [&](int value) {
            if (value != held)
                edits.push_back(FieldEdit { field.record, index, &field, held, value });
        };
        if (field.kind != ValueKind::ListPosition) {
            // An entry that still shows the value held as showFields wrote it reads as that value: nothing to store.
            // (Its digits compared where they are: a commit looks at every entry of its page.)
            char digits[16];
            const auto written = std::to_chars(std::begin(digits), std::end(digits), held);
            if (static_cast<const QLineEdit*>(binding.control)->text()
                != QLatin1StringView(digits, static_cast<qsizetype>(written.ptr - digits)))
                give(entryValue(field, binding.control));
            continue;
        }
        // No selection (-1) is stored as 255, writeField's low 8 bits.
        const auto* box = static_cast<const CompletingComboBox*>(binding.control);
        if (box->currentIndex() >= 0)
            give(selectedPosition(field, *box, held));
        else if (box->touchedByUser())
            give(-1);
    }
}

void commitFields(const FieldBindings& bindings, SaveView save, int index, const StoreEdits& store)
{
    std::vector<FieldEdit> edits;
    try {
        gatherFieldEdits(bindings, save, index, edits);
    } catch (const RefusedEntry&) {
        // The entries before the refused one are stored, as the commit order says.
        store(edits);
        throw;
    }
    store(edits);
}
