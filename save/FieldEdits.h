#pragma once

#include "save/QuotedText.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// Changes to the fields of a loaded save, gathered from a file or from arguments and checked before any of them is
// made: a value outside its field's range is refused rather than cut to fit, except that the value the slot already
// holds always passes (so that an out-of-list byte exported and imported unchanged stays as it is).

struct FieldEdit
{
    RecordKind kind;
    int index;
    const RecordField* field;
    int oldValue;
    int newValue;
};

// What was refused, and where: "knights.csv:4:12" or "argument 2 (knight:3.attack=300)".
struct Refusal
{
    std::string place;
    std::string message;
};

// At most this many refusals are kept and listed; the rest are only counted.
constexpr std::size_t MostRefusalsListed = 100;

struct EditPlan
{
    std::vector<FieldEdit> edits; // only those that change a value, in the order given
    std::vector<Refusal> refusals; // the first MostRefusalsListed
    std::size_t moreRefusals = 0; // beyond those
};

// A value as given: a text (a cell, a JSON string, an argument), a whole number from JSON, or something that is
// neither (a JSON fraction, true, a list), described in `text`.
struct GivenValue
{
    enum class Kind { Text, Number, Unusable };
    Kind kind = Kind::Text;
    std::string text;
    std::int64_t number = 0;
};

// The one rule by which a text becomes a field's value, for the window's commit and for `set` and `import` alike. A
// number field's text is an integer as the window reads one (platform/toolkit/IntConvert.h: decimal, or hexadecimal
// after "$" or "0x"), and a minus sign before it makes it the number it says ("-$FFFFFF01" is -4294967041, whose low 32
// bits, 255, are what the window's conversion gives). A list field's text is read as the window reads its drop-down
// (save/ListValues.h: an entry, "#N", or an integer: the entry that reads as it, else its position), against the list's
// `entries` and the byte `current` the field holds now. Returns false with the reason in `problem`. A number's range
// is not checked here: see fitsField.
bool readFieldText(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                   int current, std::int64_t& value, std::string& problem);

// Whether the value lies in the field's range: 0-255 for a byte, 0-65535 for a word, a position in the list.
bool fitsField(const RecordField& field, std::int64_t value);

// The field's range as the messages give it: "0-255", "0-65535", "0-20".
std::string fieldRange(const RecordField& field);

// Reads a value for the field, whose value in the slot is `current`, by readFieldText's rule (a JSON number as a
// number field's integer, or as a list field's integer); a number outside the field's range is refused unless it is
// the value the slot holds. Returns false with the reason in `problem`.
bool acceptValue(const RecordField& field, int current, const GivenValue& given,
                 const std::vector<std::string>& entries, int& value, std::string& problem);

// Gathers the values given for the fields of one save, and the refusals.
class EditCollector
{
public:
    explicit EditCollector(SaveView save);

    void refuse(const std::string& place, const std::string& message);
    // The value given for the field of that record. A value equal to the slot's changes nothing; a second value for
    // the same field is refused unless it is the same.
    void give(RecordKind kind, int index, const RecordField& field, const GivenValue& given, const std::string& place);

    // Whether a value was given for the field of that record already: which, and where.
    bool givenBefore(RecordKind kind, int index, const RecordField& field, int& value, std::string& place) const;

    SaveView save() const { return bytes; }
    EditPlan plan() const;

private:
    const std::vector<std::string>& entriesOf(const RecordField& field);

    struct Given
    {
        int value;
        std::string place;
        std::size_t order;
    };
    SaveView bytes;
    std::map<std::tuple<int, int, const RecordField*>, Given> values;
    std::vector<Refusal> refusals;
    std::size_t moreRefusals = 0;
    std::map<const RecordField*, std::vector<std::string>> entries;
};

// Makes the changes in the save's bytes; each value lies in its field's range.
void applyEdits(SaveBytes save, const std::vector<FieldEdit>& edits);
