/*
 * Forwards each question about records and requests to one generated script stub, handing ids and
 * values over as signed integers. Callers fetch the current object through GetRecordListScripts,
 * and SetRecordListScripts decides which object that is. A replacement therefore takes effect at
 * the next fetch, while a reference fetched earlier still leads to the former object.
 */
#include "game/client/ui/records/list/RecordListScripts.h"

#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace recordpanels {

namespace {

RecordListScripts g_defaultScripts;
// Never null: it starts at the built-in object and the setter maps null back to it, so the getter
// dereferences it without a check.
RecordListScripts* g_scripts = &g_defaultScripts;

} // namespace

bool RecordListScripts::MarkerShown(DID record, const RecordEntryData::ParameterTable& request)
{
    return InvokeScript_011C_000F(static_cast<std::int32_t>(record), request);
}

bool RecordListScripts::BlockingText(DID record, std::uint32_t blocking, StringInfo& out)
{
    return InvokeScript_0A2B_0029(static_cast<std::int32_t>(record), static_cast<std::int32_t>(blocking), out);
}

bool RecordListScripts::RecordFlag(DID record)
{
    return InvokeScript_0A52_0008(static_cast<std::int32_t>(record));
}

// Zero means that nothing blocks the request; the option picker hands any other answer to
// BlockingText as the word to explain.
std::uint32_t RecordListScripts::Check(const PrivateEncounterInfo& request)
{
    return InvokeScript_0A2B_0005(request);
}

bool RecordListScripts::Perform(const PrivateEncounterInfo& request)
{
    return InvokeScript_0A2B_0004(request);
}

std::uint32_t RecordListScripts::PreferredFirstOption()
{
    return InvokeScript_0A2B_0023();
}

std::uint32_t RecordListScripts::SortValue(DID record)
{
    return InvokeScript_0A2B_0027(static_cast<std::int32_t>(record));
}

bool RecordListScripts::BlockingValueText(std::uint32_t value, StringInfo& out)
{
    return InvokeScript_010C_000F(static_cast<std::int32_t>(value), out);
}

void RecordListScripts::ShowBlockingValue(std::uint32_t value)
{
    InvokeScript_010C_0001(static_cast<std::int32_t>(value));
}

bool RecordListScripts::TakesParameter(DID record, std::uint32_t key)
{
    return InvokeScript_011C_0015(static_cast<std::int32_t>(record), static_cast<std::int32_t>(key));
}

std::uint32_t RecordListScripts::ParameterKey(Parameter which)
{
    switch (which) {
    case Parameter::Level: return InvokeScript_09D3_0003();
    case Parameter::FirstOption: return InvokeScript_09D3_0004();
    case Parameter::SecondOption: return InvokeScript_09D3_0006();
    }
    // Reached only by a value outside the three enumerators.
    return 0;
}

std::uint32_t RecordListScripts::PlayerLevel(const WorldEntity* player)
{
    return player != nullptr ? InvokeScript_0185_00E4(player) : 0;
}

// Without a player the bound is 0, and since option values are unsigned, the picker then finds
// none of them too low.
std::uint32_t RecordListScripts::PickerLevel(const WorldEntity* player)
{
    return player != nullptr ? InvokeScript_019D_0010(player) : 0;
}

bool RecordListScripts::SecondActionText(StringInfo& out)
{
    bool flag = true;
    return InvokeScript_0C3D_000D(out, flag);
}

bool RecordListScripts::SecondAction(std::uint32_t code, const PropertyValue& list)
{
    return InvokeScript_0C3D_001D(1, static_cast<std::int32_t>(code), list);
}

// The pointer is stored, not owned: an installed object must stay alive until another one, or
// null, is set.
void SetRecordListScripts(RecordListScripts* scripts)
{
    g_scripts = scripts != nullptr ? scripts : &g_defaultScripts;
}

RecordListScripts& GetRecordListScripts()
{
    return *g_scripts;
}

} // namespace recordpanels
