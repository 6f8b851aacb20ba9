/*
 * Moves a form page between the records of one table, carrying its entries into the image and
 * back. The cursor holds references to the window's own integers, so an index written here is the
 * window's at once. init comes first, since it sets the record count the moves are bounded by.
 */
#include "editor/RecordPage.h"

#include "platform/toolkit/CompletingComboBox.h"

#include <QLabel>
#include <QStringList>

#include <utility>

RecordPage::RecordPage(RecordKind kind, CompletingComboBox* selector, QLabel* name, const FieldBindings& fields,
                       Cursor cursor, std::function<SaveBytes()> image)
    : kind(kind)
    , selector(selector)
    , name(name)
    , fields(fields)
    , cursor(cursor)
    , image(std::move(image))
{
}

QString RecordPage::nameOf(int index) const
{
    return QString::fromStdString(readName(image(), recordNameField(kind), index));
}

void RecordPage::init(std::initializer_list<CompletingComboBox*> otherLists)
{
    cursor.base = recordTable(kind).offset;
    cursor.count = recordTable(kind).count;
    // List position is the record index.
    QStringList names;
    for (int index = 0; index < cursor.count; ++index)
        names << nameOf(index);
    selector->clear();
    for (CompletingComboBox* list : otherLists)
        list->clear();
    selector->addItems(names);
    for (CompletingComboBox* list : otherLists)
        list->addItems(names);
    // init commits nothing, so entries still standing in the form never reach the image.
    cursor.index = 0;
    selector->selectFromCode(0);
    show();
}

void RecordPage::show()
{
    name->setText(nameOf(cursor.index));
    if (number)
        number->setText(QStringLiteral("%1 / %2").arg(cursor.index + 1).arg(cursor.count));
    showFields(fields, image(), cursor.index);
}

void RecordPage::commit()
{
    commitFields(fields, image(), cursor.index);
}

void RecordPage::selectorChanged()
{
    try {
        commit();
    } catch (...) {
        // The move did not happen: the selector names the record the page still shows, not the refused pick.
        selector->selectFromCode(cursor.index);
        throw;
    }
    // With no list item current the index is -1, and the page stays on its record.
    if (selector->currentIndex() >= 0)
        cursor.index = selector->currentIndex();
    show();
}

void RecordPage::moveTo(int index)
{
    // A throw here leaves index and selector untouched, so nothing has to be put back.
    commit();
    cursor.index = index;
    selector->selectFromCode(cursor.index);
    show();
}

void RecordPage::previous()
{
    moveTo(cursor.index > 0 ? cursor.index - 1 : cursor.index);
}

void RecordPage::next()
{
    // With 247 records, index 246 tests 247 < 247 and stays 246; the page is still committed and
    // shown again.
    moveTo(cursor.index + 1 < cursor.count ? cursor.index + 1 : cursor.index);
}
