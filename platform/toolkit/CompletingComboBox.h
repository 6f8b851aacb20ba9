#pragma once

#include <QComboBox>
#include <QElapsedTimer>
#include <QPointer>

class QLineEdit;

// The program's drop-down: completes typed text against its entries as the original toolkit's drop-downs did, in
// both the editable and the list-only kind (chosen by the ordinary `editable` property, possibly after
// construction). The owner reacts to changed(), which only the user's actions raise. The mouse wheel turns only a
// box that has the focus; over any other it passes on to the box's parent. An editable one keeps its text in the middle
// of its field also where a fallback font draws part of it (Hangul beside Tahoma).
class CompletingComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit CompletingComboBox(QWidget* parent = nullptr);

    // Selects an entry from the program's own code: never emits changed(); clears touchedByUser().
    void selectFromCode(int index);

    // Makes every entry of the open list this many pixels high, whatever the font and style would make it.
    void setItemHeight(int pixels);

    // True once the user has changed the selection or text (typed, Backspace, IME commit, picked from the list)
    // since the last selectFromCode().
    bool touchedByUser() const;

    // Raises popupAboutToShow() first, so that its owner can fill in what the open list shows (tooltips).
    void showPopup() override;

signals:
    // The box's change event (the original's OnChange).
    void changed();
    // The list is about to open.
    void popupAboutToShow();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void adoptLineEdit();
    void placeLineEdit();
    void typeCharacter(const QString& character);
    void typeIntoEdit(QLineEdit* edit, const QString& character);
    void searchList(const QString& character);
    void eraseBackwards(QLineEdit* edit);
    void dropSelectionKeepingText(QLineEdit* edit);
    void onLineEditEdited();
    void onActivated();
    void reportUserChange();

    QPointer<QLineEdit> m_adoptedEdit;
    bool m_touched = false;
    // Set while this class edits the line edit itself, so its textEdited() is not taken for the user's.
    bool m_editingInternally = false;
    QString m_searchPrefix;
    QElapsedTimer m_sinceLastSearchKey;
};
