/*
 * Listens to the local player's contents and to a fixed set of properties on the items in them,
 * and answers with ECM_Game04 notices, sounds and script calls. The login notice attaches it once;
 * after that an entering item gets property listeners and a leaving one loses them. Property
 * callbacks arrive with an untyped owner and are dispatched by property id to the handlers further
 * down. Two id sets carry state between callbacks: items whose quantity has not arrived, and items
 * that left a container for slot kind 0. World and script access goes through a replaceable
 * services object.
 */
#include "game/client/ui/items/containers/InventoryItemWatcher.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

InventoryWatchServices* g_services = nullptr;

// With nothing installed, calls fall back to the built-in services, built on first use and kept
// until the program ends. An installed object is only borrowed, so it must live until it is
// replaced.
InventoryWatchServices& Services()
{
    static InventoryWatchServices standIn;
    return g_services != nullptr ? *g_services : standIn;
}

// A property needs an entry here as well as a case in the callbacks: without the entry no listener
// is registered for it. kEnterScript and kQuietItem are read on demand, so changes to them go
// unheard.
constexpr PropertyID kWatchedProperties[] = {InventoryItemWatcher::kSlot,      InventoryItemWatcher::kQuantity,
                                             InventoryItemWatcher::kFlag,      InventoryItemWatcher::kValueAcd,
                                             InventoryItemWatcher::kValue132c, InventoryItemWatcher::kValue0919};

// A missing property, one that is not a bool and a stored false all read as false.
bool ReadBool(WorldEntity* entity, PropertyID id)
{
    PropertyValue value;
    bool out = false;
    return EntityProperties::Inq(entity, id, value) && value.GetBool(out) && out;
}

// A value that is not of the expected kind counts as 0.
std::uint32_t IntOf(const PropertyValue& value)
{
    std::int32_t out = 0;
    return value.GetInt(out) ? static_cast<std::uint32_t>(out) : 0;
}

std::uint32_t WordOf(const PropertyValue& value)
{
    std::uint32_t out = 0;
    if (value.GetEnum(out)) return out;
    if (value.GetUInt(out)) return out;
    return 0;
}

// The bitfield form is tried first, then a plain int. The int keeps its bit pattern, so INT32_MIN
// becomes 0x80000000 and still matches kOtherKind under the mask.
std::uint32_t SlotOf(const PropertyValue& value)
{
    std::uint32_t out = 0;
    if (value.GetBitfield32(out)) return out;
    return IntOf(value);
}

// The cast from void* holds only because the listeners are registered on WorldEntity pointers; an
// owner of another type must not reach it.
WorldEntity* Item(void* owner)
{
    return static_cast<WorldEntity*>(owner);
}

} // namespace

WorldEntity* InventoryWatchServices::LocalPlayer()
{
    return GetLocalPlayerEntity();
}

bool InventoryWatchServices::IsGameObject(WorldEntity* entity)
{
    return HasGameComponent(entity);
}

DID InventoryWatchServices::DescriptionOf(WorldEntity* item)
{
    return item != nullptr ? item->GetDataID() : InvalidDID;
}

std::uint32_t InventoryWatchServices::ItemInfo(DID kind)
{
    return InvokeScript_092E_0007(static_cast<std::int32_t>(kind));
}

void InventoryWatchServices::ItemEntered(WorldEntity* container, DID kind, bool entered)
{
    InvokeEntityScript_0170_0006(container, static_cast<std::int32_t>(kind), entered);
}

void InventoryWatchServices::PlaySound(std::int32_t code)
{
    InvokeScript_0126_0001(code);
}

bool InventoryWatchServices::IsQuietKind(DID kind)
{
    return InvokeScript_0C0C_0006(static_cast<std::int32_t>(kind));
}

bool InventoryWatchServices::IsValueNoticed(WorldEntity* item)
{
    return InvokeEntityScript_0170_0074(item);
}

// Returns what was installed before, null if nothing was, so a caller can put it back later.
// Passing null brings the built-in services back.
InventoryWatchServices* SetInventoryWatchServices(InventoryWatchServices* services)
{
    InventoryWatchServices* previous = g_services;
    g_services = services;
    return previous;
}

InventoryWatchServices& GetInventoryWatchServices() { return Services(); }

InventoryItemWatcher::InventoryItemWatcher()
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

InventoryItemWatcher::~InventoryItemWatcher()
{
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    // Ids that no longer resolve to an entity are skipped.
    for (InstanceID id : m_watched)
        if (WorldEntity* item = GetEntityByInstanceID(id)) EntityProperties::RemoveAllListeners(item, this);
    if (WorldEntity* player = m_player != kInvalidEntityInstanceID ? GetEntityByInstanceID(m_player) : nullptr)
        if (HierarchyComponent* contents = GetHierarchyComponent(player)) contents->RemoveChildListener(this);
    m_awaitingQuantity.clear();
    m_leftToNowhere.clear();
}

void InventoryItemWatcher::RecvNotice_LoginFinished()
{
    WorldEntity* player = Services().LocalPlayer();
    // With no player yet, the subscription stays and a later login notice tries again. A set
    // m_player stops a second listener from being added.
    if (player == nullptr || m_player != kInvalidEntityInstanceID) return;
    HierarchyComponent* contents = GetHierarchyComponent(player);
    if (contents == nullptr) return;
    contents->AddChildListener(this);
    m_player = player->instanceID;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "InventoryItemWatcher: listening to the local player's contents (%u items held)\n",
                     contents->GetChildCount());
    // Once is enough: the contents listener stays for the watcher's life.
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

InventoryItemWatcher::ItemFacts InventoryItemWatcher::Facts(WorldEntity* item)
{
    ItemFacts facts;
    facts.id = item->instanceID;
    facts.kind = Services().DescriptionOf(item);
    PropertyValue quantity;
    // An item without a quantity property counts as a single one, which is also the old value
    // OnQuantitySet reports.
    std::int32_t count = 1;
    if (EntityProperties::Inq(item, kQuantity, quantity)) quantity.GetInt(count);
    facts.count = static_cast<std::uint32_t>(count);
    facts.info = Services().ItemInfo(facts.kind);
    return facts;
}

void InventoryItemWatcher::OnChildAdded(WorldEntity* container, WorldEntity* item, std::int32_t)
{
    if (item == nullptr || !Services().IsGameObject(item)) return;
    for (PropertyID id : kWatchedProperties) EntityProperties::AddListener(item, id, this, false);
    m_watched.insert(item->instanceID);
    // Marks the item so that a quantity arriving later is treated as its first one and compared
    // with the implied 1.
    if (!EntityProperties::Has(item, kQuantity)) m_awaitingQuantity.insert(item->instanceID);
    // The script is told only about direct entry into the local player, and only for items that
    // carry kEnterScript.
    if (container != nullptr && container == Services().LocalPlayer() && ReadBool(item, kEnterScript))
        Services().ItemEntered(container, Services().DescriptionOf(item), true);
}

void InventoryItemWatcher::OnChildRemoved(WorldEntity* container, WorldEntity* item)
{
    if (item == nullptr || !Services().IsGameObject(item)) return;
    // Listening stops before the notice goes out, so property changes made by its receivers do not
    // come back here for this item.
    EntityProperties::RemoveAllListeners(item, this);
    m_watched.erase(item->instanceID);
    ItemFacts facts = Facts(item);
    const auto count = static_cast<std::int32_t>(facts.count);
    // The kind and the info travel as objects that live for the call.
    ECM_Game04::SendNotice_10000184(facts.id, &facts.kind, count, &facts.info);
    // Both marks go with the item; otherwise one that returned would have its first filing or
    // quantity judged by stale state.
    m_awaitingQuantity.erase(facts.id);
    m_leftToNowhere.erase(facts.id);
    if (container != nullptr && ReadBool(item, kEnterScript)) Services().ItemEntered(container, facts.kind, false);
}

// A first value of kValue132c or kValue0919 falls to the default and stays silent, since those two
// are reported only as an old and new pair.
void InventoryItemWatcher::OnPropertyAdded(void* owner, const PropertyValue& value)
{
    WorldEntity* item = Item(owner);
    if (item == nullptr) return;
    switch (value.GetPropertyID()) {
    case kSlot: OnSlotSet(item, SlotOf(value)); break;
    case kValueAcd: OnValue0acdChanged(item); break;
    case kFlag: OnFlagChanged(item); break;
    case kQuantity: OnQuantitySet(item, value); break;
    default: break;
    }
}

void InventoryItemWatcher::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    WorldEntity* item = Item(owner);
    if (item == nullptr) return;
    switch (newValue.GetPropertyID()) {
    case kSlot: OnSlotChanged(item, SlotOf(oldValue), SlotOf(newValue)); break;
    case kValue0919: OnValue0919Changed(item, oldValue, newValue); break;
    case kValueAcd: OnValue0acdChanged(item); break;
    case kFlag: OnFlagChanged(item); break;
    case kQuantity: OnQuantityChanged(item, oldValue, newValue); break;
    case kValue132c: OnValue132cChanged(item, oldValue, newValue); break;
    default: break;
    }
}

// Losing the quantity puts the item back to waiting. If 5 is removed and 3 is added later, the
// notice reports 1 to 3, not 5 to 3.
void InventoryItemWatcher::OnPropertyRemoved(void* owner, const PropertyValue& value)
{
    WorldEntity* item = Item(owner);
    if (item != nullptr && value.GetPropertyID() == kQuantity) m_awaitingQuantity.insert(item->instanceID);
}

void InventoryItemWatcher::OnSlotSet(WorldEntity* item, std::uint32_t value)
{
    const ItemFacts f = Facts(item);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "InventoryItemWatcher: 0x%016llX filed in slot 0x%08X\n",
                     static_cast<unsigned long long>(f.id), value);
    // The whole top four bits are compared, not single flags: 0x20000003 is a container slot,
    // while 0x60000000 matches no case and is only logged.
    switch (value & kKindMask) {
    case kContainerKind:
        ECM_Game04::SendNotice_100001B9(f.id, value, f.kind, f.count, f.info);
        ECM_Game04::SendNotice_100001B8(f.id, 0, value, f.kind, f.count, f.info);
        break;
    case kEquipKind:
        ECM_Game04::SendNotice_100001B9(f.id, value, f.kind, f.count, f.info);
        Services().PlaySound(9);
        break;
    case kOtherKind:
        // Sound 0x8C is held back if either the item or its kind is quiet; the notice and sound 9
        // follow regardless.
        if (!ReadBool(item, kQuietItem) && !Services().IsQuietKind(f.kind)) Services().PlaySound(0x8C);
        ECM_Game04::SendNotice_100001B9(f.id, value, f.kind, f.count, f.info);
        Services().PlaySound(9);
        break;
    default: break;
    }
}

void InventoryItemWatcher::FireMoved(const ItemFacts& f, std::uint32_t oldValue, std::uint32_t newValue)
{
    ECM_Game04::SendNotice_100001B8(f.id, oldValue, newValue, f.kind, f.count, f.info);
}

// The old kind decides what is sent. Going from 0x20000003 to 0x20000005 sends 10000021 and then
// the moved notice; going to 0x40000001 sends 100003B5 and then 10000021, with no moved notice.
// Leaving equipment or the other kind sends a moved notice only when the item lands in a
// container.
void InventoryItemWatcher::OnSlotChanged(WorldEntity* item, std::uint32_t oldValue, std::uint32_t newValue)
{
    const std::uint32_t oldKind = oldValue & kKindMask, newKind = newValue & kKindMask;
    const InstanceID id = item->instanceID;
    if (oldKind == kEquipKind || newKind == kEquipKind) ECM_Game04::SendNotice_100003B5(id, oldValue, newValue);
    switch (oldKind) {
    case kEquipKind:
        if (newKind == kContainerKind) FireMoved(Facts(item), oldValue, newValue);
        return;
    case kContainerKind: {
        const ItemFacts f = Facts(item);
        ECM_Game04::SendNotice_10000021(f.id, oldValue, newValue, f.kind, f.count, f.info);
        if (newKind == kContainerKind) FireMoved(f, oldValue, newValue);
        // Only a departure from a container leaves this mark; equipment going to kind 0 does not,
        // so its next slot is handled as a fresh filing.
        if (newKind == 0) m_leftToNowhere.insert(id);
        return;
    }
    case kOtherKind:
        if (newKind == kContainerKind) FireMoved(Facts(item), oldValue, newValue);
        return;
    case 0:
        // The first slot after such a departure uses up the mark and skips OnSlotSet, so no filing
        // notice or sound follows. Without the mark, a change from kind 0 is treated like a newly
        // set slot.
        if (m_leftToNowhere.erase(id) != 0) return;
        OnSlotSet(item, newValue);
        return;
    default: return;
    }
}

void InventoryItemWatcher::OnQuantitySet(WorldEntity* item, const PropertyValue& value)
{
    // The mark is used up even when the checks below send nothing, so an item that has no slot yet
    // gets no late notice for this quantity.
    if (m_awaitingQuantity.erase(item->instanceID) == 0) return;
    std::int32_t quantity = 0;
    // A quantity of 1 equals the implied count and is no change; a first value of 5 is reported as
    // 1 to 5.
    if (!EntityProperties::Has(item, kSlot) || !value.GetInt(quantity) || quantity == 1) return;
    ItemFacts f = Facts(item);
    ECM_Game04::SendNotice_100000AF(f.id, &f.kind, 1, quantity, &f.info);
}

void InventoryItemWatcher::OnQuantityChanged(WorldEntity* item, const PropertyValue& oldValue,
                                             const PropertyValue& newValue)
{
    // Quantity changes of an item without a slot property are not announced.
    if (!EntityProperties::Has(item, kSlot)) return;
    ItemFacts f = Facts(item);
    ECM_Game04::SendNotice_100000AF(f.id, &f.kind, static_cast<std::int32_t>(IntOf(oldValue)),
                                    static_cast<std::int32_t>(IntOf(newValue)), &f.info);
}

// Reads the flag from the item instead of taking the callback's value, so adding and changing
// share this path.
void InventoryItemWatcher::OnFlagChanged(WorldEntity* item)
{
    ECM_Game04::SendNotice_1000017D(item->instanceID, ReadBool(item, kFlag) ? 1u : 0u);
}

void InventoryItemWatcher::OnValue132cChanged(WorldEntity* item, const PropertyValue& oldValue,
                                              const PropertyValue& newValue)
{
    ECM_Game04::SendNotice_100000E6(item->instanceID, IntOf(oldValue), IntOf(newValue));
}

void InventoryItemWatcher::OnValue0919Changed(WorldEntity* item, const PropertyValue& oldValue,
                                              const PropertyValue& newValue)
{
    // The notice takes the new value by address, so it needs a local that lives through the call.
    std::uint32_t after = WordOf(newValue);
    ECM_Game04::SendNotice_10000098(item->instanceID, WordOf(oldValue), &after);
}

void InventoryItemWatcher::OnValue0acdChanged(WorldEntity* item)
{
    if (Services().IsValueNoticed(item)) ECM_Game04::SendNotice_100002B3(item->instanceID);
}
