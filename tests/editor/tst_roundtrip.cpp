// Round trips against a model: hundreds of generated saves, each opened in the real window, edited and browsed at
// random on all three pages, and saved. A small model of the save format kept here, apart from the editor's own
// tables, predicts every byte; the file on disk must be exactly that. Hostile files open and save without harm.
//
// QVD_ROUNDTRIP_SEED and QVD_ROUNDTRIP_FILES change the run; a failure names the seed and the steps that led to it.

#include "WindowFixture.h"

#include "platform/toolkit/CodePage949.h"

#include <QTabWidget>

#include <algorithm>
#include <climits>
#include <cstring>
#include <iterator>
#include <optional>
#include <random>

namespace {

// ---- The model: the save format's fields, written out from its field table ------------------------------------

enum class Kind { Byte, Word, Index };

struct Field
{
    const char* control;
    int offset; // within the record
    Kind kind;
};

// In commit order: when an entry is refused, the fields before it are stored and the rest are not.
const Field GeneralFields[] = {
    { "MonthData", 62, Kind::Index },
    { "YearData", 60, Kind::Word },
};
const Field KnightFields[] = {
    { "KnightStatusData", 26, Kind::Index }, { "LevelData", 27, Kind::Byte },     { "ExpData", 28, Kind::Byte },
    { "intdata", 29, Kind::Word },           { "AtkData", 31, Kind::Word },       { "MagicPowerData", 33, Kind::Word },
    { "DefData", 35, Kind::Word },           { "MagicDefData", 37, Kind::Word },  { "FastData", 39, Kind::Word },
    { "HealthData", 41, Kind::Word },        { "MaxHealthData", 43, Kind::Word }, { "MPData", 45, Kind::Word },
    { "MaxmpData", 47, Kind::Word },         { "SPdata", 76, Kind::Word },        { "CityData", 52, Kind::Index },
    { "occupyData", 53, Kind::Byte },
};
const Field CityFields[] = {
    { "CityNation", 15, Kind::Index },   { "CitySizeData", 16, Kind::Index }, { "CityDefData", 17, Kind::Word },
    { "CityMoneyData", 19, Kind::Word }, { "CityFoodData", 21, Kind::Word },  { "CityMPData", 23, Kind::Word },
    { "CityWarrior", 25, Kind::Word },   { "CityMagician", 27, Kind::Word },  { "CityCleric", 29, Kind::Word },
    { "CityThief", 31, Kind::Word },     { "CitySlime", 33, Kind::Word },     { "CityGoblin", 35, Kind::Word },
    { "CityHarpy", 37, Kind::Word },     { "CityLizard", 39, Kind::Word },    { "CitySkeleton", 41, Kind::Word },
    { "CityZombie", 43, Kind::Word },    { "CityWite", 45, Kind::Word },
};

struct Page
{
    const char* name;
    const Field* fields;
    int fieldCount;
    int base; // first record
    int recordSize;
    int recordCount;
    const char* selector;
    const char* next;
    const char* prev;
};

enum { General, Knights, Cities, PageCount };

// Indexed by the tab the page is on.
const Page Pages[PageCount] = {
    { "general", GeneralFields, int(std::size(GeneralFields)), 0, 0, 1, nullptr, nullptr, nullptr },
    { "knight", KnightFields, int(std::size(KnightFields)), 763, 85, 247, "ComboBox3", "Button4", "Button5" },
    { "city", CityFields, int(std::size(CityFields)), 98194, 2797, 22, "ComboBox2", "Next", "Prev" },
};

constexpr int MinimumSize = 156978;
constexpr int MaximumSize = 1 << 20;

QStringList numberedEntries(int first, int last, int width)
{
    QStringList entries;
    for (int n = first; n <= last; ++n)
        entries << QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0'));
    return entries;
}

QStringList statusEntries()
{
    QStringList entries = numberedEntries(0, 20, 1);
    entries[2] = QString::fromUtf8("현역(IDLE)");
    entries[5] = QString::fromUtf8("포로(5)");
    return entries;
}

const QStringList NationEntries
    = { QString::fromUtf8("세르빈왕국"), QString::fromUtf8("하로산왕국"), QString::fromUtf8("무엘왕국"),
        QString::fromUtf8("카로벤왕국"), QString::fromUtf8("오스테반"),   QString::fromUtf8("벨무스왕국"),
        QString::fromUtf8("아르셀"),     QString::fromUtf8("루엔"),       QString::fromUtf8("보르케") };

QStringList fromUtf8(const std::vector<std::string>& names)
{
    QStringList list;
    for (const std::string& name : names)
        list << QString::fromStdString(name);
    return list;
}

// What one control holds: an edit's text (and the number it stands for), or a drop-down's selection.
struct Control
{
    QString text;
    bool valid = true;
    QString refusal; // the error box's text for an entry that is not valid
    std::int32_t value = 0;
    int index = -1;
    bool touched = false;
};

struct PageState
{
    int record = 0;
    int selected = 0; // the selector's entry; -1 for none
    std::vector<Control> controls;
};

struct Model
{
    QByteArray image; // the editor's buffer, as it should be
    QByteArray disk; // the slot, as it should be
    PageState pages[PageCount];
    QStringList cityNames;
    QStringList knightNames;

    int recordOffset(int page) const { return Pages[page].base + Pages[page].recordSize * pages[page].record; }
    int byteAt(int offset) const { return static_cast<unsigned char>(image[offset]); }
    void setByte(int offset, std::uint32_t value) { image[offset] = static_cast<char>(value & 0xFFu); }

    QStringList entries(const Field& field) const
    {
        const QByteArray name = field.control;
        if (name == "MonthData")
            return numberedEntries(1, 12, 2);
        if (name == "KnightStatusData")
            return statusEntries();
        if (name == "CityData")
            return cityNames;
        if (name == "CityNation")
            return NationEntries;
        return numberedEntries(0, 8, 1); // CitySizeData
    }

    static int firstStartingWith(const QStringList& entries, const QString& typed)
    {
        for (int i = 0; i < entries.size(); ++i) {
            if (entries[i].startsWith(typed, Qt::CaseInsensitive))
                return i;
        }
        return -1;
    }

    // The page shows its record: numbers in decimal, a list position outside its list as no selection.
    void show(int page)
    {
        const Page& layout = Pages[page];
        PageState& state = pages[page];
        state.controls.assign(layout.fieldCount, Control {});
        for (int i = 0; i < layout.fieldCount; ++i) {
            const Field& field = layout.fields[i];
            const int offset = recordOffset(page) + field.offset;
            Control& control = state.controls[i];
            switch (field.kind) {
            case Kind::Byte:
                control.value = byteAt(offset);
                break;
            case Kind::Word:
                control.value = byteAt(offset) + 256 * byteAt(offset + 1);
                break;
            case Kind::Index:
                control.index = byteAt(offset) < entries(field).size() ? byteAt(offset) : -1;
                break;
            }
            control.text = QString::number(control.value);
        }
    }

    // The page commits its controls into the image in order; returns the refused entry's error text when one is
    // refused.
    std::optional<QString> commit(int page)
    {
        const Page& layout = Pages[page];
        PageState& state = pages[page];
        for (int i = 0; i < layout.fieldCount; ++i) {
            const Field& field = layout.fields[i];
            const Control& control = state.controls[i];
            const int offset = recordOffset(page) + field.offset;
            if (field.kind != Kind::Index && !control.valid)
                return control.refusal;
            const auto pattern = static_cast<std::uint32_t>(control.value);
            switch (field.kind) {
            case Kind::Byte:
                setByte(offset, pattern);
                break;
            case Kind::Word:
                // The high byte is the value divided by 256, rounded toward zero: -1 gives FF 00.
                setByte(offset, pattern);
                setByte(offset + 1, static_cast<std::uint32_t>(static_cast<std::int64_t>(control.value) / 256));
                break;
            case Kind::Index:
                // A list left untouched on a position outside it keeps its byte; no selection otherwise is 255.
                if (control.index >= 0)
                    setByte(offset, static_cast<std::uint32_t>(control.index));
                else if (control.touched)
                    setByte(offset, 255);
                break;
            }
        }
        return std::nullopt;
    }

    // Whether committing the page refuses one of its entries, and so shows the error box.
    bool refuses(int page) const
    {
        const PageState& state = pages[page];
        return std::any_of(state.controls.begin(), state.controls.end(), [](const Control& c) { return !c.valid; });
    }

    bool anyRefusedEntry() const
    {
        for (const PageState& state : pages) {
            for (const Control& control : state.controls) {
                if (!control.valid)
                    return true;
            }
        }
        return false;
    }
};

// ---- Random steps ----------------------------------------------------------------------------------------------

// Raw mt19937 output is the same everywhere, unlike the standard distributions.
class Random
{
public:
    explicit Random(std::uint32_t seed)
        : engine(seed)
    {
    }
    std::uint32_t next() { return engine(); }
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint32_t>(n)); }
    std::int64_t between(std::int64_t low, std::int64_t high)
    {
        const std::uint64_t wide = (std::uint64_t(next()) << 32) | next();
        return low + static_cast<std::int64_t>(wide % static_cast<std::uint64_t>(high - low + 1));
    }
    bool chance(int percent) { return below(100) < percent; }

private:
    std::mt19937 engine;
};

const char* const BadTexts[]
    = { "", " ", "12 ", "1.5", "abc", "2147483648", "$", "0x", "$100000000", "$000000001", "--1" };

// An entry for a number field: its text and the number it must stand for. Built from the number, so the model
// never parses text.
Control randomText(Random& random, Kind kind, bool allowRefused)
{
    Control entry;
    const int top = kind == Kind::Byte ? 255 : 65535;
    switch (random.below(allowRefused ? 10 : 9)) {
    case 0:
    case 1:
    case 2: // inside the field's range
        entry.value = static_cast<std::int32_t>(random.between(0, top));
        entry.text = QString::number(entry.value);
        break;
    case 3: // too large for the field
        entry.value = static_cast<std::int32_t>(random.between(top + 1, INT_MAX));
        entry.text = QString::number(entry.value);
        break;
    case 4: // negative
        entry.value = static_cast<std::int32_t>(random.between(INT_MIN, -1));
        entry.text = QString::number(entry.value);
        break;
    case 5:
    case 6: { // hexadecimal: up to eight digits are a 32-bit pattern, and a sign may stand before the prefix
        const char* const prefixes[] = { "$", "0x", "0X", "x", "X" };
        const std::uint32_t pattern = random.chance(50) ? random.next() : random.next() % 0x10000u;
        const int sign = random.below(4); // 0: '-', 1: '+', else none
        QString digits = QString::number(pattern, 16);
        if (random.chance(50))
            digits = digits.toUpper();
        // Leading zeros count towards the eight digits.
        const int zeros = random.below(3);
        digits.prepend(QString(std::min<qsizetype>(zeros, 8 - digits.size()), QLatin1Char('0')));
        entry.text = QLatin1String(sign == 0       ? "-"
                                       : sign == 1 ? "+"
                                                   : "")
            + QLatin1String(prefixes[random.below(5)]) + digits;
        entry.value = static_cast<std::int32_t>(sign == 0 ? 0u - pattern : pattern);
        break;
    }
    case 7:
    case 8: // decimal with leading blanks, a plus sign or leading zeros
        entry.value = static_cast<std::int32_t>(random.between(0, top));
        entry.text = QString(random.below(3), QLatin1Char(' ')) + (random.chance(50) ? QStringLiteral("+") : QString())
            + QString(random.below(3), QLatin1Char('0')) + QString::number(entry.value);
        break;
    default: // refused
        entry.text = QLatin1String(BadTexts[random.below(int(std::size(BadTexts)))]);
        entry.valid = false;
        break;
    }
    return entry;
}

// An entry for the number field of that label: one that is not an integer, or a number the field cannot hold, is
// refused, the latter with the field's label and range.
Control randomEntry(Random& random, Kind kind, const QString& label, bool allowRefused)
{
    const int top = kind == Kind::Byte ? 255 : 65535;
    for (;;) {
        Control entry = randomText(random, kind, allowRefused);
        if (!entry.valid) {
            entry.refusal = QStringLiteral("'%1' is not a valid integer value.").arg(entry.text);
        } else if (entry.value < 0 || entry.value > top) {
            if (!allowRefused)
                continue;
            entry.valid = false;
            entry.refusal = QStringLiteral("%1: 0부터 %2까지의 수를 넣으십시오.").arg(label).arg(top);
        }
        return entry;
    }
}

// Which page a number field or a drop-down is on, and where in its table.
struct FieldRef
{
    int page;
    int field;
};

std::vector<FieldRef> fieldsOfKind(bool lists)
{
    std::vector<FieldRef> found;
    for (int page = 0; page < PageCount; ++page) {
        for (int i = 0; i < Pages[page].fieldCount; ++i) {
            if ((Pages[page].fields[i].kind == Kind::Index) == lists)
                found.push_back({ page, i });
        }
    }
    return found;
}

} // namespace

// ---- The test --------------------------------------------------------------------------------------------------

class TestRoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void randomEditsSaveExactlyTheModelsBytes();
    void hostileFilesOpenAndSaveUnchanged_data();
    void hostileFilesOpenAndSaveUnchanged();
    void cleanupTestCase();

private:
    // One generated file: its bytes, the generator seed that names its knights and cities, and what was done to it.
    struct Sample
    {
        QByteArray bytes;
        std::uint32_t seed;
        QString description;
    };
    Sample makeSample(Random& random, int number);

    // Each step acts on the window and on the model; false (with `failure` set) once they disagree.
    bool typeNumber(Random& random);
    bool pickEntry(Random& random);
    bool typeIntoList(Random& random);
    bool move(Random& random);
    bool pickInSelector(Random& random);
    bool typeIntoSelector(Random& random);
    bool save();
    void fixRefusedEntries(Random& random);
    bool agree(std::optional<QString> refused, qsizetype boxesBefore);
    bool fail(const QString& what);
    void showTab(int page) { fixture->control<QTabWidget>("PageControl1")->setCurrentIndex(page); }
    // The window's label of the field its control shows.
    QString labelOf(const char* control) const
    {
        for (const RecordKind record : { RecordKind::General, RecordKind::Knight, RecordKind::City }) {
            for (const FieldBinding& binding : fixture->window->fieldBindings(record)) {
                if (binding.control->objectName() == QLatin1String(control))
                    return QString::fromUtf8(binding.field->label);
            }
        }
        return QString();
    }
    void typeIntoBox(const char* name, const QString& text);
    void log(const QString& step) { steps << step; }

    std::uint32_t masterSeed = 20240611;
    int fileCount = 300;
    std::unique_ptr<WindowFixture> fixture;
    Model model;
    QStringList steps;
    QString failure;

    int files = 0;
    int edits = 0;
    int moves = 0;
    int saves = 0;
    int refusals = 0;
};

void TestRoundTrip::initTestCase()
{
    bool ok = false;
    const uint seed = qEnvironmentVariable("QVD_ROUNDTRIP_SEED").toUInt(&ok);
    if (ok)
        masterSeed = seed;
    const int count = qEnvironmentVariableIntValue("QVD_ROUNDTRIP_FILES", &ok);
    if (ok && count > 0)
        fileCount = count;
}

TestRoundTrip::Sample TestRoundTrip::makeSample(Random& random, int number)
{
    SampleSaveOptions options;
    options.seed = random.next();
    // The smallest file that holds every field, the largest we try, and sizes between.
    options.size = number % 50 == 0 ? MinimumSize
        : number % 50 == 1          ? MaximumSize
                                    : static_cast<std::int32_t>(random.between(MinimumSize, MaximumSize));
    options.statusOutOfList = random.chance(25);
    options.nationOutOfList = random.chance(25);
    options.sizeOutOfList = random.chance(25);
    options.monthOutOfList = random.chance(25);
    Sample sample { sampleSaveBytes(options), options.seed, QString() };

    // More list bytes outside their lists, on records the steps will reach.
    int patches = 0;
    if (random.chance(50)) {
        for (int i = 0; i < 8; ++i) {
            const int knight = random.below(random.chance(50) ? 5 : 247);
            const int city = random.below(random.chance(50) ? 5 : 22);
            sample.bytes[763 + 85 * knight + 26] = char(random.between(21, 255));
            sample.bytes[763 + 85 * knight + 52] = char(random.between(22, 255));
            sample.bytes[98194 + 2797 * city + 15] = char(random.between(9, 255));
            sample.bytes[98194 + 2797 * city + 16] = char(random.between(9, 255));
            patches += 4;
        }
        sample.bytes[62] = char(random.between(12, 255));
        ++patches;
    }
    sample.description = QStringLiteral("sample seed %1, %2 bytes, out of list: status %3 nation %4 size %5 month %6, "
                                        "%7 patched list bytes")
                             .arg(options.seed)
                             .arg(options.size)
                             .arg(options.statusOutOfList)
                             .arg(options.nationOutOfList)
                             .arg(options.sizeOutOfList)
                             .arg(options.monthOutOfList)
                             .arg(patches);
    return sample;
}

void TestRoundTrip::randomEditsSaveExactlyTheModelsBytes()
{
    fixture = std::make_unique<WindowFixture>();
    fixture->writeSlot("Olvek01.qvd");
    TForm1* window = fixture->start();
    const QString slot = fixture->path("Olvek01.qvd");
    Random random(masterSeed);

    for (int number = 0; number < fileCount; ++number) {
        const Sample sample = makeSample(random, number);
        // Now and then a file that is only browsed: it must come back as it was.
        const bool untouched = number % 10 == 5;
        QVERIFY(writeBytes(slot, sample.bytes));
        steps.clear();
        failure.clear();

        fixture->open();
        QCOMPARE(window->FileLoaded, std::uint8_t(1));
        model.image = model.disk = sample.bytes;
        model.knightNames = fromUtf8(sampleKnightNames(sample.seed));
        model.cityNames = fromUtf8(sampleCityNames(sample.seed));
        for (int page = 0; page < PageCount; ++page) {
            model.pages[page].record = 0;
            model.pages[page].selected = 0;
            model.show(page);
        }
        ++files;

        const int stepCount = 4 + random.below(27);
        bool agreed = true;
        for (int step = 0; step < stepCount && agreed; ++step) {
            const int choice = random.below(100);
            if (untouched)
                agreed = choice < 50 ? move(random) : choice < 75 ? pickInSelector(random) : typeIntoSelector(random);
            else if (choice < 35)
                agreed = typeNumber(random);
            else if (choice < 45)
                agreed = pickEntry(random);
            else if (choice < 53)
                agreed = typeIntoList(random);
            else if (choice < 75)
                agreed = move(random);
            else if (choice < 83)
                agreed = pickInSelector(random);
            else if (choice < 92)
                agreed = typeIntoSelector(random);
            else
                agreed = save();
        }
        if (agreed) {
            fixRefusedEntries(random);
            agreed = save();
        }
        if (agreed && untouched && readBytes(slot) != sample.bytes)
            agreed = fail(QStringLiteral("a file that was only browsed came back changed"));
        if (!agreed) {
            QFAIL(qPrintable(QStringLiteral("%1\nQVD_ROUNDTRIP_SEED=%2, file %3 (%4)\nsteps:\n  %5")
                                 .arg(failure)
                                 .arg(masterSeed)
                                 .arg(number)
                                 .arg(sample.description)
                                 .arg(steps.join(QStringLiteral("\n  ")))));
        }
        fixture->click("Button3");
    }
    fixture.reset();
}

bool TestRoundTrip::typeNumber(Random& random)
{
    static const std::vector<FieldRef> numbers = fieldsOfKind(false);
    const FieldRef ref = numbers[random.below(int(numbers.size()))];
    const Field& field = Pages[ref.page].fields[ref.field];
    const Control entry = randomEntry(random, field.kind, labelOf(field.control), true);
    log(QStringLiteral("type '%1' into %2").arg(entry.text, QLatin1String(field.control)));
    showTab(ref.page);
    fixture->type(field.control, entry.text);
    Control& control = model.pages[ref.page].controls[ref.field];
    control.text = entry.text;
    control.valid = entry.valid;
    control.refusal = entry.refusal;
    control.value = entry.value;
    ++edits;
    return true;
}

bool TestRoundTrip::pickEntry(Random& random)
{
    static const std::vector<FieldRef> lists = fieldsOfKind(true);
    const FieldRef ref = lists[random.below(int(lists.size()))];
    const Field& field = Pages[ref.page].fields[ref.field];
    const int index = random.below(int(model.entries(field).size()));
    log(QStringLiteral("pick entry %1 of %2").arg(index).arg(QLatin1String(field.control)));
    showTab(ref.page);
    auto* box = fixture->control<QComboBox>(field.control);
    box->setCurrentIndex(index);
    emit box->activated(index);
    Control& control = model.pages[ref.page].controls[ref.field];
    control.index = index;
    control.touched = true;
    ++edits;
    return true;
}

bool TestRoundTrip::typeIntoList(Random& random)
{
    // The editable value lists; the month list searches by a typed prefix that lasts half a second, left out here.
    static const std::vector<FieldRef> lists = [] {
        std::vector<FieldRef> editable;
        for (const FieldRef& ref : fieldsOfKind(true)) {
            if (ref.page != General)
                editable.push_back(ref);
        }
        return editable;
    }();
    const FieldRef ref = lists[random.below(int(lists.size()))];
    const Field& field = Pages[ref.page].fields[ref.field];
    const QStringList entries = model.entries(field);
    // The first letter of an entry, a digit, or a letter that begins none.
    const int kind = random.below(3);
    QString typed = kind == 0 ? entries[random.below(int(entries.size()))].left(1) : QString();
    if (typed.isEmpty())
        typed = kind == 2 ? QStringLiteral("q") : QString::number(random.below(10));
    log(QStringLiteral("type '%1' into %2").arg(typed, QLatin1String(field.control)));
    typeIntoBox(field.control, typed);
    Control& control = model.pages[ref.page].controls[ref.field];
    const int match = Model::firstStartingWith(entries, typed);
    if (match >= 0) {
        control.index = match;
    } else {
        control.index = -1;
        control.touched = true;
    }
    ++edits;
    return true;
}

bool TestRoundTrip::move(Random& random)
{
    const int page = random.chance(50) ? Knights : Cities;
    const bool next = random.chance(60);
    log(QStringLiteral("%1 on the %2 page").arg(next ? "Next" : "Prev", Pages[page].name));
    showTab(page);
    const qsizetype boxesBefore = fixture->boxes.seen.size();
    if (model.refuses(page))
        fixture->boxes.answer("OK");
    fixture->click(next ? Pages[page].next : Pages[page].prev);
    const std::optional<QString> refused = model.commit(page);
    if (!refused) {
        PageState& state = model.pages[page];
        state.record = qBound(0, state.record + (next ? 1 : -1), Pages[page].recordCount - 1);
        state.selected = state.record;
        model.show(page);
    }
    ++moves;
    return agree(refused, boxesBefore);
}

bool TestRoundTrip::pickInSelector(Random& random)
{
    const int page = random.chance(50) ? Knights : Cities;
    const int index = random.below(Pages[page].recordCount);
    log(QStringLiteral("pick record %1 in the %2 selector").arg(index).arg(QLatin1String(Pages[page].name)));
    showTab(page);
    const qsizetype boxesBefore = fixture->boxes.seen.size();
    auto* selector = fixture->control<QComboBox>(Pages[page].selector);
    if (model.refuses(page))
        fixture->boxes.answer("OK");
    selector->setCurrentIndex(index);
    emit selector->activated(index);
    PageState& state = model.pages[page];
    const std::optional<QString> refused = model.commit(page);
    if (!refused) {
        state.record = index;
        model.show(page);
    }
    // A refused pick puts the selector back on the shown record.
    state.selected = state.record;
    ++moves;
    return agree(refused, boxesBefore);
}

bool TestRoundTrip::typeIntoSelector(Random& random)
{
    // Each keystroke that changes the selection commits; a refused entry would show a box per keystroke.
    if (model.anyRefusedEntry())
        fixRefusedEntries(random);
    const int page = random.chance(50) ? Knights : Cities;
    const QStringList& names = page == Knights ? model.knightNames : model.cityNames;
    QString typed = names[random.below(int(names.size()))].left(1 + random.below(2));
    if (typed.isEmpty() || random.chance(15))
        typed = QStringLiteral("zq");
    log(QStringLiteral("type '%1' into the %2 selector").arg(typed, QLatin1String(Pages[page].name)));
    const qsizetype boxesBefore = fixture->boxes.seen.size();
    typeIntoBox(Pages[page].selector, typed);

    // Each keystroke completes the text typed so far against the names, first match in list order.
    PageState& state = model.pages[page];
    for (int length = 1; length <= typed.size(); ++length) {
        const int match = Model::firstStartingWith(names, typed.left(length));
        if (match >= 0 && match == state.selected)
            continue;
        state.selected = match;
        if (model.commit(page))
            return fail(QStringLiteral("the model refused an entry while typing into a selector"));
        if (match >= 0)
            state.record = match;
        model.show(page);
    }
    ++moves;
    return agree(std::nullopt, boxesBefore);
}

bool TestRoundTrip::save()
{
    log(QStringLiteral("Save"));
    const qsizetype boxesBefore = fixture->boxes.seen.size();
    if (model.refuses(General) || model.refuses(Knights) || model.refuses(Cities))
        fixture->boxes.answer("OK");
    fixture->click("Button2");
    std::optional<QString> refused;
    for (const int page : { General, Knights, Cities }) {
        refused = model.commit(page);
        if (refused)
            break;
    }
    if (!refused)
        model.disk = model.image;
    ++saves;
    if (!agree(refused, boxesBefore))
        return false;
    const QByteArray onDisk = readBytes(fixture->path("Olvek01.qvd"));
    if (onDisk.size() != model.disk.size())
        return fail(QStringLiteral("the slot has %1 bytes, not %2").arg(onDisk.size()).arg(model.disk.size()));
    for (qsizetype i = 0; i < onDisk.size(); ++i) {
        if (onDisk[i] != model.disk[i]) {
            return fail(QStringLiteral("byte %1 of the slot is %2, the model says %3")
                            .arg(i)
                            .arg(static_cast<unsigned char>(onDisk[i]))
                            .arg(static_cast<unsigned char>(model.disk[i])));
        }
    }
    return true;
}

void TestRoundTrip::fixRefusedEntries(Random& random)
{
    for (int page = 0; page < PageCount; ++page) {
        for (int i = 0; i < Pages[page].fieldCount; ++i) {
            Control& control = model.pages[page].controls[i];
            if (control.valid)
                continue;
            const Field& field = Pages[page].fields[i];
            control = randomEntry(random, field.kind, labelOf(field.control), false);
            log(QStringLiteral("type '%1' into %2").arg(control.text, QLatin1String(field.control)));
            showTab(page);
            fixture->type(field.control, control.text);
            ++edits;
        }
    }
}

// After a command: the error box came exactly when the model refused, with its text, and the window is on the
// model's records.
bool TestRoundTrip::agree(std::optional<QString> refused, qsizetype boxesBefore)
{
    const QList<SeenBox>& seen = fixture->boxes.seen;
    if (seen.size() != boxesBefore + (refused ? 1 : 0))
        return fail(QStringLiteral("%1 boxes appeared, the model expected %2")
                        .arg(seen.size() - boxesBefore)
                        .arg(refused ? 1 : 0));
    if (refused) {
        const QString& expected = *refused;
        if (seen.last().text != expected || seen.last().icon != QMessageBox::Critical)
            return fail(
                QStringLiteral("the box said \"%1\", the model expected \"%2\"").arg(seen.last().text, expected));
        ++refusals;
    }
    TForm1* window = fixture->window.get();
    // The buffer too: what a refused commit had already stored stays stored.
    if (window->SaveSize != model.image.size()
        || std::memcmp(window->SaveData.get(), model.image.constData(), std::size_t(model.image.size())) != 0) {
        qsizetype first = 0;
        while (first < model.image.size() && window->SaveSize == model.image.size()
               && window->SaveData[first] == static_cast<unsigned char>(model.image[first]))
            ++first;
        return fail(QStringLiteral("the editor's buffer differs from the model's at byte %1").arg(first));
    }
    if (window->KnightIndex != model.pages[Knights].record || window->CityIndex != model.pages[Cities].record)
        return fail(QStringLiteral("the window shows knight %1 and city %2, the model %3 and %4")
                        .arg(window->KnightIndex)
                        .arg(window->CityIndex)
                        .arg(model.pages[Knights].record)
                        .arg(model.pages[Cities].record));
    for (const int page : { Knights, Cities }) {
        const int selected = fixture->control<QComboBox>(Pages[page].selector)->currentIndex();
        if (selected != model.pages[page].selected)
            return fail(QStringLiteral("the %1 selector shows entry %2, the model %3")
                            .arg(QLatin1String(Pages[page].name))
                            .arg(selected)
                            .arg(model.pages[page].selected));
    }
    return true;
}

bool TestRoundTrip::fail(const QString& what)
{
    failure = what;
    return false;
}

void TestRoundTrip::typeIntoBox(const char* name, const QString& text)
{
    showTab(name == QByteArray("CityData") || name == QByteArray("KnightStatusData") || name == QByteArray("ComboBox3")
                ? Knights
                : Cities);
    // Keys go to the active window; the offscreen platform does not hand activation back when a box closes.
    if (!fixture->window->isActiveWindow()) {
        fixture->window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fixture->window.get()));
    }
    auto* box = fixture->control<QComboBox>(name);
    box->setFocus();
    if (box->lineEdit())
        box->lineEdit()->selectAll();
    typeCharacters(QApplication::focusWidget(), text);
}

void TestRoundTrip::hostileFilesOpenAndSaveUnchanged_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("opens");
    std::mt19937 noise(7);
    QByteArray random(MinimumSize, Qt::Uninitialized);
    for (char& byte : random)
        byte = static_cast<char>(noise() >> 24);
    QByteArray large(MaximumSize, Qt::Uninitialized);
    for (char& byte : large)
        byte = static_cast<char>(noise() >> 24);
    // Every name a run of lead bytes that never ends, and every list position outside its list.
    QTest::newRow("all 0xFF") << QByteArray(MinimumSize, char(0xFF)) << true;
    QTest::newRow("all zero: every name empty") << QByteArray(MinimumSize, '\0') << true;
    QTest::newRow("random bytes") << random << true;
    QTest::newRow("1 MB of random bytes") << large << true;
    QTest::newRow("names cut in the middle of a character")
        << QByteArray(MinimumSize, char(0xB0)) << true; // 0xB0 0xB0 is a character; an odd run ends cut
    QTest::newRow("one byte short of the last field") << random.left(MinimumSize - 1) << false;
    QTest::newRow("one byte") << QByteArray(1, 'x') << false;
}

void TestRoundTrip::hostileFilesOpenAndSaveUnchanged()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, opens);
    WindowFixture hostile;
    QVERIFY(writeBytes(hostile.path("Olvek01.qvd"), bytes));
    TForm1* window = hostile.start();
    if (!opens)
        hostile.boxes.answer("OK");
    hostile.open();
    if (!opens) {
        QCOMPARE(hostile.boxes.seen.size(), 1);
        QCOMPARE(hostile.boxes.seen[0].text, QStringLiteral("File Open Error"));
        QCOMPARE(window->FileLoaded, std::uint8_t(0));
        return;
    }
    QVERIFY(hostile.boxes.seen.isEmpty());
    // Every record is shown and committed on the way through.
    for (int i = 0; i < 247; ++i)
        hostile.click("Button4");
    for (int i = 0; i < 22; ++i)
        hostile.click("Next");
    QCOMPARE(window->KnightIndex, 246);
    QCOMPARE(window->CityIndex, 21);
    for (const char* name : { "ComboBox3", "ComboBox2" }) {
        auto* selector = hostile.control<QComboBox>(name);
        for (int i = 0; i < selector->count(); ++i)
            QVERIFY(!selector->itemText(i).contains(QChar(0)));
    }
    hostile.click("Button2");
    QVERIFY(hostile.boxes.seen.isEmpty());
    QCOMPARE(readBytes(hostile.path("Olvek01.qvd")), bytes);
}

void TestRoundTrip::cleanupTestCase()
{
    fixture.reset();
    qInfo("round trip (seed %u): %d files, %d edits, %d moves, %d saves, %d refused entries", masterSeed, files, edits,
          moves, saves, refusals);
}

QTEST_MAIN(TestRoundTrip)
#include "tst_roundtrip.moc"
