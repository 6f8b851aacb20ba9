/*
 * Turns the text of rules and filters into fields, operators and value forms, then works out which
 * edits they would make in one save, without making them. Parsing needs just the record kind; what
 * depends on the save (a list's entries, record names, other fields' values) waits for evaluation.
 * There selectRecords() reads the filters' values once and tests each record, and evaluateChange()
 * computes the edits for the records found; evaluateRule() joins the two. Failures come back as
 * false or as `refused`, with a message in `problem` that may suggest names close to a misspelt
 * one.
 */
#include "save/BulkRules.h"

#include "platform/toolkit/IntConvert.h"
#include "platform/toolkit/Translatable.h"
#include "save/ListValues.h"
#include "save/QuotedText.h"
#include "save/SaveRecords.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

// "the field 'attack' is no field of a city".
std::string noFieldOfKind(RecordKind kind, const char* key)
{
    switch (kind) {
    case RecordKind::General:
        return say(QT_TRANSLATE_NOOP("qvd", "the field '%1' is no field of a general"), { key });
    case RecordKind::Knight:
        return say(QT_TRANSLATE_NOOP("qvd", "the field '%1' is no field of a knight"), { key });
    case RecordKind::City:
        break;
    }
    return say(QT_TRANSLATE_NOOP("qvd", "the field '%1' is no field of a city"), { key });
}

// A text's characters, decoded from UTF-8 (the labels and the city names are Korean), ASCII letters in lower case: a
// slip of the keyboard is one character, whatever its script. A byte that begins no character counts as one.
std::u32string foldedCharacters(const std::string& text)
{
    std::u32string characters;
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        const std::size_t length = byte < 0x80 ? 1
            : (byte >> 5) == 0x6               ? 2
            : (byte >> 4) == 0xE               ? 3
            : (byte >> 3) == 0x1E              ? 4
                                               : 1;
        // The mask drops the length bits of the first byte: 0x1F, 0x0F and 0x07 for two, three and
        // four bytes. EA B0 80 gives 0xA, then 0x2B0, then 0xAC00, which is "가".
        char32_t character = length == 1 ? byte : byte & (0x7F >> length);
        for (std::size_t i = 1; i < length && at + i < text.size(); ++i)
            character = (character << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3F);
        characters += character >= 'A' && character <= 'Z' ? character - 'A' + 'a' : character;
        // In a text cut off within a character this steps past the end; the inner loop has stopped
        // at the last byte, and the outer condition ends the walk.
        at += length;
    }
    return characters;
}

// The Levenshtein distance: the characters put in, left out or changed to make one text the other.
std::size_t editDistance(const std::u32string& a, const std::u32string& b)
{
    // Two rows of the distance table are enough: previous[j] is the distance from the characters
    // of `a` handled so far to the first j of `b`. It starts as j, the cost of putting in j
    // characters.
    std::vector<std::size_t> previous(b.size() + 1);
    std::vector<std::size_t> current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({ previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1]) });
        // After the swap the finished row is in `previous`, which is why the result is read from
        // there. With an empty `a` the loop never runs and the result is the length of `b`.
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// The known names a misspelt `name` most likely meant: those closest to it, at most three, when they are close enough
// to be a slip (one character in a short name, a third of a longer one's).
std::vector<std::string> closestNames(const std::string& name, const std::vector<std::string>& known)
{
    const std::u32string typed = foldedCharacters(name);
    // Nine characters, as in "max_helth", allow three slips; five allow one, and so does a single
    // character.
    const std::size_t allowed = std::max<std::size_t>(1, typed.size() / 3);
    std::size_t best = allowed + 1;
    std::vector<std::string> closest;
    for (const std::string& candidate : known) {
        const std::size_t distance = editDistance(typed, foldedCharacters(candidate));
        // Distance 0 means the candidate differs at most in the case of its letters, so it is
        // passed over as no misspelling.
        if (distance == 0 || distance > allowed || distance > best)
            continue;
        // A strictly closer name throws out those gathered so far; equally close ones are added in
        // the order of `known`. `best` starts one above the allowed distance, so the first name
        // within it always gets in here.
        if (distance < best) {
            best = distance;
            closest.clear();
        }
        // A field whose key and label are the same text stands twice in `known` but is suggested
        // once.
        if (std::find(closest.begin(), closest.end(), candidate) == closest.end() && closest.size() < 3)
            closest.push_back(candidate);
    }
    return closest;
}

// The message, and the names it may have meant: "...; did you mean: max_health".
std::string withSuggestion(const std::string& message, const std::vector<std::string>& names)
{
    if (names.empty())
        return message;
    std::string listed;
    for (const std::string& name : names)
        listed += (listed.empty() ? "" : ", ") + name;
    return say(QT_TRANSLATE_NOOP("qvd", "%1; did you mean: %2"), { message, listed });
}

// The names a field of the kind goes by: each field's key and label, and, on a rule's right side, max and min.
std::vector<std::string> fieldNames(RecordKind kind, bool values)
{
    std::vector<std::string> names;
    for (const RecordField& field : fieldsOf(kind)) {
        names.emplace_back(field.key);
        names.emplace_back(field.label);
    }
    if (values) {
        names.emplace_back("max");
        names.emplace_back("min");
    }
    return names;
}

// Whether a value's text is written as a name (begins with a letter, or is Korean) rather than as a number.
bool writtenAsName(const std::string& text)
{
    if (text.empty())
        return false;
    const auto first = static_cast<unsigned char>(text.front());
    return first >= 0x80 || first == '_' || (first >= 'a' && first <= 'z') || (first >= 'A' && first <= 'Z');
}

// A number field's value that is neither a number nor a name the rules know: when it is written as a name close to a
// field's (max_helth), it is named as the unknown field it is, with the names it may have meant; otherwise the
// number's refusal stands.
std::string misspeltValue(const RecordField& field, const std::string& text, const std::string& refusal)
{
    if (!writtenAsName(text))
        return refusal;
    const std::vector<std::string> meant = closestNames(text, fieldNames(field.record, true));
    // The false keeps noSuchFieldMessage() from adding suggestions of its own, which leave out max
    // and min; the names found here are added instead.
    return meant.empty() ? refusal : withSuggestion(noSuchFieldMessage(field.record, text, false), meant);
}

// Strips spaces and tabs from both ends and nothing else. A blank text becomes an empty one, which
// the parsers below take for a missing name or value.
std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The top of the field's range: 255, 65535, or the list's last position.
std::int64_t fieldMaximum(const RecordField& field)
{
    switch (field.kind) {
    case ValueKind::Byte:
        return 255;
    case ValueKind::Word:
        return 65535;
    case ValueKind::ListPosition:
        return field.list->count - 1;
    }
    return 0;
}

// A whole number as the window reads one, with nothing before it: no sign, no blank.
bool readUnsigned(const std::string& text, std::int64_t& value)
{
    // StrToInt() would itself skip leading blanks and take a sign, so these are refused
    // beforehand; otherwise "+-5" could pass as a relative value.
    if (text.empty() || text.front() == '+' || text.front() == '-' || text.front() == ' ')
        return false;
    try {
        // Through the unsigned type "$FFFFFFFF" is 4294967295 and not -1, so the result is never
        // negative. Decimal digits still end at 2147483647, where StrToInt() stops.
        value = static_cast<std::uint32_t>(StrToInt(text));
        return true;
    } catch (const ConvertError&) {
        return false;
    }
}

// `max`, `min` or another field of the kind: the value forms a filter and a change share, besides a given value.
bool readNamedValue(const RecordField& field, const std::string& text, ValueExpression& value)
{
    // The two words are tried before the fields, so they win over a field of the same name. The
    // match is exact, capitals included, and `value` is left alone when nothing matches.
    if (text == "max" || text == "min") {
        value.kind = text == "max" ? ValueExpression::Kind::Maximum : ValueExpression::Kind::Minimum;
        return true;
    }
    if (const RecordField* other = fieldByName(field.record, text)) {
        value.kind = ValueExpression::Kind::OtherField;
        value.other = other;
        return true;
    }
    return false;
}

// A given value's text, read once for every record. A list field's "#N" names any byte N, and a number field's text
// is any integer: whether it fits the field is seen record by record.
bool readGivenValue(const RecordField& field, const std::vector<std::string>& entries, const std::string& text,
                    std::int64_t& value, std::string& problem)
{
    if (readFieldText(field, entries, text, -1, value, problem))
        return true;
    std::int64_t byte = 0;
    // "#200" gives 200 even for a shorter list; a lone "#" and "#256" are refused.
    if (field.kind == ValueKind::ListPosition && text.size() > 1 && text.front() == '#'
        && readUnsigned(text.substr(1), byte) && byte <= 255) {
        value = byte;
        return true;
    }
    // A list's entry misspelt: the entries it may have meant.
    if (field.kind == ValueKind::ListPosition)
        problem = withSuggestion(problem, closestNames(text, entries));
    return false;
}

// A filter with its value read against one save.
struct ReadFilter
{
    const RecordFilter* filter;
    ValueExpression value; // Given (in `number`), or OtherField; Maximum and Minimum are read into `number`
    std::int64_t number = 0;
};

// Resolves the filters' values once, so that passes() parses no text for each record. Filters that
// let everything through are dropped, and filters on the name pass on with just their pointer set.
// The results point into `filters`, which must outlive them.
bool readFilters(SaveView save, RecordKind kind, const std::vector<RecordFilter>& filters,
                 std::vector<ReadFilter>& read, std::string& problem)
{
    // Keyed by field, so that several filters on one list field fetch its entries once.
    std::map<const RecordField*, std::vector<std::string>> entries;
    read.clear();
    for (const RecordFilter& filter : filters) {
        if (filter.all)
            continue;
        ReadFilter one { &filter, {}, 0 };
        if (filter.field) {
            const RecordField& field = *filter.field;
            // Filters are parsed for one kind but may be handed in with another; a field of the
            // wrong kind must not be read at this kind's indices.
            if (field.record != kind) {
                problem = noFieldOfKind(kind, field.key);
                return false;
            }
            auto found = entries.find(&field);
            if (found == entries.end())
                found = entries.emplace(&field, listEntries(field, save)).first;
            // The list's own entries come first: a city called "max" is matched as that city, not
            // as the top of the range.
            const bool isEntry = std::any_of(found->second.begin(), found->second.end(), [&](const std::string& entry) {
                return sameEntryText(entry, filter.value);
            });
            if (!isEntry && readNamedValue(field, filter.value, one.value)) {
                // Both limits become plain numbers: for a byte field max turns into 255, and min
                // keeps the 0 `number` starts with. After this passes() has to tell apart just
                // another field and a number.
                if (one.value.kind == ValueExpression::Kind::Maximum)
                    one.number = fieldMaximum(field);
                if (one.value.kind != ValueExpression::Kind::OtherField)
                    one.value.kind = ValueExpression::Kind::Given;
            } else if (!readGivenValue(field, found->second, filter.value, one.number, problem)) {
                problem = "[" + filter.text + "]: " + problem;
                return false;
            }
        }
        read.push_back(one);
    }
    return true;
}

// Substring tests belong to the record's name, which passes() compares itself; here that operator
// gives false.
bool compare(FilterOperator op, std::int64_t a, std::int64_t b)
{
    switch (op) {
    case FilterOperator::Equal:
        return a == b;
    case FilterOperator::NotEqual:
        return a != b;
    case FilterOperator::Less:
        return a < b;
    case FilterOperator::LessOrEqual:
        return a <= b;
    case FilterOperator::Greater:
        return a > b;
    case FilterOperator::GreaterOrEqual:
        return a >= b;
    case FilterOperator::NameContains:
        break;
    }
    return false;
}

// A record passes when every filter holds, so an empty list passes them all. The name is fetched
// at the first filter that needs it and kept for the rest.
bool passes(SaveView save, RecordKind kind, int index, const std::vector<ReadFilter>& filters)
{
    std::optional<std::string> name;
    for (const ReadFilter& read : filters) {
        const RecordFilter& filter = *read.filter;
        if (!filter.field) {
            if (!name)
                name = recordName(save, kind, index);
            // Names are compared byte for byte, capitals included. An empty value equals an empty
            // name, which is how `[name=]` finds records without one.
            const bool same = *name == filter.value;
            const bool pass = filter.op == FilterOperator::NameContains ? name->find(filter.value) != std::string::npos
                : filter.op == FilterOperator::NotEqual                 ? !same
                                                                        : same;
            if (!pass)
                return false;
            continue;
        }
        // The other field is read from the same record, so `[health<max_health]` measures each
        // record against its own maximum.
        const std::int64_t other = read.value.kind == ValueExpression::Kind::OtherField
            ? readField(save, *read.value.other, index)
            : read.number;
        if (!compare(filter.op, readField(save, *filter.field, index), other))
            return false;
    }
    return true;
}

struct OperatorText
{
    const char* text;
    FilterOperator op;
};

// Longer forms first, so that "<=" is not read as "<" followed by "=".
const OperatorText Operators[] = {
    { "!=", FilterOperator::NotEqual }, { "<=", FilterOperator::LessOrEqual }, { ">=", FilterOperator::GreaterOrEqual },
    { "<", FilterOperator::Less },      { ">", FilterOperator::Greater },      { "=", FilterOperator::Equal },
};

// Kept as the untranslated template: say() translates it at each use, since a translation may be
// installed after this constant is set up.
const char* const ExpectedFilter
    = QT_TRANSLATE_NOOP("qvd", "expected [*] or [FIELD OP VALUE] with OP one of = != < <= > >=");

// Reads `[...]` filters from `position` while they follow one another; `position` ends after the last.
bool parseBracketedFilters(RecordKind kind, const std::string& text, std::size_t& position,
                           std::vector<RecordFilter>& filters, bool blanksBetween, std::string& problem)
{
    while (true) {
        std::size_t open = position;
        while (blanksBetween && open < text.size() && text[open] == ' ')
            ++open;
        if (open >= text.size() || text[open] != '[') {
            // Where blanks are allowed they count as read, so a caller that finds text left over
            // quotes it from its first real character.
            position = blanksBetween ? open : position;
            return true;
        }
        // The first "]" ends the filter, so a value cannot contain one.
        const std::size_t close = text.find(']', open);
        if (close == std::string::npos) {
            problem = say(QT_TRANSLATE_NOOP("qvd", "the filter %1 has no closing ]"), { quoted(text.substr(open)) });
            return false;
        }
        RecordFilter filter;
        if (!parseFilter(kind, text.substr(open + 1, close - open - 1), filter, problem))
            return false;
        filters.push_back(filter);
        position = close + 1;
    }
}

} // namespace

// Matches the key or the label exactly and gives nullptr for neither. The pointer refers to the
// element of fieldsOf() itself, and filters, changes and edits keep it.
const RecordField* fieldByName(RecordKind kind, const std::string& name)
{
    for (const RecordField& field : fieldsOf(kind)) {
        if (name == field.key || name == field.label)
            return &field;
    }
    return nullptr;
}

// The word "name" works for every kind, beside that kind's own key and label. parseFilter() asks
// this before it looks among the ordinary fields, so a name wins over a field called the same.
bool namesRecordName(RecordKind kind, const std::string& name)
{
    const NameField& field = recordNameField(kind);
    return name == "name" || name == field.key || name == field.label;
}

// Lists the kind's keys in table order. The suggestions are drawn from keys and labels but not
// from max and min, which stand for values and cannot be changed or filtered as fields.
std::string noSuchFieldMessage(RecordKind kind, const std::string& name, bool suggest)
{
    std::string keys;
    for (const RecordField& known : fieldsOf(kind))
        keys += std::string(keys.empty() ? "" : ", ") + known.key;
    std::string message;
    switch (kind) {
    case RecordKind::General:
        message = say(QT_TRANSLATE_NOOP("qvd", "the general block has no field '%1' (%2)"), { name, keys });
        break;
    case RecordKind::Knight:
        message = say(QT_TRANSLATE_NOOP("qvd", "a knight has no field '%1' (%2)"), { name, keys });
        break;
    case RecordKind::City:
        message = say(QT_TRANSLATE_NOOP("qvd", "a city has no field '%1' (%2)"), { name, keys });
        break;
    }
    return suggest ? withSuggestion(message, closestNames(name, fieldNames(kind, false))) : message;
}

bool looksLikeRule(const std::string& text)
{
    // Whichever of the three characters comes first decides: "knight[*].health=5" is a rule, while
    // in "knight:5.health=[x]" the colon comes before the bracket.
    const std::size_t open = text.find_first_of("[:=");
    return open != std::string::npos && text[open] == '[';
}

bool parseRule(const std::string& text, BulkRule& rule, std::string& problem)
{
    const std::size_t open = text.find('[');
    if (open == std::string::npos || !recordKindNamed(text.substr(0, open), rule.kind)) {
        // Suggestions need a bracket, since the kind is the text before it: "knght[*]" suggests
        // "knight", one letter away, but not "knights", two away where five letters allow one.
        problem = withSuggestion(
            say(QT_TRANSLATE_NOOP("qvd", "expected KIND[FILTER].FIELD=VALUE with KIND one of general, knight, city")),
            open == std::string::npos
                ? std::vector<std::string>()
                : closestNames(trimmed(text.substr(0, open)), { "general", "knight", "city", "knights", "cities" }));
        return false;
    }
    rule.filters.clear();
    std::size_t position = open;
    // No blanks are allowed between the filters of a rule: each "[" must follow the "]" before it,
    // and the "." must follow the last one directly.
    if (!parseBracketedFilters(rule.kind, text, position, rule.filters, false, problem))
        return false;
    // The search starts after the filters, so the "=" inside `[attack=5]` is not taken for the
    // assignment. Only the first one after them counts; later ones belong to the value.
    const std::size_t equals = text.find('=', position);
    if (position >= text.size() || text[position] != '.' || equals == std::string::npos) {
        problem = say(QT_TRANSLATE_NOOP("qvd", "expected .FIELD=VALUE after the filters"));
        return false;
    }
    const std::string name = trimmed(text.substr(position + 1, equals - position - 1));
    rule.change.field = fieldByName(rule.kind, name);
    if (!rule.change.field) {
        problem = noSuchFieldMessage(rule.kind, name);
        return false;
    }
    return parseValueExpression(*rule.change.field, trimmed(text.substr(equals + 1)), rule.change.value, problem);
}

bool parseFilter(RecordKind kind, const std::string& text, RecordFilter& filter, std::string& problem)
{
    // Starts afresh, so nothing from an earlier parse stays in a filter used again.
    filter = RecordFilter();
    const std::string inside = trimmed(text);
    filter.text = inside;
    if (inside == "*") {
        filter.all = true;
        return true;
    }
    const std::size_t at = inside.find_first_of("=!<>");
    if (at == std::string::npos) {
        problem = "[" + inside + "]: " + say(ExpectedFilter);
        return false;
    }
    const OperatorText* op = std::find_if(std::begin(Operators), std::end(Operators), [&](const OperatorText& known) {
        return inside.compare(at, std::char_traits<char>::length(known.text), known.text) == 0;
    });
    const std::string name = trimmed(inside.substr(0, at));
    // A "!" without "=" matches no operator, and "=5" has no field before it; both get the general
    // message.
    if (op == std::end(Operators) || name.empty()) {
        problem = "[" + inside + "]: " + say(ExpectedFilter);
        return false;
    }
    filter.op = op->op;
    filter.value = trimmed(inside.substr(at + std::char_traits<char>::length(op->text)));
    // An empty name is a value: `[name=]` finds the records without one.
    if (filter.value.empty() && !namesRecordName(kind, name)) {
        problem = "[" + inside + "]: " + say(QT_TRANSLATE_NOOP("qvd", "the filter has no value"));
        return false;
    }
    if (namesRecordName(kind, name)) {
        if (filter.op != FilterOperator::Equal && filter.op != FilterOperator::NotEqual) {
            problem = "[" + inside + "]: " + say(QT_TRANSLATE_NOOP("qvd", "a name is compared only by = and !="));
            return false;
        }
        // `field` stays null here, and by that readFilters() and passes() recognise a filter on
        // the name.
        return true;
    }
    filter.field = fieldByName(kind, name);
    if (!filter.field) {
        problem = "[" + inside + "]: " + noSuchFieldMessage(kind, name);
        return false;
    }
    // A number field's value is read now; a list's entries may be the save's city names, read when evaluated.
    ValueExpression named;
    // Both results are dropped: the reading is done just to refuse bad text early. The filter
    // keeps its text, which readFilters() reads again for the save at hand.
    std::int64_t number = 0;
    if (filter.field->kind != ValueKind::ListPosition && !readNamedValue(*filter.field, filter.value, named)
        && !readFieldText(*filter.field, {}, filter.value, -1, number, problem)) {
        problem = "[" + inside + "]: " + misspeltValue(*filter.field, filter.value, problem);
        return false;
    }
    return true;
}

// Takes two forms, told apart by the first character: bracketed filters, or parts separated by
// commas, as in "kim, attack>50". A blank text gives no filters, which passes every record. When
// this returns false, `filters` may still hold those read before the bad one.
bool parseFilterText(RecordKind kind, const std::string& text, std::vector<RecordFilter>& filters, std::string& problem)
{
    filters.clear();
    const std::string all = trimmed(text);
    if (all.empty())
        return true;
    if (all.front() == '[') {
        std::size_t position = 0;
        if (!parseBracketedFilters(kind, all, position, filters, true, problem))
            return false;
        if (position < all.size()) {
            problem = quoted(all.substr(position)) + ": " + say(ExpectedFilter);
            return false;
        }
        return true;
    }
    std::size_t start = 0;
    // The last part sets `start` one past the size, which ends the loop. After a trailing comma
    // `start` equals the size, so one more round runs on an empty part and skips it.
    while (start <= all.size()) {
        std::size_t comma = all.find(',', start);
        if (comma == std::string::npos)
            comma = all.size();
        const std::string part = trimmed(all.substr(start, comma - start));
        start = comma + 1;
        if (part.empty())
            continue;
        RecordFilter filter;
        // A part without an operator, even a bare number, is looked for within the records' names.
        if (part.find_first_of("=!<>") == std::string::npos && part != "*") {
            filter.op = FilterOperator::NameContains;
            filter.value = part;
            filter.text = part;
        } else if (!parseFilter(kind, part, filter, problem)) {
            return false;
        }
        filters.push_back(filter);
    }
    return true;
}

bool parseValueExpression(const RecordField& field, const std::string& text, ValueExpression& value,
                          std::string& problem)
{
    value = ValueExpression();
    value.text = text;
    if (text.empty()) {
        problem = say(QT_TRANSLATE_NOOP("qvd", "no value is given for %1"), { field.key });
        return false;
    }
    std::int64_t delta = 0;
    // A leading sign always makes the value relative: "-5" takes five away and never means minus
    // five, and "-$10" takes away 16. A lone sign goes on to be read as an ordinary value.
    if ((text.front() == '+' || text.front() == '-') && text.size() > 1) {
        if (!readUnsigned(text.substr(1), delta)) {
            problem
                = say(QT_TRANSLATE_NOOP("qvd", "%1 is not a relative value: expected +N or -N with N a whole number"),
                      { quoted(text) });
            return false;
        }
        value.kind = ValueExpression::Kind::Relative;
        value.delta = text.front() == '-' ? -delta : delta;
        return true;
    }
    if (readNamedValue(field, text, value))
        return true;
    // The number is dropped and the text kept for evaluateChange(). Any text is accepted for a
    // list field here, because its entries are known only with a save.
    std::int64_t number = 0;
    if (field.kind != ValueKind::ListPosition && !readFieldText(field, {}, text, -1, number, problem)) {
        problem = misspeltValue(field, text, problem);
        return false;
    }
    return true;
}

// The indices found are in ascending order. When a filter cannot be read, `found` is left empty.
bool selectRecords(SaveView save, RecordKind kind, const std::vector<RecordFilter>& filters, std::vector<int>& found,
                   std::string& problem)
{
    found.clear();
    std::vector<ReadFilter> read;
    if (!readFilters(save, kind, filters, read, problem))
        return false;
    for (int index = 0; index < recordCount(kind); ++index) {
        if (passes(save, kind, index, read))
            found.push_back(index);
    }
    return true;
}

// False stands both for a record that fails a filter and for an index or filter that is refused.
// passes() runs only after every filter has been read.
bool recordPasses(SaveView save, RecordKind kind, int index, const std::vector<RecordFilter>& filters,
                  std::string& problem)
{
    if (index < 0 || index >= recordCount(kind)) {
        problem
            = say(QT_TRANSLATE_NOOP("qvd", "there is no %1"), { recordInMessage(kind, std::to_string(index), false) });
        return false;
    }
    std::vector<ReadFilter> read;
    return readFilters(save, kind, filters, read, problem) && passes(save, kind, index, read);
}

BulkResult evaluateChange(SaveView save, const std::vector<int>& records, const BulkChange& change)
{
    BulkResult result;
    // The change must have a field: parseRule() returns true only once it has set one. The field
    // also decides the kind, so `records` are indices of that kind.
    const RecordField& field = *change.field;
    const RecordKind kind = field.record;
    const std::vector<std::string> entries = listEntries(field, save);
    // An entry of the list is that entry even where it reads as `max` or as another field's name (a city so named).
    ValueExpression value = change.value;
    if (std::any_of(entries.begin(), entries.end(),
                    [&](const std::string& entry) { return sameEntryText(entry, value.text); }))
        value.kind = ValueExpression::Kind::Given;
    // The value is read before the loop, so one that cannot be read is refused even when there are
    // no records to change.
    std::int64_t given = 0;
    if (value.kind == ValueExpression::Kind::Given
        && !readGivenValue(field, entries, value.text, given, result.problem)) {
        result.refused = true;
        return result;
    }
    if (value.kind == ValueExpression::Kind::OtherField && value.other->record != kind) {
        result.refused = true;
        result.problem = noFieldOfKind(kind, value.other->key);
        return result;
    }
    // Sorted and without repeats, so 3, 1, 3 becomes 1, 3 and each record gets at most one edit.
    std::vector<int> sorted = records;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const int index : sorted) {
        if (index < 0 || index >= recordCount(kind)) {
            // A fresh result is returned, so that the records and edits gathered before the bad
            // index do not go out with the refusal.
            BulkResult refused;
            refused.refused = true;
            refused.problem = say(QT_TRANSLATE_NOOP("qvd", "there is no %1"),
                                  { recordInMessage(kind, std::to_string(index), false) });
            return refused;
        }
        result.records.push_back(index);
        const int current = readField(save, field, index);
        std::int64_t wanted = given;
        switch (value.kind) {
        case ValueExpression::Kind::Given:
            break;
        case ValueExpression::Kind::Maximum:
            wanted = fieldMaximum(field);
            break;
        case ValueExpression::Kind::Minimum:
            wanted = 0;
            break;
        case ValueExpression::Kind::Relative:
            // Computed in 64 bits, so even the largest delta cannot wrap round into range: 250 +
            // 10 in a byte field is 260 and is refused below.
            wanted = current + value.delta;
            break;
        case ValueExpression::Kind::OtherField:
            // Reads the save as it stands, not the edits gathered so far.
            wanted = readField(save, *value.other, index);
            break;
        }
        // A record that already has the value stays in `records` but gets no edit. This comes
        // before the range test, so a value already out of range is not refused when the change
        // would leave it alone.
        if (wanted == current)
            continue;
        // The loop goes on after a misfit, so that the message can count them all. Only a value
        // that fits is narrowed to int for the edit.
        if (!fitsField(field, wanted))
            result.refusedRecords.push_back(index);
        else
            result.edits.push_back(FieldEdit { kind, index, &field, current, int(wanted) });
    }
    // All or nothing: one record that cannot take its value withdraws the edits of all the others.
    // `refusedRecords` is kept to show which ones stood in the way.
    if (!result.refusedRecords.empty()) {
        result.refused = true;
        result.edits.clear();
        result.records.clear();
        result.problem = say(QT_TRANSLATE_NOOP("qvd", "would leave %1 for %2"),
                             { fieldRange(field), recordsListed(save, kind, result.refusedRecords) });
    }
    return result;
}

// When no record matches, the change is still evaluated on an empty list: a readable value gives
// no edits and no refusal, an unreadable one is refused.
BulkResult evaluateRule(SaveView save, const BulkRule& rule)
{
    BulkResult result;
    std::vector<int> records;
    if (!selectRecords(save, rule.kind, rule.filters, records, result.problem)) {
        result.refused = true;
        return result;
    }
    return evaluateChange(save, records, rule.change);
}

std::string recordsListed(SaveView save, RecordKind kind, const std::vector<int>& records)
{
    constexpr std::size_t MostNamed = 5;
    std::string indices;
    for (std::size_t i = 0; i < records.size() && i < MostNamed; ++i) {
        const std::string name = recordName(save, kind, records[i]);
        indices += (i == 0 ? "" : ", ") + std::to_string(records[i]) + (name.empty() ? "" : " " + name);
    }
    // Six records show the first five and then "…"; the count in the message still says 6.
    if (records.size() > MostNamed)
        indices += ", …";
    // A single record is named without a count.
    if (records.size() == 1)
        return recordInMessage(kind, indices, false);
    // Counted as each kind is counted: knights in 명, cities in 곳, where the language does.
    const std::string count = std::to_string(records.size());
    if (kind == RecordKind::Knight)
        return say(QT_TRANSLATE_NOOP("qvd", "knights %1 (%2 records)"), { indices, count });
    if (kind == RecordKind::City)
        return say(QT_TRANSLATE_NOOP("qvd", "cities %1 (%2 records)"), { indices, count });
    return say(QT_TRANSLATE_NOOP("qvd", "%1 (%2 records)"), { recordInMessage(kind, indices, false), count });
}
