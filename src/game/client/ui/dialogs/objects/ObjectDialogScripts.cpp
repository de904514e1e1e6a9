/*
 * Forwards each dialog's question or answer to one game script, converting arguments and run
 * results to the types the dialogs use. Dialogs reach these calls through Get, which returns the
 * installed object or, without one, the built-in default; as the methods are virtual, a
 * replacement can override just some of them.
 */
#include "game/client/ui/dialogs/objects/ObjectDialogScripts.h"

#include "engine/shared/interp/InterpCallContext.h"
#include "game/client/records/encounter/PrivateEncounterRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {
ObjectDialogScripts g_default;
// Borrowed, not owned; null selects g_default.
ObjectDialogScripts* g_scripts = nullptr;
} // namespace

StringInfo ObjectDialogScripts::RequestText(std::uint32_t value)
{
    // The cast keeps the bits but not the sign: 0xFFFFFFFF reaches the script as -1.
    return InvokeScript_084E_0014(static_cast<std::int32_t>(value));
}

void ObjectDialogScripts::AnswerRequest(InstanceID requester, std::uint32_t value)
{
    InvokeScript_084E_000D(requester, static_cast<std::int32_t>(value));
}

void ObjectDialogScripts::AcceptRecordOffer(InstanceID object, const PrivateEncounterInfo& record)
{
    InvokeScript_011C_0002(object, record);
}

bool ObjectDialogScripts::RecordOfferText(WorldEntity* object, std::uint32_t record, StringInfo& out)
{
    // Any status other than Finished is a failure, whatever out holds by then.
    return InvokeEntityScript_011C_0003(object, static_cast<std::int32_t>(record), out) == RunStatus::Finished;
}

void ObjectDialogScripts::AnswerListOffer(InstanceID offer, bool accepted)
{
    InvokeScript_019D_004B(offer, accepted ? 1 : 0);
}

void ObjectDialogScripts::AnswerSingleOffer(InstanceID offer, bool accepted)
{
    InvokeScript_019D_0047(offer, accepted ? 1 : 0);
}

StringInfo ObjectDialogScripts::EntryText(std::uint32_t id)
{
    return InvokeScript_00F8_0004(id);
}

void ObjectDialogScripts::DeclineChoice()
{
    InvokeScript_010A_0001();
}

void ObjectDialogScripts::Choose(InstanceID character)
{
    InvokeScript_010A_0002(character);
}

bool ObjectDialogScripts::ValueCategory(float value, std::int32_t& category)
{
    return InvokeScript_010A_000A(value, category);
}

bool ObjectDialogScripts::LevelState(std::int32_t level, std::int32_t& state)
{
    return InvokeScript_0104_0003(level, state) == RunStatus::Finished;
}

void ObjectDialogScripts::ClosedByPlayer(WorldEntity* player, InstanceID object)
{
    InvokeEntityScript_092E_0001(player, object);
}

void ObjectDialogScripts::TakeAll(InstanceID object)
{
    InvokeScript_092E_0002(object);
}

ObjectDialogScripts& ObjectDialogScripts::Get()
{
    return g_scripts != nullptr ? *g_scripts : g_default;
}

void ObjectDialogScripts::Set(ObjectDialogScripts* scripts)
{
    // An installed object must stay alive until another one, or null, is set, because Get
    // dereferences the pointer on each call.
    g_scripts = scripts;
}
