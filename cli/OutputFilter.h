#pragma once

#include <streambuf>
#include <string>

// The way qvd writes to its standard output and error: through to another stream's buffer, remembering the first
// write that failed or was cut short (with the system's reason, errno, as it was then), and, where the text is for a
// terminal, with the control characters of what it quotes escaped as controlsEscaped (save/QuotedText.h) writes them:
// all but the line end (LF, and CR before LF) and the tab, which the tables and exports write themselves.
class OutputFilter : public std::streambuf
{
public:
    OutputFilter(std::streambuf* target, bool escapeControls);
    ~OutputFilter() override;

    // Whether a write failed or was cut short, and errno then (0 when the target gave no reason).
    bool failed() const { return failedWrite; }
    int error() const { return failedError; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool put(const char* text, std::streamsize count);
    bool putEscaped(unsigned char byte);
    bool flushPending();
    void noteFailure();

    std::streambuf* target;
    bool escapeControls;
    // A byte held back until the next shows what it begins: a CR (kept before LF) or a 0xC2 (a C1 control's lead).
    int pending = -1;
    bool failedWrite = false;
    int failedError = 0;
};
