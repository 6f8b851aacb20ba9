/*
 * Passes written bytes on to another stream buffer, and when asked to escape, rewrites control
 * characters on the way. No put area is set up, so single characters arrive through overflow() and
 * join the blocks in xsputn(). One byte may stay in `pending` between calls, so a CR LF or a
 * two-byte control split across writes is still recognised. After the first failure, writes and
 * flushes are refused.
 */
#include "cli/OutputFilter.h"

#include "save/QuotedText.h"

#include <cerrno>

OutputFilter::OutputFilter(std::streambuf* target, bool escapeControls)
    : target(target)
    , escapeControls(escapeControls)
{
}

OutputFilter::~OutputFilter()
{
    // Writes out a byte still held back, so the target must outlive this object.
    sync();
}

void OutputFilter::noteFailure()
{
    if (!failedWrite) {
        failedWrite = true;
        failedError = errno;
    }
}

bool OutputFilter::put(const char* text, std::streamsize count)
{
    if (count <= 0)
        return true;
    // Cleared so that a failure for which the target sets no errno is not given a stale reason.
    errno = 0;
    if (target->sputn(text, count) != count) {
        noteFailure();
        return false;
    }
    return true;
}

bool OutputFilter::flushPending()
{
    if (pending < 0)
        return true;
    const unsigned char byte = static_cast<unsigned char>(pending);
    pending = -1;
    if (byte == '\r') {
        const std::string escape = controlEscape(byte);
        return put(escape.data(), std::streamsize(escape.size()));
    }
    const char lead = static_cast<char>(byte);
    return put(&lead, 1);
}

bool OutputFilter::putEscaped(unsigned char byte)
{
    if (pending == '\r' && byte == '\n') {
        pending = -1;
        return put("\r\n", 2);
    }
    // The second byte equals the code point: 0xC2 0x85 is U+0085. For 0xC2 0xA9 (©) both bytes go
    // out unchanged.
    if (pending == 0xC2 && byte >= 0x80 && byte <= 0x9F) {
        pending = -1;
        const std::string escape = controlEscape(byte);
        return put(escape.data(), std::streamsize(escape.size()));
    }
    // The held byte goes first to keep the order: in CR CR LF the first CR is escaped, the second
    // kept for the LF.
    if (!flushPending())
        return false;
    if (byte == '\r' || byte == 0xC2) {
        pending = byte;
        return true;
    }
    if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7F) {
        const std::string escape = controlEscape(byte);
        return put(escape.data(), std::streamsize(escape.size()));
    }
    const char plain = static_cast<char>(byte);
    return put(&plain, 1);
}

OutputFilter::int_type OutputFilter::overflow(int_type c)
{
    if (traits_type::eq_int_type(c, traits_type::eof()))
        return traits_type::not_eof(c);
    const char byte = traits_type::to_char_type(c);
    return xsputn(&byte, 1) == 1 ? c : traits_type::eof();
}

std::streamsize OutputFilter::xsputn(const char* text, std::streamsize count)
{
    if (failedWrite)
        return 0;
    if (!escapeControls)
        return put(text, count) ? count : 0;
    // Runs of plain bytes go through whole; each control on its own.
    std::streamsize done = 0;
    while (done < count) {
        std::streamsize plain = done;
        // While a byte is held the run stays empty, so the next byte reaches putEscaped().
        while (plain < count && pending < 0) {
            const auto byte = static_cast<unsigned char>(text[plain]);
            if (byte < 0x20 || byte == 0x7F || byte == 0xC2)
                break;
            ++plain;
        }
        if (!put(text + done, plain - done))
            return 0;
        done = plain;
        if (done < count && !putEscaped(static_cast<unsigned char>(text[done++])))
            return 0;
    }
    return count;
}

int OutputFilter::sync()
{
    if (failedWrite)
        return -1;
    // A byte held back is written at a flush as what it is without the byte that could have followed: a CR alone, which
    // is escaped, or a lead byte.
    if (!flushPending())
        return -1;
    errno = 0;
    if (target->pubsync() == -1) {
        noteFailure();
        return -1;
    }
    return 0;
}
