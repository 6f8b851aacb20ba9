/*
 * Cleans and measures UTF-8 text and lays it out in padded columns. Cells are cleaned as they are
 * added, and render then goes over the rows twice, once to find the column widths and once to
 * write the lines. Cleaning and measuring share one decoding loop, so they agree on where each
 * character begins.
 */
#include "cli/TerminalTable.h"

#include <utf8proc.h>

#include <algorithm>

namespace {

// Calls `visit` with each code point of the text; a byte that begins no well-formed character counts as U+FFFD.
template<typename Visit> void forEachCodePoint(const std::string& utf8, Visit visit)
{
    std::size_t at = 0;
    while (at < utf8.size()) {
        utf8proc_int32_t codePoint = 0;
        const utf8proc_ssize_t length = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(utf8.data() + at),
                                                         static_cast<utf8proc_ssize_t>(utf8.size() - at), &codePoint);
        if (length <= 0) {
            // Stepping a single byte keeps the loop moving and lets decoding resume at the next
            // byte: "A", a stray 0xFF and "B" give three visits.
            visit(0xFFFD, at, std::size_t(1));
            ++at;
            continue;
        }
        visit(codePoint, at, static_cast<std::size_t>(length));
        at += static_cast<std::size_t>(length);
    }
}

// This category includes tab, newline and escape, and also U+0080 to U+009F.
bool isControl(utf8proc_int32_t codePoint)
{
    const utf8proc_category_t category = utf8proc_category(codePoint);
    return category == UTF8PROC_CATEGORY_CC;
}

const std::string ReplacementCharacter = "\xEF\xBF\xBD";

} // namespace

std::string forTerminal(const std::string& utf8)
{
    std::string shown;
    forEachCodePoint(utf8, [&](utf8proc_int32_t codePoint, std::size_t at, std::size_t length) {
        if (codePoint == 0xFFFD || isControl(codePoint))
            shown += ReplacementCharacter;
        else
            shown.append(utf8, at, length);
    });
    return shown;
}

int displayWidth(const std::string& utf8)
{
    int width = 0;
    forEachCodePoint(utf8, [&width](utf8proc_int32_t codePoint, std::size_t, std::size_t) {
        // utf8proc gives control characters no width, but forTerminal shows each as one visible
        // character, so they count 1 here. "이름" gives 4.
        width += isControl(codePoint) ? 1 : utf8proc_charwidth(codePoint);
    });
    return width;
}

TerminalTable::TerminalTable(std::vector<Align> alignment)
    : alignment(std::move(alignment))
{
}

void TerminalTable::addRow(std::vector<std::string> cells)
{
    for (std::string& cell : cells)
        cell = forTerminal(cell);
    rows.push_back(std::move(cells));
}

std::string TerminalTable::render() const
{
    std::vector<int> widths;
    for (const auto& row : rows) {
        // Rows may differ in length; the list of widths only ever grows.
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], displayWidth(row[c]));
    }
    std::string out;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            // Never negative, since the column's width is the maximum of these same measurements.
            // In a column 6 wide, "이름" gets 2 blanks.
            const std::string padding(std::size_t(widths[c] - displayWidth(row[c])), ' ');
            // Columns beyond the alignment list are left-aligned.
            const bool right = c < alignment.size() && alignment[c] == Align::Right;
            if (c > 0)
                line += "  ";
            line += right ? padding + row[c] : row[c] + padding;
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        out += line + "\n";
    }
    return out;
}
