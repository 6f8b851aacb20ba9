#pragma once

#include <QGuiApplication>

// The wait cursor for a file step, which on Windows may wait out another program's hold on the slot for about two
// seconds. Elsewhere no file step waits, and the cursor is left alone.
#ifdef Q_OS_WIN
constexpr bool FileStepsMayWait = true;
#else
constexpr bool FileStepsMayWait = false;
#endif

class WaitCursor
{
public:
    WaitCursor()
    {
        if (FileStepsMayWait)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (FileStepsMayWait)
            QGuiApplication::restoreOverrideCursor();
    }
    // The arrow while the player is asked something.
    template<typename Question> static bool whileAsking(const Question& ask)
    {
        if (FileStepsMayWait)
            QGuiApplication::restoreOverrideCursor();
        const bool answer = ask();
        if (FileStepsMayWait)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        return answer;
    }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
