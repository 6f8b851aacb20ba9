// Opening and closing slots over and over: every buffer and list of an Open goes again at FileClose, so memory
// stays flat however long the editor runs.

#include "WindowFixture.h"

#include <malloc.h>
#ifdef Q_OS_WIN
#include <windows.h>

#include <psapi.h>
#else
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define QVD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QVD_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef QVD_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

constexpr int SlotSize = 1 << 20;

// Bytes the program holds on the heap now. The sanitizer's allocator keeps freed blocks in quarantine, so there
// only its own count tells what is still held.
qint64 heapInUse()
{
#ifdef QVD_ADDRESS_SANITIZER
    return qint64(__sanitizer_get_current_allocated_bytes());
#elif defined(Q_OS_WIN)
    // The C run-time heap's blocks in use.
    qint64 used = 0;
    _HEAPINFO entry {};
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY)
            used += qint64(entry._size);
    }
    return used;
#else
    return qint64(mallinfo2().uordblks);
#endif
}

qint64 residentBytes()
{
#ifdef Q_OS_WIN
    PROCESS_MEMORY_COUNTERS counters {};
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return qint64(counters.WorkingSetSize);
#else
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
#endif
}

} // namespace

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    void openCloseCyclesKeepMemoryFlat();
};

void TestResources::openCloseCyclesKeepMemoryFlat()
{
    WindowFixture fixture;
    SampleSaveOptions options;
    options.size = SlotSize;
    fixture.writeSlot("Olvek01.qvd", options);
    TForm1* window = fixture.start();

    const auto cycle = [&] {
        fixture.open();
        QVERIFY(window->FileLoaded == 1);
        fixture.click("Button4");
        fixture.click("Next");
        fixture.click("Button3");
        QVERIFY(window->FileLoaded == 0 && !window->SaveData);
    };
    // The first cycles fill the caches of Qt and the font system, which stay for the life of the program.
    for (int i = 0; i < 20; ++i)
        cycle();
    const qint64 heapBefore = heapInUse();
    const qint64 residentBefore = residentBytes();

    for (int i = 0; i < 200; ++i)
        cycle();
    QVERIFY(fixture.boxes.seen.isEmpty());

    // One buffer kept per cycle would be 200 MB; the allowance is a few pages of Qt's own bookkeeping.
    const qint64 heapGrowth = heapInUse() - heapBefore;
    const qint64 residentGrowth = residentBytes() - residentBefore;
    qInfo("200 Open/FileClose cycles of a %d-byte slot: heap %+lld bytes, resident %+lld bytes", SlotSize, heapGrowth,
          residentGrowth);
    QVERIFY2(heapGrowth < 2 * 1024 * 1024, qPrintable(QString::number(heapGrowth)));
#ifdef QVD_ADDRESS_SANITIZER
    // Resident memory includes the sanitizer's quarantine of freed blocks; the leak check stands in for it.
    QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
#else
    QVERIFY2(residentGrowth < 16 * 1024 * 1024, qPrintable(QString::number(residentGrowth)));
#endif
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"
