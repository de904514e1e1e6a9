/*
 * Answers the record tracker's questions by three routes: properties of the record's linked data
 * object, properties of the local player's entity, and game script calls. Nothing is cached here,
 * so each call looks the player or the record up again and follows a change of either. Where the
 * player is needed and absent, the answer is false or InvalidDID, and a script meant for the
 * player is not run.
 */
#include "game/client/ui/component/tracker/RecordTrackerServices.h"

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/shared/entity/EntityQueries.h"
#include "game/client/ui/shared/entity/PlayerDataLists.h"

namespace {
// The scripts take the record as a signed number; the cast keeps the bits, so an ID of 0x80000000
// or above arrives negative.
std::int32_t Arg(DID record) { return static_cast<std::int32_t>(record); }

bool TrackedRecordValue(DID record, PropertyID id, PropertyValue& out)
{
    // The holder keeps its reference until the return, so data stays usable while the property is
    // read out of it.
    DBObjectRef holder;
    if (record == InvalidDID || !GetLinkedDBObject(record, holder)) return false;
    const auto* data = dynamic_cast<const DBProperties*>(holder.Get());
    return data != nullptr && data->Get(id, out);
}
} // namespace

bool ScriptRecordTrackerServices::RecordName(DID record, StringInfo& out)
{
    PropertyValue value;
    return TrackedRecordValue(record, 0x10001428, value) && value.GetStringInfo(out);
}

std::int32_t ScriptRecordTrackerServices::RecordLevel(DID record)
{
    PropertyValue value;
    // A record without linked data or without this property reads as level 0.
    std::int32_t level = 0;
    if (TrackedRecordValue(record, 0x10000FF8, value)) value.GetInt(level);
    return level;
}

bool ScriptRecordTrackerServices::Description(DID record, StringInfo& out)
{
    // The caller's text is replaced even when the result is false.
    out = InvokeScript_011F_0005(Arg(record));
    return !out.IsEmpty();
}

std::uint32_t ScriptRecordTrackerServices::TitleState(std::int32_t level)
{
    std::int32_t state = 0;
    // A result of 0 can mean state 0 or a script that did not finish; callers cannot tell them
    // apart.
    return InvokeScript_0104_0002(level, state) == RunStatus::Finished ? static_cast<std::uint32_t>(state) : 0;
}

bool ScriptRecordTrackerServices::DisabledReason(DID record, StringInfo& out) { return InvokeScript_010C_000F(Arg(record), out); }

bool ScriptRecordTrackerServices::PlayerBool(PropertyID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && ReadEntityBool(player, id, false);
}

bool ScriptRecordTrackerServices::HasLocalPlayer() { return GetLocalPlayerEntity() != nullptr; }

DID ScriptRecordTrackerServices::FocusedRecord()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? ReadEntityDataId(player, 0x10000B92) : InvalidDID;
}

void ScriptRecordTrackerServices::ListedRecords(PropertyID list, std::vector<DID>& out)
{
    CollectPlayerDataIds(out, list, false);
}

std::uint32_t ScriptRecordTrackerServices::RecordKind(DID record) { return InvokeScript_011F_0012(Arg(record)); }

bool ScriptRecordTrackerServices::IsSpecialRecord(DID record)
{
    // The script call needs a Shortcut to work with; its content is dropped and the returned bool
    // is the whole answer.
    Shortcut shortcut;
    return InvokeScript_011F_00B1(Arg(record), shortcut);
}

bool ScriptRecordTrackerServices::IsFlaggedRecord(DID record) { return GetLinkedDataBool(record); }

DID ScriptRecordTrackerServices::BlockedRecord() { return InvokeScript_011F_00D8(); }

float ScriptRecordTrackerServices::RemainingTime(DID record) { return InvokeScript_011F_0043(Arg(record)); }

bool ScriptRecordTrackerServices::StateIconVisible(DID record) { return InvokeScript_011F_0017(Arg(record)); }

bool ScriptRecordTrackerServices::ActionVisible(DID record) { return InvokeScript_011F_00D4(Arg(record)); }

bool ScriptRecordTrackerServices::ObjectivesAllowed()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && InvokeScript_019D_000E(player);
}

bool ScriptRecordTrackerServices::Progress(DID record, float& current, std::int32_t& state, float& minimum,
                                           float& maximum)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Anything but Finished counts as failure, and the four outputs may then hold partial values;
    // RecordProgressBlock::Fill resets them for that reason.
    return player != nullptr &&
           InvokeEntityScript_011F_00EE(player, Arg(record), current, state, minimum, maximum) == RunStatus::Finished;
}

bool ScriptRecordTrackerServices::MarkingMode()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && ReadEntityBool(player, 0x10002B8F, false);
}

void ScriptRecordTrackerServices::RunRecordScript(std::uint32_t script, DID record)
{
    // The number joins the two halves of a script's name, so 0x011F0024 runs
    // InvokeScript_011F_0024. Results are discarded and an unlisted number does nothing.
    // 0x011F0027 ignores the record, while 0x01B400EA runs on the player's entity and is skipped
    // without one. A new script needs its own case here.
    switch (script) {
    case 0x011F0024: (void)InvokeScript_011F_0024(Arg(record)); break;
    case 0x011F0025: (void)InvokeScript_011F_0025(Arg(record)); break;
    case 0x011F0026: (void)InvokeScript_011F_0026(Arg(record)); break;
    case 0x011F0027: (void)InvokeScript_011F_0027(); break;
    case 0x01B400EA:
        if (WorldEntity* player = GetLocalPlayerEntity()) (void)InvokeEntityScript_01B4_00EA(player, Arg(record));
        break;
    default: break;
    }
}

UIElement* ScriptRecordTrackerServices::CreateRow(UIElement* parent, std::uint32_t entry)
{
    return CreateUIElementFromMappedLayout(parent, 0x1000005B, entry);
}
