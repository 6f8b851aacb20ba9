#include "platform/toolkit/CompletingComboBox.h"

#include <QCompleter>
#include <QCoreApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QStringList>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QWheelEvent>

#include <algorithm>

namespace {

// Entries of one fixed height, otherwise drawn as the view draws them.
class FixedHeightItems : public QStyledItemDelegate
{
public:
    FixedHeightItems(int height, QObject* parent)
        : QStyledItemDelegate(parent)
        , height(height)
    {
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return { QStyledItemDelegate::sizeHint(option, index).width(), height };
    }

private:
    int height;
};

// A list-only drop-down forgets the typed prefix after this long without a key, as the original's did.
constexpr qint64 searchPauseMs = 500;

// Typed text as single characters; a surrogate pair stays one character.
QStringList charactersOf(const QString& text)
{
    QStringList characters;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool pair = text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate();
        characters.append(text.mid(i, pair ? 2 : 1));
        if (pair)
            ++i;
    }
    return characters;
}

bool isPrintable(const QString& character)
{
    const QList<uint> codePoints = character.toUcs4();
    return !codePoints.isEmpty() && QChar::isPrint(char32_t(codePoints.first()));
}

bool hasCommandModifier(const QKeyEvent* e)
{
    return e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
}

// A key that types text, as opposed to a shortcut or an editing key.
bool typesText(const QKeyEvent* e)
{
    if (hasCommandModifier(e) || e->text().isEmpty())
        return false;
    const QStringList characters = charactersOf(e->text());
    return std::all_of(characters.begin(), characters.end(), isPrintable);
}

} // namespace

CompletingComboBox::CompletingComboBox(QWidget* parent)
    : QComboBox(parent)
{
    // Qt raises activated() for the user's picks only: from the popup, the arrow keys and the wheel.
    connect(this, &QComboBox::activated, this, &CompletingComboBox::onActivated);
    connect(this, &QComboBox::editTextChanged, this, &CompletingComboBox::placeLineEdit);
    // Tab and a click give the focus; a wheel passing over does not.
    setFocusPolicy(Qt::StrongFocus);
    adoptLineEdit();
}

void CompletingComboBox::setItemHeight(int pixels)
{
    setItemDelegate(new FixedHeightItems(pixels, this));
}

void CompletingComboBox::selectFromCode(int index)
{
    adoptLineEdit();
    setCurrentIndex(index);
    m_touched = false;
    m_searchPrefix.clear();
    m_sinceLastSearchKey.invalidate();
}

bool CompletingComboBox::touchedByUser() const
{
    return m_touched;
}

bool CompletingComboBox::event(QEvent* e)
{
    // The form switches `editable` on after construction, and QComboBox gives no notice of a new line edit; every
    // event passes here first, so the line edit is taken over before any key can reach it.
    adoptLineEdit();
    return QComboBox::event(e);
}

void CompletingComboBox::adoptLineEdit()
{
    QLineEdit* edit = lineEdit();
    if (edit == m_adoptedEdit && !(edit && edit->completer()) && testAttribute(Qt::WA_InputMethodEnabled))
        return;
    if (edit) {
        // QComboBox's own inline completer would fight ours, and its editingFinished/returnPressed handlers select
        // an entry whose text matches and raise activated(), which would be taken for the user's pick.
        if (const QPointer<QCompleter> completer = edit->completer()) {
            // Qt deletes the completer it made for the line edit; one set by other code lives on, and still filters
            // the box's events (QCompleter::setWidget(nullptr) would crash in Qt 6.4).
            edit->setCompleter(nullptr);
            if (completer)
                removeEventFilter(completer);
        }
        if (edit != m_adoptedEdit) {
            disconnect(edit, &QLineEdit::returnPressed, this, nullptr);
            disconnect(edit, &QLineEdit::editingFinished, this, nullptr);
            connect(edit, &QLineEdit::textEdited, this, &CompletingComboBox::onLineEditEdited);
        }
        setInsertPolicy(NoInsert);
    }
    // Hangul reaches both kinds of drop-down through the input method; QComboBox turns it off for a list-only one.
    setAttribute(Qt::WA_InputMethodEnabled);
    m_adoptedEdit = edit;
}

void CompletingComboBox::keyPressEvent(QKeyEvent* e)
{
    // The line edit has this box as its focus proxy, so the keyboard's keys arrive here, not at the line edit.
    if (typesText(e)) {
        for (const QString& character : charactersOf(e->text()))
            typeCharacter(character);
        e->accept();
        return;
    }
    if (QLineEdit* edit = lineEdit(); edit && e->key() == Qt::Key_Backspace && !hasCommandModifier(e)) {
        eraseBackwards(edit);
        e->accept();
        return;
    }
    QComboBox::keyPressEvent(e);
}

void CompletingComboBox::inputMethodEvent(QInputMethodEvent* e)
{
    QLineEdit* edit = lineEdit();
    if (e->commitString().isEmpty() && e->replacementLength() == 0) {
        if (!edit) {
            // A list-only box has nowhere to show a composition; only what is committed counts.
            e->ignore();
            return;
        }
        {
            const QScopedValueRollback<bool> internal(m_editingInternally, true);
            QComboBox::inputMethodEvent(e);
        }
        // Composing replaces the highlighted part; a composition abandoned without a commit leaves the text short
        // of the selected entry, which is then an edit like any other.
        if (e->preeditString().isEmpty() && currentIndex() >= 0 && edit->text() != itemText(currentIndex())) {
            {
                const QScopedValueRollback<bool> internal(m_editingInternally, true);
                dropSelectionKeepingText(edit);
            }
            reportUserChange();
        }
        e->accept();
        return;
    }

    if (edit) {
        // The old composition goes first, with whatever the input method replaces, so the committed text is typed
        // into the box's real text.
        const QScopedValueRollback<bool> internal(m_editingInternally, true);
        QInputMethodEvent finishComposing;
        finishComposing.setCommitString(QString(), e->replacementStart(), e->replacementLength());
        QCoreApplication::sendEvent(edit, &finishComposing);
    }
    for (const QString& character : charactersOf(e->commitString())) {
        if (isPrintable(character))
            typeCharacter(character);
    }
    edit = lineEdit();
    if (edit && (!e->preeditString().isEmpty() || !e->attributes().isEmpty())) {
        const QScopedValueRollback<bool> internal(m_editingInternally, true);
        QInputMethodEvent composing(e->preeditString(), e->attributes());
        QCoreApplication::sendEvent(edit, &composing);
    }
    e->accept();
}

void CompletingComboBox::resizeEvent(QResizeEvent* e)
{
    QComboBox::resizeEvent(e);
    placeLineEdit();
}

void CompletingComboBox::showEvent(QShowEvent* e)
{
    QComboBox::showEvent(e);
    placeLineEdit();
}

void CompletingComboBox::changeEvent(QEvent* e)
{
    QComboBox::changeEvent(e);
    if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange)
        placeLineEdit();
}

// Qt's line edit centres a line as tall as its text (ascent and descent of every font the text is drawn in), then
// draws the text from that line's top less the text's ascent beyond the widget font's own, cut to whole pixels (to
// keep the baseline steady when the script changes). Where a fallback font with a taller ascent draws part of the
// text, as the Korean font draws the Hangul of a Tahoma box, the text so lands that much above the middle of its field.
// The field, as the style places it, is moved down by as much, within the box's frame.
void CompletingComboBox::placeLineEdit()
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    QTextLayout layout(edit->text(), edit->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const int rise = line.isValid() ? int(line.ascent() - edit->fontMetrics().ascent()) : 0;
    // The box's bottom line of frame stays uncovered.
    const int room = std::max(0, rect().bottom() - 1 - field.bottom());
    edit->setGeometry(field.translated(0, std::clamp(rise, 0, room)));
}

void CompletingComboBox::wheelEvent(QWheelEvent* e)
{
    // A scroll across the page must not change, by the way, a value the player never chose to touch.
    if (!hasFocus()) {
        e->ignore();
        return;
    }
    QComboBox::wheelEvent(e);
}

void CompletingComboBox::typeCharacter(const QString& character)
{
    if (QLineEdit* edit = lineEdit())
        typeIntoEdit(edit, character);
    else
        searchList(character);
}

void CompletingComboBox::typeIntoEdit(QLineEdit* edit, const QString& character)
{
    const QString text = edit->text();
    const QString typed = (edit->hasSelectedText() ? text.left(edit->selectionStart()) : text) + character;
    const int previous = currentIndex();
    // The first entry in list order that begins with it; without Qt::MatchCaseSensitive, compared without regard to
    // case.
    const int match = findText(typed, Qt::MatchStartsWith);
    if (match >= 0) {
        {
            const QScopedValueRollback<bool> internal(m_editingInternally, true);
            setCurrentIndex(match);
            const QString entry = itemText(match);
            if (edit->text() != entry)
                edit->setText(entry);
            // The part not yet typed stays highlighted, so the next character replaces it.
            edit->setSelection(typed.size(), entry.size() - typed.size());
        }
        if (match != previous)
            reportUserChange();
        return;
    }
    {
        const QScopedValueRollback<bool> internal(m_editingInternally, true);
        edit->insert(character);
        dropSelectionKeepingText(edit);
    }
    reportUserChange();
}

void CompletingComboBox::searchList(const QString& character)
{
    if (!m_sinceLastSearchKey.isValid() || m_sinceLastSearchKey.elapsed() >= searchPauseMs)
        m_searchPrefix.clear();
    m_sinceLastSearchKey.start();
    m_searchPrefix += character;
    const int match = findText(m_searchPrefix, Qt::MatchStartsWith);
    if (match < 0 || match == currentIndex())
        return;
    setCurrentIndex(match);
    reportUserChange();
}

void CompletingComboBox::eraseBackwards(QLineEdit* edit)
{
    {
        const QScopedValueRollback<bool> internal(m_editingInternally, true);
        edit->backspace();
        dropSelectionKeepingText(edit);
    }
    reportUserChange();
}

void CompletingComboBox::dropSelectionKeepingText(QLineEdit* edit)
{
    if (currentIndex() < 0)
        return;
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    // QComboBox empties the line edit along with the selection.
    setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

void CompletingComboBox::onLineEditEdited()
{
    // Edits the line edit carried out itself (Delete, cut, paste, undo, a drop) let go of the entry, as Backspace does.
    QLineEdit* edit = lineEdit();
    if (m_editingInternally || !edit)
        return;
    {
        const QScopedValueRollback<bool> internal(m_editingInternally, true);
        dropSelectionKeepingText(edit);
    }
    reportUserChange();
}

void CompletingComboBox::onActivated()
{
    reportUserChange();
}

void CompletingComboBox::reportUserChange()
{
    m_touched = true;
    emit changed();
}

void CompletingComboBox::showPopup()
{
    emit popupAboutToShow();
    QComboBox::showPopup();
}
