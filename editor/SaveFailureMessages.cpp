/*
 * Words a failed save as a warning box with two parts: a main text telling the player what became
 * of the file on disk, and an informative text with either advice or the reason passed in.
 * SlotCommands::saveToSlot picks the function by the error it catches: a WriteError leads to
 * showWriteFailure, a FolderFlushError to showFolderFlushWarning, after which the save still
 * counts as done.
 */
#include "editor/SaveFailureMessages.h"

#include "platform/toolkit/MessageBoxes.h"

void showWriteFailure(const QString& fileName, const QString& reason, WriteFailure failure)
{
    QString text = QStringLiteral("%1 파일을 저장하지 못했습니다. 디스크의 파일은 바뀌지 않았습니다.").arg(fileName);
    // Only ReadOnly and HeldByAnotherProgram replace the reason with advice; the other kinds show
    // it as passed, with the protected folder's note where reportWriteFailure added one.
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
        // One arg() fills both %1 markers, since it replaces every occurrence of the
        // lowest-numbered one.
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
    case WriteFailure::NoWritersLock:
        // The lock's reason itself, which names the lock file, stays the informative text.
        text = QStringLiteral("%1 파일을 저장하지 못했습니다. 다른 저장과 겹치지 않게 하는 잠금 파일을 쓸 수 없어 "
                              "아무것도 쓰지 않았습니다. 디스크의 파일은 바뀌지 않았습니다.")
                   .arg(fileName);
        break;
    case WriteFailure::NotARegularFile:
        text
            = QStringLiteral("%1 자리에 일반 파일이 아닌 것(폴더, 링크, FIFO 등)이 있어 저장하지 않았습니다. 그 자리에 "
                             "있는 것은 그대로 두었습니다.")
                  .arg(fileName);
        break;
    // Keeps both texts as set before the switch.
    case WriteFailure::Other:
        break;
    }
    showWarning(text, informative);
}

void showFolderFlushWarning(const QString& fileName, const QString& reason)
{
    showWarning(QStringLiteral("%1 파일은 이미 새 내용으로 저장되었습니다. 다만 폴더를 디스크에 기록하지 못해, "
                               "곧 전원이 끊기면 이전 내용으로 돌아갈 수 있습니다.")
                    .arg(fileName),
                reason);
}
