// Measures the editor's operations on its real window against floors that do only the part of the same work no
// editor of this file can avoid, in the same window and the same process, and prints the ratios.
//   qvd_benchmark [--quick] [--folder DIR]
//                 [--only open,knight,city,save,tables,bulk,paste,withtable,undo,history,growth,startup,memory]
//                 [--document docs/benchmark.md]
// With --document the table of figures also goes into that document, between the markers for this number of cores.
// Each action is timed from a settled window (no events pending) until the events it posted, its repaint among
// them, have been delivered. Editor and floor runs alternate, and each figure is a median of many runs.

#include "editor/BulkChangeDialog.h"
#include "editor/RosterTable.h"
#include "editor/Unit1.h"
#include "platform/system/SystemFileServices.h"
#include "platform/system/SystemFiles.h"
#include "platform/toolkit/Application.h"
#include "save/SaveFormat.h"
#include "save/SlotBackups.h"
#include "tools/SampleSave.h"
#include "tools/benchmark/BenchmarkSupport.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSaveFile>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QStorageInfo>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {

using Action = std::function<void()>;

// --- Figures ---------------------------------------------------------------------------------------------------

double quantile(std::vector<double> values, double q)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const double position = q * static_cast<double>(values.size() - 1);
    const auto below = static_cast<std::size_t>(position);
    const std::size_t above = std::min(below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - static_cast<double>(below));
}

double median(const std::vector<double>& values)
{
    return quantile(values, 0.5);
}

// The editor's and the floor's times of one operation, taken alternately.
struct Comparison
{
    Comparison(const QString& operation, const QString& floor, double goal)
        : operation(operation)
        , floor(floor)
        , goal(goal)
    {
    }

    QString operation;
    QString floor;
    double goal;
    std::vector<double> editor;
    std::vector<double> plain;
    // Widgets painted in one run, counted in an extra run outside the timed ones: both sides repaint alike.
    int editorPaints = -1;
    int floorPaints = -1;
    // A third contender, not the floor, that tells where part of the time goes (for start-up and memory: the plain
    // window in Qt's default font, that is, the fonts' share).
    QString extraName;
    std::vector<double> extra;
    // Memory is compared by difference (MiB), times by ratio.
    bool byDifference = false;
    // The ratio as the median of each run's own ratio (the editor's time over the floor's of the same round), rather
    // than as the editor's median over the floor's: for runs long enough that the machine's speed moves between them.
    bool byRound = false;

    double ratio() const { return ratioOf(0, std::min(editor.size(), plain.size())); }

    // The ratio within each fifth of the runs, to show how steady it is.
    std::pair<double, double> blockRatioRange() const
    {
        constexpr int Blocks = 5;
        const std::size_t size = std::min(editor.size(), plain.size()) / Blocks;
        double low = 1e300;
        double high = 0;
        for (int block = 0; block < Blocks && size > 0; ++block) {
            const double r = ratioOf(block * size, (block + 1) * size);
            low = std::min(low, r);
            high = std::max(high, r);
        }
        return { low, high };
    }

private:
    // The ratio over the runs from `from` up to `to`.
    double ratioOf(std::size_t from, std::size_t to) const
    {
        if (!byRound)
            return median({ editor.begin() + static_cast<std::ptrdiff_t>(from),
                            editor.begin() + static_cast<std::ptrdiff_t>(to) })
                / median({ plain.begin() + static_cast<std::ptrdiff_t>(from),
                           plain.begin() + static_cast<std::ptrdiff_t>(to) });
        std::vector<double> rounds;
        for (std::size_t run = from; run < to; ++run)
            rounds.push_back(editor[run] / plain[run]);
        return median(rounds);
    }
};

double timed(const Action& action)
{
    settle();
    const std::int64_t start = monotonicNanoseconds();
    action();
    settle();
    return static_cast<double>(monotonicNanoseconds() - start) / 1e6;
}

// Counts the paint events the widgets receive.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

int paintsOf(const Action& prepare, const Action& action)
{
    prepare();
    settle();
    PaintCounter counter;
    QCoreApplication::instance()->installEventFilter(&counter);
    action();
    settle();
    QCoreApplication::instance()->removeEventFilter(&counter);
    return counter.paints;
}

// One side of a comparison: how to prepare it outside the clock, what is timed, and where its times go.
struct Contender
{
    Action prepare;
    Action action;
    std::vector<double>* times;
};

// Runs the contenders in turn, the order rotating every run so that none always follows the same one. The first
// runs warm caches and are not kept.
void rotate(const std::vector<Contender>& contenders, int runs)
{
    const int warmUp = std::max(2, runs / 10);
    const int count = static_cast<int>(contenders.size());
    for (int run = -warmUp; run < runs; ++run) {
        for (int turn = 0; turn < count; ++turn) {
            const Contender& contender = contenders[static_cast<std::size_t>((run + warmUp + turn) % count)];
            contender.prepare();
            const double ms = timed(contender.action);
            if (run >= 0)
                contender.times->push_back(ms);
        }
    }
}

void alternate(Comparison& comparison, int runs, const Action& prepareEditor, const Action& editor,
               const Action& prepareFloor, const Action& floor)
{
    rotate({ { prepareEditor, editor, &comparison.editor }, { prepareFloor, floor, &comparison.plain } }, runs);
    comparison.editorPaints = paintsOf(prepareEditor, editor);
    comparison.floorPaints = paintsOf(prepareFloor, floor);
}

// For a command measured in two states of the window that take long to enter (a table window opened or closed):
// each state is entered outside the clock once per block of runs, the blocks of the two alternating, and the first
// run of each block, the one that meets the caches the change of state left behind, is not kept. So each side is
// timed as a player meets it, many commands into the state, not each command just after opening or closing a window.
void alternateInBlocks(Comparison& comparison, int runs, const Action& enterEditor, const Action& enterFloor,
                       const Action& prepare, const Action& action)
{
    constexpr int BlockRuns = 10;
    const int blocks = std::max(1, (runs + BlockRuns - 1) / BlockRuns);
    const std::pair<const Action*, std::vector<double>*> sides[] = { { &enterEditor, &comparison.editor },
                                                                     { &enterFloor, &comparison.plain } };
    // The first pair of blocks warms up and is not kept.
    for (int block = -1; block < blocks; ++block) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto& [enter, times] = sides[(block + 1 + turn) % 2];
            (*enter)();
            for (int run = -1; run < BlockRuns; ++run) {
                prepare();
                const double ms = timed(action);
                if (block >= 0 && run >= 0 && static_cast<int>(times->size()) < runs)
                    times->push_back(ms);
            }
        }
    }
    const auto entered = [&](const Action& enter) {
        return [&] {
            enter();
            prepare();
        };
    };
    comparison.editorPaints = paintsOf(entered(enterEditor), action);
    comparison.floorPaints = paintsOf(entered(enterFloor), action);
}

// --- The window under test -------------------------------------------------------------------------------------

// The editor's window, built as the program builds it, in a folder of sample slots.
class Bench
{
public:
    explicit Bench(const QString& folderPath)
        : folder(folderPath)
    {
        QDir::setCurrent(folder);
        form = std::make_unique<TForm1>(files);
        form->show();
        settle();

        // Found once, so that no search by name is timed. The floor sets the controls the editor shows each field in.
        general = form->fieldBindings(RecordKind::General);
        knight = form->fieldBindings(RecordKind::Knight);
        city = form->fieldBindings(RecordKind::City);
        citySelector = control<QComboBox>("ComboBox2");
        locations = control<QComboBox>("CityData");
        knightSelector = control<QComboBox>("ComboBox3");
        saveLabel = control<QLabel>("SaveFileInfo");
        lordName = control<QLabel>("LordNameData");
        cityName = control<QLabel>("CityName");
        knightName = control<QLabel>("KnightName_Txt");
        cityNumber = control<QLabel>("CityNumber");
        knightNumber = control<QLabel>("KnightNumber");
        statusPanel = control<QLabel>("StatusPanel");
        pages = control<QTabWidget>("PageControl1");
        pageSheets = { control("TabSheet1"), control("TabSheet2"), control("TabSheet3") };
        slotList = control<QComboBox>("ComboBox1");
        openButton = control("Button1");
        saveButton = control("Button2");
        closeButton = control("Button3");

        // One Open outside any clock tells where it leaves the focus, for the floor to put it there too.
        selectSlot(0);
        click("Button1");
        settle();
        firstField = QApplication::focusWidget();
        closeFile();
        settle();
    }

    template<typename T = QWidget> T* control(const char* name) const
    {
        T* found = form->findChild<T*>(QLatin1String(name));
        if (!found) {
            std::fprintf(stderr, "the window has no control named %s\n", name);
            std::exit(2);
        }
        return found;
    }

    void click(const char* button) const { control<QAbstractButton>(button)->click(); }

    QAction* action(const char* name) const
    {
        auto* found = form->findChild<QAction*>(QLatin1String(name));
        if (!found) {
            std::fprintf(stderr, "the window has no action named %s\n", name);
            std::exit(2);
        }
        return found;
    }

    // A record picked from a page's name list, as the player picks one: the page commits the shown record first.
    void pick(const char* selector, int index) const
    {
        auto* box = control<QComboBox>(selector);
        box->setCurrentIndex(index);
        emit box->activated(index);
        settle();
    }

    // The knight table's window while it is open; nullptr when it is not.
    static QWidget* knightTable()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String("KnightTableWindow") && window->isVisible())
                return window;
        }
        return nullptr;
    }

    // Opens the knight table as the player does (보기 > 기사 목록), or closes it.
    void showKnightTable(bool shown) const
    {
        QWidget* table = knightTable();
        if (shown && !table)
            action("ViewKnightsAction")->trigger();
        else if (!shown && table)
            table->close();
        settle();
        if (shown != (knightTable() != nullptr)) {
            std::fprintf(stderr, "the knight table did not %s\n", shown ? "open" : "close");
            std::exit(2);
        }
    }

    // The window as after FileClose, whichever side opened last: no file, the pages disabled, the file commands as
    // FileClose leaves them, the focus on the slot list, the floor's bytes released too.
    void closeFile()
    {
        // A part that left edits unsaved saves them first, so that FileClose asks nothing.
        if (form->FileLoaded && form->isWindowModified())
            click("Button2");
        if (form->FileLoaded)
            click("Button3");
        setFileCommands(false);
        slotList->setFocus();
        floorImage.release();
    }

    void selectSlot(int position) const { slotList->setCurrentIndex(position); }

    // The controls that a loaded file enables and disables, set directly.
    void setFileCommands(bool loaded) const
    {
        pages->setEnabled(loaded);
        // Each page as well, as the window has them: born disabled, so that no field is told at start.
        for (QWidget* page : pageSheets)
            page->setEnabled(loaded);
        openButton->setEnabled(!loaded);
        slotList->setEnabled(!loaded);
        saveButton->setEnabled(loaded);
        closeButton->setEnabled(loaded);
    }

    const char* bytes() const { return reinterpret_cast<const char*>(form->SaveData.get()); }
    unsigned char* image() const { return form->SaveData.get(); }

    // What every commit must do: each entry's text read as a number and stored, each drop-down's position stored.
    void commitDirect(const FieldBindings& fields, int record) const
    {
        for (const FieldBinding& field : fields) {
            unsigned char* at = image() + record + field.field->offset;
            switch (field.field->kind) {
            case ValueKind::Byte:
                at[0] = static_cast<unsigned char>(static_cast<QLineEdit*>(field.control)->text().toInt());
                break;
            case ValueKind::Word: {
                const int value = static_cast<QLineEdit*>(field.control)->text().toInt();
                at[0] = static_cast<unsigned char>(value);
                at[1] = static_cast<unsigned char>(value >> 8);
                break;
            }
            case ValueKind::ListPosition: {
                const int position = static_cast<QComboBox*>(field.control)->currentIndex();
                if (position >= 0)
                    at[0] = static_cast<unsigned char>(position);
                break;
            }
            }
        }
    }

    // The record's number beside Prev, which every move shows ("5 / 247").
    static QString recordNumber(RecordKind kind, int index)
    {
        return QStringLiteral("%1 / %2").arg(index + 1).arg(recordCount(kind));
    }

    void showDirect(const FieldBindings& fields, const char* data, int record) const
    {
        for (const FieldBinding& field : fields) {
            const auto* at = reinterpret_cast<const unsigned char*>(data + record + field.field->offset);
            switch (field.field->kind) {
            case ValueKind::Byte:
                static_cast<QLineEdit*>(field.control)->setText(QString::number(at[0]));
                break;
            case ValueKind::Word:
                static_cast<QLineEdit*>(field.control)->setText(QString::number(at[1] * 256 + at[0]));
                break;
            case ValueKind::ListPosition: {
                auto* box = static_cast<QComboBox*>(field.control);
                box->setCurrentIndex(at[0] < box->count() ? at[0] : -1);
                break;
            }
            }
        }
    }

    // The floor of Open: the slot read whole, its names decoded into the three lists, the general block and the
    // first knight and city shown, the window in the state of a loaded file (the pages, Save and FileClose enabled,
    // Open and the slot list disabled) and the focus on the shown page's first field, as the editor leaves them.
    void openDirect(const QString& name)
    {
        // Kept until the next FileClose, as the editor keeps its image.
        if (!floorImage.read(folder + QLatin1Char('/') + name)) {
            std::fprintf(stderr, "the floor cannot read %s\n", qPrintable(name));
            std::exit(2);
        }
        const char* data = floorImage.data();
        QStringList cities;
        for (int n = 0; n < recordCount(RecordKind::City); ++n)
            cities << decoder.decode(data, recordNameField(RecordKind::City), n);
        QStringList knights;
        for (int n = 0; n < recordCount(RecordKind::Knight); ++n)
            knights << decoder.decode(data, recordNameField(RecordKind::Knight), n);

        citySelector->clear();
        locations->clear();
        citySelector->addItems(cities);
        locations->addItems(cities);
        knightSelector->clear();
        knightSelector->addItems(knights);

        saveLabel->setText(decoder.decode(data, saveLabelField(), 0));
        lordName->setText(decoder.decode(data, recordNameField(RecordKind::General), 0));
        showDirect(general, data, 0);
        citySelector->setCurrentIndex(0);
        cityName->setText(cities.first());
        showDirect(city, data, recordOffset(RecordKind::City, 0));
        knightSelector->setCurrentIndex(0);
        knightName->setText(knights.first());
        showDirect(knight, data, recordOffset(RecordKind::Knight, 0));
        statusPanel->setText(QStringLiteral("Filename: %1, Size: %2 KBytes").arg(name).arg(floorImage.size() / 1024));
        setFileCommands(true);
        // Where the editor's Open leaves the focus: the shown page's first field, found outside the clock.
        if (firstField)
            firstField->setFocus(Qt::TabFocusReason);
    }

    // The floor of a knight move: the shown record committed, then the selector, the name and the fields set from
    // the next record's bytes.
    void showKnightDirect(int index)
    {
        commitDirect(knight, recordOffset(RecordKind::Knight, index - 1));
        knightSelector->setCurrentIndex(index);
        knightName->setText(decoder.decode(bytes(), recordNameField(RecordKind::Knight), index));
        knightNumber->setText(recordNumber(RecordKind::Knight, index));
        showDirect(knight, bytes(), recordOffset(RecordKind::Knight, index));
    }

    void showCityDirect(int index)
    {
        commitDirect(city, recordOffset(RecordKind::City, index - 1));
        citySelector->setCurrentIndex(index);
        cityName->setText(decoder.decode(bytes(), recordNameField(RecordKind::City), index));
        cityNumber->setText(recordNumber(RecordKind::City, index));
        showDirect(city, bytes(), recordOffset(RecordKind::City, index));
    }

    QString folder;
    SystemFileServices files;
    std::unique_ptr<TForm1> form;
    NameDecoder decoder;
    FileBytes floorImage;
    FieldBindings general;
    FieldBindings knight;
    FieldBindings city;
    QComboBox* citySelector;
    QComboBox* locations;
    QComboBox* knightSelector;
    QLabel* saveLabel;
    QLabel* lordName;
    QLabel* cityName;
    QLabel* knightName;
    QLabel* cityNumber;
    QLabel* knightNumber;
    QLabel* statusPanel;
    QTabWidget* pages;
    std::vector<QWidget*> pageSheets;
    QComboBox* slotList;
    QWidget* openButton;
    QWidget* saveButton;
    QWidget* closeButton;
    // The field the editor's Open gives the focus to on the page in front; set once the editor has opened a slot.
    QWidget* firstField = nullptr;
};

// --- The operations --------------------------------------------------------------------------------------------

struct Sizes
{
    int open;
    int moves;
    int save;
    int growth;
    int startup;
    int memory;
};

Comparison measureOpen(Bench& bench, int runs)
{
    bench.pages->setCurrentWidget(bench.control("TabSheet1"));
    Comparison open(QStringLiteral("Open of a 300,000-byte slot"),
                    QStringLiteral("read, decode the 269 names, fill the lists and the shown fields, set the file "
                                   "commands as for a loaded file, focus the first field"),
                    1.10);
    const Action prepare = [&] {
        bench.closeFile();
        bench.selectSlot(0);
    };
    alternate(
        open, runs, prepare, [button = bench.control<QAbstractButton>("Button1")] { button->click(); }, prepare,
        [&] { bench.openDirect(QString::fromStdString(slotName(1))); });
    return open;
}

void openFirstSlot(Bench& bench)
{
    bench.closeFile();
    bench.selectSlot(0);
    bench.click("Button1");
    settle();
    if (!bench.form->FileLoaded) {
        std::fprintf(stderr, "the sample slot did not open\n");
        std::exit(2);
    }
}

Comparison measureKnightMove(Bench& bench, int runs)
{
    Comparison move(QStringLiteral("Knight Next (commit, move, show)"),
                    QStringLiteral("commit the shown record, set the same controls from the next record's bytes"),
                    1.05);
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet2"));
    TForm1& form = *bench.form;
    // Every run starts from the record the editor is on, shown as the editor shows it: the floor's run is undone
    // outside the clock, and so the editor's commit stores what the record already holds.
    const Action prepare = [&] {
        form.showRecord(RecordKind::Knight, form.KnightIndex + 2 >= form.KnightCount ? 0 : int(form.KnightIndex));
    };
    const Action editor = [button = bench.control<QAbstractButton>("Button4")] {
        button->click();
    };
    const Action floor = [&] {
        bench.showKnightDirect(form.KnightIndex + 1);
    };
    alternate(move, runs, prepare, editor, prepare, floor);
    // The widgets painted, counted again on one and the same move for both.
    const Action fromKnight10 = [&] {
        form.showRecord(RecordKind::Knight, 10);
    };
    move.editorPaints = paintsOf(fromKnight10, editor);
    move.floorPaints = paintsOf(fromKnight10, floor);
    prepare();
    return move;
}

Comparison measureCityMove(Bench& bench, int runs)
{
    Comparison move(QStringLiteral("City Next (commit, move, show)"),
                    QStringLiteral("commit the shown record, set the same controls from the next record's bytes"),
                    1.05);
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet3"));
    TForm1& form = *bench.form;
    const Action prepare = [&] {
        form.showRecord(RecordKind::City, form.CityIndex + 2 >= form.CityCount ? 0 : int(form.CityIndex));
    };
    const Action editor = [button = bench.control<QAbstractButton>("Next")] {
        button->click();
    };
    const Action floor = [&] {
        bench.showCityDirect(form.CityIndex + 1);
    };
    alternate(move, runs, prepare, editor, prepare, floor);
    const Action fromCity10 = [&] {
        form.showRecord(RecordKind::City, 10);
    };
    move.editorPaints = paintsOf(fromCity10, editor);
    move.floorPaints = paintsOf(fromCity10, floor);
    prepare();
    return move;
}

// One file written as QSaveFile writes it (where the system offers them, an unnamed temporary file, flushed once and
// renamed over the file), then its folder flushed, which QSaveFile leaves out and a save that must survive a power
// cut cannot.
void saveFileAndFlushFolder(const QString& path, const char* data, qint64 count)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data, count) != count || !file.commit()) {
        std::fprintf(stderr, "the floor cannot write %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        std::exit(1);
    }
    const int folder
        = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0) {
        std::fprintf(stderr, "the floor cannot flush the folder of %s\n", qPrintable(path));
        std::exit(1);
    }
    ::close(folder);
}

// The floor of Save: the slot's bytes on disk read whole and written as a new backup file, the new bytes written over
// the slot, both through QSaveFile with their folders flushed after them, and the backups kept as the editor keeps
// them, the oldest and the newest ten: once there are more, the one past the ten is removed. With `ownWriter` the two
// files go through the editor's own safe write instead, for the details.
class SaveFloor
{
public:
    SaveFloor(const QString& folder, const QString& name, bool ownWriter)
        : slot(folder + QLatin1Char('/') + name)
        , backups(folder + QLatin1Char('/') + name + QStringLiteral("-backups"))
        , ownWriter(ownWriter)
    {
        QDir().mkpath(backups);
    }

    void start(const unsigned char* data, std::int64_t count) const
    {
        write(slot, reinterpret_cast<const char*>(data), count);
    }

    void save(const unsigned char* data, std::int64_t count)
    {
        FileBytes old;
        old.read(slot);
        const QString backup = QStringLiteral("%1/%2.bak").arg(backups).arg(++written, 6, 10, QLatin1Char('0'));
        write(backup, old.data(), old.size());
        kept.push_back(QFile::encodeName(backup).toStdString());
        if (kept.size() > 1 + NewestBackupsKept) {
            ::unlink(kept[1].c_str());
            kept.erase(kept.begin() + 1);
        }
        write(slot, reinterpret_cast<const char*>(data), count);
    }

private:
    void write(const QString& path, const char* data, qint64 count) const
    {
        if (ownWriter)
            writeFileSafely(QFile::encodeName(path).toStdString(), reinterpret_cast<const unsigned char*>(data), count);
        else
            saveFileAndFlushFolder(path, data, count);
    }

    QString slot;
    QString backups;
    bool ownWriter;
    int written = 0;
    std::vector<std::string> kept;
};

Comparison measureSave(Bench& bench, int runs)
{
    Comparison save(QStringLiteral("Save (commit all, back up the slot, safe write, flush to disk)"),
                    QStringLiteral("commit the pages, write the slot's bytes as a backup and the new bytes over the "
                                   "slot with QSaveFile, each file's folder flushed after it, remove the backup past "
                                   "ten"),
                    1.10);
    save.extraName = QStringLiteral("the floor with the editor's own safe write for its two files");
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet1"));
    // Every Save changes the year, set outside the clock: the slot on disk then always differs from its newest backup,
    // so that every Save writes a backup, as after a player's edit.
    auto* year = bench.control<QLineEdit>("YearData");
    int edits = 0;
    const Action edit = [&] {
        year->setText(QString::number(2000 + ++edits % 2));
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bench.bytes());
    const std::int64_t count = bench.form->SaveSize;
    SaveFloor floor(bench.folder, QStringLiteral("floor-slot.qvd"), false);
    SaveFloor ownWriter(bench.folder, QStringLiteral("own-writer-slot.qvd"), true);
    floor.start(data, count);
    ownWriter.start(data, count);
    const Action nothing = [] {
    };
    const Action editor = [button = bench.control<QAbstractButton>("Button2")] {
        button->click();
    };
    // Save commits the three pages first, and so do both floors.
    const auto commitAll = [&] {
        bench.commitDirect(bench.general, 0);
        bench.commitDirect(bench.knight, recordOffset(RecordKind::Knight, bench.form->KnightIndex));
        bench.commitDirect(bench.city, recordOffset(RecordKind::City, bench.form->CityIndex));
    };
    const Action floorSave = [&] {
        commitAll();
        floor.save(data, count);
    };
    const Action ownWriterSave = [&] {
        commitAll();
        ownWriter.save(data, count);
    };
    rotate({ { edit, editor, &save.editor },
             { nothing, floorSave, &save.plain },
             { nothing, ownWriterSave, &save.extra } },
           runs);
    save.editorPaints = paintsOf(edit, editor);
    save.floorPaints = paintsOf(nothing, floorSave);
    return save;
}

// --- The roster tables -----------------------------------------------------------------------------------------

// The plain table the knight table is measured against: a QTableView over Qt's own item model holding the same
// strings (a number cell also its number, to sort by), behind a proxy that filters by one column's number, in a
// window with the same filter box, count and button.
class LevelFilter : public QSortFilterProxyModel
{
public:
    int column = 0;
    int below = -1; // -1: every row passes

    void setBelow(int limit)
    {
        below = limit;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        return below < 0 || sourceModel()->index(row, column, parent).data(Qt::UserRole).toInt() < below;
    }
};

struct TableCells
{
    QStringList headers;
    std::vector<QStringList> rows;
    std::vector<std::vector<QVariant>> numbers; // invalid for a text cell
    std::vector<int> widths; // of the columns, as the knight table sets them
};

struct PlainTable
{
    std::unique_ptr<QWidget> window;
    QTableView* view = nullptr;
    LevelFilter* filter = nullptr;
};

PlainTable showPlainTable(const TableCells& cells, int filterColumn)
{
    PlainTable plain;
    plain.window = std::make_unique<QWidget>(nullptr, Qt::Window);
    auto* model = new QStandardItemModel(int(cells.rows.size()), int(cells.headers.size()), plain.window.get());
    model->setHorizontalHeaderLabels(cells.headers);
    for (int row = 0; row < int(cells.rows.size()); ++row) {
        for (int column = 0; column < cells.headers.size(); ++column) {
            auto* item = new QStandardItem(cells.rows[std::size_t(row)][column]);
            const QVariant& number = cells.numbers[std::size_t(row)][std::size_t(column)];
            item->setData(number.isValid() ? number : QVariant(cells.rows[std::size_t(row)][column]), Qt::UserRole);
            model->setItem(row, column, item);
        }
    }
    model->setSortRole(Qt::UserRole);
    plain.filter = new LevelFilter;
    plain.filter->setParent(plain.window.get());
    plain.filter->column = filterColumn;
    plain.filter->setSourceModel(model);
    plain.filter->setSortRole(Qt::UserRole);
    auto* layout = new QVBoxLayout(plain.window.get());
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("필터:")));
    row->addWidget(new QLineEdit, 1);
    row->addWidget(new QLabel(QStringLiteral("%1 / %1").arg(cells.rows.size())));
    layout->addLayout(row);
    plain.view = new QTableView;
    plain.view->setModel(plain.filter);
    plain.view->setSortingEnabled(true);
    plain.view->sortByColumn(0, Qt::AscendingOrder);
    plain.view->setSelectionBehavior(QAbstractItemView::SelectRows);
    plain.view->verticalHeader()->hide();
    plain.view->verticalHeader()->setDefaultSectionSize(plain.view->fontMetrics().height() + 6);
    for (int column = 0; column < int(cells.widths.size()); ++column)
        plain.view->setColumnWidth(column, cells.widths[std::size_t(column)]);
    layout->addWidget(plain.view, 1);
    layout->addWidget(new QPushButton(QStringLiteral("일괄 변경(&B)…")));
    plain.window->resize(1000, 600);
    plain.window->show();
    return plain;
}

RosterHooks benchmarkHooks(TForm1& form)
{
    RosterHooks hooks;
    hooks.image = [&form] {
        return SaveBytes { form.SaveData.get(), form.SaveSize };
    };
    hooks.storeValue = [](RecordKind, int, const RecordField&, int) {
        return false;
    };
    hooks.showRecord = [](RecordKind, int) {
    };
    hooks.applyEdits = [](const std::vector<FieldEdit>&, const QString&) {
    };
    return hooks;
}

TableCells cellsOf(const RosterWindow& table)
{
    TableCells cells;
    const QAbstractItemModel& model = *table.model();
    const auto* view = table.findChild<QTableView*>(QStringLiteral("RosterTable"));
    for (int column = 0; column < model.columnCount(); ++column) {
        cells.headers << model.headerData(column, Qt::Horizontal).toString();
        cells.widths.push_back(view->columnWidth(column));
    }
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList texts;
        std::vector<QVariant> numbers;
        for (int column = 0; column < model.columnCount(); ++column) {
            texts << model.index(row, column).data().toString();
            const QVariant sortKey = model.index(row, column).data(RosterModel::SortRole);
            numbers.push_back(sortKey.typeId() == QMetaType::Int ? sortKey : QVariant());
        }
        cells.rows.push_back(texts);
        cells.numbers.push_back(numbers);
    }
    return cells;
}

std::vector<Comparison> measureTables(Bench& bench, int runs)
{
    openFirstSlot(bench);
    TForm1& form = *bench.form;
    const RosterHooks hooks = benchmarkHooks(form);
    const int level = [&] {
        RosterWindow probe(RecordKind::Knight, hooks, nullptr);
        return probe.model()->columnOf(knightField("level"));
    }();
    const int health = level + int(&knightField("health") - &knightField("level"));
    TableCells cells;
    {
        RosterWindow probe(RecordKind::Knight, hooks, nullptr);
        cells = cellsOf(probe);
    }

    Comparison open(QStringLiteral("Knight table opened (247 × 18)"),
                    QStringLiteral("a plain QTableView over Qt's item model of the same strings, behind a proxy, in a "
                                   "window of the same widgets"),
                    1.2);
    std::unique_ptr<RosterWindow> editorTable;
    PlainTable plainTable;
    const Action closeBoth = [&] {
        editorTable.reset();
        plainTable.window.reset();
    };
    alternate(
        open, runs, closeBoth,
        [&] {
            editorTable = std::make_unique<RosterWindow>(RecordKind::Knight, hooks, nullptr);
            editorTable->show();
        },
        closeBoth, [&] { plainTable = showPlainTable(cells, level); });

    editorTable = std::make_unique<RosterWindow>(RecordKind::Knight, hooks, nullptr);
    editorTable->show();
    plainTable = showPlainTable(cells, level);
    // Side by side, both in full view, so that each redraw is drawn.
    editorTable->move(0, 0);
    plainTable.window->move(editorTable->frameGeometry().right() + 1, 0);
    auto* editorView = editorTable->findChild<QTableView*>(QStringLiteral("RosterTable"));
    auto* filterBox = editorTable->findChild<QLineEdit*>(QStringLiteral("RosterFilter"));

    Comparison sort(QStringLiteral("Knight table sorted by 체력 and redrawn"),
                    QStringLiteral("the plain table sorted by the same column's numbers"), 1.2);
    // Each side turns its own order every run, so that every run sorts.
    int editorSorts = 0;
    int plainSorts = 0;
    const Action nothing = [] {
    };
    alternate(
        sort, runs, nothing,
        [&] { editorView->sortByColumn(health, ++editorSorts % 2 ? Qt::DescendingOrder : Qt::AscendingOrder); },
        nothing,
        [&] { plainTable.view->sortByColumn(health, ++plainSorts % 2 ? Qt::DescendingOrder : Qt::AscendingOrder); });

    Comparison filter(QStringLiteral("Knight table filtered by 레벨<50 and back, redrawn"),
                      QStringLiteral("the plain table's proxy filtering the same column's numbers"), 1.2);
    int editorFilters = 0;
    int plainFilters = 0;
    alternate(
        filter, runs, nothing, [&] { filterBox->setText(++editorFilters % 2 ? QStringLiteral("레벨<50") : QString()); },
        nothing, [&] { plainTable.filter->setBelow(++plainFilters % 2 ? 50 : -1); });
    closeBoth();
    return { open, sort, filter };
}

Comparison measureBulkSave(Bench& bench, int runs)
{
    Comparison bulk(QStringLiteral("Bulk change of every knight's 체력 to 최대체력, then Save"),
                    QStringLiteral("Save alone, of one edit"), 1.2);
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet1"));
    bench.showKnightTable(true);
    QWidget* table = Bench::knightTable();
    auto* bulkButton = table->findChild<QAbstractButton*>(QStringLiteral("RosterBulkChange"));
    auto* year = bench.control<QLineEdit>("YearData");
    int edits = 0;
    // The dialog open now: one closed before may wait for its deletion until an event loop runs.
    const auto openDialog = [table]() -> BulkChangeDialog* {
        for (auto* dialog : table->findChildren<BulkChangeDialog*>(QStringLiteral("BulkChangeDialog"))) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    };
    const auto openBulk = [&](const QString& value) {
        bulkButton->click();
        BulkChangeDialog* dialog = openDialog();
        if (!dialog) {
            std::fprintf(stderr, "the bulk change did not open\n");
            std::exit(2);
        }
        auto* field = dialog->findChild<QComboBox*>(QStringLiteral("BulkField"));
        field->setCurrentIndex(field->findData(QStringLiteral("health")));
        dialog->findChild<QLineEdit*>(QStringLiteral("BulkValue"))->setText(value);
        dialog->findChild<QAbstractButton*>(QStringLiteral("BulkPreview"))->click();
        return dialog;
    };
    BulkChangeDialog* dialog = nullptr;
    // Outside the clock: every knight's health set to 1 by a bulk change of its own, so that the measured one changes
    // every knight; then the dialog opened on every knight, its field and value chosen and previewed, as the player
    // leaves it before pressing 적용. The Save alone gets its one edit.
    const Action prepareBulk = [&] {
        openBulk(QStringLiteral("1"))->findChild<QAbstractButton*>(QStringLiteral("BulkApply"))->click();
        settle();
        dialog = openBulk(QStringLiteral("최대체력"));
    };
    const Action bulkSave = [&] {
        dialog->findChild<QAbstractButton*>(QStringLiteral("BulkApply"))->click();
        bench.click("Button2");
    };
    const Action prepareSave = [&] {
        year->setText(QString::number(2000 + ++edits % 2));
    };
    const Action save = [&] {
        bench.click("Button2");
    };
    alternate(bulk, runs, prepareBulk, bulkSave, prepareSave, save);
    // The slot as saved last holds every knight's health at its maximum, or the runs measured something else.
    FileBytes saved;
    if (!saved.read(bench.folder + QLatin1Char('/') + QString::fromStdString(slotName(1)))) {
        std::fprintf(stderr, "the saved slot cannot be read\n");
        std::exit(2);
    }
    const SaveBytes slot { reinterpret_cast<unsigned char*>(const_cast<char*>(saved.data())),
                           static_cast<std::int32_t>(saved.size()) };
    for (int knight = 0; knight < recordCount(RecordKind::Knight); ++knight) {
        if (readField(slot, knightField("health"), knight) != readField(slot, knightField("max_health"), knight)) {
            std::fprintf(stderr, "the bulk change left knight %d's health below its maximum\n", knight);
            std::exit(2);
        }
    }
    if (QWidget* left = openDialog())
        left->close();
    bench.showKnightTable(false);
    return bulk;
}

// A paste into the knight table of 247 rows of five fields (레벨 to 마력) against the bulk change of the same cells to
// the same values, five of them (one a field), each previewed outside the clock as the player leaves it before 적용.
Comparison measurePaste(Bench& bench, int runs)
{
    Comparison paste(QStringLiteral("Paste of 247 × 5 cells into the knight table"),
                     QStringLiteral("the bulk change of the same cells to the same values, one field at a time"), 1.2);
    openFirstSlot(bench);
    TForm1& form = *bench.form;
    RosterWindow* table = form.showTable(RecordKind::Knight);
    auto* view = table->findChild<QTableView*>(QStringLiteral("RosterTable"));
    const char* const keys[] = { "level", "experience", "intelligence", "attack", "magic_power" };
    const int firstColumn = table->model()->columnOf(knightField(keys[0]));
    int pastes = 0;
    int bulks = 0;
    // Each side sets values the other side never does, so that every run changes every cell.
    const Action preparePaste = [&] {
        const int value = 10 + ++pastes % 2;
        QStringList lines;
        for (int row = 0; row < recordCount(RecordKind::Knight); ++row)
            lines << QStringLiteral("%1\t%1\t%1\t%1\t%1").arg(value);
        QGuiApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
        view->clearSelection();
        view->setCurrentIndex(view->model()->index(0, firstColumn));
    };
    const Action pasteCells = [&] {
        table->pasteCells();
    };
    std::vector<BulkChangeDialog*> dialogs;
    const Action prepareBulk = [&] {
        view->clearSelection();
        const int value = 12 + ++bulks % 2;
        dialogs.clear();
        for (const char* key : keys) {
            BulkChangeDialog* dialog = table->openBulkChange();
            auto* field = dialog->findChild<QComboBox*>(QStringLiteral("BulkField"));
            field->setCurrentIndex(field->findData(QLatin1String(key)));
            dialog->findChild<QLineEdit*>(QStringLiteral("BulkValue"))->setText(QString::number(value));
            dialog->preview();
            dialogs.push_back(dialog);
        }
    };
    const Action applyBulk = [&] {
        for (BulkChangeDialog* dialog : dialogs)
            dialog->findChild<QAbstractButton*>(QStringLiteral("BulkApply"))->click();
    };
    alternate(paste, runs, preparePaste, pasteCells, prepareBulk, applyBulk);
    table->close();
    return paste;
}

// --- The knight table open, and the edit history -----------------------------------------------------------------
// These drive the window only through its object names and actions, as a player does: its insides are free to change.

// Knight Next and Save with the knight table open, each against the same command with no table open: a command
// redraws only the cells whose bytes it changed.
std::vector<Comparison> measureWithKnightTable(Bench& bench, int moveRuns, int saveRuns)
{
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet2"));
    auto* selector = bench.control<QComboBox>("ComboBox3");
    const auto table = [&](bool shown) {
        return [&, shown] { bench.showKnightTable(shown); };
    };
    const Action fromAKnight = [&] {
        if (selector->currentIndex() + 2 >= selector->count())
            bench.pick("ComboBox3", 0);
    };
    const Action next = [button = bench.control<QAbstractButton>("Button4")] {
        button->click();
    };
    Comparison move(QStringLiteral("Knight Next with the knight table open"),
                    QStringLiteral("Knight Next with no table open"), 1.10);
    alternateInBlocks(move, moveRuns, table(true), table(false), fromAKnight, next);

    // Every Save follows an edit of the year, made outside the clock, so that each writes a backup.
    bench.pages->setCurrentWidget(bench.control("TabSheet1"));
    auto* year = bench.control<QLineEdit>("YearData");
    int edits = 0;
    const Action edit = [&] {
        year->setText(QString::number(2000 + ++edits % 2));
    };
    const Action saveClick = [button = bench.control<QAbstractButton>("Button2")] {
        button->click();
    };
    Comparison save(QStringLiteral("Save with the knight table open"), QStringLiteral("Save with no table open"), 1.05);
    alternateInBlocks(save, saveRuns, table(true), table(false), edit, saveClick);
    bench.showKnightTable(false);
    return { move, save };
}

// Undo and redo of one step of the edit history (a knight's level, committed by Next) against showing that step's
// record on its page, picked from the name list: what both must do at least is show the record.
std::vector<Comparison> measureUndoRedo(Bench& bench, int runs)
{
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet2"));
    constexpr int Stepped = 5;
    bench.pick("ComboBox3", Stepped);
    auto* level = bench.control<QLineEdit>("LevelData");
    level->setText(QString::number(level->text().toInt() == 7 ? 8 : 7));
    bench.click("Button4");
    settle();
    QAction* undo = bench.action("EditUndoAction");
    QAction* redo = bench.action("EditRedoAction");
    if (!undo->isEnabled()) {
        std::fprintf(stderr, "the level's edit made no step of the edit history\n");
        std::exit(2);
    }
    // Each run starts on the next knight, with the step done (for undo) or undone (for redo).
    bool done = true;
    const auto from = [&](bool stepDone) {
        return [&, stepDone] {
            if (done != stepDone)
                (stepDone ? redo : undo)->trigger();
            done = stepDone;
            bench.pick("ComboBox3", Stepped + 1);
            if (!(stepDone ? undo : redo)->isEnabled()) {
                std::fprintf(stderr, "the edit history lost its step\n");
                std::exit(2);
            }
        };
    };
    Comparison undoing(QStringLiteral("Undo of one step (a knight's level), the record shown"),
                       QStringLiteral("the step's record picked from the name list and shown"), 1.10);
    Comparison redoing(QStringLiteral("Redo of one step (a knight's level), the record shown"),
                       QStringLiteral("the step's record picked from the name list and shown"), 1.10);
    std::vector<double> shown;
    const Action undoStep = [&] {
        undo->trigger();
        done = false;
    };
    const Action redoStep = [&] {
        redo->trigger();
        done = true;
    };
    const Action showStep = [&] {
        auto* box = bench.control<QComboBox>("ComboBox3");
        box->setCurrentIndex(Stepped);
        emit box->activated(Stepped);
    };
    const Action fromDone = from(true);
    const Action fromUndone = from(false);
    rotate({ { fromDone, undoStep, &undoing.editor },
             { fromUndone, redoStep, &redoing.editor },
             { fromDone, showStep, &shown } },
           runs);
    undoing.plain = shown;
    redoing.plain = shown;
    undoing.editorPaints = paintsOf(fromDone, undoStep);
    redoing.editorPaints = paintsOf(fromUndone, redoStep);
    undoing.floorPaints = redoing.floorPaints = paintsOf(fromDone, showStep);
    return { undoing, redoing };
}

// A figure that is not a ratio: a measured amount against the most it may be.
struct Limit
{
    QString what;
    double value;
    double most;
    QString unit;
};

// The bytes on the heap (in use, whole process) that each single-field step of the edit history adds, over 10,000
// steps: a knight's level typed and committed by Next, again and again along the knights.
Limit measureHistoryMemory(Bench& bench)
{
    openFirstSlot(bench);
    bench.pages->setCurrentWidget(bench.control("TabSheet2"));
    auto* selector = bench.control<QComboBox>("ComboBox3");
    auto* level = bench.control<QLineEdit>("LevelData");
    auto* next = bench.control<QAbstractButton>("Button4");
    const auto steps = [&](int count) {
        for (int step = 0; step < count; ++step) {
            level->setText(QString::number(level->text().toInt() == 7 ? 8 : 7));
            // Next commits the level, a step; on the last knight, picking the first commits it instead.
            if (selector->currentIndex() + 1 >= selector->count())
                bench.pick("ComboBox3", 0);
            else
                next->click();
            settle();
        }
    };
    const auto heapInUse = [] {
        const struct mallinfo2 heap = mallinfo2();
        return static_cast<double>(heap.uordblks + heap.hblkhd);
    };
    // The first steps warm what any window command allocates once.
    steps(500);
    constexpr int Steps = 10000;
    const double before = heapInUse();
    steps(Steps);
    const double after = heapInUse();
    return { QStringLiteral("Edit history: heap growth per single-field step, over %L1 steps").arg(Steps),
             (after - before) / Steps, 128, QStringLiteral("bytes") };
}

struct Growth
{
    int size;
    double read;
    double floorOpen;
    double open;
};

// Open of each slot size against the read alone and against the floor's Open of the same slot.
std::vector<Growth> measureGrowth(Bench& bench, const std::vector<std::pair<int, QString>>& slotFiles, int runs)
{
    // The page in front when the floor learnt where Open leaves the focus.
    bench.pages->setCurrentWidget(bench.control("TabSheet1"));
    std::vector<Growth> growth;
    for (int position = 0; position < static_cast<int>(slotFiles.size()); ++position) {
        const auto& [size, name] = slotFiles[static_cast<std::size_t>(position)];
        const int scaledRuns = size > 10000000 ? std::max(6, runs / 4) : size > 1000000 ? std::max(8, runs / 2) : runs;
        const QString path = bench.folder + QLatin1Char('/') + name;
        const Action prepare = [&] {
            bench.closeFile();
            bench.selectSlot(position);
        };
        std::vector<double> read;
        std::vector<double> floorOpen;
        std::vector<double> open;
        rotate({ { prepare,
                   [&] {
                       if (!bench.floorImage.read(path) || bench.floorImage.size() != size)
                           std::exit(2);
                   },
                   &read },
                 { prepare, [&] { bench.openDirect(name); }, &floorOpen },
                 { prepare, [button = bench.control<QAbstractButton>("Button1")] { button->click(); }, &open } },
               scaledRuns);
        growth.push_back({ size, median(read), median(floorOpen), median(open) });
    }
    return growth;
}

// --- Whole processes -------------------------------------------------------------------------------------------

struct ChildReport
{
    double startupMs = 0;
    double peakKiB = 0;
    int listedSlots = 0;
};

ChildReport runChild(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess child;
    child.setWorkingDirectory(folder);
    const std::int64_t start = monotonicNanoseconds();
    child.start(program, arguments);
    if (!child.waitForFinished(60000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        std::fprintf(stderr, "%s did not run: %s\n%s", qPrintable(program), qPrintable(child.errorString()),
                     child.readAllStandardError().constData());
        std::exit(2);
    }
    ChildReport report;
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() >= 4 && words[0] == "shown") {
            report.startupMs = static_cast<double>(words[1].toLongLong() - start) / 1e6;
            report.listedSlots = words[3].toInt();
        } else if (words.size() >= 4 && words[0] == "peak") {
            report.peakKiB = words[1].toDouble();
            if (words[3].toInt() != 1) {
                std::fprintf(stderr, "%s did not open the slot\n", qPrintable(program));
                std::exit(2);
            }
        }
    }
    return report;
}

// Starts the editor, the plain window and the plain window in the editor's fonts in turn, the order rotating every
// run, and keeps their start-up times or, with `memory`, their peak memory after Open.
void compareChildren(Comparison& comparison, const QString& editor, const QString& plain, const QString& folder,
                     int listedSlots, int runs, bool memory)
{
    const QStringList open = memory ? QStringList { QStringLiteral("--open") } : QStringList();
    struct Child
    {
        const QString& program;
        QStringList arguments;
        std::vector<double>* values;
    };
    const Child children[] = {
        { editor, open, &comparison.editor },
        { plain, open, &comparison.plain },
        { plain, open + QStringList { QStringLiteral("--system-fonts") }, &comparison.extra },
    };
    const int warmUp = memory ? 1 : 3;
    for (int run = -warmUp; run < runs; ++run) {
        for (int turn = 0; turn < 3; ++turn) {
            const Child& child = children[(run + warmUp + turn) % 3];
            const ChildReport report = runChild(child.program, child.arguments, folder);
            if (report.listedSlots != listedSlots) {
                std::fprintf(stderr, "%s listed %d slots, not %d\n", qPrintable(child.program), report.listedSlots,
                             listedSlots);
                std::exit(2);
            }
            if (run >= 0)
                child.values->push_back(memory ? report.peakKiB / 1024.0 : report.startupMs);
        }
    }
}

// --- Output ----------------------------------------------------------------------------------------------------

QString cpuModel()
{
    QFile info(QStringLiteral("/proc/cpuinfo"));
    if (info.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : info.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
        }
    }
    return QStringLiteral("unknown");
}

// The cores this process may run on (taskset narrows them), and the machine's.
int usableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : QThread::idealThreadCount();
}

// The one-minute load average: other work on the machine makes every figure noisier.
double loadAverage()
{
    double load[1] = { -1 };
    return getloadavg(load, 1) == 1 ? load[0] : -1;
}

QString machine(const QString& folder, double loadBefore)
{
    return QStringLiteral("%1, %2 of its %3 cores; %4, kernel %5; Qt %6, platform plugin \"%7\"; slots on %8; load "
                          "average %9 at the start, %10 at the end; %11")
        .arg(cpuModel())
        .arg(usableCores())
        .arg(static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)))
        .arg(QSysInfo::prettyProductName(), QSysInfo::kernelVersion(), QString::fromLatin1(qVersion()),
             QGuiApplication::platformName(), QString::fromUtf8(QStorageInfo(folder).fileSystemType()))
        .arg(loadBefore, 0, 'f', 1)
        .arg(loadAverage(), 0, 'f', 1)
        .arg(QDate::currentDate().toString(Qt::ISODate));
}

QString milliseconds(double ms)
{
    return QString::number(ms, 'f', ms < 10 ? 3 : 1);
}

QString tableRow(const QStringList& cells)
{
    return QStringLiteral("| ") + cells.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
}

// The figures with their goals, as a Markdown table; `met` is cleared when one misses its goal.
QString resultTable(const std::vector<Comparison>& results, const Comparison* memory, bool& met)
{
    QString table = tableRow({ QStringLiteral("operation"), QStringLiteral("what the floor does"),
                               QStringLiteral("editor"), QStringLiteral("floor"),
                               QStringLiteral("editor against floor"), QStringLiteral("goal"), QString() });
    table += QStringLiteral("|---|---|---|---|---|---|---|\n");
    for (const Comparison& c : results) {
        const double ratio = c.ratio();
        const bool ok = ratio <= c.goal;
        met = met && ok;
        table += tableRow({ c.operation, c.floor, milliseconds(median(c.editor)) + QStringLiteral(" ms"),
                            milliseconds(median(c.plain)) + QStringLiteral(" ms"), QString::number(ratio, 'f', 2),
                            QStringLiteral("≤ %1").arg(c.goal, 0, 'f', 2),
                            ok ? QStringLiteral("met") : QStringLiteral("MISSED") });
    }
    if (memory && !memory->editor.empty()) {
        const double extra = median(memory->editor) - median(memory->plain);
        const bool ok = extra <= memory->goal;
        met = met && ok;
        table += tableRow({ memory->operation, memory->floor,
                            QString::number(median(memory->editor), 'f', 1) + QStringLiteral(" MiB"),
                            QString::number(median(memory->plain), 'f', 1) + QStringLiteral(" MiB"),
                            QStringLiteral("%1%2 MiB").arg(extra >= 0 ? "+" : "").arg(extra, 0, 'f', 1),
                            QStringLiteral("≤ +%1 MiB").arg(memory->goal, 0, 'f', 0),
                            ok ? QStringLiteral("met") : QStringLiteral("MISSED") });
    }
    return table;
}

// The figures that are amounts, each with the most it may be.
QString limitTable(const std::vector<Limit>& limits, bool& met)
{
    QString table
        = tableRow({ QStringLiteral("measure"), QStringLiteral("measured"), QStringLiteral("goal"), QString() });
    table += QStringLiteral("|---|---|---|---|\n");
    for (const Limit& limit : limits) {
        const bool ok = limit.value <= limit.most;
        met = met && ok;
        table += tableRow({ limit.what, QStringLiteral("%1 %2").arg(limit.value, 0, 'f', 1).arg(limit.unit),
                            QStringLiteral("≤ %1 %2").arg(limit.most, 0, 'f', 0).arg(limit.unit),
                            ok ? QStringLiteral("met") : QStringLiteral("MISSED") });
    }
    return table;
}

constexpr double GrowthGoal = 1.2;

QString growthTable(std::vector<Growth> growth, bool& met)
{
    std::sort(growth.begin(), growth.end(), [](const Growth& a, const Growth& b) { return a.size < b.size; });
    QString table = tableRow({ QStringLiteral("slot size (bytes)"), QStringLiteral("read alone"),
                               QStringLiteral("floor's Open"), QStringLiteral("Open") });
    table += QStringLiteral("|---|---|---|---|\n");
    for (const Growth& g : growth)
        table += tableRow({ QLocale(QLocale::English).toString(g.size), milliseconds(g.read) + QStringLiteral(" ms"),
                            milliseconds(g.floorOpen) + QStringLiteral(" ms"),
                            milliseconds(g.open) + QStringLiteral(" ms") });
    const Growth& smallest = growth.front();
    const Growth& largest = growth.back();
    const double ratio = (largest.open - smallest.open) / (largest.read - smallest.read);
    const bool ok = ratio <= GrowthGoal;
    met = met && ok;
    table
        += QStringLiteral("\nFrom %1 to %2 bytes, Open grows %3 times as much as the read alone (goal ≤ %4: %5) and "
                          "%6 times as much as the floor's Open.\n")
               .arg(QLocale(QLocale::English).toString(smallest.size), QLocale(QLocale::English).toString(largest.size))
               .arg(ratio, 0, 'f', 2)
               .arg(GrowthGoal, 0, 'f', 1)
               .arg(ok ? QStringLiteral("met") : QStringLiteral("MISSED"))
               .arg((largest.open - smallest.open) / (largest.floorOpen - smallest.floorOpen), 0, 'f', 2);
    return table;
}

void printDetails(const Comparison& c)
{
    std::printf("  %s\n    floor: %s\n    editor p25–p75 %.3f–%.3f, floor p25–p75 %.3f–%.3f (%zu runs each)",
                qPrintable(c.operation), qPrintable(c.floor), quantile(c.editor, 0.25), quantile(c.editor, 0.75),
                quantile(c.plain, 0.25), quantile(c.plain, 0.75), c.editor.size());
    if (!c.byDifference) {
        const auto [low, high] = c.blockRatioRange();
        std::printf("; ratio within each fifth of the runs %.2f–%.2f", low, high);
        if (c.byRound)
            std::printf(" (each the median of its rounds' own ratios; the editor's median over the floor's: %.2f)",
                        median(c.editor) / median(c.plain));
    }
    if (c.editorPaints >= 0)
        std::printf("; widgets painted per run: editor %d, floor %d", c.editorPaints, c.floorPaints);
    std::printf("\n");
    if (!c.extra.empty()) {
        const double editor = median(c.editor);
        const double extra = median(c.extra);
        std::printf("    %s: median %.3f, p25–p75 %.3f–%.3f; the editor against it: %s\n", qPrintable(c.extraName),
                    extra, quantile(c.extra, 0.25), quantile(c.extra, 0.75),
                    qPrintable(c.byDifference ? QStringLiteral("%1 MiB").arg(editor - extra, 0, 'f', 1)
                                              : QStringLiteral("ratio %1").arg(editor / extra, 0, 'f', 2)));
    }
}

// Puts the block between the document's markers for this number of cores, or a new block before the end of its
// tables. False when the document has no place for the tables.
bool writeTables(const QString& path, int cores, const QString& block)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    file.close();
    const QString begin = QStringLiteral("<!-- benchmark table, %1 cores (written by tools/run-benchmark.sh "
                                         "--update-docs) -->\n")
                              .arg(cores);
    const QString end = QStringLiteral("<!-- end of the benchmark table, %1 cores -->\n").arg(cores);
    const QString section = QStringLiteral("<!-- end of the benchmark tables -->");
    const qsizetype from = text.indexOf(begin);
    const qsizetype to = from < 0 ? -1 : text.indexOf(end, from);
    if (from >= 0 && to >= 0) {
        text.replace(from, to + end.size() - from, begin + block + end);
    } else {
        const qsizetype at = text.indexOf(section);
        if (at < 0)
            return false;
        text.insert(at, begin + block + end + QLatin1Char('\n'));
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(text.toUtf8());
    return out.commit();
}

bool writeSlot(const QString& path, int size, std::uint32_t seed)
{
    SampleSaveOptions options;
    options.size = size;
    options.seed = seed;
    const std::vector<unsigned char> bytes = makeSampleSave(options);
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
        && file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()))
        == static_cast<qint64>(bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    // A slot's buffer gets fresh pages from the system every time, as at the first Open of a player's session (the
    // allocator's starting threshold, 128 KiB, fixed here), and the small allocations of the window keep theirs.
    // Left to itself the allocator moves both thresholds with whatever was freed last, so that one run read a 16 MB
    // slot into reused pages and the next into fresh ones.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // Headless unless told otherwise; the platform in use is printed with the figures.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application application(argc, argv);
    const double loadBefore = loadAverage();

    const QStringList arguments = QCoreApplication::arguments();
    const bool quick = arguments.contains(QStringLiteral("--quick"));
    const Sizes runs = quick ? Sizes { 20, 40, 10, 10, 8, 2 } : Sizes { 120, 400, 150, 60, 300, 6 };
    const auto valueOf = [&](const char* option) {
        const auto at = arguments.indexOf(QLatin1String(option));
        return at > 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : QString();
    };
    const QStringList only = valueOf("--only").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const QString document = valueOf("--document");
    if (!document.isEmpty() && (quick || !only.isEmpty())) {
        std::fprintf(stderr, "--document takes a full run: not with --quick or --only\n");
        return 2;
    }
    QString parent = valueOf("--folder");
    if (parent.isEmpty())
        parent = QCoreApplication::applicationDirPath();

    // The slots live on the disk the benchmark is built on, so that flushing to disk is real (a tmpfs has no disk).
    QTemporaryDir folder(parent + QStringLiteral("/qvd-benchmark-XXXXXX"));
    const std::vector<std::pair<int, QString>> slotFiles = {
        { 300000, QString::fromStdString(slotName(1)) },
        { 160000, QString::fromStdString(slotName(2)) },
        { 3000000, QString::fromStdString(slotName(3)) },
        // The largest slot the editor opens: a slot over 16 MiB is refused unread.
        { 16000000, QString::fromStdString(slotName(4)) },
    };
    // The backups every Save keeps go into the benchmark's own folder, never into the user's data folder.
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
    // And the tables' remembered geometry into its own settings.
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
    for (const auto& [size, name] : slotFiles) {
        if (!folder.isValid() || !writeSlot(folder.filePath(name), size, 7)) {
            std::fprintf(stderr, "cannot write sample slots under %s\n", qPrintable(parent));
            return 2;
        }
    }

    // A message box would wait for a player that is not there: end instead.
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        // (The bulk change's own dialog stays open between its preview and 적용, as the player leaves it.)
        QWidget* box = QApplication::activeModalWidget();
        if (box && !qobject_cast<BulkChangeDialog*>(box)) {
            const auto* message = qobject_cast<QMessageBox*>(box);
            std::fprintf(stderr, "unexpected message box: %s: %s\n", qPrintable(box->windowTitle()),
                         message ? qPrintable(message->text()) : "");
            std::_Exit(3);
        }
    });
    watchdog.start(1000);

    std::printf("Quorvald Editor benchmark%s\n", quick ? " (quick: few runs, rough figures)" : "");
    std::printf("slots in %s\n\n", qPrintable(folder.path()));
    std::fflush(stdout);

    const auto wanted = [&](const char* part) {
        return only.isEmpty() || only.contains(QLatin1String(part));
    };
    std::vector<Comparison> results;
    std::vector<Limit> limits;
    std::vector<Growth> growth;
    {
        Bench bench(folder.path());
        if (wanted("open"))
            results.push_back(measureOpen(bench, runs.open));
        if (wanted("knight"))
            results.push_back(measureKnightMove(bench, runs.moves));
        if (wanted("city"))
            results.push_back(measureCityMove(bench, runs.moves));
        if (wanted("save"))
            results.push_back(measureSave(bench, runs.save));
        if (wanted("tables")) {
            for (Comparison& table : measureTables(bench, runs.moves))
                results.push_back(table);
        }
        if (wanted("bulk"))
            results.push_back(measureBulkSave(bench, runs.save));
        if (wanted("paste"))
            results.push_back(measurePaste(bench, runs.save));
        if (wanted("withtable")) {
            for (Comparison& withTable : measureWithKnightTable(bench, runs.moves, runs.save))
                results.push_back(withTable);
        }
        if (wanted("undo")) {
            for (Comparison& step : measureUndoRedo(bench, runs.moves))
                results.push_back(step);
        }
        if (wanted("history"))
            limits.push_back(measureHistoryMemory(bench));
        if (wanted("growth"))
            growth = measureGrowth(bench, slotFiles, runs.growth);
    }

    const QString editorProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/qvd_editor_startup");
    const QString plainProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/qvd_plain_startup");
    const QString systemFonts = QStringLiteral("the plain window in Qt's default font (the fonts' share)");
    if (wanted("startup")) {
        Comparison startup(QStringLiteral("Start-up, whole process, until the window is painted with its slot list"),
                           QStringLiteral("a plain window of the same widgets and menu bar in the editor's fonts, "
                                          "Hangul on every page, shown with a slot list"),
                           1.05);
        startup.extraName = systemFonts;
        // A start takes some 25 ms and a run of them half a minute, over which the machine's speed moves by more than
        // the goal's margin: each round's starts, one after the other, are compared with each other.
        startup.byRound = true;
        compareChildren(startup, editorProgram, plainProgram, folder.path(), static_cast<int>(slotFiles.size()),
                        runs.startup, false);
        results.push_back(startup);
    }
    Comparison memory(QStringLiteral("Peak memory after Open (VmHWM, whole process)"),
                      QStringLiteral("the plain window in the editor's fonts after its Open"), 3);
    memory.byDifference = true;
    memory.extraName = systemFonts;
    if (wanted("memory"))
        compareChildren(memory, editorProgram, plainProgram, folder.path(), static_cast<int>(slotFiles.size()),
                        runs.memory, true);

    bool met = true;
    QString block = QStringLiteral("Measured on %1.\n\n").arg(machine(folder.path(), loadBefore));
    if (!results.empty() || !memory.editor.empty())
        block += resultTable(results, &memory, met);
    if (!limits.empty())
        block += QLatin1Char('\n') + limitTable(limits, met);
    if (!growth.empty())
        block += QLatin1Char('\n') + growthTable(growth, met);
    std::printf("%s\n", block.toUtf8().constData());
    std::printf("%s\n", met ? "Every figure meets its goal." : "Some figures MISS their goals.");

    std::printf("\nDetails (all times in ms):\n");
    for (const Comparison& c : results)
        printDetails(c);
    if (!memory.editor.empty())
        printDetails(memory);
    std::printf("\nEach action is timed from a settled window until the events it posted, its repaint among them, are\n"
                "delivered (QCoreApplication::sendPostedEvents and processEvents, the same for editor and floor).\n"
                "Buttons are pressed by object name with QAbstractButton::click(). Start-up is timed from starting\n"
                "the process until its window is shown and painted with the slot list filled: qvd_editor_startup\n"
                "builds the application and window as QVD_Editor does and reports then instead of entering the\n"
                "event loop; qvd_plain_startup does the same for the plain window, and with --system-fonts for the\n"
                "plain window drawn in Qt's default font.\n");

    if (!document.isEmpty()) {
        if (!writeTables(document, usableCores(), block)) {
            std::fprintf(stderr, "cannot write the table into %s: no place for the benchmark tables there\n",
                         qPrintable(document));
            return 2;
        }
        std::printf("\nThe table is written into %s.\n", qPrintable(document));
    }
    return 0;
}
