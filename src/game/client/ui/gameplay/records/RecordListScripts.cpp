/*
 * Passes the record list's three questions on to generated script stubs through one replaceable
 * object. Callers fetch it with GetRecordListScripts, whose pointer starts at a static default, so
 * they can ask before anything was installed.
 */
#include "game/client/ui/gameplay/records/RecordListScripts.h"

#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace recordpanels {

namespace {

RecordListScripts g_defaultScripts;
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

void SetRecordListScripts(RecordListScripts* scripts)
{
    // The pointer is borrowed: nothing here deletes it, so an installed object must stay alive
    // until another one, or null, replaces it.
    g_scripts = scripts != nullptr ? scripts : &g_defaultScripts;
}

RecordListScripts& GetRecordListScripts()
{
    return *g_scripts;
}

} // namespace recordpanels
