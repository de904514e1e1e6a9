/*
 * Forwards each request of the windows to one script stub, or to the message dialog for
 * confirmations. Callers reach these methods through GetEntityWindowScripts, which hands out the
 * installed object or else a static default.
 */
#include "game/client/ui/elements31/EntityWindowScripts.h"

#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/shared/dialog/GameDialogs.h"

namespace {

EntityWindowScripts g_defaultScripts;
EntityWindowScripts* g_scripts = nullptr;

} // namespace

std::uint32_t EntityWindowScripts::EntryKindRank(std::int32_t kind)
{
    return InvokeScript_084A_00A5(kind);
}

void EntityWindowScripts::ReportReason(std::int32_t reason)
{
    InvokeScript_010C_0001(reason);
}

std::uint32_t EntityWindowScripts::ShowConfirmDialog(const StringInfo& text)
{
    // EntityPanel keeps the returned id and compares it with the one in the answer notice.
    return ShowMessageDialog(text);
}

bool EntityWindowScripts::PlayerRecordCounts(const WorldEntity* player, RecordCounts& out)
{
    WordMap counts;
    // A failed run leaves out untouched. A successful one appends to it, so a caller that wants
    // just this result passes an empty vector.
    if (InvokeEntityScript_084A_001E(player, counts) != RunStatus::Finished) return false;
    for (auto it = counts.Begin(); it != counts.End(); ++it)
        out.emplace_back(it->key, it->value);
    return true;
}

std::uint32_t EntityWindowScripts::CheckRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t number)
{
    return InvokeScript_084A_009A(static_cast<std::int32_t>(context), static_cast<std::int32_t>(record), number);
}

bool EntityWindowScripts::ApplyRecordAction(std::uint32_t context, std::uint32_t record, std::int32_t number)
{
    return InvokeScript_084A_002B(static_cast<std::int32_t>(context), static_cast<std::int32_t>(record), number);
}

InstanceID EntityWindowScripts::EntityOfKind(const WorldEntity* player, std::int32_t kind)
{
    return InvokeEntityScript_084A_0024(player, kind);
}

void EntityWindowScripts::ActOnEntitySpecial(InstanceID entity)
{
    // The cast to a signed 64-bit value keeps the bits of the id; the script stub takes its ids in
    // that form.
    InvokeScript_084A_0093(static_cast<std::int64_t>(entity));
}

void EntityWindowScripts::ActOnEntityEntry(InstanceID entity, std::uint32_t entry)
{
    InvokeScript_084A_0039(static_cast<std::int64_t>(entity), static_cast<std::int32_t>(entry));
}

void EntityWindowScripts::ActOnEntityOther(InstanceID entity)
{
    InvokeScript_084A_0015(static_cast<std::int64_t>(entity));
}

void SetEntityWindowScripts(EntityWindowScripts* scripts)
{
    // The pointer is stored without taking ownership, so the installed object must stay alive
    // until another one, or null, replaces it. Null brings the default back.
    g_scripts = scripts;
}

EntityWindowScripts& GetEntityWindowScripts()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}
