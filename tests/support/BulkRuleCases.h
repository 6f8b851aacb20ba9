#pragma once

#include "save/FieldEdits.h"
#include "save/SaveFormat.h"
#include "tools/SampleSave.h"

#include <string>
#include <vector>

// Bulk rules and their effects on one sample save, for every place that reads them: the save library's own test,
// `qvd set`, and the window's bulk change and table filter. The save is the generator's first seed with knight 0's
// status outside its list (21); in it the city 15 is 차온성, the knights 26 and 137 are both 진타, and six knights
// have 246 or more experience.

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

#define QVD_KNIGHT_KEYS                                                                                                \
    "(status, level, experience, intelligence, attack, magic_power, defence, magic_defence, agility, health, "         \
    "max_health, magic_points, max_magic_points, location, occupation, action_points)"

inline const BulkRuleCase BulkRuleCases[] = {
    // Filters on list entries and numbers, values from another field, max, min, relative.
    { "list filter, other field", "knight[location=차온성].health=max_health", 7,
      "knight 45 health 1466>1918; knight 62 health 4221>9608; knight 74 health 3055>9041; knight 97 health 601>1684; "
      "knight 104 health 3616>9306; knight 169 health 560>4692",
      nullptr, nullptr },
    { "labels as names", "knight[현 위치=차온성].체력=최대체력", 7,
      "knight 45 health 1466>1918; knight 62 health 4221>9608; knight 74 health 3055>9041; knight 97 health 601>1684; "
      "knight 104 health 3616>9306; knight 169 health 560>4692",
      nullptr, nullptr },
    { "label with a blank, list value", "knight[현 상태=포로(5)].현 위치=차온성", 3,
      "knight 18 location 0>15; knight 51 location 17>15; knight 63 location 12>15", nullptr, nullptr },
    { "two filters, relative", "knight[status=현역(IDLE)][level<10].level=+10", 19,
      "knight 17 level 3>13; knight 29 level 9>19; knight 30 level 9>19; knight 34 level 6>16; knight 49 level 1>11; "
      "knight 52 level 9>19",
      nullptr, nullptr },
    { "max", "city[nation=보르케].money=max", 4,
      "city 7 money 17884>65535; city 9 money 64151>65535; city 14 money 58371>65535; city 19 money 26505>65535",
      nullptr, nullptr },
    { "every record", "city[*].food=30000", 22,
      "city 0 food 47797>30000; city 1 food 1902>30000; city 2 food 27477>30000; city 3 food 3024>30000; "
      "city 4 food 15485>30000; city 5 food 18120>30000",
      nullptr, nullptr },
    { "plural kind, list compared by position, min", "cities[size>=7].size=min", 8,
      "city 1 size 7>0; city 3 size 8>0; city 6 size 7>0; city 8 size 7>0; city 10 size 8>0; city 14 size 8>0", nullptr,
      nullptr },
    { "by name, hexadecimal", "knight[name=가윤].attack=$3E8", 1, "knight 17 attack 218>1000", nullptr, nullptr },
    { "a shared name, label, minus", "knight[이름=진타].level=-1", 2, "knight 26 level 74>73; knight 137 level 18>17",
      nullptr, nullptr },
    { "no name", "knight[name=].level=+1", 5,
      "knight 7 level 74>75; knight 57 level 41>42; knight 107 level 31>32; knight 157 level 56>57; "
      "knight 207 level 56>57",
      nullptr, nullptr },
    { "name unequal, hexadecimal filter", "knight[name!=진타][level>=0x63].level=98", 4,
      "knight 19 level 99>98; knight 48 level 99>98; knight 54 level 99>98; knight 147 level 99>98", nullptr, nullptr },
    { "filter by another field and a city", "knight[health<max_health][location=자가성].health=max", 10,
      "knight 0 health 1286>65535; knight 32 health 1349>65535; knight 37 health 241>65535; "
      "knight 54 health 3577>65535; knight 89 health 697>65535; knight 98 health 427>65535",
      nullptr, nullptr },
    { "list position relative", "knight[location<1].location=+1", 18,
      "knight 16 location 0>1; knight 18 location 0>1; knight 20 location 0>1; knight 33 location 0>1; "
      "knight 44 location 0>1; knight 82 location 0>1",
      nullptr, nullptr },
    { "the general block", "general[*].year=+1", 1, "general 0 year 1211>1212", nullptr, nullptr },
    { "a list entry that reads as a number", "general[*].월=12", 1, "general 0 month 2>11", nullptr, nullptr },
    // What changes nothing.
    { "the value it holds", "knight[*].level=level", 0, "", nullptr, nullptr },
    { "no record passes", "knight[level>99].level=1", 0, "", nullptr, nullptr },
    { "out-of-list byte, found and kept", "knight[location=#21].location=max", 0, "", nullptr, nullptr },
    // An out-of-list byte: found by #N, moved into the list, or refused when a change keeps it outside.
    { "out-of-list byte into the list", "knight[status=#21].status=현역(IDLE)", 1, "knight 0 status 21>2", nullptr,
      nullptr },
    { "out-of-list byte down", "knight[status=#21].status=-1", 1, "knight 0 status 21>20", nullptr, nullptr },
    { "out-of-list byte up", "knight[status=#21].status=+1", 0, "", "would leave 0-20 for knight 0 빈린현아",
      "기사 0 빈린현아: 범위(0-20)를 벗어납니다" },
    { "list max", "knight[status>=19].status=max", 6,
      "knight 0 status 21>20; knight 3 status 19>20; knight 57 status 19>20; knight 174 status 19>20; "
      "knight 198 status 19>20; knight 222 status 19>20",
      nullptr, nullptr },
    // A change that leaves the range refuses the whole rule, naming its records once.
    { "one record out of range", "knight[name=마온하벨].experience=+2", 0, "",
      "would leave 0-255 for knight 1 마온하벨", "기사 1 마온하벨: 범위(0-255)를 벗어납니다" },
    { "a few records out of range", "knight[experience>250].experience=+3", 0, "",
      "would leave 0-255 for knights 1 마온하벨, 37 빈윤온, 227 타현라 (3 records)",
      "기사 1 마온하벨, 37 빈윤온, 227 타현라 (3명): 범위(0-255)를 벗어납니다" },
    { "more than five out of range", "knight[experience>=246].experience=+10", 0, "",
      "would leave 0-255 for knights 1 마온하벨, 37 빈윤온, 120 엘현준, 124 엘벨칸하, 187 스드, … (6 records)",
      "기사 1 마온하벨, 37 빈윤온, 120 엘현준, 124 엘벨칸하, 187 스드, … (6명): 범위(0-255)를 벗어납니다" },
    { "another field too large", "knight[*].level=max_health", 0, "",
      "would leave 0-255 for knights 0 빈린현아, 1 마온하벨, 2 드벨혁서, 3 마차마로아다준타현, 4 르자서린, … (245 "
      "records)",
      "기사 0 빈린현아, 1 마온하벨, 2 드벨혁서, 3 마차마로아다준타현, 4 르자서린, … (245명): 범위(0-255)를 "
      "벗어납니다" },
    { "a number too large", "knight[*].level=300", 0, "",
      "would leave 0-255 for knights 0 빈린현아, 1 마온하벨, 2 드벨혁서, 3 마차마로아다준타현, 4 르자서린, … (247 "
      "records)",
      "기사 0 빈린현아, 1 마온하벨, 2 드벨혁서, 3 마차마로아다준타현, 4 르자서린, … (247명): 범위(0-255)를 "
      "벗어납니다" },
    { "a byte outside the list", "city[*].nation=#9", 0, "",
      "would leave 0-8 for cities 0 아민파마아성, 1 벨윤, 2 타서벨현, 3 진빈진차, 4 진린타현칸, … (22 records)",
      "도시 0 아민파마아성, 1 벨윤, 2 타서벨현, 3 진빈진차, 4 진린타현칸, … (22곳): 범위(0-8)를 벗어납니다" },
    // Refused as written, or against the save's lists.
    { "a position outside the list", "city[*].nation=9", 0, "", "9 is not a position in the nation list (0-8)",
      "9: nation 목록 안의 위치가 아닙니다 (0-8)" },
    { "no entry as a value", "knight[*].location=차사", 0, "",
      "'차사' is not a valid integer value, nor an entry of the city list",
      "'차사': 올바른 정수 값이 아닙니다. 도시 목록의 항목도 아닙니다" },
    { "no entry in a filter", "knight[location=차사].health=1", 0, "",
      "[location=차사]: '차사' is not a valid integer value, nor an entry of the city list",
      "[location=차사]: '차사': 올바른 정수 값이 아닙니다. 도시 목록의 항목도 아닙니다" },
    { "no field in a filter", "knight[locaton=차온성].health=1", 0, "",
      "[locaton=차온성]: a knight has no field 'locaton' " QVD_KNIGHT_KEYS "; did you mean: location",
      "[locaton=차온성]: 기사에는 'locaton' 필드가 없습니다 " QVD_KNIGHT_KEYS ". 혹시: location" },
    // A misspelt name is named as unknown, with the names it may have meant, on either side of the rule.
    { "a misspelt field on the right", "knight[*].health=max_helth", 0, "",
      "a knight has no field 'max_helth' " QVD_KNIGHT_KEYS "; did you mean: max_health",
      "기사에는 'max_helth' 필드가 없습니다 " QVD_KNIGHT_KEYS ". 혹시: max_health" },
    { "a misspelt Korean label", "knight[*].최대체렉=1", 0, "",
      "a knight has no field '최대체렉' " QVD_KNIGHT_KEYS "; did you mean: 최대체력",
      "기사에는 '최대체렉' 필드가 없습니다 " QVD_KNIGHT_KEYS ". 혹시: 최대체력" },
    { "a misspelt kind", "knigt[*].level=1", 0, "",
      "expected KIND[FILTER].FIELD=VALUE with KIND one of general, knight, city; did you mean: knight",
      "KIND[FILTER].FIELD=VALUE 형식이어야 합니다(KIND는 general, knight, city 가운데 하나). 혹시: knight" },
    { "no field to change", "knight[*].power=1", 0, "", "a knight has no field 'power' " QVD_KNIGHT_KEYS,
      "기사에는 'power' 필드가 없습니다 " QVD_KNIGHT_KEYS },
    { "a filter's value no number", "knight[level<abc].level=1", 0, "",
      "[level<abc]: 'abc' is not a valid integer value", "[level<abc]: 'abc': 올바른 정수 값이 아닙니다" },
    { "a name compared by order", "knight[name<가윤].level=1", 0, "",
      "[name<가윤]: a name is compared only by = and !=", "[name<가윤]: 이름은 =와 !=로만 비교합니다" },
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
    { "part of a name", RecordKind::Knight, "가윤", 3, "17 140 172", nullptr, nullptr },
    { "a name and a field", RecordKind::Knight, "가윤, level<10", 1, "17", nullptr, nullptr },
    { "separated by commas", RecordKind::Knight, "level<10, status=현역(IDLE)", 19, "17 29 30 34 49", nullptr,
      nullptr },
    { "in brackets, with labels", RecordKind::Knight, "[레벨<10] [현 상태=현역(IDLE)]", 19, "17 29 30 34 49", nullptr,
      nullptr },
    { "another field", RecordKind::Knight, "체력<최대체력", 247, "0 1 2 3 4", nullptr, nullptr },
    { "zero", RecordKind::Knight, "마법력=0", 2, "87 174", nullptr, nullptr },
    { "a list by position", RecordKind::City, "규모<=1", 4, "4 15 17 19", nullptr, nullptr },
    { "a whole name", RecordKind::City, "name=차온성", 1, "15", nullptr, nullptr },
    { "no field", RecordKind::Knight, "levl<5", 0, "",
      "[levl<5]: a knight has no field 'levl' " QVD_KNIGHT_KEYS "; did you mean: level",
      "[levl<5]: 기사에는 'levl' 필드가 없습니다 " QVD_KNIGHT_KEYS ". 혹시: level" },
    { "a misspelt field as the value", RecordKind::Knight, "health<max_helth", 0, "",
      "[health<max_helth]: a knight has no field 'max_helth' " QVD_KNIGHT_KEYS "; did you mean: max_health",
      "[health<max_helth]: 기사에는 'max_helth' 필드가 없습니다 " QVD_KNIGHT_KEYS ". 혹시: max_health" },
    { "no entry", RecordKind::Knight, "location=차사", 0, "",
      "[location=차사]: '차사' is not a valid integer value, nor an entry of the city list",
      "[location=차사]: '차사': 올바른 정수 값이 아닙니다. 도시 목록의 항목도 아닙니다" },
    { "an unclosed bracket", RecordKind::Knight, "[level<10", 0, "", "the filter '[level<10' has no closing ]",
      "필터 '[level<10': 닫는 ]가 없습니다" },
    { "text after the brackets", RecordKind::Knight, "[level<10] x", 0, "",
      "'x': expected [*] or [FIELD OP VALUE] with OP one of = != < <= > >=",
      "'x': [*] 또는 [FIELD OP VALUE] 형식이어야 합니다(OP는 = != < <= > >= 가운데 하나)" },
};

#undef QVD_KNIGHT_KEYS
