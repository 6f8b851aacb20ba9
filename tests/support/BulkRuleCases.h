#pragma once

#include "save/FieldEdits.h"
#include "save/SaveFormat.h"
#include "tools/SampleSave.h"

#include <deque>
#include <string>
#include <vector>

// Bulk rules and their effects on one sample save, for every place that reads them: the save library's own test,
// `qvd set`, and the window's bulk change and table filter. The save is the generator's first seed with knight 0's
// status outside its list (21); in it the city 9 is 혁르, the knights 45 and 117 are both 라타, and fourteen knights
// have 246 or more experience. Each generated value comes from its own stream, so a field added to the format table
// leaves these as they are.

inline SampleSaveOptions bulkRuleSampleOptions()
{
    SampleSaveOptions options;
    options.statusOutOfList = true;
    return options;
}

// One edit as the cases write it: "knight 45 health 1466>1918" (a list field by its position).
inline std::string bulkEditText(const FieldEdit& edit)
{
    return std::string(recordKindName(edit.kind)) + " " + std::to_string(edit.index) + " " + edit.field->key + " "
        + std::to_string(edit.oldValue) + ">" + std::to_string(edit.newValue);
}

// The first `count` edits, joined by "; ".
inline std::string bulkEditsText(const std::vector<FieldEdit>& edits, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < edits.size() && i < count; ++i)
        text += (i == 0 ? "" : "; ") + bulkEditText(edits[i]);
    return text;
}

// A rule's texts as the window takes them: the kind, the filters for the table's filter box, and the field and
// value for its bulk change. False for a rule that has no such parts.
struct BulkRuleParts
{
    std::string kind;
    std::string filters; // "[status=현역(IDLE)][level<10]"
    std::string field;
    std::string value;
};

inline bool bulkRuleParts(const std::string& rule, BulkRuleParts& parts)
{
    const std::size_t open = rule.find('[');
    const std::size_t close = rule.find("].");
    const std::size_t equals = close == std::string::npos ? close : rule.find('=', close);
    if (open == std::string::npos || close == std::string::npos || close < open || equals == std::string::npos)
        return false;
    parts = { rule.substr(0, open), rule.substr(open, close + 1 - open), rule.substr(close + 2, equals - close - 2),
              rule.substr(equals + 1) };
    return true;
}

struct BulkRuleCase
{
    const char* tag;
    const char* rule;
    int editCount; // the fields it changes; 0 when it is refused
    const char* firstEdits; // its first edits in record order, at most six of them
    const char* refusal; // the reason it is refused, whole; nullptr when it is not
    const char* koreanRefusal; // the same in Korean, as the window and qvd under a Korean locale say it
};

// The text, followed by a knight's keys as a refusal of an unknown field lists them (from the format table, so that
// a field added there is listed here too), then by `after`.
inline const char* withKnightKeys(const char* text, const char* after = "")
{
    static std::deque<std::string> texts; // the cases point into them for the program's life
    std::string keys;
    for (const RecordField& field : fieldsOf(RecordKind::Knight))
        keys += (keys.empty() ? "(" : ", ") + std::string(field.key);
    texts.push_back(text + keys + ")" + after);
    return texts.back().c_str();
}

inline const BulkRuleCase BulkRuleCases[] = {
    // Filters on list entries and numbers, values from another field, max, min, relative.
    { "list filter, other field", "knight[location=혁르].health=max_health", 7,
      "knight 44 health 1760>4143; knight 47 health 5671>7678; knight 58 health 3358>9049; knight 103 health "
      "5077>7825; knight 164 health 1680>4966; knight 170 health 4596>6548",
      nullptr, nullptr },
    { "labels as names", "knight[현 위치=혁르].체력=최대체력", 7,
      "knight 44 health 1760>4143; knight 47 health 5671>7678; knight 58 health 3358>9049; knight 103 health "
      "5077>7825; knight 164 health 1680>4966; knight 170 health 4596>6548",
      nullptr, nullptr },
    { "label with a blank, list value", "knight[현 상태=포로(5)].현 위치=혁르", 2,
      "knight 186 location 16>9; knight 210 location 5>9", nullptr, nullptr },
    { "two filters, relative", "knight[status=현역(IDLE)][level<10].level=+10", 17,
      "knight 2 level 1>11; knight 23 level 7>17; knight 53 level 7>17; knight 64 level 2>12; knight 65 level 1>11; "
      "knight 70 level 2>12",
      nullptr, nullptr },
    { "max", "city[nation=보르케].money=max", 2, "city 1 money 10247>65535; city 16 money 44485>65535", nullptr,
      nullptr },
    { "every record", "city[*].food=30000", 22,
      "city 0 food 7025>30000; city 1 food 843>30000; city 2 food 65117>30000; city 3 food 13598>30000; city 4 food "
      "16467>30000; city 5 food 16937>30000",
      nullptr, nullptr },
    { "plural kind, list compared by position, min", "cities[size>=7].size=min", 6,
      "city 4 size 8>0; city 8 size 8>0; city 9 size 7>0; city 12 size 8>0; city 14 size 7>0; city 20 size 7>0",
      nullptr, nullptr },
    { "by name, hexadecimal", "knight[name=아드].attack=$3E8", 1, "knight 17 attack 742>1000", nullptr, nullptr },
    { "a shared name, label, minus", "knight[이름=라타].level=-1", 2, "knight 45 level 75>74; knight 117 level 68>67",
      nullptr, nullptr },
    { "no name", "knight[name=].level=+1", 5,
      "knight 7 level 81>82; knight 57 level 30>31; knight 107 level 96>97; knight 157 level 20>21; knight 207 level "
      "39>40",
      nullptr, nullptr },
    { "name unequal, hexadecimal filter", "knight[name!=라타][level>=0x63].level=98", 3,
      "knight 24 level 99>98; knight 214 level 99>98; knight 243 level 99>98", nullptr, nullptr },
    { "filter by another field and a city", "knight[health<max_health][location=파마성].health=max", 9,
      "knight 80 health 634>65535; knight 96 health 682>65535; knight 154 health 9039>65535; knight 175 health "
      "4398>65535; knight 182 health 309>65535; knight 196 health 7035>65535",
      nullptr, nullptr },
    { "list position relative", "knight[location<1].location=+1", 9,
      "knight 80 location 0>1; knight 96 location 0>1; knight 154 location 0>1; knight 175 location 0>1; knight 182 "
      "location 0>1; knight 196 location 0>1",
      nullptr, nullptr },
    { "the general block", "general[*].year=+1", 1, "general 0 year 1170>1171", nullptr, nullptr },
    { "a list entry that reads as a number", "general[*].월=12", 1, "general 0 month 2>11", nullptr, nullptr },
    // What changes nothing.
    { "the value it holds", "knight[*].level=level", 0, "", nullptr, nullptr },
    { "no record passes", "knight[level>99].level=1", 0, "", nullptr, nullptr },
    { "out-of-list byte, found and kept", "knight[location=#21].location=max", 0, "", nullptr, nullptr },
    // An out-of-list byte: found by #N, moved into the list, or refused when a change keeps it outside.
    { "out-of-list byte into the list", "knight[status=#21].status=현역(IDLE)", 1, "knight 0 status 21>2", nullptr,
      nullptr },
    { "out-of-list byte down", "knight[status=#21].status=-1", 1, "knight 0 status 21>20", nullptr, nullptr },
    { "out-of-list byte up", "knight[status=#21].status=+1", 0, "", "would leave 0-20 for knight 0 로준서마",
      "기사 0 로준서마: 범위(0-20)를 벗어납니다" },
    { "list max", "knight[status>=19].status=max", 5,
      "knight 0 status 21>20; knight 21 status 19>20; knight 45 status 19>20; knight 69 status 19>20; knight 126 "
      "status 19>20",
      nullptr, nullptr },
    // A change that leaves the range refuses the whole rule, naming its records once.
    { "one record out of range", "knight[name=엘혁].experience=+2", 0, "", "would leave 0-255 for knight 86 엘혁",
      "기사 86 엘혁: 범위(0-255)를 벗어납니다" },
    { "a few records out of range", "knight[experience>252].experience=+3", 0, "",
      "would leave 0-255 for knights 59 벨스로르, 86 엘혁, 191 자현로타, 192 벨카차 (4 records)",
      "기사 59 벨스로르, 86 엘혁, 191 자현로타, 192 벨카차 (4명): 범위(0-255)를 벗어납니다" },
    { "more than five out of range", "knight[experience>=246].experience=+10", 0, "",
      "would leave 0-255 for knights 53 벨린, 59 벨스로르, 79 르사차, 86 엘혁, 100 사파차타, … (14 records)",
      "기사 53 벨린, 59 벨스로르, 79 르사차, 86 엘혁, 100 사파차타, … (14명): 범위(0-255)를 벗어납니다" },
    { "another field too large", "knight[*].level=max_health", 0, "",
      "would leave 0-255 for knights 0 로준서마, 1 사스벨나, 2 자바우, 3 온자하온사스우스카, 4 벨엘서, … (246 records)",
      "기사 0 로준서마, 1 사스벨나, 2 자바우, 3 온자하온사스우스카, 4 벨엘서, … (246명): 범위(0-255)를 "
      "벗어납니다" },
    { "a number too large", "knight[*].level=300", 0, "",
      "would leave 0-255 for knights 0 로준서마, 1 사스벨나, 2 자바우, 3 온자하온사스우스카, 4 벨엘서, … (247 records)",
      "기사 0 로준서마, 1 사스벨나, 2 자바우, 3 온자하온사스우스카, 4 벨엘서, … (247명): 범위(0-255)를 "
      "벗어납니다" },
    { "a byte outside the list", "city[*].nation=#9", 0, "",
      "would leave 0-8 for cities 0 파마성, 1 우드자, 2 다준, 3 민로진파나, 4 우진르린, … (22 records)",
      "도시 0 파마성, 1 우드자, 2 다준, 3 민로진파나, 4 우진르린, … (22곳): 범위(0-8)를 벗어납니다" },
    // Refused as written, or against the save's lists.
    { "a position outside the list", "city[*].nation=9", 0, "", "9 is not a position in the nation list (0-8)",
      "9: nation 목록 안의 위치가 아닙니다 (0-8)" },
    { "no entry as a value", "knight[*].location=차사", 0, "",
      "'차사' is not a valid integer value, nor an entry of the city list",
      "'차사': 올바른 정수 값이 아닙니다. 도시 목록의 항목도 아닙니다" },
    { "no entry in a filter", "knight[location=차사].health=1", 0, "",
      "[location=차사]: '차사' is not a valid integer value, nor an entry of the city list",
      "[location=차사]: '차사': 올바른 정수 값이 아닙니다. 도시 목록의 항목도 아닙니다" },
    { "no field in a filter", "knight[locaton=혁르].health=1", 0, "",
      withKnightKeys("[locaton=혁르]: a knight has no field 'locaton' ", "; did you mean: location"),
      withKnightKeys("[locaton=혁르]: 기사에는 'locaton' 필드가 없습니다 ", ". 혹시: location") },
    // A misspelt name is named as unknown, with the names it may have meant, on either side of the rule.
    { "a misspelt field on the right", "knight[*].health=max_helth", 0, "",
      withKnightKeys("a knight has no field 'max_helth' ", "; did you mean: max_health"),
      withKnightKeys("기사에는 'max_helth' 필드가 없습니다 ", ". 혹시: max_health") },
    { "a misspelt Korean label", "knight[*].최대체렉=1", 0, "",
      withKnightKeys("a knight has no field '최대체렉' ", "; did you mean: 최대체력"),
      withKnightKeys("기사에는 '최대체렉' 필드가 없습니다 ", ". 혹시: 최대체력") },
    { "a misspelt kind", "knigt[*].level=1", 0, "",
      "expected KIND[FILTER].FIELD=VALUE with KIND one of general, knight, city; did you mean: knight",
      "KIND[FILTER].FIELD=VALUE 형식이어야 합니다(KIND는 general, knight, city 가운데 하나). 혹시: knight" },
    { "no field to change", "knight[*].power=1", 0, "", withKnightKeys("a knight has no field 'power' "),
      withKnightKeys("기사에는 'power' 필드가 없습니다 ") },
    { "a filter's value no number", "knight[level<abc].level=1", 0, "",
      "[level<abc]: 'abc' is not a valid integer value", "[level<abc]: 'abc': 올바른 정수 값이 아닙니다" },
    { "a name compared by order", "knight[name<아드].level=1", 0, "",
      "[name<아드]: a name is compared only by = and !=", "[name<아드]: 이름은 =와 !=로만 비교합니다" },
    { "a filter without operator", "knight[level 5].level=1", 0, "",
      "[level 5]: expected [*] or [FIELD OP VALUE] with OP one of = != < <= > >=",
      "[level 5]: [*] 또는 [FIELD OP VALUE] 형식이어야 합니다(OP는 = != < <= > >= 가운데 하나)" },
    { "an empty filter", "knight[].level=1", 0, "",
      "[]: expected [*] or [FIELD OP VALUE] with OP one of = != < <= > >=",
      "[]: [*] 또는 [FIELD OP VALUE] 형식이어야 합니다(OP는 = != < <= > >= 가운데 하나)" },
    { "a filter without value", "knight[level>=].level=1", 0, "", "[level>=]: the filter has no value",
      "[level>=]: 필터에 값이 없습니다" },
    { "an unclosed filter", "knight[*.level=1", 0, "", "the filter '[*.level=1' has no closing ]",
      "필터 '[*.level=1': 닫는 ]가 없습니다" },
    { "no field after the filters", "knight[*]level=1", 0, "", "expected .FIELD=VALUE after the filters",
      "필터 뒤에 .FIELD=VALUE가 있어야 합니다" },
    { "no value", "knight[*].level", 0, "", "expected .FIELD=VALUE after the filters",
      "필터 뒤에 .FIELD=VALUE가 있어야 합니다" },
    { "an empty value", "knight[*].level=", 0, "", "no value is given for level", "level에 줄 값이 없습니다" },
    { "no number", "knight[*].level=abc", 0, "", "'abc' is not a valid integer value",
      "'abc': 올바른 정수 값이 아닙니다" },
    { "no relative number", "knight[*].level=+x", 0, "",
      "'+x' is not a relative value: expected +N or -N with N a whole number",
      "'+x': 상대 값이 아닙니다. +N 또는 -N이어야 합니다(N은 정수)" },
    { "no kind", "dragon[*].level=1", 0, "", "expected KIND[FILTER].FIELD=VALUE with KIND one of general, knight, city",
      "KIND[FILTER].FIELD=VALUE 형식이어야 합니다(KIND는 general, knight, city 가운데 하나)" },
};

// The window's filter box: a text, the records it lets through, or why it is refused.
struct FilterTextCase
{
    const char* tag;
    RecordKind kind;
    const char* text;
    int count; // the records that pass; 0 when it is refused
    const char* firstRecords; // the first five that pass, by index
    const char* refusal; // nullptr when it is not refused
    const char* koreanRefusal; // the same in Korean, as the window says it
};

inline const FilterTextCase FilterTextCases[] = {
    { "nothing", RecordKind::Knight, "  ", 247, "0 1 2 3 4", nullptr, nullptr },
    { "part of a name", RecordKind::Knight, "차엘", 3, "18 48 113", nullptr, nullptr },
    { "a name and a field", RecordKind::Knight, "차엘, level<10", 1, "18", nullptr, nullptr },
    { "separated by commas", RecordKind::Knight, "level<10, status=현역(IDLE)", 17, "2 23 53 64 65", nullptr, nullptr },
    { "in brackets, with labels", RecordKind::Knight, "[레벨<10] [현 상태=현역(IDLE)]", 17, "2 23 53 64 65", nullptr,
      nullptr },
    { "another field", RecordKind::Knight, "체력<최대체력", 247, "0 1 2 3 4", nullptr, nullptr },
    { "zero", RecordKind::Knight, "마법력=0", 2, "137 181", nullptr, nullptr },
    { "a list by position", RecordKind::City, "규모<=1", 7, "5 11 13 16 17", nullptr, nullptr },
    { "a whole name", RecordKind::City, "name=혁르", 1, "9", nullptr, nullptr },
    { "no field", RecordKind::Knight, "levl<5", 0, "",
      withKnightKeys("[levl<5]: a knight has no field 'levl' ", "; did you mean: level"),
      withKnightKeys("[levl<5]: 기사에는 'levl' 필드가 없습니다 ", ". 혹시: level") },
    { "a misspelt field as the value", RecordKind::Knight, "health<max_helth", 0, "",
      withKnightKeys("[health<max_helth]: a knight has no field 'max_helth' ", "; did you mean: max_health"),
      withKnightKeys("[health<max_helth]: 기사에는 'max_helth' 필드가 없습니다 ", ". 혹시: max_health") },
    { "no entry", RecordKind::Knight, "location=차사", 0, "",
      "[location=차사]: '차사' is not a valid integer value, nor an entry of the city list",
      "[location=차사]: '차사': 올바른 정수 값이 아닙니다. 도시 목록의 항목도 아닙니다" },
    { "an unclosed bracket", RecordKind::Knight, "[level<10", 0, "", "the filter '[level<10' has no closing ]",
      "필터 '[level<10': 닫는 ]가 없습니다" },
    { "text after the brackets", RecordKind::Knight, "[level<10] x", 0, "",
      "'x': expected [*] or [FIELD OP VALUE] with OP one of = != < <= > >=",
      "'x': [*] 또는 [FIELD OP VALUE] 형식이어야 합니다(OP는 = != < <= > >= 가운데 하나)" },
};
