/*
 * Passes calls made on the StringInfoTarget interface straight to the StringInfo held by
 * reference, which must outlive the adapter.
 */
#include "engine/shared/stringtable/StringInfoTargetAdapter.h"

void StringInfoTargetAdapter::SetTokenAndTable(std::uint32_t token, std::uint32_t tableKey)
{
    m_target.SetTokenAndTable(token, tableKey);
}

void StringInfoTargetAdapter::SetUIntVariable(std::uint32_t nameId, std::uint64_t value)
{
    m_target.SetUIntVariable(nameId, value);
}

void StringInfoTargetAdapter::SetTaggedNumberVariable(std::uint32_t nameId, std::uint64_t value, std::uint16_t tag,
                                                      const char16_t*)
{
    // The cast keeps the bits: a tag of 0xFFFF is stored as radix -1 and becomes 0xFFFF again when
    // formatted.
    m_target.SetTaggedNumberVariable(nameId, value, static_cast<std::int16_t>(tag), 0);
}

void StringInfoTargetAdapter::SetTokenVariable(std::uint32_t nameId, std::uint32_t token)
{
    m_target.SetTokenVariable(nameId, token);
}

void StringInfoTargetAdapter::SetNarrowStringVariable(std::uint32_t nameId, const char* text)
{
    m_target.SetNarrowStringVariable(nameId, RefString(text));
}

// Table key and token arrive here in the opposite order to the one StringInfo::SetTokenAndTable
// takes.
void StringInfoTargetAdapter::SetVariableStringInfo(std::uint32_t nameId, std::uint32_t tableKey, std::uint32_t token)
{
    StringInfo value;
    value.SetTokenAndTable(token, tableKey);
    m_target.SetVariableStringInfo(nameId, value);
}
