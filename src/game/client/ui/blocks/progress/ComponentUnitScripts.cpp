/*
 * Forwards the progress elements' questions to the generated script stubs and turns a failed pool
 * or slot call into default values, with one replaceable instance behind GetComponentUnitScripts.
 */
#include "game/client/ui/blocks/progress/ComponentUnitScripts.h"

#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

ComponentUnitScripts g_defaultScripts;
ComponentUnitScripts* g_scripts = nullptr;

bool Succeeded(RunStatus status)
{
    return status == RunStatus::Finished;
}

} // namespace

void SetComponentUnitScripts(ComponentUnitScripts* scripts)
{
    // The pointer is kept but not owned, so an installed object must outlive its use or be
    // replaced first.
    g_scripts = scripts;
}

ComponentUnitScripts& GetComponentUnitScripts()
{
    return g_scripts != nullptr ? *g_scripts : g_defaultScripts;
}

PipPool ComponentUnitScripts::PoolOfPips()
{
    PipPool out;
    // A fresh pool is returned, so nothing the call wrote before failing gets through.
    if (!Succeeded(InvokeScript_0E0A_0004(out.pool, out.firstKind, out.filled, out.pips))) return PipPool{};
    return out;
}

RecordSlotFill ComponentUnitScripts::FillRecordSlot(WorldEntity* player, const RecordSlotKey& key,
                                                    GameInfoBlock& block)
{
    RecordSlotFill out;
    if (player == nullptr) return out;
    ScriptRecord459 record;
    record.word1 = key.value;
    // The cast keeps the bits: the default index -1 travels as 0xFFFFFFFF. On failure only the
    // answer is replaced; block is handed straight to the call and is not reset here.
    record.word3 = static_cast<std::uint32_t>(key.index);
    if (!Succeeded(InvokeEntityScript_0125_0002(player, record, block, out.visible, out.enabled, out.wordC,
                                                out.wordD)))
        return RecordSlotFill{};
    return out;
}

void ComponentUnitScripts::UseRecord(DID record)
{
    InvokeScript_0DD9_0001(static_cast<std::int32_t>(record));
}

std::vector<DID> ComponentUnitScripts::Collection(std::uint32_t kind)
{
    const Buffer<std::uint32_t> found = InvokeScript_0125_0041(static_cast<std::int32_t>(kind));
    return std::vector<DID>(found.begin(), found.end());
}
