/*
 * Turns the store pages' questions and orders into game script calls with numbered ids, and the
 * scripts' answers into plain vectors, maps and structs. Callers reach it through Get, which picks
 * an installed replacement or else the built-in object. Queries that report success with a bool
 * mostly collect the answer in locals and copy it out only when the script succeeds. Orders such
 * as buying or handing in return nothing, so a caller learns their outcome elsewhere. Apart from
 * the replacement pointer and the request counter, nothing is kept between calls.
 */
#include "game/client/ui/items/store/StoreScripts.h"

#include "core/container/Buffer.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

StoreScripts g_defaultStoreScripts;
StoreScripts* g_storeScripts = nullptr;
std::uint32_t g_storeRequests = 0;

// Handed to the same script that TradeScripts::ShowGameMessage calls with its message number.
constexpr std::int32_t kTooLargeReason = 0x100001D1;
constexpr std::uint32_t kCategoryEnumeration = 0x1000003A;

// The script calls take signed 32-bit words, while ids and quantities are unsigned here. The cast
// keeps the bit pattern: 0x80000001 travels as -2147483647 and becomes 0x80000001 again when cast
// back to unsigned.
std::int32_t Word(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// Replaces whatever the vector held. Both sides share one T, so this compiles for goods and
// instance ids only because DID and InstanceID are the same types as the buffers' 32-bit and
// 64-bit integers.
template <typename T>
void CopyOut(const Buffer<T>& from, std::vector<T>& to)
{
    to.clear();
    for (std::uint32_t i = 0; i < from.Count(); ++i) to.push_back(from[i]);
}

template <typename T>
Buffer<T> CopyIn(const std::vector<T>& from)
{
    Buffer<T> to;
    for (const T& value : from) to.PushBack(value);
    return to;
}

} // namespace

// On failure the caller's vector keeps its old contents; on success it is replaced, possibly by an
// empty list.
bool StoreScripts::GoodsList(InstanceID npc, std::vector<DID>& out)
{
    Buffer<std::uint32_t> goods;
    if (!InvokeScript_01CE_0001(npc, goods)) return false;
    CopyOut(goods, out);
    return true;
}

// The four numbers pass through signed locals and reach the caller only on success. The text has
// no such local: the script gets out.text itself, so after a false return only the numbers are
// certain to be unchanged. The stack size starts at 1, matching the default in StoreGoodsFacts.
bool StoreScripts::GoodsRow(WorldEntity* player, InstanceID npc, DID item, StoreGoodsFacts& out)
{
    std::int32_t category = 0, stack = 1, price = 0, restriction = 0;
    if (!InvokeScript_01CE_0004(player, npc, Word(item), category, stack, price, out.text, restriction)) return false;
    out.category = static_cast<std::uint32_t>(category);
    out.stackSize = static_cast<std::uint32_t>(stack);
    out.price = static_cast<std::uint32_t>(price);
    out.restriction = static_cast<std::uint32_t>(restriction);
    return true;
}

std::uint32_t StoreScripts::ItemCategory(DID item)
{
    return InvokeScript_010F_0009(Word(item));
}

bool StoreScripts::CategoryText(std::uint32_t category, StringInfo& out)
{
    return EnumMapper::LookupStringInfo(kCategoryEnumeration, category, out);
}

// The total is left untouched when the script fails, so the return value must be checked before
// using it.
bool StoreScripts::Cost(WorldEntity* player, InstanceID npc, DID item, std::uint32_t quantity, std::uint32_t& total)
{
    std::int32_t cost = 0;
    if (!InvokeScript_01CE_0006(player, npc, Word(item), Word(quantity), cost)) return false;
    total = static_cast<std::uint32_t>(cost);
    return true;
}

// Merges into the caller's map instead of replacing it: a map holding {5: 2} that receives {5: 3,
// 7: 1} ends as {5: 3, 7: 1}, and keys the script does not mention survive. The copy also runs
// when the script returns false, so pass an empty map if only current limits may appear.
bool StoreScripts::Limits(WorldEntity* player, std::unordered_map<DID, std::uint32_t>& out)
{
    WordMap limits;
    const bool ok = InvokeScript_01CE_0053(player, limits);
    for (auto it = limits.Begin(); it != limits.End(); ++it) out[it->key] = it->value;
    return ok;
}

void StoreScripts::Buy(WorldEntity* player, InstanceID npc, DID item, std::uint32_t quantity)
{
    InvokeScript_01CE_0007(player, npc, Word(item), Word(quantity));
}

void StoreScripts::BuyToLimit(WorldEntity* player, InstanceID npc, DID item)
{
    InvokeScript_01CE_0058(player, npc, Word(item));
}

bool StoreScripts::ReasonText(std::uint32_t reason, StringInfo& out)
{
    return InvokeScript_010C_000F(Word(reason), out);
}

std::uint32_t StoreScripts::Wallet(WorldEntity* player)
{
    return player != nullptr ? InvokeScript_0194_0004(player) : 0;
}

bool StoreScripts::OwnItems(WorldEntity* player, std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> items;
    if (!InvokeScript_01CE_0002(player, items)) return false;
    CopyOut(items, out);
    return true;
}

// The script fills four numbers and a text, but only the third number is passed on. The other
// locals exist to satisfy its parameter list.
bool StoreScripts::OwnItemValue(WorldEntity* player, InstanceID item, std::uint32_t& value)
{
    std::int32_t data = 0, first = 0, worth = 0, second = 0;
    StringInfo text;
    if (!InvokeScript_01CE_0005(player, item, data, first, worth, second, text)) return false;
    value = static_cast<std::uint32_t>(worth);
    return true;
}

bool StoreScripts::NpcTakes(InstanceID item)
{
    return InvokeScript_01CE_0003(item);
}

void StoreScripts::HandIn(WorldEntity* player, InstanceID npc, const std::vector<InstanceID>& items)
{
    InvokeScript_01CE_0008(player, npc, CopyIn(items));
}

std::uint32_t StoreScripts::ItemGrade(InstanceID)
{
    return 0;
}

bool StoreScripts::IsExcluded(InstanceID)
{
    return false;
}

void StoreScripts::TakeBack(WorldEntity* player, InstanceID npc, std::int32_t key)
{
    InvokeScript_01CE_0009(player, npc, key);
}

bool StoreScripts::ContainerItems(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> items;
    if (!InvokeScript_0171_0001(items)) return false;
    CopyOut(items, out);
    return true;
}

bool StoreScripts::ContainerEntry(InstanceID container, InstanceID item, ContainerEntryFacts& out)
{
    StringInfo unused;
    std::int32_t size = 0, first = 0, second = 0;
    if (!InvokeScript_0171_0003(container, item, unused, size, first, second)) return false;
    out.size = static_cast<std::uint32_t>(size);
    out.first = static_cast<std::uint32_t>(first);
    out.second = static_cast<std::uint32_t>(second);
    return true;
}

bool StoreScripts::ContainerAccepts(InstanceID item)
{
    return InvokeScript_0171_0002(item);
}

void StoreScripts::TakeFromContainer(InstanceID container, InstanceID item)
{
    InvokeScript_0171_0005(container, item);
}

void StoreScripts::TakeAllFromContainer(InstanceID container, const std::vector<InstanceID>& items)
{
    InvokeScript_0171_0004(container, CopyIn(items));
}

void StoreScripts::ReportTooLarge()
{
    InvokeScript_010C_0001(kTooLargeReason);
}

// Sends a change request and writes nothing to the player here, so a read straight afterwards need
// not show the new value. The type check stops a property id that is not a bool before a value is
// set on it.
void StoreScripts::RequestPlayerBool(WorldEntity* player, std::uint32_t property, bool value)
{
    if (player == nullptr) return;
    PropertyValue request(property);
    if (request.GetType() != PropertyType::Bool) return;
    request.SetBool(value);
    RequestEntityPropertyChange(player, request);
}

UIElement* StoreScripts::MakeRow(std::uint32_t layoutKey, std::uint32_t elementId)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, elementId);
}

// The choice is made on each call, so a replacement takes effect from the next Get. A reference
// kept from before a Set still points to the earlier object.
StoreScripts& StoreScripts::Get()
{
    return g_storeScripts != nullptr ? *g_storeScripts : g_defaultStoreScripts;
}

// Stores the bare pointer without taking ownership. The installed object must outlive its use, or
// be removed with Set(nullptr) before it is destroyed.
void StoreScripts::Set(StoreScripts* scripts)
{
    g_storeScripts = scripts;
}

// The increment comes first, so the first request gets 1. All callers share one sequence.
std::uint32_t NextStoreRequestId()
{
    return ++g_storeRequests;
}
