// StringInfoTargetAdapter: lets the core's date and time texts (written against the narrow
// StringInfoTarget interface) fill a real StringInfo.
#pragma once

#include "core/util/StringInfoTarget.h"
#include "engine/shared/stringtable/StringInfo.h"

class StringInfoTargetAdapter final : public StringInfoTarget {
public:
    explicit StringInfoTargetAdapter(StringInfo& target) : m_target(target) {}

    void SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey) override;
    void SetUIntVariable(std::uint32_t nameId, std::uint64_t value) override;
    // The tag is the radix; the text, when given, is not used (no format flags: no grouping).
    void SetTaggedNumberVariable(std::uint32_t nameId, std::uint64_t value, std::uint16_t tag,
                                 const char16_t* text) override;
    void SetTokenVariable(std::uint32_t nameId, std::uint32_t token) override;
    void SetNarrowStringVariable(std::uint32_t nameId, const char* text) override;
    void SetVariableStringInfo(std::uint32_t nameId, std::uint32_t tableKey, std::uint32_t token) override;

private:
    StringInfo& m_target;
};
