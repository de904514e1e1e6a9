/*
 * Turns the questions and orders of the slots into calls of the generated script stubs, and script
 * answers into plain values, bools and InfoBlockRecords. Ids pass through Arg and slot keys
 * through ScriptKey on the way out; filled blocks pass through ReadInfoBlock on the way back.
 * Callers reach all of it through GetInfoBlockServices, which picks the installed object or the
 * built-in default at each call. The default object holds no data of its own, so the global
 * pointer is the one piece of shared state here.
 */
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"

#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/records/plain/ScriptStateRecords.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

InfoBlockServices g_defaultInfoBlockServices;
InfoBlockServices* g_infoBlockServices = nullptr;

// The stubs take ids and keys as signed integers. The cast keeps the bits: 0x80000001 goes over as
// -2147483647.
std::int32_t Arg(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// The script form of a slot key: the key type and the two indices, the alternate flag, then the
// filter.
ScriptRecord459 ScriptKey(const BindingSlotKey& key)
{
    ScriptRecord459 out;
    out.word1 = key.keyType;
    out.word2 = static_cast<std::uint32_t>(key.indexA);
    out.word3 = static_cast<std::uint32_t>(key.indexB);
    out.flag = key.alternate;
    // The filter is the second field of BindingSlotKey but goes into the last word of the script's
    // record, so the fields cannot be copied across in declaration order.
    out.word4 = key.filter;
    return out;
}

} // namespace

bool InfoBlockServices::QueryRecord(DID id, std::uint32_t key1, std::uint32_t key2, std::int32_t value,
                                    InfoBlockRecord& out)
{
    GameInfoBlock block;
    // Any status but Finished leaves out untouched, so a caller can keep what it had.
    if (InvokeScript_0125_0006(Arg(id), Arg(key1), Arg(key2), value, block) != RunStatus::Finished) return false;
    out = ReadInfoBlock(block);
    return true;
}

bool InfoBlockServices::ActionsAllowed()
{
    return InvokeScript_09E7_000C();
}

DID InfoBlockServices::ActionTarget(DID id)
{
    const DID target = InvokeScript_0125_0046(Arg(id));
    // The scripts' default id means no target. Mapping it to InvalidDID leaves callers one value
    // to test, as UpdateButtonState does.
    return target == GameDefaults::DefaultDataID() ? InvalidDID : target;
}

bool InfoBlockServices::IsRecordTaken(DID id)
{
    return InvokeScript_0125_003E(Arg(id));
}

bool InfoBlockServices::IsRecordMet(DID id)
{
    return InvokeScript_0125_0043(Arg(id));
}

void InfoBlockServices::ActivateRecord(DID id)
{
    InvokeScript_0125_003C(Arg(id));
}

void InfoBlockServices::UseRecord(WorldEntity* player, DID id)
{
    if (player != nullptr) InvokeEntityScript_0125_0005(player, Arg(id));
}

std::uint32_t InfoBlockServices::ActivationObject()
{
    return InvokeScript_0125_0073();
}

void InfoBlockServices::RunActivationObject(std::uint32_t object)
{
    InvokeScript_09E8_000E(Arg(object));
}

bool InfoBlockServices::RankBounds(DID id, std::int32_t& minimum, std::int32_t& maximum)
{
    return InvokeScript_0125_0023(Arg(id), minimum, maximum) == RunStatus::Finished;
}

bool InfoBlockServices::RankChangeAllowed(DID id)
{
    return InvokeScript_0125_004D(Arg(id));
}

void InfoBlockServices::AssignEntry(WorldEntity* player, const BindingSlotKey& key, DID id)
{
    if (player != nullptr) InvokeEntityScript_0125_0003(player, Arg(id), ScriptKey(key));
}

void InfoBlockServices::UnassignEntry(WorldEntity* player, DID id, std::uint32_t keyType)
{
    if (player != nullptr) InvokeEntityScript_0125_0004(player, Arg(id), Arg(keyType));
}

void InfoBlockServices::AssignStatEntry(WorldEntity* player, DID id, DID previous, const BindingSlotKey& key)
{
    if (player != nullptr) InvokeEntityScript_0D8E_0012(player, Arg(id), Arg(previous), ScriptKey(key));
}

void InfoBlockServices::AssignPlayerStateEntry(DID id, const BindingSlotKey& key)
{
    InvokeScript_0125_0066(Arg(id), ScriptKey(key));
}

void InfoBlockServices::UnassignPlayerStateEntry(DID id)
{
    InvokeScript_0125_0067(Arg(id));
}

std::uint32_t InfoBlockServices::EntryVisualState(DID id)
{
    return InvokeScript_0125_0039(Arg(id));
}

bool InfoBlockServices::DataProperty(DID object, PropertyID id, PropertyValue& out)
{
    // The holder has to live as long as properties is used, since that pointer refers to the
    // object it holds.
    DBObjectRef holder;
    if (object == InvalidDID || !GetLinkedDBObject(object, holder)) return false;
    const auto* properties = dynamic_cast<const DBProperties*>(holder.Get());
    return properties != nullptr && properties->Get(id, out);
}

void InfoBlockServices::OpenEntryLink(DID object)
{
    InvokeScript_09E8_000D(Arg(object));
}

void InfoBlockServices::CommitSlotChange(const BindingSlotKey&, bool) {}

bool InfoBlockServices::QuerySlotBlock(WorldEntity* player, const BindingSlotKey& key, InfoBlockRecord& out,
                                       std::uint32_t& scriptWord, std::uint32_t& link)
{
    if (player == nullptr) return false;
    GameInfoBlock block;
    // The script fills these two flags as well, but they are not passed on to the caller.
    bool first = false, second = false;
    std::int32_t word = 0, linkValue = 0;
    if (InvokeEntityScript_0125_0002(player, ScriptKey(key), block, first, second, word, linkValue) != RunStatus::Finished)
        return false;
    // The three outputs are written together and only after success, so a failed call never leaves
    // a mix of old and new values.
    out = ReadInfoBlock(block);
    scriptWord = static_cast<std::uint32_t>(word);
    link = static_cast<std::uint32_t>(linkValue);
    return true;
}

InfoBlockServices& GetInfoBlockServices()
{
    return g_infoBlockServices != nullptr ? *g_infoBlockServices : g_defaultInfoBlockServices;
}

// Keeps the bare pointer and takes no ownership: the object must outlive its use here, or be
// replaced by null before it goes. A reference fetched earlier still names the previous object.
void SetInfoBlockServices(InfoBlockServices* services)
{
    g_infoBlockServices = services;
}
