/*
 * Answers the vendor and trader pages by calling numbered game scripts, reading entity properties
 * and looking up database records, then turns the results into plain vectors, structs and ids.
 * Callers reach it through the pointer behind Get, which Set can redirect. Methods that hand the
 * local player to a script look the player up on each call, and give an empty or false result, or
 * do nothing, when there is none. Signed amounts from the scripts are clamped at zero before they
 * leave. Methods that fill a caller's vector append to it and do not clear it first.
 */
#include "game/client/ui/items/vendor/VendorScripts.h"

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/ContainerMarshalling.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/overlays/search/gmItemSearchPanel.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

VendorScripts g_defaultVendorScripts;
// Not null at any time: it starts at the default object and Set swaps null for that default, so
// Get can dereference it without a test.
VendorScripts* g_vendorScripts = &g_defaultVendorScripts;

constexpr PropertyID kCurrency = 0x100010BF, kWornBy = 0x1000056D, kName = 852, kRecordGroup = 0x10001E42;
constexpr PropertyID kAltCurrencyProperty = 0x10003C62, kBrowseList = 0x10003C65, kRecordNumber = 0x10003C63;
constexpr PropertyID kRewardArray = 0x10003C7B, kRewardId = 0x10003C79, kRowText = 0x10003DDC;
constexpr PropertyID kCustomImage = 0x10003DDB, kCustomDescription = 0x10003DDA;
constexpr PropertyID kCategory = 0x10003D21, kItemName = 0x10001E45, kTaskFlag = 0x100060B5;
// Both keys are looked up in the same data map. Each leads to an object whose property then holds
// the wanted value, so AltCurrency and BrowseRecords work in two steps and can fail at either.
constexpr std::uint32_t kDataMap = 10, kAltCurrencyKey = 0x100000CD, kBrowseKey = 0x1000012C;
constexpr std::uint32_t kGroupEnumeration = 0x100000AB, kCategoryEnumeration = 0x100000E3;
constexpr std::uint64_t kReadySoundKey = 42;

// Script calls take signed words where the pages hold unsigned ids and counts. The bits are kept:
// 0xFFFFFFFF goes in as -1, and casting -1 back gives 0xFFFFFFFF again.
std::int32_t Word(std::uint32_t value)
{
    return static_cast<std::int32_t>(value);
}

// Keeps the map's own iteration order and drops nothing, so an entry with count 0 still appears.
// An empty map gives an empty vector.
VendorCounts FromMap(const WordMap& map)
{
    VendorCounts out;
    for (auto it = map.Begin(); it != map.End(); ++it) out.emplace_back(it->key, it->value);
    return out;
}

// Entries already in out stay in front of the new ones.
void CopyIds(const Buffer<std::uint64_t>& ids, std::vector<InstanceID>& out)
{
    for (std::uint32_t i = 0; i < ids.Count(); ++i) out.push_back(ids[i]);
}

// Builds a VendorPrice from a signed pair. When found is false, out is left untouched, so an
// earlier price in it survives. Amounts below zero become 0: primary -5 and alternate 30 give {0,
// 30}.
bool Price(bool found, std::int32_t primary, std::int32_t alternate, VendorPrice& out)
{
    if (!found) return false;
    out.primary = primary > 0 ? static_cast<std::uint32_t>(primary) : 0;
    out.alternate = alternate > 0 ? static_cast<std::uint32_t>(alternate) : 0;
    return true;
}

// The reward of a browse record: element 0 of its reward array, sub-property 0x10003C79.
DID RewardOf(DID record)
{
    PropertyValue rewards, first, reward;
    // Further elements of the array are ignored. A missing property, an empty array or an element
    // of the wrong shape all end in InvalidDID, which BrowseRecordRow takes as "no row" and
    // BrowseReward leaves as kind 0.
    if (!InqDBProperty(record, kRewardArray, rewards) || !rewards.GetArrayElement(0, first)) return InvalidDID;
    const PropertyCollection* members = first.GetSubCollection();
    std::uint32_t did = InvalidDID;
    if (members == nullptr || !members->Get(kRewardId, reward) || !reward.GetUInt(did)) return InvalidDID;
    return did;
}

} // namespace

bool VendorScripts::HasLocalPlayer()
{
    return GetLocalPlayerEntity() != nullptr;
}

bool VendorScripts::IsLive(InstanceID id)
{
    // The invalid id is turned away before the lookup, so an unset id counts as not live.
    return id != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(id) != nullptr;
}

std::uint32_t VendorScripts::PlayerCurrency()
{
    // The balance is read as a signed number with 0 as the fallback. A stored 150 is reported as
    // 150, a stored -20 as 0 and not as a huge unsigned number.
    const std::int32_t value = ReadEntityInt(GetLocalPlayerEntity(), kCurrency, 0);
    return value > 0 ? static_cast<std::uint32_t>(value) : 0;
}

bool VendorScripts::PlayerBool(PropertyID id, bool fallback)
{
    return ReadEntityBool(GetLocalPlayerEntity(), id, fallback);
}

void VendorScripts::SetPlayerBool(PropertyID id, bool value)
{
    // The value carries its own property id, which is why Set gets no separate one. Without a
    // local player the change is dropped silently.
    PropertyValue property(id);
    property.SetBool(value);
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::Set(player, property);
}

void VendorScripts::RemovePlayerProperty(PropertyID id)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::Remove(player, id);
}

bool VendorScripts::EntityHas(InstanceID id, PropertyID property)
{
    // False has two meanings here: the entity is not live, or it is live and lacks the property.
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    return entity != nullptr && EntityProperties::Has(entity, property);
}

bool VendorScripts::IsWorn(InstanceID item)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || item == kInvalidEntityInstanceID) return false;
    const InstanceID wearer = ReadEntityInstance(GetLiveEntityByInstanceID(item), kWornBy);
    // The test for an invalid wearer keeps an item that nobody wears from matching a player whose
    // own instance id is invalid.
    return wearer != kInvalidEntityInstanceID && wearer == player->instanceID;
}

StringInfo VendorScripts::EntityName(InstanceID id)
{
    // The name stays a default StringInfo when the entity is not live or has no such property; no
    // error is reported.
    PropertyValue value;
    StringInfo name;
    if (WorldEntity* entity = GetLiveEntityByInstanceID(id); entity != nullptr && EntityProperties::Inq(entity, kName, value))
        value.GetStringInfo(name);
    return name;
}

DID VendorScripts::AltCurrency()
{
    DID object = InvalidDID;
    if (LookupMappedDID(object, kAltCurrencyKey, kDataMap) == InvalidDID) return InvalidDID;
    PropertyValue value;
    std::uint32_t did = InvalidDID;
    // The type is tested before GetUInt, so a value of another type counts as "no alternate
    // currency" and is not converted.
    if (!InqDBProperty(object, kAltCurrencyProperty, value) || value.GetType() != PropertyType::UInt32 ||
        !value.GetUInt(did))
        return InvalidDID;
    return did;
}

std::uint32_t VendorScripts::AltCurrencyBalance(DID currency)
{
    return InvokeScript_092E_0007(Word(currency));
}

bool VendorScripts::GroupListed(std::uint32_t group)
{
    return InvokeScript_084A_00A4(Word(group));
}

std::vector<DID> VendorScripts::GroupRecords(std::uint32_t group)
{
    std::vector<DID> out;
    const List<std::uint32_t> list = InvokeScript_084A_0051(Word(group));
    for (auto it = list.Begin(); it != list.End(); ++it) out.push_back(*it);
    return out;
}

VendorCounts VendorScripts::Holdings()
{
    WordMap map;
    WorldEntity* player = GetLocalPlayerEntity();
    // Any status but Finished counts as no holdings, so a map that an unfinished run had partly
    // filled is not used. The caller cannot tell this from a player who holds nothing.
    if (player == nullptr || InvokeEntityScript_084A_001E(player, map) != RunStatus::Finished) return {};
    return FromMap(map);
}

std::uint32_t VendorScripts::RecordGroup(DID record)
{
    std::uint32_t group = 0;
    // 0 doubles as "no group", both for a record without the property and for a failed read.
    return InqDBPropertyEnum(record, kRecordGroup, group) ? group : 0;
}

StringInfo VendorScripts::GroupName(std::uint32_t group)
{
    StringInfo name;
    EnumMapper::LookupStringInfo(kGroupEnumeration, group, name);
    return name;
}

std::uint32_t VendorScripts::HeldCount(DID record)
{
    return InvokeScript_084A_00A0(Word(record));
}

bool VendorScripts::ExchangeOffer(InstanceID target, std::uint32_t group, VendorExchangeOffer& out)
{
    WordMap map;
    std::int32_t record = 0, alt = 0, required = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    // The script writes into locals and out is filled only after it succeeds, so a false result
    // leaves the caller's offer as it was.
    if (player == nullptr || !InvokeEntityScript_084A_002E(player, target, Word(group), map, record, alt, required))
        return false;
    out.available = FromMap(map);
    // The record is cast back bit for bit, since ids with the top bit set arrive as negative
    // words. The two amounts below are clamped instead: an alt of -1 becomes a price of 0.
    out.record = static_cast<DID>(record);
    out.altPrice = alt > 0 ? static_cast<std::uint32_t>(alt) : 0;
    out.required = required > 0 ? static_cast<std::uint32_t>(required) : 0;
    return true;
}

void VendorScripts::Exchange(InstanceID target, const VendorCounts& items, bool alt)
{
    WordMap map;
    // The reverse of FromMap: the pairs go back into the map form that the script takes.
    for (const auto& [item, count] : items) map.Insert(item, count);
    if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_084A_002F(player, target, map, alt);
}

bool VendorScripts::SellableItems(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> ids;
    WorldEntity* player = GetLocalPlayerEntity();
    // True with nothing added means that the script ran and listed no items; false means no player
    // or a refusal by the script.
    if (player == nullptr || !InvokeEntityScript_084A_0019(player, ids)) return false;
    CopyIds(ids, out);
    return true;
}

bool VendorScripts::SellPrice(InstanceID item, VendorPrice& out)
{
    std::int32_t primary = 0, alternate = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && Price(InvokeEntityScript_084A_0031(player, item, primary, alternate), primary, alternate, out);
}

bool VendorScripts::QuantityOptions(InstanceID item, std::vector<IdWordsRecord>& out)
{
    Buffer<IdWordsRecord> options;
    if (!InvokeScript_084A_009C(item, options)) return false;
    for (std::uint32_t i = 0; i < options.Count(); ++i) out.push_back(options[i]);
    return true;
}

bool VendorScripts::SellNeedsWarning(InstanceID item)
{
    return InvokeScript_0ADD_0001(item);
}

void VendorScripts::Sell(InstanceID item, InstanceID target, std::uint32_t count, bool alt)
{
    InvokeScript_084A_001A(item, target, Word(count), alt);
}

std::vector<DID> VendorScripts::BrowseRecords()
{
    std::vector<DID> out;
    DID object = InvalidDID;
    PropertyValue list;
    if (LookupMappedDID(object, kBrowseKey, kDataMap) == InvalidDID || !InqDBProperty(object, kBrowseList, list))
        return out;
    // Starts at 0, so the loop is skipped if GetArraySize does not set it.
    std::uint32_t count = 0;
    list.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t did = 0;
        // Entries that are not UInt32 are skipped. An array of number, text, number gives two
        // records, so an index in the result need not match the index in the property.
        if (list.GetArrayElement(i, entry) && entry.GetType() == PropertyType::UInt32 && entry.GetUInt(did))
            out.push_back(did);
    }
    return out;
}

// Decides whether a record gets a row and fills its text and category. On false neither output has
// been written.
bool VendorScripts::BrowseRecordRow(DID record, StringInfo& text, std::uint32_t& category)
{
    const DID reward = RewardOf(record);
    if (reward == InvalidDID) return false;
    const bool item = InvokeScript_0C4E_0004(Word(reward));
    // Each kind of reward has its own test: item rewards must pass 0x0C4E0003, the others
    // 0x01270045. Failing the matching one hides the record.
    if (item ? !InvokeScript_0C4E_0003(Word(reward)) : !InvokeScript_0127_0045(Word(reward))) return false;
    // The record's own row text wins. Without it the name comes from the reward, under kItemName
    // for an item and kName otherwise.
    if (!InqDBPropertyStringInfo(record, kRowText, text)) InqDBPropertyStringInfo(reward, item ? kItemName : kName, text);
    if (!InqDBPropertyEnum(record, kCategory, category)) category = 0;
    return true;
}

StringInfo VendorScripts::CategoryName(std::uint32_t category)
{
    StringInfo name;
    EnumMapper::LookupStringInfo(kCategoryEnumeration, category, name);
    return name;
}

VendorReward VendorScripts::BrowseReward(DID record)
{
    VendorReward out;
    // A custom image decides the case by itself: the reward array is not read, and reward stays
    // InvalidDID. The name and description may stay default if the record lacks them.
    if (InqDBPropertyUInt(record, kCustomImage, out.image)) {
        out.kind = 3;
        InqDBPropertyStringInfo(record, kRowText, out.name);
        InqDBPropertyStringInfo(record, kCustomDescription, out.description);
        return out;
    }
    // Put back explicitly, so that the image is InvalidDID for these kinds whatever the failed
    // read left in it.
    out.image = InvalidDID;
    out.reward = RewardOf(record);
    if (out.reward != InvalidDID) out.kind = InvokeScript_0C4E_0004(Word(out.reward)) ? 1 : 2;
    return out;
}

StringInfo VendorScripts::ItemName(DID item)
{
    StringInfo name;
    InqDBPropertyStringInfo(item, kItemName, name);
    return name;
}

DID VendorScripts::GroupImage(std::uint32_t group)
{
    return InvokeScript_0C4E_0006(Word(group));
}

bool VendorScripts::RecordCosts(DID record, VendorRecordCosts& out)
{
    std::int32_t alt = 0;
    WordMap items, groups;
    // An unfinished run leaves out untouched. A finished one replaces both lists, unlike the
    // methods that append.
    if (InvokeScript_0C42_000D(Word(record), alt, items, groups) != RunStatus::Finished) return false;
    out.altPrice = alt > 0 ? static_cast<std::uint32_t>(alt) : 0;
    out.items = FromMap(items);
    out.groups = FromMap(groups);
    return true;
}

void VendorScripts::Purchase(DID record, const std::vector<DID>& payment)
{
    List<std::uint32_t> list;
    // Order and duplicates are kept, so paying with the same record twice sends it twice.
    for (DID paid : payment) list.PushBack(paid);
    InvokeScript_0C4E_0002(Word(record), list);
}

std::uint32_t VendorScripts::RecordNumber(DID record)
{
    // A record without a number and one numbered 0 look the same to the caller.
    std::uint32_t number = 0;
    return InqDBPropertyUInt(record, kRecordNumber, number) ? number : 0;
}

void VendorScripts::UseRecord(DID record)
{
    InvokeScript_0C4E_0001(Word(record));
}

bool VendorScripts::TraderItems(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> ids;
    WorldEntity* player = GetLocalPlayerEntity();
    // gmTraderListPage::Rebuild ignores this result and treats a failure as an empty list.
    if (player == nullptr || !InvokeEntityScript_084A_000F(player, ids)) return false;
    CopyIds(ids, out);
    return true;
}

bool VendorScripts::TraderPrice(InstanceID item, VendorPrice& out)
{
    std::int32_t primary = 0, alternate = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && Price(InvokeEntityScript_084A_0030(player, item, primary, alternate), primary, alternate, out);
}

bool VendorScripts::TraderAccepts(InstanceID item)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player nothing is accepted, so gmTraderListPage adds no item and drops one when
    // its recheck notice arrives.
    return player != nullptr && InvokeEntityScript_084A_0011(player, item);
}

void VendorScripts::TraderAct(InstanceID item, InstanceID target, bool alt)
{
    InvokeScript_084A_0010(item, target, alt);
}

bool VendorScripts::OfferCandidates(std::vector<InstanceID>& out)
{
    Buffer<std::uint64_t> ids;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !InvokeEntityScript_084A_0012(player, ids)) return false;
    CopyIds(ids, out);
    return true;
}

bool VendorScripts::OfferPrice(InstanceID candidate, VendorPrice& out)
{
    std::int32_t primary = 0, alternate = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr &&
           Price(InvokeEntityScript_084A_0032(player, candidate, primary, alternate), primary, alternate, out);
}

std::uint32_t VendorScripts::OfferTextLimit()
{
    return InvokeScript_084A_0046();
}

bool VendorScripts::SendOffer(InstanceID candidate, InstanceID target, bool a, bool b, const std::u16string& text,
                              bool alt)
{
    // The length is counted in UTF-16 units, so a character outside the basic plane counts as two.
    // The text is not compared with OfferTextLimit here.
    return InvokeScript_084A_0013(candidate, target, a, b, RefWString::FromChars(text.data(), static_cast<std::uint32_t>(text.size())), alt);
}

bool VendorScripts::ChoiceOptions(InstanceID item, std::int32_t entry, std::int32_t value,
                                  std::vector<IdWordsRecord>& out)
{
    Buffer<IdWordsRecord> options;
    // This script and the one in DetailOptions report a run status instead of a bool; anything but
    // Finished gives false and adds nothing.
    if (InvokeScript_084A_008F(item, entry, value, options) != RunStatus::Finished) return false;
    for (std::uint32_t i = 0; i < options.Count(); ++i) out.push_back(options[i]);
    return true;
}

bool VendorScripts::ChoiceCurrent(std::int32_t entry, IdWordsRecord& out)
{
    return InvokeScript_084A_008B(entry, out);
}

StringInfo VendorScripts::OptionText(std::uint32_t value)
{
    return InvokeScript_084A_00A1(Word(value));
}

void VendorScripts::ItemAction(InstanceID item, std::uint32_t value)
{
    InvokeScript_084A_007D(item, Word(value));
}

bool VendorScripts::DetailsUseTasks(InstanceID item)
{
    return ReadEntityBool(GetLiveEntityByInstanceID(item), kTaskFlag, false);
}

bool VendorScripts::DetailTasks(InstanceID item, std::vector<PropertyValue>& out)
{
    PropertyValue tasks;
    // Unlike BrowseRecords, the elements are passed on as PropertyValues whatever their type, so
    // the caller has to check each one. An empty array still returns true.
    if (!InvokeScript_084A_00B9(item, tasks)) return false;
    std::uint32_t count = 0;
    tasks.GetArraySize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (tasks.GetArrayElement(i, entry)) out.push_back(entry);
    }
    return true;
}

bool VendorScripts::DetailOptions(InstanceID item, std::int32_t value, std::vector<IdWordsRecord>& out)
{
    Buffer<IdWordsRecord> options;
    if (InvokeScript_084A_008C(item, value, options) != RunStatus::Finished) return false;
    for (std::uint32_t i = 0; i < options.Count(); ++i) out.push_back(options[i]);
    return true;
}

void VendorScripts::WindowScript(std::int32_t value)
{
    InvokeScript_0126_0001(value);
}

void VendorScripts::PlayReadySound()
{
    PlayKeyedUISound(kReadySoundKey);
}

std::uint32_t VendorScripts::ShowDialog(const PropertyCollection& description)
{
    return ShowUIDialog(nullptr, description);
}

void VendorScripts::CloseDialog(std::uint32_t request)
{
    // 0 stands for "no dialog open", so a page can pass its stored request without testing it.
    if (request != 0) CloseUIDialog(request);
}

VendorScripts& VendorScripts::Get()
{
    // The reference is to the object installed at this moment; one kept across a call to Set still
    // points to the former object.
    return *g_vendorScripts;
}

void VendorScripts::Set(VendorScripts* scripts)
{
    // Only the pointer is stored and nothing is deleted. The caller keeps ownership and must call
    // Set(nullptr) before its object goes away.
    g_vendorScripts = scripts != nullptr ? scripts : &g_defaultVendorScripts;
}

void VendorScripts::SetProgramFilterText(const RefWString& text)
{
    gmItemSearchPanel::ShareItemSearchText(text);
}
