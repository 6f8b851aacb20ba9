// Writes the fuzz targets' seed corpora, fresh for each run, into FOLDER/<target>/: sample saves from the project's
// generator (with list bytes outside their lists, and at the sizes where loading changes its answer), entry texts
// of every kind the conversion meets, and names in code page 949, whole and cut.
//
//   write_fuzz_seeds FOLDER

#include "cli/ExportFile.h"
#include "platform/toolkit/CodePage949.h"
#include "save/SaveFormat.h"
#include "tests/support/BulkRuleCases.h"
#include "tools/SampleSave.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

bool writeSeed(const std::string& folder, int number, const std::string& bytes)
{
    const std::string path = folder + "/seed" + std::to_string(number);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out)
        std::cerr << "write_fuzz_seeds: cannot write " << path << "\n";
    return static_cast<bool>(out);
}

bool writeSeeds(const std::string& folder, const std::vector<std::string>& seeds)
{
    ::mkdir(folder.c_str(), 0755);
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        if (!writeSeed(folder, static_cast<int>(i), seeds[i]))
            return false;
    }
    return true;
}

std::string sample(std::uint32_t seed, std::int32_t size, int outOfList)
{
    SampleSaveOptions options;
    options.seed = seed;
    options.size = size;
    options.statusOutOfList = outOfList == 1;
    options.nationOutOfList = outOfList == 2;
    options.sizeOutOfList = outOfList == 3;
    options.monthOutOfList = outOfList == 4;
    const std::vector<unsigned char> bytes = makeSampleSave(options);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_fuzz_seeds FOLDER\n";
        return 2;
    }
    const std::string folder = argv[1];
    ::mkdir(folder.c_str(), 0755);

    std::vector<std::string> saves;
    for (int outOfList = 0; outOfList <= 4; ++outOfList)
        saves.push_back(sample(static_cast<std::uint32_t>(outOfList + 1), MinimumSaveSize, outOfList));
    saves.push_back(sample(11, 200000, 0));
    // One byte short of holding every field, and files far too short.
    saves.push_back(sample(12, MinimumSaveSize, 0).substr(0, MinimumSaveSize - 1));
    saves.push_back(std::string());
    saves.push_back("x");

    const std::vector<std::string> entries = {
        "0",          "120",  "007",       "+5",         "-1",          " 12",        "  -3", "-2147483648",
        "2147483647", "$FF",  "$ff",       "0x10",       "0X10",        "x1A",        "X1a",  "-0x10",
        "+$10",       "$7D1", "$FFFFFFFF", "$80000000",  "-$FFFFFFFF",  "$000000001", "",     " ",
        "12 ",        "1.5",  "abc",       "2147483648", "-2147483649", "$",          "0x",   "$100000000",
        "--1",        "-",    "$-1",       "12A",        "$FG",         "0x$1",       "\t1",  "99999999999999999999",
    };

    std::vector<std::string> names;
    for (const std::string& name : sampleKnightNames(1))
        names.push_back(encodeCp949(name));
    for (const std::string& name : sampleCityNames(1))
        names.push_back(encodeCp949(name));
    // The window's own list entries too.
    for (const RecordField& field : Fields) {
        for (int position = 0; field.list && field.list->entries && position < field.list->count; ++position)
            names.push_back(encodeCp949(field.list->entries[position]));
    }
    for (const char* text : { "군주 가나다", "똠" })
        names.push_back(encodeCp949(text));
    // A lead byte cut off at the end, bytes that begin no character, and a name with no end inside its field.
    for (const char* bytes : { "A\xB0",
                               "\xFF"
                               "A",
                               "\x80\xB0\xA1", "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0" })
        names.push_back(bytes);

    // Files to import: exports of a sample (the smaller tables whole), edited ones, and a few of every kind of fault.
    std::vector<unsigned char> save = makeSampleSave(SampleSaveOptions {});
    const SaveBytes bytes { save.data(), std::int32_t(save.size()) };
    std::vector<RecordRef> someKnights;
    for (const int knight : { 0, 3, 246 })
        someKnights.push_back({ RecordKind::Knight, knight });
    const std::vector<std::string> imports = {
        exportCsv(bytes, recordsOf({ RecordKind::General, RecordKind::City }), true),
        exportCsv(bytes, someKnights, false),
        exportJson(bytes, recordsOf({ RecordKind::General })).dump(2),
        exportJson(bytes, someKnights).dump(),
        "record,index,name,attack,status,location,nation\r\nknight,1,,70000,현역(IDLE),,\r\ncity,2,,,,,보르케\r\n",
        "record,index,level\r\nknight,5,\"1\"\"2\"\r\nknight,6,\"3\r\n",
        "\xEF\xBB\xBFrecord,index,year,month\ngeneral,,2001,$B\n\n,,,\n",
        "{\"knights\": [{\"index\": 2, \"attack\": 1.5, \"level\": \"0x10\", \"status\": null}], \"cities\": {}}",
        "{\"general\": {\"year\": -1, \"year\": 2, \"label\": \"\\u0041\"}, \"x\": [1, [2, {}]]}",
        // List values in each of their forms: entries, #N, integers, and ones refused as ambiguous.
        "record,index,month,status,location,size\r\ngeneral,,03,,,\r\nknight,0,,#21,#3,\r\nknight,1,,3,0x2,\r\n"
        "knight,2,,현역(idle),#0,\r\ncity,4,,,,05\r\n",
        "{\"general\": {\"month\": \"#12\"}, \"knights\": [{\"index\": 4, \"status\": \"#\", \"location\": 3}], "
        "\"cities\": [{\"index\": 1, \"nation\": \"#9\", \"size\": 5}, {\"index\": 2, \"nation\": 8}]}",
    };

    // Rules and filter texts: every case the tests know, and a few of the shapes a hostile argument takes.
    std::vector<std::string> rules;
    for (const BulkRuleCase& rule : BulkRuleCases)
        rules.push_back(rule.rule);
    for (const FilterTextCase& filter : FilterTextCases)
        rules.push_back(filter.text);
    for (const char* text : { "[year=1201,month=04]", "general[*].month=#11", "knight[[*]].level=1",
                              "city[name!=][size<max][food>=money].food=-1", "knight[*][*][*].status=max",
                              "knight[level<$FFFFFFFF].level=0x7FFFFFFF", "[\x1b]0;x\x07]" })
        rules.push_back(text);
    rules.push_back("knight" + std::string(200, '[') + std::string(200, ']') + ".level=1");

    const bool written = writeSeeds(folder + "/fuzz_rules", rules) && writeSeeds(folder + "/fuzz_import", imports)
        && writeSeeds(folder + "/fuzz_load", saves) && writeSeeds(folder + "/fuzz_strtoint", entries)
        && writeSeeds(folder + "/fuzz_codepage949", names);
    return written ? 0 : 1;
}
