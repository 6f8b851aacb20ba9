#include "save/BulkRules.h"

const RecordField* fieldByName(RecordKind, const std::string&)
{
    return nullptr;
}

bool namesRecordName(RecordKind, const std::string&)
{
    return false;
}

std::string noSuchFieldMessage(RecordKind, const std::string&)
{
    return std::string();
}

bool looksLikeRule(const std::string&)
{
    return false;
}

bool parseRule(const std::string&, BulkRule&, std::string& problem)
{
    problem = "not yet";
    return false;
}

bool parseFilter(RecordKind, const std::string&, RecordFilter&, std::string& problem)
{
    problem = "not yet";
    return false;
}

bool parseFilterText(RecordKind, const std::string&, std::vector<RecordFilter>&, std::string& problem)
{
    problem = "not yet";
    return false;
}

bool parseValueExpression(const RecordField&, const std::string&, ValueExpression&, std::string& problem)
{
    problem = "not yet";
    return false;
}

bool selectRecords(SaveBytes, RecordKind, const std::vector<RecordFilter>&, std::vector<int>&, std::string& problem)
{
    problem = "not yet";
    return false;
}

bool recordPasses(SaveBytes, RecordKind, int, const std::vector<RecordFilter>&, std::string& problem)
{
    problem = "not yet";
    return false;
}

BulkResult evaluateChange(SaveBytes, const std::vector<int>&, const BulkChange&)
{
    return { true, "not yet", {}, {} };
}

BulkResult evaluateRule(SaveBytes, const BulkRule&)
{
    return { true, "not yet", {}, {} };
}

std::string recordsListed(SaveBytes, RecordKind, const std::vector<int>&)
{
    return std::string();
}
