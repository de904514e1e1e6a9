/*
 * Gathers the script calls, database reads and dialog calls that the NPC windows need behind one
 * object, so that controllers do not reach for them directly. Most methods forward to a single
 * numbered script and only adapt argument types; the gate and entry lookups read database
 * properties instead and turn failure into a fixed value. Callers fetch the object through Get,
 * which returns the instance installed with Set or else a built-in default.
 */
#include "game/client/ui/items/npc/NpcWindowScripts.h"

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

NpcWindowScripts g_defaultNpcScripts;
// Null selects g_defaultNpcScripts.
NpcWindowScripts* g_npcScripts = nullptr;

constexpr PropertyID kEntryValue = 0x100002DD, kNpcNameProperty = 852;
constexpr std::int32_t kFlaggedPlayerSound = 145;

// Scripts take signed words, so ids and amounts pass with their 32 bits unchanged: 3000000000
// arrives as -1294967296, and values below 0x80000000 keep their number.
std::int32_t NpcWord(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

} // namespace

bool NpcWindowScripts::PromptText(InstanceID npc, DID data, StringInfo& out)
{
    return InvokeScript_0107_0006(npc, NpcWord(data), out);
}

bool NpcWindowScripts::ConfirmText(DID data, DID playerData, StringInfo& out)
{
    return InvokeScript_0107_0024(NpcWord(data), NpcWord(playerData), out);
}

void NpcWindowScripts::Perform(InstanceID npc, DID data)
{
    InvokeScript_0107_0007(npc, NpcWord(data));
}

bool NpcWindowScripts::OptionalChoiceShown()
{
    return InvokeScript_0A43_000C();
}

void NpcWindowScripts::ChoiceClosed()
{
    InvokeScript_0A43_0004();
}

EntityTarget NpcWindowScripts::ChoiceTarget(std::int32_t kind)
{
    return InvokeScript_0A02_0023(kind);
}

float NpcWindowScripts::TallyFactor()
{
    return InvokeScript_0125_0044();
}

void NpcWindowScripts::TallyCancel(WorldEntity* player)
{
    InvokeEntityScript_0125_0007(player);
}

void NpcWindowScripts::TallyConfirm(WorldEntity* player)
{
    InvokeEntityScript_0125_0008(player);
}

void NpcWindowScripts::TallyReset(WorldEntity* player)
{
    InvokeEntityScript_0125_0009(player);
}

bool NpcWindowScripts::TallyBlocked(WorldEntity* player, StringInfo& reason)
{
    return InvokeEntityScript_0125_0040(player, reason);
}

bool NpcWindowScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(NpcWord(reason), out);
}

StringInfo NpcWindowScripts::AmountText(std::uint32_t amount)
{
    return InvokeScript_0194_0005(NpcWord(amount));
}

bool NpcWindowScripts::PlayerWrapsConfirmation(WorldEntity* player)
{
    // The null test comes first, so the script never runs without a player and the answer is then
    // false.
    return player != nullptr && InvokeScript_0187_0001(player);
}

bool NpcWindowScripts::GameWrapsConfirmation()
{
    return InvokeScript_0125_0038();
}

// Finds the gate's DataID in two steps: the key is mapped to a holder object, then the DataID is
// read from a property of that holder. InvalidDID comes back when either step fails, so callers
// can test for that one value.
DID NpcWindowScripts::TallyGateData()
{
    constexpr std::uint32_t kGateKey = 0x100000F6, kGateMap = 10;
    constexpr PropertyID kGateProperty = 0x10003793;
    DID holder = InvalidDID;
    if (LookupMappedDID(holder, kGateKey, kGateMap) == InvalidDID) return InvalidDID;
    std::uint32_t data = InvalidDID;
    return InqDBPropertyUInt(holder, kGateProperty, data) ? data : InvalidDID;
}

bool NpcWindowScripts::TallyGateOpen(DID data)
{
    return InvokeScript_0125_003B(static_cast<std::int32_t>(data));
}

void NpcWindowScripts::TallyOpenedForFlaggedPlayer()
{
    InvokeScript_0126_0001(kFlaggedPlayerSound);
}

// Reads an entry's value from its database object. An object that cannot be loaded, is not a
// DBProperties, lacks the property or holds a non-integer there counts as 0, so a result of 0 does
// not tell a worthless entry from an unreadable one.
std::uint32_t NpcWindowScripts::EntryValue(DID entry)
{
    DBObjectRef holder;
    if (!GetLinkedDBObject(entry, holder)) return 0;
    // The pointer refers into the object behind holder, so holder has to stay in scope until the
    // value is read.
    const auto* values = dynamic_cast<const DBProperties*>(holder.Get());
    PropertyValue value;
    std::int32_t number = 0;
    if (values == nullptr || !values->Get(kEntryValue, value) || !value.GetInt(number)) return 0;
    // A negative number wraps instead of being clamped: -1 becomes 4294967295.
    return static_cast<std::uint32_t>(number);
}

std::uint32_t NpcWindowScripts::ShowDialog(UIMessageHandlerBase* owner, const PropertyCollection& description)
{
    return ShowUIDialog(owner, description);
}

void NpcWindowScripts::CloseDialog(std::uint32_t request)
{
    // Request 0 stands for no dialog, which lets callers pass their stored id without checking it.
    if (request != 0) CloseUIDialog(request);
}

// Builds a title from a token with the NPC's name as its variable. It needs a live entity whose
// name property holds a StringInfo; otherwise it returns false and leaves out untouched, since out
// is written only after all three checks.
bool MakeNpcNameTitle(InstanceID npc, std::uint32_t token, std::uint32_t table, std::uint32_t variable,
                      StringInfo& out)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(npc);
    PropertyValue name;
    StringInfo nameText;
    if (entity == nullptr || !EntityProperties::Inq(entity, kNpcNameProperty, name) || !name.GetStringInfo(nameText))
        return false;
    out.SetTokenAndTable(token, table);
    out.SetVariableStringInfo(variable, nameText);
    return true;
}

NpcWindowScripts& NpcWindowScripts::Get()
{
    // Chosen anew on each call, so a reference kept from earlier does not follow a later Set.
    return g_npcScripts != nullptr ? *g_npcScripts : g_defaultNpcScripts;
}

void NpcWindowScripts::Set(NpcWindowScripts* scripts)
{
    // Only the pointer is stored: the caller keeps ownership and the object must outlive its use
    // here. Passing null returns to the default instance.
    g_npcScripts = scripts;
}
