#pragma once

#include <string>
#include <vector>

// Text laid out in columns for a terminal, where a Hangul syllable (like every wide East Asian character) takes two
// columns and a combining mark none. Widths come from utf8proc's Unicode tables.

// The columns the text takes in a terminal. Control characters are shown as one replacement character each (see
// forTerminal).
int displayWidth(const std::string& utf8);

// The text with each control character (a name's stray byte may decode to one) replaced by U+FFFD, so that nothing a
// save holds can move the cursor or change the terminal's colours.
std::string forTerminal(const std::string& utf8);

class TerminalTable
{
public:
    enum class Align { Left, Right };

    explicit TerminalTable(std::vector<Align> alignment);
    void addRow(std::vector<std::string> cells);
    // The rows, each column as wide as its widest cell, two blanks between columns, no blanks at the ends of lines.
    std::string render() const;

private:
    std::vector<Align> alignment;
    std::vector<std::vector<std::string>> rows;
};
