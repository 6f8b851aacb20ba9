#pragma once

#include "save/SaveFormat.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <iconv.h>
#include <memory>

// What the benchmark and its two start-up programs share: how a measurement ends, the clock that the processes
// compare, peak memory, and the plain work a floor does (a whole-file read and a code page 949 decoder).

// Delivers the events an action posted, the repaint among them, and what those posted in turn, so that a clock
// stopped after it includes the screen update and the next measurement starts with nothing left over.
void settle();

// A monotonic clock whose readings can be compared between processes of one machine.
std::int64_t monotonicNanoseconds();

// What a start-up program prints once its window is painted: "shown <monotonic ns> slots <listed slots>". A profile of
// the start ends where this is called (tools/profile-startup.sh).
void reportShown(int listedSlots);

// The process's peak resident memory so far, in KiB (VmHWM); -1 where the system does not tell.
std::int64_t peakMemoryKiB();

// A file's bytes, read whole with one plain read into a buffer of its size that begins on a page boundary, where the
// system copies fastest.
class FileBytes
{
public:
    // False, and empty, when the file cannot be read whole.
    bool read(const QString& path);
    void release();
    const char* data() const { return buffer.get(); }
    qint64 size() const { return length; }

private:
    struct Free
    {
        void operator()(char* data) const { std::free(data); }
    };
    std::unique_ptr<char, Free> buffer;
    qint64 length = 0;
};

// Code page 949 names to text, with one conversion descriptor for all of them and no buffers on the heap.
class NameDecoder
{
public:
    NameDecoder();
    ~NameDecoder();
    NameDecoder(const NameDecoder&) = delete;
    NameDecoder& operator=(const NameDecoder&) = delete;

    // The bytes from `bytes` to the first zero byte, at most `maxLength` (64 at most) of them.
    QString decode(const char* bytes, int maxLength);
    // The name in record `index` of a save's bytes.
    QString decode(const char* save, const NameField& name, int index)
    {
        return decode(save + fileOffset(name, index), name.length);
    }

private:
    iconv_t descriptor;
};
