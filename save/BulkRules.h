#pragma once

#include "save/FieldEdits.h"
#include "save/SaveFormat.h"
#include "save/SaveImage.h"

#include <cstdint>
#include <string>
#include <vector>

// Bulk changes: which records of a kind a change concerns (filters), what it sets a field to (a value expression),
// and the two together as a rule, `knight[location=차사성][level<50].health=max_health`. `qvd set` reads rules, the
// window's roster tables read a filter box's text and a bulk change's field and value: all by the code here, and all
// evaluated the same way into FieldEdits or one refusal.
//
// A rule is `KIND[FILTER][FILTER]....FIELD=VALUE`:
//  - KIND is a record kind's name or plural ("knight", "knights", "city", "general").
//  - each FILTER is `*` (every record) or `FIELD OP VALUE` with OP one of = != < <= > >=; a record passes when it
//    passes every filter. FIELD is a field's key or its Korean label (`health` or `체력`), or `name` (also the
//    name's own key and label, `이름`) for the record's name, which takes only = and != (`[name=]`: no name). VALUE is
//    a number as the window reads one (decimal, `$` or `0x` hexadecimal), for a list field one of its entries or "#N"
//    (any byte N, so that out-of-list bytes can be found), or another field of the same record (`[health<max_health]`),
//    or `max` or `min`. On a list field `<` and `>` compare positions in the list, the order its drop-down shows.
//  - FIELD=VALUE is the change: VALUE as in a filter, or `+N` / `-N` (relative to the field's value now). `max` and
//    `min` are the field's range: 0 and 255 or 65535, or the list's first and last position. A list field's entry
//    is that entry even where it reads as `max` or as a field's name (a city so named); `#N` is always the byte.
// A change that would take any record's field outside its range refuses the whole rule, naming the records once.

enum class FilterOperator {
    Equal,
    NotEqual,
    Less,
    LessOrEqual,
    Greater,
    GreaterOrEqual,
    NameContains, // a filter box's bare text: the record's name contains it
};

// One filter, as parsed: what it compares, and the value's text, which is read against a save when evaluated (a
// list's entries may be the save's own city names).
struct RecordFilter
{
    bool all = false; // `*`: every record passes
    const RecordField* field = nullptr; // nullptr with !all: the record's name
    FilterOperator op = FilterOperator::Equal;
    std::string value; // as given, trimmed
    std::string text; // the whole filter as given, trimmed, for messages: "location=차사성"
};

// What a change sets its field to.
struct ValueExpression
{
    enum class Kind {
        Given, // `text`: a number, or a list entry or "#N" (read by readFieldText against the save)
        Maximum, // the top of the field's range
        Minimum, // 0
        Relative, // the value now plus `delta`
        OtherField, // the value of `other` in the same record
    };
    Kind kind = Kind::Given;
    std::string text;
    std::int64_t delta = 0;
    const RecordField* other = nullptr;
};

// A field and its value expression: the change of a rule, or of the window's bulk-change dialog.
struct BulkChange
{
    const RecordField* field = nullptr;
    ValueExpression value;
};

struct BulkRule
{
    RecordKind kind = RecordKind::Knight;
    std::vector<RecordFilter> filters; // at least one; `[*]` is one filter with `all`
    BulkChange change;
};

// The result of evaluating a change: the edits that change a value (in record order), or a refusal of the whole.
struct BulkResult
{
    bool refused = false;
    std::string problem; // why, in English: "would leave 0-255 for knights 3 사나, 17 아벨 (2 records)"
    std::vector<int> refusedRecords; // the records a range refusal concerns, all of them, in record order
    std::vector<FieldEdit> edits;
    std::vector<int> records; // every record the change was evaluated on, changed or not, in record order; none
                              // when refused
};

// The field of the kind that `name` names: its key or its Korean label; nullptr when none.
const RecordField* fieldByName(RecordKind kind, const std::string& name);

// Whether `name` names the record's name for a filter: "name", the name's key ("lord") or its label ("이름").
bool namesRecordName(RecordKind kind, const std::string& name);

// "a knight has no field 'xyz' (status, level, ...)": the message for a name that is no field of the kind.
std::string noSuchFieldMessage(RecordKind kind, const std::string& name, bool suggest = true);

// Whether the text is meant as a rule rather than as one of `set`'s older forms (`knight:3.level=5`, `year=1250`):
// it has a `[` before any `:` or `=`.
bool looksLikeRule(const std::string& text);

// Parses `KIND[FILTER]....FIELD=VALUE`. Returns false with the reason in `problem`.
bool parseRule(const std::string& text, BulkRule& rule, std::string& problem);

// Parses one filter, the text between the brackets: `*` or `FIELD OP VALUE`.
bool parseFilter(RecordKind kind, const std::string& text, RecordFilter& filter, std::string& problem);

// Parses the window's filter box: filters in brackets as a rule has them (`[level<50][status=현역(IDLE)]`), or
// separated by commas (`level<50, status=현역(IDLE)`); a part without an operator is a name, which a record's name
// passes by containing it. An empty text (or only spaces) is no filter: every record passes.
bool parseFilterText(RecordKind kind, const std::string& text, std::vector<RecordFilter>& filters,
                     std::string& problem);

// Parses a value expression for the field: `max`, `min`, `+N`, `-N`, another field's key or label, or a value
// (checked against the save when evaluated).
bool parseValueExpression(const RecordField& field, const std::string& text, ValueExpression& value,
                          std::string& problem);

// The records of the kind that pass every filter, in record order. Returns false with the reason in `problem` when a
// filter's value is no value of its field in this save (a name that is no entry of the list).
bool selectRecords(SaveView save, RecordKind kind, const std::vector<RecordFilter>& filters, std::vector<int>& found,
                   std::string& problem);

// Whether record `index` passes every filter; false with the reason in `problem` as selectRecords. For a table's
// filter row by row; selectRecords reads the lists once for all records.
bool recordPasses(SaveView save, RecordKind kind, int index, const std::vector<RecordFilter>& filters,
                  std::string& problem);

// Evaluates the change on the given records of its field's kind: the edits, or a refusal when a value cannot be read
// or when any record's new value would leave the field's range (the value a record holds already always passes).
BulkResult evaluateChange(SaveView save, const std::vector<int>& records, const BulkChange& change);

// Selects the rule's records and evaluates its change on them.
BulkResult evaluateRule(SaveView save, const BulkRule& rule);

// "knight 3 사나", "knights 3 사나, 17 아벨, 40, 52 바라, 60 로나, … (12 records)": records as a refusal names them, at
// most five by index and name (an empty name leaves only the index).
std::string recordsListed(SaveView save, RecordKind kind, const std::vector<int>& records);
