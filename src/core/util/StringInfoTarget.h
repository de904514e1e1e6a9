// StringInfoTarget: what the localised date, time and duration texts need of a StringInfo
// (the text-resource record of a string-table token and its named variables).
//
// StringInfo itself belongs to the text resources; the routines here fill one through this
// interface only, so they can be built and tested before it exists. Variable names are the
// 32-bit name hashes of the variables.
#pragma once

#include <cstdint>

class StringInfoTarget {
public:
    virtual ~StringInfoTarget() = default;

    // The token and the string table (by table key) the text comes from.
    virtual void SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey) = 0;
    virtual void SetUIntVariable(std::uint32_t nameId, std::uint64_t value) = 0;
    // A number with a 16-bit tag and an optional UTF-16 text (null for none).
    virtual void SetTaggedNumberVariable(std::uint32_t nameId, std::uint64_t value, std::uint16_t tag,
                                         const char16_t* text) = 0;
    // A variable whose value is the text of a token of the same table.
    virtual void SetTokenVariable(std::uint32_t nameId, std::uint32_t token) = 0;
    // A variable holding ANSI text.
    virtual void SetNarrowStringVariable(std::uint32_t nameId, const char* text) = 0;
    // A variable whose value is another StringInfo, given by its table and token.
    virtual void SetVariableStringInfo(std::uint32_t nameId, std::uint32_t tableKey, std::uint32_t token) = 0;
};
