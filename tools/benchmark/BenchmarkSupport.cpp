/*
 * Supplies event flushing, clock and memory readings, and bare file-reading and name-decoding work
 * for the benchmark programs. The editor start-up program calls settle() before reportShown(), so
 * the printed time follows event delivery. FileBytes sets buffer and length together or leaves
 * both empty, while NameDecoder reuses one iconv descriptor for its whole life.
 */
#include "tools/benchmark/BenchmarkSupport.h"

#include <QCoreApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>

void settle()
{
    // A repaint is posted as an update request; painting may post more (a layout, a second update).
    for (int round = 0; round < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

std::int64_t monotonicNanoseconds()
{
    // steady_clock is CLOCK_MONOTONIC on Linux: one time line for every process since boot.
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void reportShown(int listedSlots)
{
    std::printf("shown %lld slots %d\n", static_cast<long long>(monotonicNanoseconds()), listedSlots);
}

std::int64_t peakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Searching backwards from position 0 matches only at the line's start. stoll then skips
        // the blanks and stops at the unit, so "VmHWM:  5120 kB" gives 5120.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6));
    }
    return -1;
}

bool FileBytes::read(const QString& path)
{
    release();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return false;
    const qint64 size = file.size();
    constexpr qint64 Page = 4096;
    // aligned_alloc wants a multiple of the alignment, so 5000 bytes get 8192; an empty file still
    // gets 4096, not a zero-size request.
    buffer.reset(static_cast<char*>(std::aligned_alloc(Page, static_cast<std::size_t>((size / Page + 1) * Page))));
    if (!buffer || file.read(buffer.get(), size) != size) {
        release();
        return false;
    }
    length = size;
    return true;
}

void FileBytes::release()
{
    buffer.reset();
    length = 0;
}

NameDecoder::NameDecoder()
    : descriptor(iconv_open("UTF-8", "CP949"))
{
    if (descriptor == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("code page 949 is not available");
}

NameDecoder::~NameDecoder()
{
    iconv_close(descriptor);
}

QString NameDecoder::decode(const char* bytes, int maxLength)
{
    const std::size_t length = strnlen(bytes, static_cast<std::size_t>(maxLength));
    char input[64];
    std::memcpy(input, bytes, length);
    char output[256];
    char* in = input;
    std::size_t inLeft = length;
    char* out = output;
    std::size_t outLeft = sizeof output;
    // A floor does no repair: the sample names are valid code page 949.
    iconv(descriptor, &in, &inLeft, &out, &outLeft);
    // Null arguments return the descriptor to its initial state, so one name's conversion leaves
    // nothing behind for the next.
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    return QString::fromUtf8(output, out - output);
}
