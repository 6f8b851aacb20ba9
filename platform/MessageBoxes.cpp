/*
 * Builds each message or question box on the stack and runs it through execPlain, which blocks
 * until the player answers. The functions that only tell something return nothing, while the two
 * that ask compare the clicked button with the ones they added. A caller must therefore expect
 * events to be handled while it waits here.
 */
#include "platform/MessageBoxes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

void centreOnScreen(QMessageBox& box)
{
    // A box not shown yet has no settled size, so it is fitted to its contents before its frame is
    // centred. The available area leaves out taskbars and the like; with no primary screen, the
    // box stays where the system puts it.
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
    // The box's own setting covers its main text only. The informative text has a separate label,
    // found here only if it exists already, so callers set every text before coming here.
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
    // The test for an empty message comes first because back() needs a character. "Failed" becomes
    // "Failed.", while "Failed." and "Failed!" stay as they are, "!" sorting before the full stop.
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

void showWriteFailure(const QString& fileName, const QString& reason, WriteFailure failure)
{
    QString text = QStringLiteral("%1 파일을 저장하지 못했습니다. 디스크의 파일은 바뀌지 않았습니다.").arg(fileName);
    // These two texts stand for WriteFailure::Other. The other cases replace both, so the system's
    // reason is not shown for them.
    QString informative = reason;
    switch (failure) {
    case WriteFailure::ReadOnly:
        text = QStringLiteral("%1 파일이 읽기 전용이어서 저장하지 못했습니다. 디스크의 파일은 바뀌지 않았습니다.")
                   .arg(fileName);
#ifdef Q_OS_WIN
        informative = QStringLiteral("파일 탐색기에서 %1 파일을 마우스 오른쪽 단추로 클릭하여 [속성]을 열고, "
                                     "[읽기 전용]의 체크를 해제한 뒤 [확인]을 누르고 다시 저장하십시오.")
                          .arg(fileName);
#else
        // The single arg() fills both places, since it replaces every occurrence of the
        // lowest-numbered mark.
        informative = QStringLiteral("파일 관리자에서 %1 파일의 [속성] → [권한]에서 쓰기를 허용하거나, 터미널에서 "
                                     "chmod u+w %1 명령을 실행한 뒤 다시 저장하십시오.")
                          .arg(fileName);
#endif
        break;
    case WriteFailure::HeldByAnotherProgram:
        text = QStringLiteral("다른 프로그램이 %1 파일을 열고 있어서 저장하지 못했습니다. 디스크의 파일은 바뀌지 "
                              "않았습니다.")
                   .arg(fileName);
        informative = QStringLiteral("백신 프로그램, 검색 색인, OneDrive 또는 게임이 파일을 열고 있을 수 있습니다. "
                                     "잠시 뒤에 다시 저장하십시오. 게임이 실행 중이면 게임을 닫은 뒤 저장하십시오.");
        break;
    case WriteFailure::Other:
        break;
    }
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok);
    box.setInformativeText(informative);
    execPlain(box);
}

void showFolderFlushWarning(const QString& fileName, const QString& reason)
{
    QMessageBox box(QMessageBox::Warning, QGuiApplication::applicationDisplayName(),
                    QStringLiteral("%1 파일은 이미 새 내용으로 저장되었습니다. 다만 폴더를 디스크에 기록하지 못해, "
                                   "곧 전원이 끊기면 이전 내용으로 돌아갈 수 있습니다.")
                        .arg(fileName),
                    QMessageBox::Ok);
    box.setInformativeText(reason);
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
    // Centring waits until the buttons are added, because they count towards the size it measures.
    centreOnScreen(box);
    execPlain(box);
    if (box.clickedButton() == yes)
        return ConfirmAnswer::Yes;
    if (box.clickedButton() == no)
        return ConfirmAnswer::No;
    // Whatever is neither Yes nor No ends as Cancel, so a dismissed box never passes for consent
    // or refusal.
    return ConfirmAnswer::Cancel;
}

bool askYesNo(const QString& caption, const QString& text)
{
    QMessageBox box(QMessageBox::Warning, caption, text);
    QPushButton* yes = box.addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&No"), QMessageBox::NoRole);
    box.setDefaultButton(no);
    // No is the escape button as well as the default, so Enter, Escape and the close button all
    // give false; only a deliberate Yes gives true.
    box.setEscapeButton(no);
    execPlain(box);
    return box.clickedButton() == yes;
}
