/*
 * Keeps a cursor over one table of records in step with the selector, the name label and the field
 * controls. attach comes before init, which fills the lists through the pointers it hands over.
 * User moves run commit first and change place.index only once it returns, so an exception leaves
 * the cursor where it was. The image is fetched through its callback at each use, not held.
 */
#include "editor/RecordPage.h"

#include "platform/toolkit/CompletingComboBox.h"

#include <QLabel>
#include <QStringList>

#include <utility>

RecordPage::RecordPage(RecordKind kind, std::function<SaveView()> image)
    : kind(kind)
    , image(std::move(image))
{
    place.base = recordTable(kind).offset;
    place.count = recordTable(kind).count;
}

void RecordPage::attach(CompletingComboBox* selector, QLabel* name, const FieldBindings* fields, StoreEdits store)
{
    this->selector = selector;
    this->name = name;
    this->fields = fields;
    this->store = std::move(store);
}

QString RecordPage::nameOf(int index) const
{
    return QString::fromStdString(readName(image(), recordNameField(kind), index));
}

void RecordPage::init(std::initializer_list<CompletingComboBox*> otherLists)
{
    // List position is the record index.
    QStringList names;
    for (int index = 0; index < place.count; ++index)
        names << nameOf(index);
    selector->clear();
    for (CompletingComboBox* list : otherLists)
        list->clear();
    selector->addItems(names);
    for (CompletingComboBox* list : otherLists)
        list->addItems(names);
    showRecord(0);
}

void RecordPage::show()
{
    name->setText(nameOf(place.index));
    // The number label is optional; index 0 of 247 reads "1 / 247".
    if (number)
        number->setText(QStringLiteral("%1 / %2").arg(place.index + 1).arg(place.count));
    showFields(*fields, image(), place.index);
    if (shown)
        shown();
}

void RecordPage::showRecord(int index)
{
    place.index = index;
    selector->selectFromCode(index);
    show();
}

void RecordPage::commit()
{
    commitFields(*fields, image(), place.index, store);
}

void RecordPage::gatherEdits(std::vector<FieldEdit>& edits) const
{
    gatherFieldEdits(*fields, image(), place.index, edits);
}

void RecordPage::selectorChanged()
{
    try {
        commit();
    } catch (...) {
        // The move did not happen: the selector names the record the page still shows, not the refused pick.
        selector->selectFromCode(place.index);
        throw;
    }
    // With nothing picked the index is -1: the cursor stays and the same record is drawn again.
    if (selector->currentIndex() >= 0)
        place.index = selector->currentIndex();
    show();
}

void RecordPage::moveTo(int index)
{
    // A throw here skips showRecord, so cursor and selector stay put.
    commit();
    showRecord(index);
}

void RecordPage::previous()
{
    // At index 0 the target is the shown record itself, still committed and redrawn.
    moveTo(place.index > 0 ? place.index - 1 : place.index);
}

void RecordPage::next()
{
    // With 247 records, 245 goes to 246, and 246 stays.
    moveTo(place.index + 1 < place.count ? place.index + 1 : place.index);
}
