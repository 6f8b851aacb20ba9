/*
 * Builds each message box on the stack, runs it modally and turns the button clicked into the
 * caller's answer. Every box ends in execPlain(), which needs the texts already set, since it also
 * changes the labels they are shown in. The questions add buttons of their own, so the answer is
 * found by comparing clickedButton() with the pointers kept from addButton(); the box owns those
 * buttons, and the comparison has to come before it goes out of scope. Whatever is not a positive
 * match falls through to the cautious answer, Cancel or false.
 */
#include "platform/toolkit/MessageBoxes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// The size is settled first, because the centre is worked out from the frame's geometry. The
// available area leaves out the taskbar; without a primary screen the box stays where Qt puts it.
void centreOnScreen(QMessageBox& box)
{
    box.adjustSize();
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
}

// A box's texts are the program's words with the player's own in them (an entry, a file name, a name from the save):
// shown as they are, never read as markup ("<b>7</b>" is those eight characters).
int execPlain(QMessageBox& box)
{
    box.setTextFormat(Qt::PlainText);
    // The informative text has a label of its own beside the main one, so the labels are also set
    // one by one.
    for (QLabel* label : box.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    return box.exec();
}

} // namespace

void showMessage(const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::NoIcon, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box.setInformativeText(detail);
    execPlain(box);
}

QString errorBoxText(const QString& message)
{
    // "Disk full" becomes "Disk full.", while "Done." and "Done!" stay as they are, "!" sorting
    // before the full stop. The empty test must come first, since back() needs a character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

void showErrorBox(const QString& message)
{
    QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), errorBoxText(message),
                    QMessageBox::Ok);
    execPlain(box);
}

void showWarning(const QString& text, const QString& detail)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box.setInformativeText(detail);
    execPlain(box);
}

ConfirmAnswer askYesNoCancel(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    centreOnScreen(box);
    execPlain(box);
    if (box.clickedButton() == yes)
        return ConfirmAnswer::Yes;
    if (box.clickedButton() == no)
        return ConfirmAnswer::No;
    return ConfirmAnswer::Cancel;
}

bool askYesNo(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // No is both the default and the escape button, so Enter, Escape and closing the box all give
    // false.
    box.setEscapeButton(no);
    execPlain(box);
    return box.clickedButton() == yes;
}

SaveAnswer askSaveDontSaveCancel(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Question, caption, text);
    QPushButton* save = box.addButton(QStringLiteral("저장(&S)"), QMessageBox::YesRole);
    QPushButton* dontSave = box.addButton(QStringLiteral("저장 안 함(&N)"), QMessageBox::NoRole);
    QPushButton* cancel = box.addButton(QStringLiteral("취소"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    centreOnScreen(box);
    execPlain(box);
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == dontSave)
        return SaveAnswer::DontSave;
    return SaveAnswer::Cancel;
}

bool askDoOrCancel(const QString& caption, const QString& text, const QString& doText)
{
    QMessageBox box(QMessageBox::Warning, caption, text);
    QPushButton* step = box.addButton(doText, QMessageBox::YesRole);
    QPushButton* cancel = box.addButton(QStringLiteral("취소"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    execPlain(box);
    return box.clickedButton() == step;
}
