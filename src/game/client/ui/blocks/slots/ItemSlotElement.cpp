/*
 * Drives a slot that shows either a live entity (m_itemId) or a data object (m_dataId), the item
 * id winning where both are set. Binding caches the item's traits in members, and those caches
 * decide which notices of the player are subscribed, so traits must be read before
 * SubscribeToPlayer runs. A notice or property change then alters a flag or set and calls the
 * update that shows it, while Refresh redraws everything from the present binding. An item id
 * whose entity is not there yet leaves the slot pending until notice 0x0000001C names it. The
 * hooks for modifiers, descriptions and watched properties are global, so replacing one affects
 * all slots.
 */
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

#include <algorithm>
#include <vector>

#include "core/log/LogSystem.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/gametime/GameTime.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/FillFraction.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/slots/ItemSlotServices.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

// Each row gives a label, an interface name and the notice ids handled through it. The table is
// data only: the subscriptions are made by explicit calls in the constructor, SubscribeToPlayer,
// SubscribeToItem and SetItemId, so a new id needs a call there as well as a row here.
const std::array<ItemSlotInterface, kItemSlotInterfaceCount> kItemSlotInterfaces = {{
    {"world", "ECM_Session", {0x0000000F}},
    {"presence", "ECM_Physics", {0x0000001F, 0x0000001C}},
    {"effects", "ECM_Game66", {0x10000084, 0x1000014B}},
    {"script flag", "ECM_Game04", {0x100001B8, 0x10000021}},
    {"item state", "ECM_Game05", {0x100000A0, 0x1000047F}},
    {"player", "ECM_Game02", {0x1000009A, 0x10000149, 0x10000148, 0x10000180, 0x10000206, 0x100000C8, 0x10000113}},
    {"cooldown", "ECM_Game34", {0x10000063, 0x10000131}},
    {"usability", "ECM_Game36", {0x10000380, 0x100001DB, 0x1000007B, 0x100001FD}},
    {"effect", "ECM_Game11", {0x100003E6, 0x1000020D, 0x100001B5}},
    {"general", "ECM_Game86", {0x100002C3}},
    {"stats", "ECM_Game14", {0x100001EF, 0x10000135}},
    {"locks", "ECM_Game13", {0x1000013C, 0x100000B5, 0x10000172}},
    {"change", "ECM_Game60", {0x1000001A}},
    {"equipment", "ECM_Game52", {0x10000286, 0x100004E7, 0x1000028C, 0x100002C7}},
    {"timer", "ECM_Game65", {0x10000306}},
    {"properties", "PropertyObserver", {}},
    {"answer", "ECM_Game15", {0x100001F2}},
}};

namespace {

// Children found by the child update.
constexpr UIElementID kIconChild = 0x100000E4, kQuantityChild = 0x100000E7, kTargetChild = 0x100000EB,
                      kOverlayAChild = 0x100000E9, kStateChild = 0x100000E8, kLockChild = 0x100000E5,
                      kPlayerChild = 0x100000E6, kUnusableChild = 0x100000EA, kOverlayCChild = 0x10000FC2,
                      kMaskChild = 0x10001408, kScriptChild = 0x10001D1D, kSweepChild = 0x100000ED,
                      kNewItemChild = 0x10002FF8, kNameChild = 0x100000F5, kDetailChild = 0x100000F7,
                      kChargeBarChild = 0x10001B91, kChargeFillChild = 0x10001B94, kFilterDimChild = 0x100035BE;
// Required of the icon child when it is looked up, and of the element that message 33 carries
// before one of its children is hidden.
constexpr std::uint32_t kIconClass = 0x100000A7;
// The slot layout (a layout key) with the charge bar and the watched list slot.
constexpr std::uint32_t kSlotLayoutKey = 0x1000004A;
constexpr UIElementID kChargeBarElement = 0x10001B92, kWatchedSlotElement = 0x10002E28;

// Overlays get one of these states together with their visibility, so the child's own state and
// its shown flag agree.
constexpr StateID kShown = 0x1000000E, kHidden = 0x1000000F;
// Indicator values 1 and 3 have a state of their own; other values fall to kIndicatorNone, which
// also hides the child.
constexpr StateID kIndicatorNone = 0x10000012, kIndicatorOne = 0x10000011, kIndicatorThree = 0x10000010;

// Item and data-object properties.
constexpr PropertyID kPropQuantity = 0x10000E7B, kPropHolder = 0x1000056D, kPropNew = 0x100048FC,
                     kPropValueArray = 0x100012C5, kPropIndicator = 0x10000919, kPropHasCooldown = 0x1000142A,
                     kPropCooldownGroup = 0x10000908, kPropCooldownData = 0x10000F7A, kPropStatData = 0x10000394,
                     kPropRequirementClass = 0x10003BCE, kPropSpellData = 0x1000073C, kPropMask = 0x10001B47,
                     kPropPlayerMask = 0x10001B97, kPropCharged = 0x10001D4B, kPropCharges = 0x10001D5F,
                     kPropChargeCurrent = 0x10001D60, kPropChargeMaximum = 0x10001D99, kPropChargeRecharge = 0x100027CE,
                     kPropPlayerTarget = 0x10001218, kPropPlayerWatchA = 0x10001011, kPropPlayerWatchB = 0x100015BB;
// The ids from both properties go into one set, which SubscribeToPlayer only tests for being
// empty.
constexpr PropertyID kRequirementProps[] = {0x10000ABC, 0x10000481};
// The stats the item depends on: a list of (stat, amount) entries, and one stat of its own.
constexpr PropertyID kPropStatList = 0x10001770, kPropStatKey = 0x1000065A, kPropStatAmount = 0x10001775;
constexpr PropertyID kEffectArrays[] = {0x10000E6E, 0x10001429};
constexpr PropertyID kPropEffectData = 0x1000047F, kPropEffectWatch = 0x10001211, kPropUsabilityA = 0x10002850,
                     kPropUsabilityB = 0x10001058, kPropTimed = 0x10002A8E, kPropTimedValue = 0x10002A8F,
                     kPropEquipShown = 0x100028A2, kPropValueText = 0x10003AE2, kPropCountValue = 0x10003CD6;
constexpr PropertyID kPropContainerEntry = 0x10000AC1, kPropDataUsability = 0x100028FF;
constexpr UIElementID kEquipChildA = 0x10001B6A, kEquipChildB = 0x10001B6B, kEquipStateChild = 0x10001BB5,
                      kCountTextChild = 0x1000285E;
constexpr std::uint32_t kCountToken = 0x7480C44, kCountVariable = 0x5242A9;
// Indexed by the level that UpdateEquipState gets from its script, 0 to 9. The ids are not
// contiguous, so they can't be computed from the level: level 5 is 0x100001EF and level 6 is
// 0x100002A1.
constexpr StateID kEquipStates[] = {0x100001EA, 0x100001EB, 0x100001EC, 0x100001ED, 0x100001EE,
                                    0x100001EF, 0x100002A1, 0x100002A2, 0x10000328, 0x10000329};
// Icon layers: (draw order, property of the item).
constexpr PropertyID kPropLayer4000 = 0x10000E9C, kPropLayer3000 = 0x10001070, kPropLayer2000 = 0x10000685,
                     kPropLayer1000 = 0x10000F9F, kPropIconOwnLayer = 0x10001CBF, kPropLayer6000 = 0x100030C9;
// Value bags.
constexpr PropertyID kValueDataId = 0x10000421, kValueLinkId = 0x10002897, kLayoutValue = 0x100010EF;
// Element and icon properties.
constexpr PropertyID kPropElementState = 0x100014A6, kPropNothingShown = 0x10001BB5, kPropBackground = 0x647,
                     kPropIconState = 0x10000320, kPropIconItem = 0x100013BF, kPropIconBoundTo = 0x10000D1D,
                     kPropIconDescription = 0x10000C1E, kPropDragItem = 0x10000C2A, kPropFill = 0x2F3,
                     kPropSweepOn = 0x24D, kPropSweepRemaining = 0x1F, kPropSweepStart = 0x20;

constexpr PropertyID kPropEntityKindBits = 0x34E, kPropIconKindFlag = 0x100010ED;
constexpr std::uint32_t kQuantityToken = 0xB481439, kSlotTable = 0x10000065, kQuantityVariable = 0x9638BF9;
constexpr std::uint32_t kTooltipToken = 0xA04CA9, kTooltipTable = 0x1000002C;

constexpr std::uint32_t kMessageCommand = 24, kMessageHover = 10, kMessageAction = 50;
constexpr std::uintptr_t kCommandFire = 0x100000BB, kCommandDrag = ItemSlotElement::kLinkCommand, kCommandConfirm = 0x10000244;
constexpr std::uint32_t kMessageHideIconChild = 33;
constexpr PropertyID kPropIconHiddenChild = 0x10001742;
constexpr std::uint32_t kConfirmToken = 0x6D2B005;

// The order is part of the contract: shift, control, alt, windows. RunAction reads index 2 as the
// alt key, so a replacement query must fill the array in the same order.
std::array<bool, 4> DeviceModifiers()
{
    const CInputManager& input = CInputManager::Get();
    return {input.IsLeftShiftDown(), input.IsLeftControlDown(), input.IsLeftAltDown(), input.IsLeftWindowsDown()};
}

ItemSlotModifierQuery g_modifiers = &DeviceModifiers;

// An item entity is described by the data object it was created from.
DID EntityDescription(WorldEntity* entity)
{
    return entity != nullptr ? entity->GetDataID() : InvalidDID;
}

ItemDescriptionLookup g_descriptionLookup = &EntityDescription;

// The default source adds nothing. It keeps g_watchedSource non-null, so SubscribeToPlayer can
// call it untested, and its address is what HasItemWatchedPropertySource compares with.
void NoWatchedProperties(InstanceID, DID, std::vector<PropertyID>&) {}

ItemWatchedPropertySource g_watchedSource = &NoWatchedProperties;

// A value of another type, or one that can't be read, gives InvalidDID, so callers need a single
// test for both a missing and an unusable id.
DID ReadDid(const PropertyValue& value)
{
    std::uint32_t did = InvalidDID;
    return value.GetType() == PropertyType::UInt32 && value.GetUInt(did) ? did : InvalidDID;
}

// A text child shown or hidden by a flag, its state set every time, its visibility only when it
// differs.
void ShowOverlay(UIElement* child, bool on)
{
    // A layout may leave out any overlay, so callers pass their child pointers without testing
    // them.
    if (child == nullptr) return;
    child->SetState(on ? kShown : kHidden);
    if (child->IsVisible() != on) child->SetVisible(on);
}

} // namespace

// Returns the query that was installed, so a caller can put it back afterwards. Passing null
// restores the device query and never leaves the pointer null, which RunAction relies on.
ItemSlotModifierQuery SetItemSlotModifierQuery(ItemSlotModifierQuery query)
{
    ItemSlotModifierQuery previous = g_modifiers;
    g_modifiers = query != nullptr ? query : &DeviceModifiers;
    return previous;
}

// Null restores EntityDescription. The lookup is used each time traits are read and when the
// icon's description is set, so slots already bound keep the description id they cached until
// their traits are read again.
ItemDescriptionLookup SetItemDescriptionLookup(ItemDescriptionLookup lookup)
{
    ItemDescriptionLookup previous = g_descriptionLookup;
    g_descriptionLookup = lookup != nullptr ? lookup : &EntityDescription;
    return previous;
}

// The source is asked only while a slot subscribes to the player, so a change here reaches a bound
// slot at its next SubscribeToPlayer.
ItemWatchedPropertySource SetItemWatchedPropertySource(ItemWatchedPropertySource source)
{
    ItemWatchedPropertySource previous = g_watchedSource;
    g_watchedSource = source != nullptr ? source : &NoWatchedProperties;
    return previous;
}

bool HasItemWatchedPropertySource()
{
    return g_watchedSource != &NoWatchedProperties;
}

// Only notices that don't depend on the bound item are subscribed here. The others need its traits
// or its entity and are added by SubscribeToPlayer and SubscribeToItem.
ItemSlotElement::ItemSlotElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game11::Subscribe(ECM_Game11::kId_100001B5, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_1000047F, this);
    ECM_Game66::Subscribe(ECM_Game66::kId_10000084, this);
    ECM_Game66::Subscribe(ECM_Game66::kId_1000014B, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    ObserveSelf(*this);
}

// The item is looked up again, because its entity may have gone before the slot; then there is no
// source left to detach from. UnsubscribeFromPlayer does nothing unless a player was subscribed.
ItemSlotElement::~ItemSlotElement()
{
    if (WorldEntity* item = ItemEntity()) UnsubscribeFromItem(item);
    UnsubscribeFromPlayer();
    RemoveObserver(this);
}

// The entity is looked up by id on every call and no pointer is kept, so an entity that has gone
// reads as null. A null result therefore means no item, a pending item or a vanished one, and each
// caller has to test it.
WorldEntity* ItemSlotElement::ItemEntity() const
{
    return m_itemId != kInvalidEntityInstanceID ? GetEntityByInstanceID(m_itemId) : nullptr;
}

// ---- Children -------------------------------------------------------------------------------

void ItemSlotElement::UpdateChildren()
{
    // The base class update comes first, then the slot's own lookups. Children the layout lacks
    // stay null, and the update methods below test for that.
    UIElement_Button::UpdateChildren();
    m_icon = FindChildElementOfClass(this, kIconChild, kIconClass);
    m_quantityLabel = AsTextElement(FindChildElementOfType16(this, kQuantityChild));
    m_targetOverlay = FindDescendant(kTargetChild);
    m_overlayA = FindDescendant(kOverlayAChild);
    m_stateIndicator = FindDescendant(kStateChild);
    m_lockOverlay = FindDescendant(kLockChild);
    m_playerOverlay = FindDescendant(kPlayerChild);
    m_unusableOverlay = FindDescendant(kUnusableChild);
    m_overlayC = FindDescendant(kOverlayCChild);
    m_maskOverlay = FindDescendant(kMaskChild);
    m_scriptOverlay = FindDescendant(kScriptChild);
    m_cooldownSweep = FindChildElementOfType17(this, kSweepChild);
    m_newItemOverlay = FindDescendant(kNewItemChild);
    m_nameLabel = AsTextElement(FindChildElementOfType16(this, kNameChild));
    m_detailLabel = AsTextElement(FindChildElementOfType16(this, kDetailChild));
    // A layout's own value bag binds the slot once, when nothing else bound it first.
    if (!m_layoutValueTaken && IsEmpty()) {
        // Set before the bag is read, because binding ends in a refresh and the layout's bag must
        // be used once at most. It stays set when the property is missing or not a struct, so
        // later child updates don't try again and a cleared slot stays empty.
        m_layoutValueTaken = true;
        PropertyValue bag;
        if (GetProperty(kLayoutValue, bag) && bag.GetType() == PropertyType::Struct) {
            SetFromValue(bag);
            if (m_dataId != InvalidDID)
                LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                                 "ItemSlotElement 0x%08X: shows data object 0x%08X, quantity %d\n",
                                 GetElementID(), m_dataId, m_quantity);
        }
    }
    // The children were just looked up and may be new elements, so everything is drawn again even
    // if the binding did not change.
    Refresh();
}

// ---- Binding ----------------------------------------------------------------------------------

void ItemSlotElement::SetContainerSlot(const StringInfo& text, InstanceID container, UIElement* owner)
{
    // Only records the values. The icon learns the new m_boundToId at the next UpdateIconState, so
    // a caller that wants it at once has to refresh the slot.
    m_containerText = text;
    m_containerSlot = true;
    m_boundToId = container;
    m_containerOwner = owner;
}

// Binds the slot to an entity, or to none with the invalid id. A different earlier item is
// detached first, while m_itemId still names it; setting the same id again skips that step and
// only reads and subscribes anew.
void ItemSlotElement::SetItemId(InstanceID id)
{
    if (m_itemId != kInvalidEntityInstanceID && m_itemId != id) {
        // This has to happen before m_itemId changes, since ItemEntity finds the old entity
        // through it.
        if (WorldEntity* old = ItemEntity()) UnsubscribeFromItem(old);
        UnsubscribeFromPlayer();
        ClearTraits();
    }
    m_itemId = id;
    if (id != kInvalidEntityInstanceID) {
        m_quantity = 1;
        WorldEntity* entity = GetEntityByInstanceID(id);
        if (entity == nullptr) {
            // An id can be known before its entity exists. The slot then waits for notice
            // 0x0000001C and leaves without a refresh; RecvNotice_0000001C calls back into this
            // method once the entity is there. Meanwhile HandleMessage ignores actions and hover.
            m_pending = 1;
            ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
            return;
        }
        m_pending = 0;
        ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
        // Traits come before both subscriptions: SubscribeToPlayer picks its notices from the
        // cooldown, requirement, effect and stat members filled here.
        ReadTraits(entity, InvalidDID);
        if (HasItemProperty(kPropCharged)) RebuildChargeBar();
        if (m_dataId == InvalidDID) SubscribeToItem(entity);
        SubscribeToPlayer();
        // Notice 0x10000113 tells of target changes from now on, so the present target is read
        // once from the player. Without the property the invalid id is passed, which clears the
        // flag.
        if (GetLocalPlayerEntity() != nullptr) {
            PropertyValue target;
            std::uint64_t targetId = kInvalidEntityInstanceID;
            if (EntityProperties::Inq(GetLocalPlayerEntity(), kPropPlayerTarget, target)) target.GetInstanceID(targetId);
            SetTargetFlag(targetId);
        }
    } else if (m_pending != 0) {
        // Clearing the slot, or binding it to no item, while an entity is awaited also ends the
        // wait.
        m_pending = 0;
        ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    }
    Refresh();
}

// Binds the slot to a data object, with no entity behind it. A different earlier object loses its
// player subscriptions and traits first. The quantity starts again at 1, so a caller with another
// quantity must set it after this call, as SetFromValue does.
void ItemSlotElement::SetDataId(DID did)
{
    if (m_dataId != InvalidDID && m_dataId != did) {
        UnsubscribeFromPlayer();
        ClearTraits();
    }
    m_dataId = did;
    m_quantity = 1;
    m_dataProperties.Clear();
    // ReadTraits gets no entity below and so reads from m_dataProperties, which must be loaded by
    // then. InvalidDID leaves the collection empty.
    if (did != InvalidDID) LoadDBProperties(DataID{did}, m_dataProperties);
    if (did != InvalidDID) {
        ReadTraits(nullptr, did);
        SubscribeToPlayer();
    }
    Refresh();
}

void ItemSlotElement::SetItemProperties(const PropertyValue& properties)
{
    m_itemProperties = properties;
    // A value without a property id can't be stored on the element, so it is kept in
    // m_itemProperties alone.
    if (properties.GetPropertyID() != 0) SetProperty(properties);
    Refresh();
}

// Binds the slot from a struct holding a data id, an optional link id and an optional value array.
// Everything is read into locals first, so a value that isn't a struct, has no data id or names an
// object that won't load leaves the slot as it was.
void ItemSlotElement::SetFromValue(const PropertyValue& value)
{
    const PropertyCollection* bag = value.GetType() == PropertyType::Struct ? value.GetSubCollection() : nullptr;
    if (bag == nullptr) return;
    PropertyValue entry;
    const DID did = bag->Get(kValueDataId, entry) ? ReadDid(entry) : InvalidDID;
    std::uint64_t link = kInvalidEntityInstanceID;
    if (bag->Get(kValueLinkId, entry)) entry.GetInstanceID(link);
    PropertyValue list;
    std::int32_t quantity = 0;
    if (bag->Get(kPropValueArray, list) && list.GetType() == PropertyType::Array) {
        std::uint32_t count = 0;
        list.GetArraySize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue item;
            // The first quantity entry that reads as an integer ends the search. Without one,
            // quantity stays 0 and the 1 that SetDataId sets is kept.
            if (list.GetArrayElement(i, item) && item.GetPropertyID() == kPropQuantity && item.GetInt(quantity)) break;
        }
    }
    PropertyCollection traits;
    // The load only proves that the object exists; this collection is dropped and SetDataId loads
    // its own.
    if (did == InvalidDID || !LoadDBProperties(DataID{did}, traits)) return;
    // The value array must be on the element before SetDataId, whose refresh reads it in
    // UpdateUsability to choose the script that is asked.
    if (list.IsBound()) SetProperty(list);
    if (link != kInvalidEntityInstanceID) m_linkId = link;
    SetDataId(did);
    // Comes last because SetDataId resets the quantity. A bag with quantity 5 goes from 1 to 5
    // here, which also redraws the count and the name.
    if (quantity != 0) SetQuantity(quantity);
}

// Returns the slot to the empty state. The data id goes first, so the refresh inside SetItemId
// already sees an empty slot, and SetItemId detaches the item while m_itemId still names it.
void ItemSlotElement::ClearSlot()
{
    m_dataId = InvalidDID;
    m_dataProperties.Clear();
    // Replaced by an empty value only when the element has the array, so a slot without one gains
    // no blank property.
    if (FindPropertyValue(kPropValueArray) != nullptr) SetProperty(PropertyValue(kPropValueArray));
    m_linkId = kInvalidEntityInstanceID;
    SetItemId(kInvalidEntityInstanceID);
    // Set after SetItemId(invalid), which does not touch the quantity. An empty slot holds 0, a
    // newly bound one 1.
    m_quantity = 0;
    m_flagA = m_flagB = m_target = m_unusable = m_flagC = m_mask = m_player = m_new = 0;
    // The owner still hears the overlay update made through SetItemId above, but not the one at
    // the end. Whoever needs the callback after clearing must copy it first, as
    // RecvNotice_0000001F does.
    m_ownerCallback = nullptr;
    // Needed for a slot bound to a data object: SetItemId drops the player's subscriptions only
    // when an item id was set.
    UnsubscribeFromPlayer();
    m_requirementSet.Clear();
    m_acceptedSet.Clear();
    m_effectSet.Clear();
    m_watchedProperties.Clear();
    m_statMap.Clear();
    m_statData = m_spellData = InvalidDID;
    m_requirementClass = 0;
    ClearTraits();
    Refresh();
}

// Asks the live entity if there is one. The data object's properties answer only while no item id
// is set, so a pending or vanished item gives false even if a data id is present too.
bool ItemSlotElement::InqItemProperty(PropertyID id, PropertyValue& out) const
{
    if (WorldEntity* entity = ItemEntity()) return EntityProperties::Inq(entity, id, out);
    if (m_itemId == kInvalidEntityInstanceID && m_dataId != InvalidDID) return m_dataProperties.Get(id, out);
    return false;
}

// Tests presence, not content: a property that holds false or zero still counts. Callers that care
// about the value read it themselves, as SubscribeToPlayer does with the mask.
bool ItemSlotElement::HasItemProperty(PropertyID id) const
{
    PropertyValue value;
    return InqItemProperty(id, value);
}

// Fills the trait members from the entity, or from m_dataProperties when entity is null. The
// description id set here is the key that later matches cooldown and lock notices, so it must be
// right before any subscription is made.
void ItemSlotElement::ReadTraits(WorldEntity* entity, DID did)
{
    auto read = [&](PropertyID id, PropertyValue& out) {
        return entity != nullptr ? EntityProperties::Inq(entity, id, out) : m_dataProperties.Get(id, out);
    };
    PropertyValue value;
    m_descriptionId = did;
    if (entity != nullptr) m_descriptionId = g_descriptionLookup(entity);
    // Having the property is enough; its value isn't read.
    m_hasCooldown = read(kPropHasCooldown, value) ? 1 : 0;
    m_cooldownGroup = 0;
    // Group 0 means no group: the cooldown is then keyed by the description id, here and in the
    // subscriptions.
    if (read(kPropCooldownGroup, value)) value.GetEnum(m_cooldownGroup);
    m_cooldownData = read(kPropCooldownData, value) ? ReadDid(value) : InvalidDID;
    for (PropertyID id : kRequirementProps)
        if (read(id, value) && ReadDid(value) != InvalidDID) m_requirementSet.InsertKey(ReadDid(value));
    // Runs even without a list, because passing null is what empties the map of the previous
    // item's stats.
    ReadStatMap(read(kPropStatList, value) ? &value : nullptr);
    // Must follow ReadStatMap, which clears the map. If the list already named this stat, its
    // amount is replaced by 0xFFFFFFFF.
    if (read(kPropStatKey, value) && ReadDid(value) != InvalidDID) SetStat(ReadDid(value), 0xFFFFFFFFu);
    m_statData = read(kPropStatData, value) ? ReadDid(value) : InvalidDID;
    m_requirementClass = 0;
    if (read(kPropRequirementClass, value)) value.GetEnum(m_requirementClass);
    m_spellData = read(kPropSpellData, value) ? ReadDid(value) : InvalidDID;
    if (entity != nullptr) {
        // The script needs an entity, so a data object leaves the flag alone. The overlays are
        // updated at once because the flag is shown by one of them.
        m_scriptFlag = InvokeEntityScript_0170_0074(entity) ? 1 : 0;
        UpdateOverlays();
    }
    for (PropertyID id : kEffectArrays) {
        PropertyValue list;
        std::uint32_t count = 0;
        // A missing, mistyped or unreadable array is passed over, and the other array is still
        // read.
        if (!read(id, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) continue;
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry, effect;
            const PropertyCollection* members = nullptr;
            if (list.GetArrayElement(i, entry) && entry.GetType() == PropertyType::Struct)
                members = entry.GetSubCollection();
            // Effects sit inside struct entries. An entry of another type, or one without a valid
            // effect id, is skipped without ending the loop.
            if (members != nullptr && members->Get(kPropEffectData, effect) && ReadDid(effect) != InvalidDID)
                m_effectSet.InsertKey(ReadDid(effect));
        }
    }
}

// On false, amount keeps what the caller had in it, so a caller must test the result or preset the
// value.
bool ItemSlotElement::FindStat(std::uint32_t stat, std::uint32_t& amount) const
{
    const auto* node = m_statMap.FindNode(stat);
    if (node == nullptr) return false;
    amount = node->value;
    return true;
}

// Overwrites the amount of a known stat, else adds a node. If the allocation fails, the stat is
// simply left out and nothing is thrown.
void ItemSlotElement::SetStat(std::uint32_t key, std::uint32_t amount)
{
    if (auto* node = m_statMap.FindNode(key)) {
        node->value = amount;
        return;
    }
    if (auto* node = new (std::nothrow) HashMapNode<std::uint32_t, std::uint32_t>(key, amount))
        m_statMap.InsertNodeFixed(node);
}

// Rebuilds the map from a list of (stat, amount) structs; null or a value that isn't an array just
// empties it. For a stat listed twice the later entry wins, so (A, 5) followed by (A, 7) leaves A
// at 7.
void ItemSlotElement::ReadStatMap(const PropertyValue* list)
{
    m_statMap.Clear();
    std::uint32_t count = 0;
    if (list == nullptr || list->GetType() != PropertyType::Array || !list->GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry, key, amount;
        const PropertyCollection* members =
            list->GetArrayElement(i, entry) && entry.GetType() == PropertyType::Struct ? entry.GetSubCollection() : nullptr;
        if (members == nullptr || !members->Get(kPropStatKey, key)) continue;
        std::uint32_t stat = 0, value = 0;
        // The key may be stored as an unsigned integer or as an enum, so both are tried before the
        // entry is dropped.
        if (!key.GetUInt(stat) && !key.GetEnum(stat)) continue;
        // An amount stored as a signed integer is taken by its bits, so -1 becomes 0xFFFFFFFF. A
        // stat without an amount is kept with 0.
        if (members->Get(kPropStatAmount, amount) && !amount.GetUInt(value)) {
            std::int32_t signedValue = 0;
            if (amount.GetInt(signedValue)) value = static_cast<std::uint32_t>(signedValue);
        }
        SetStat(stat, value);
    }
}

// Forgets the keys that cooldown and lock notices are compared with, so a late notice for the old
// item no longer matches. Callers unsubscribe before this, and the charge bar goes too, since it
// is built for the one item.
void ItemSlotElement::ClearTraits()
{
    m_descriptionId = InvalidDID;
    m_hasCooldown = 0;
    m_cooldownData = InvalidDID;
    m_cooldownGroup = 0;
    m_lockSet.Clear();
    DropChargeBar();
}

void ItemSlotElement::DropChargeBar()
{
    if (m_chargeBar == nullptr) return;
    // Detached before its deferred destruction, so that searches below the slot don't find the old
    // bar in the meantime. The cleared pointer makes UpdateChargeBar fall back to whatever the
    // layout itself placed there.
    m_chargeBar->SetParent(nullptr);
    m_chargeBar->DestroyLater();
    m_chargeBar = nullptr;
}

// The bar is created inside the holder child, so a layout without that child gets none. An old bar
// is dropped before that test and is gone even when no new one can be made.
void ItemSlotElement::RebuildChargeBar()
{
    DropChargeBar();
    UIElement* holder = FindDescendant(kChargeBarChild);
    UIElementManager* manager = GetUIElementManager();
    if (holder == nullptr || manager == nullptr) return;
    m_chargeBar = manager->CreateElementFromMappedLayout(holder, kSlotLayoutKey, kChargeBarElement);
    UpdateChargeBar();
}

ItemSlotElement* AddWatchedItemSlot(UIElement_ListBox* list, InstanceID item)
{
    UIElementManager* manager = GetUIElementManager();
    // Tested before the element is created, so no slot is made that has nowhere to go.
    if (list == nullptr || manager == nullptr) return nullptr;
    return AddWatchedItemSlot(list, item,
                              manager->CreateElementFromMappedLayout(nullptr, kSlotLayoutKey, kWatchedSlotElement));
}

ItemSlotElement* AddWatchedItemSlot(UIElement_ListBox* list, InstanceID item, UIElement* made)
{
    // The element comes from a layout and may be of any class; only a real item slot is accepted,
    // and anything else is destroyed below.
    auto* slot = made != nullptr && made->IsA(ItemSlotElement::kClassId) != nullptr
                     ? dynamic_cast<ItemSlotElement*>(made)
                     : nullptr;
    // The list owns the slot once it takes it; until then the slot is ours to drop.
    if (slot == nullptr || list == nullptr || !list->AppendItem(slot)) {
        if (made != nullptr) made->DestroyLater();
        return nullptr;
    }
    // The item is bound first, because SetCooldownWatch looks at m_hasCooldown, which binding
    // fills in. Being passive, the slot shows the item but HandleMessage runs no action or hover
    // for it.
    slot->SetItemId(item);
    slot->SetPassive(true);
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
    slot->UpdateOverlays();
    return slot;
}

// ---- Subscriptions ----------------------------------------------------------------------------

void ItemSlotElement::SubscribeToPlayer()
{
    // Picks the player's notices by the traits read before. Without a local player nothing is
    // subscribed and the flag stays clear; RecvNotice_LoginFinished makes the call again for a
    // slot whose item entity exists.
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    m_playerSubscribed = true;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    // Only an entity can be the player's target, so a slot showing a data object doesn't ask for
    // target changes.
    if (m_itemId != kInvalidEntityInstanceID)
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000113, this);
    EntityProperties::AddListener(player, kPropPlayerWatchA, this, false);
    EntityProperties::AddListener(player, kPropPlayerWatchB, this, false);
    PropertyValue mask;
    std::uint64_t bits = 0;
    // The player's mask matters only to an item that has bits to compare with it, so a zero or
    // missing mask needs no listener.
    if (InqItemProperty(kPropMask, mask) && mask.GetType() == PropertyType::Bitfield64 && mask.GetBitfield64(bits) &&
        bits != 0)
        EntityProperties::AddListener(player, kPropPlayerMask, this, false);
    // The subscriptions from here on follow from the item's description, so without one they are
    // left out along with the watched properties.
    if (m_descriptionId == InvalidDID) return;
    // Just one of the two cooldown notices is wanted: a group of 7 listens for 0x10000063, a group
    // of 0 for 0x10000131. UpdateCooldown chooses its script by the same test, and the two must
    // stay in step.
    if (m_hasCooldown != 0)
        ECM_Game34::SubscribeToSource(AsNoticeEntity(player),
                                      m_cooldownGroup != 0 ? ECM_Game34::kId_10000063 : ECM_Game34::kId_10000131, this);
    if (m_cooldownData != InvalidDID) {
        ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_100000B5, this);
        ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_1000013C, this);
    }
    if (!m_requirementSet.IsEmpty() || m_requirementClass != 0) {
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000180, this);
        ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000206, this);
    }
    if (!m_effectSet.IsEmpty()) ECM_Game11::SubscribeToSource(AsNoticeEntity(player), ECM_Game11::kId_1000020D, this);
    // These changes affect only the unusable overlay, which stays hidden while m_requirementShown
    // is 0, so the notice is left out then.
    if (HasItemProperty(kPropEffectWatch) && m_requirementShown != 0)
        ECM_Game11::SubscribeToSource(AsNoticeEntity(player), ECM_Game11::kId_100003E6, this);
    if (!m_statMap.IsEmpty() || m_statData != InvalidDID) {
        ECM_Game14::SubscribeToSource(AsNoticeEntity(player), ECM_Game14::kId_100001EF, this);
        ECM_Game14::SubscribeToSource(AsNoticeEntity(player), ECM_Game14::kId_10000135, this);
    }
    // The script decides whether this item depends on these broader notices. They come without a
    // source, and their handlers ask the same script again before they refresh.
    if (InvokeScript_0127_0021(m_itemId, static_cast<std::int32_t>(m_dataId))) {
        ECM_Game02::Subscribe(ECM_Game02::kId_10000149, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_100000C8, this);
        ECM_Game60::Subscribe(ECM_Game60::kId_1000001A, this);
    }
    if (HasItemProperty(kPropUsabilityA) || HasItemProperty(kPropUsabilityB))
        for (std::uint32_t id : {ECM_Game36::kId_100001DB, ECM_Game36::kId_10000380, ECM_Game36::kId_1000007B,
                                 ECM_Game36::kId_100001FD})
            ECM_Game36::Subscribe(id, this);
    if (IsTimedItem()) ECM_Game65::Subscribe(ECM_Game65::kId_10000306, this);
    if (m_spellData != InvalidDID)
        ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
    // The set is rebuilt at each subscription and is what HandlePropertyValue tests, so properties
    // watched for an earlier item must not stay in it.
    m_watchedProperties.Clear();
    if (IsEmpty()) return;
    std::vector<PropertyID> watched;
    g_watchedSource(m_itemId, m_dataId, watched);
    // The result of InsertKey keeps a property that the source names twice from getting a second
    // listener.
    for (PropertyID id : watched)
        if (m_watchedProperties.InsertKey(id)) EntityProperties::AddListener(player, id, this, false);
}

// Detaches the slot from the local player without asking which traits led to each subscription.
// m_playerSubscribed makes a repeated call harmless: ClearSlot, for one, can reach this twice.
void ItemSlotElement::UnsubscribeFromPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !m_playerSubscribed) return;
    m_playerSubscribed = false;
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    ECM_Game02::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game02::kId_10000113, this);
    // One call covers the two usability properties, the mask and the watched properties.
    EntityProperties::RemoveAllListeners(player, this);
    ECM_Game34::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game34::kId_10000063, this);
    ECM_Game34::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game34::kId_10000131, this);
    ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game13::kId_100000B5, this);
    ECM_Game13::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game13::kId_1000013C, this);
    ECM_Game02::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game02::kId_10000180, this);
    ECM_Game02::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game02::kId_10000206, this);
    ECM_Game14::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game14::kId_100001EF, this);
    ECM_Game14::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game14::kId_10000135, this);
    ECM_Game11::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game11::kId_1000020D, this);
    ECM_Game11::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game11::kId_100003E6, this);
}

// Listens to the entity itself. A charged item adds its charge properties and the equipment
// notices; those notices come without a source, so the handlers that are given an id compare it
// with m_itemId.
void ItemSlotElement::SubscribeToItem(WorldEntity* entity)
{
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    ECM_Game05::SubscribeToSource(AsNoticeEntity(entity), ECM_Game05::kId_100000A0, this);
    // Each of these has its own case in HandlePropertyValue; a property added here without a case
    // there would have no effect unless it is also watched.
    for (PropertyID id : {kPropQuantity, kPropHolder, kPropNew, kPropValueArray, kPropIndicator})
        EntityProperties::AddListener(entity, id, this, false);
    if (HasItemProperty(kPropCharged)) {
        // The bar starts hidden. UpdateEquipState shows it once the script returns a level from 0
        // to 9.
        m_hideCharges = 1;
        for (PropertyID id : {PropertyID{0x10001F6C}, kPropCharges, kPropChargeCurrent, kPropChargeMaximum,
                              kPropChargeRecharge})
            EntityProperties::AddListener(entity, id, this, false);
        ECM_Game52::Subscribe(ECM_Game52::kId_1000028C, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_100002C7, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_10000286, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_100004E7, this);
        ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
        ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
        UpdateChargeBar();
    }
    // An item whose usability hangs on the player's data hears the data notices.
    if (HasItemProperty(kPropDataUsability)) {
        ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
        ECM_Game02::Subscribe(ECM_Game02::kId_10000148, this);
    }
}

void ItemSlotElement::UnsubscribeFromItem(WorldEntity* entity)
{
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    ECM_Game05::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Game05::kId_100000A0, this);
    ECM_Game02::Unsubscribe(ECM_Game02::kId_1000009A, this);
    ECM_Game02::Unsubscribe(ECM_Game02::kId_10000148, this);
    EntityProperties::RemoveAllListeners(entity, this);
}

// ---- Refresh ------------------------------------------------------------------------------------

void ItemSlotElement::Refresh()
{
    // The order matters: usability and the mask flag are worked out before UpdateOverlays shows
    // them, and that call also settles m_hideCharges for a charged item before the charge bar is
    // drawn at the end.
    UpdateIcon();
    UpdateBackground();
    UpdateIconState();
    UpdateNameLabel();
    UpdateDetailLabel();
    UpdateUsability();
    UpdateStateIndicator();
    UpdateMaskFlag();
    UpdateOverlays();
    UpdateIconBinding();
    SetBoolProperty(kPropNothingShown, IsEmpty());
    UpdateCooldown();
    UpdateChargeBar();
}

// Collects the item's images with a draw order, sorts them and hands them to the icon as one
// layered image. With no layers left the image is cleared, so an empty or pending slot doesn't
// keep the previous item's icon.
void ItemSlotElement::UpdateIcon()
{
    if (m_icon == nullptr) return;
    std::vector<UILayeredImageLayer> layers;
    std::vector<std::pair<std::uint32_t, DID>> ordered;
    PropertyValue value;
    const bool shows = !IsEmpty() && (m_itemId == kInvalidEntityInstanceID || ItemEntity() != nullptr);
    // The layer 4000 property is the gate: an item without it gets no layers at all, whatever else
    // it has.
    if (shows && InqItemProperty(kPropLayer4000, value)) {
        auto layer = [&](std::uint32_t order, PropertyID id) {
            PropertyValue v;
            const DID did = InqItemProperty(id, v) ? ReadDid(v) : InvalidDID;
            if (did != InvalidDID) ordered.emplace_back(order, did);
        };
        if (ReadDid(value) != InvalidDID) ordered.emplace_back(4000, ReadDid(value));
        layer(3000, kPropLayer3000);
        layer(2000, kPropLayer2000);
        DataID own;
        bool base = true;
        // The icon may bring its own bottom layer, which replaces the item's. If the icon has the
        // property but its id is invalid, the bottom layer is left out and the others are still
        // drawn.
        if (m_icon->GetDataIDProperty(kPropIconOwnLayer, own)) {
            if (own.IsValid()) ordered.emplace_back(1000, own.did);
        } else if (InqItemProperty(kPropLayer1000, value)) {
            if (ReadDid(value) != InvalidDID) ordered.emplace_back(1000, ReadDid(value));
        } else {
            base = false;
        }
        // Neither the icon nor the item offers a bottom layer, so the layers collected so far are
        // dropped too and the icon ends up blank.
        if (!base) ordered.clear();
        else layer(6000, kPropLayer6000);
    }
    // Lower numbers come first in the list. Layers were collected from 4000 downwards with 6000
    // last, so an item with all five ends up as 1000, 2000, 3000, 4000, 6000.
    std::sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [order, did] : ordered)
        layers.push_back(UILayeredImageLayer{did, 4});
    if (layers.empty())
        m_icon->ClearImage();
    else
        m_icon->SetLayeredImage(layers, 4);
    if (m_itemId != kInvalidEntityInstanceID) {
        // A state stored on the element is applied again for a bound item; 0 or no property leaves
        // the present state alone.
        std::uint32_t state = 0;
        if (GetEnumProperty(kPropElementState, state) && state != 0) SetState(state);
    }
}

void ItemSlotElement::UpdateBackground()
{
    // The wish for a background is kept in m_background, and an empty slot turns it off without
    // losing the wish.
    if (m_icon != nullptr) m_icon->SetBoolProperty(kPropBackground, m_background != 0 && !IsEmpty());
}

void ItemSlotElement::UpdateIconState()
{
    if (m_icon == nullptr) return;
    // The icon keeps its properties between items, so an empty slot has to reset them or the icon
    // would still name the old item.
    if (IsEmpty()) {
        m_icon->SetEnumProperty(kPropIconState, 0);
        m_icon->SetInstanceIDProperty(kPropIconItem, kInvalidEntityInstanceID);
        m_icon->SetInstanceIDProperty(kPropIconBoundTo, kInvalidEntityInstanceID);
        return;
    }
    // A plain icon gets state 0 whatever m_iconStateValue says. Otherwise the stored value is
    // used, with 0 standing for the default of 2: a stored 5 gives 5, a stored 0 gives 2.
    m_icon->SetEnumProperty(kPropIconState, m_plainIcon != 0 ? 0 : (m_iconStateValue != 0 ? m_iconStateValue : 2));
    m_icon->SetInstanceIDProperty(kPropIconItem, m_itemId);
    m_icon->SetInstanceIDProperty(kPropIconBoundTo, m_boundToId);
    if (WorldEntity* entity = ItemEntity()) {
        // An entity that isn't eligible gets an invalid description id, which also overwrites the
        // one left by an earlier item.
        m_icon->SetDataIDProperty(kPropIconDescription,
                                  DataID{IsEntityEligible(entity) ? g_descriptionLookup(entity) : InvalidDID});
        PropertyValue kind;
        std::uint32_t bits = 0;
        // Only bit 29 counts, and only in a 32-bit bitfield; a missing or differently typed
        // property reads as not flagged.
        const bool flagged = EntityProperties::Inq(entity, kPropEntityKindBits, kind) &&
                             kind.GetType() == PropertyType::Bitfield32 && kind.GetBitfield32(bits) &&
                             (bits & (1u << 29)) != 0;
        m_icon->SetBoolProperty(kPropIconKindFlag, flagged);
    } else {
        m_icon->SetBoolProperty(kPropIconKindFlag, false);
        m_icon->SetDataIDProperty(kPropIconDescription, DataID{m_dataId});
    }
}

namespace {

// The list search asks a row for its item and name through this view of the row's slot.
class ItemSlotRowView final : public ItemSlotView {
public:
    const ItemSlotElement* slot = nullptr;
    bool HasItem() const override { return slot != nullptr && !slot->IsEmpty(); }
    RefWString GetItemName() const override { return slot != nullptr ? slot->GetItemName().GetText(false) : RefWString(); }
};

// A single view serves all rows, so it holds just the slot of the latest FindItemSlotView call.
ItemSlotRowView g_rowView;

} // namespace

// Null for a row that is no item slot. The returned view is shared and is pointed at another slot
// by the next call, so it must be used before that and not be stored.
ItemSlotView* ItemSlotElement::FindItemSlotView(UIElement* row)
{
    auto* slot = row != nullptr ? dynamic_cast<ItemSlotElement*>(row->IsA(kClassId)) : nullptr;
    if (slot == nullptr) return nullptr;
    g_rowView.slot = slot;
    return &g_rowView;
}

// The quantity goes to the naming scripts too, which is why SetQuantity also updates the name
// label. An empty slot gives an empty text.
StringInfo ItemSlotElement::GetItemName() const
{
    if (m_itemId != kInvalidEntityInstanceID) return InvokeScript_010F_0006(m_itemId, m_quantity);
    if (m_dataId != InvalidDID) return InvokeScript_010F_0005(static_cast<std::int32_t>(m_dataId), m_quantity);
    return StringInfo();
}

void ItemSlotElement::UpdateNameLabel()
{
    if (m_nameLabel == nullptr) return;
    if (IsEmpty()) {
        m_nameLabel->ResetContent();
        return;
    }
    m_nameLabel->SetTextContent(GetItemName());
}

void ItemSlotElement::UpdateDetailLabel()
{
    if (m_detailLabel == nullptr) return;
    if (m_itemId != kInvalidEntityInstanceID)
        m_detailLabel->SetTextContent(InvokeScript_010F_0004(m_itemId));
    else if (m_dataId != InvalidDID)
        m_detailLabel->SetTextContent(InvokeScript_010F_0003(static_cast<std::int32_t>(m_dataId)));
    else
        m_detailLabel->ResetContent();
}

// The name is redrawn along with the count, since GetItemName passes the quantity to its script.
void ItemSlotElement::SetQuantity(std::int32_t quantity)
{
    m_quantity = quantity;
    UpdateQuantityLabel();
    UpdateNameLabel();
}

void ItemSlotElement::UpdateQuantityLabel()
{
    if (m_quantityLabel != nullptr) {
        // A single item shows no number: 1, 0 and negative values clear and hide the label, 2 and
        // up are printed. The cast to unsigned is therefore reached with positive values only.
        if (m_quantity > 1) {
            StringInfo text;
            text.SetTokenAndTable(kQuantityToken, kSlotTable);
            text.SetUIntVariable(kQuantityVariable, static_cast<std::uint32_t>(m_quantity));
            m_quantityLabel->SetTextContent(text);
            if (!m_quantityLabel->IsVisible()) m_quantityLabel->SetVisible(true);
        } else {
            m_quantityLabel->ResetContent();
            if (m_quantityLabel->IsVisible()) m_quantityLabel->SetVisible(false);
        }
    }
    // Runs whether or not the layout has a quantity label.
    UpdateIconBinding();
}

// Only a live entity can show an indicator. For a data object, a pending item or an item without
// the property, kind stays 0 and the child is hidden.
void ItemSlotElement::UpdateStateIndicator()
{
    if (m_stateIndicator == nullptr) return;
    std::uint32_t kind = 0;
    PropertyValue value;
    if (WorldEntity* entity = ItemEntity(); entity != nullptr && EntityProperties::Inq(entity, kPropIndicator, value))
        value.GetEnum(kind);
    const StateID state = kind == 1 ? kIndicatorOne : (kind == 3 ? kIndicatorThree : kIndicatorNone);
    m_stateIndicator->SetState(state);
    m_stateIndicator->SetVisible(state != kIndicatorNone);
}

// Sets the flag when the item's and the player's 64-bit masks share a bit: 0x6 against 0x4 gives
// 1, 0x6 against 0x8 gives 0. It draws nothing, so the caller must follow with UpdateOverlays, as
// Refresh does.
void ItemSlotElement::UpdateMaskFlag()
{
    PropertyValue value;
    std::uint64_t mask = 0;
    if (!InqItemProperty(kPropMask, value) || value.GetType() != PropertyType::Bitfield64 || !value.GetBitfield64(mask))
        mask = 0;
    std::uint64_t player = 0;
    if (WorldEntity* p = GetLocalPlayerEntity(); mask != 0 && p != nullptr) {
        PropertyValue bits;
        if (EntityProperties::Inq(p, kPropPlayerMask, bits) && bits.GetType() == PropertyType::Bitfield64)
            bits.GetBitfield64(player);
        m_mask = (player & mask) != 0 ? 1 : 0;
    } else {
        m_mask = 0;
    }
}

// Takes the player's mask from the property notice and doesn't read it back from the player.
// Passing 0, as is done when the property is removed, clears the flag.
void ItemSlotElement::SetMaskFlagFrom(std::uint64_t playerMask)
{
    PropertyValue value;
    std::uint64_t mask = 0;
    if (InqItemProperty(kPropMask, value) && value.GetType() == PropertyType::Bitfield64) value.GetBitfield64(mask);
    m_mask = mask != 0 && GetLocalPlayerEntity() != nullptr && (playerMask & mask) != 0 ? 1 : 0;
    UpdateOverlays();
}

void ItemSlotElement::UpdateOverlays()
{
    // Shows the flags as they stand; apart from the equipment children and the filter, nothing is
    // worked out here. Code that changes a flag calls this afterwards.
    UpdateQuantityLabel();
    ShowOverlay(m_overlayA, m_flagA != 0);
    // Two causes share the lock overlay. Suppressing affects only the keys collected in m_lockSet;
    // m_flagB shows it regardless.
    ShowOverlay(m_lockOverlay, m_flagB != 0 || (!m_lockSet.IsEmpty() && m_suppressLock == 0));
    ShowOverlay(m_playerOverlay, m_player != 0);
    ShowOverlay(m_newItemOverlay, m_new != 0);
    UpdateFilterDim();
    ShowOverlay(m_targetOverlay, m_target != 0);
    // An unusable item is marked only while requirements are shown, so m_unusable may be 1 with
    // nothing visible.
    ShowOverlay(m_unusableOverlay, m_unusable != 0 && m_requirementShown != 0);
    ShowOverlay(m_overlayC, m_flagC != 0);
    ShowOverlay(m_maskOverlay, m_mask != 0);
    ShowOverlay(m_scriptOverlay, m_scriptFlag != 0);
    UpdateEquipOverlays();
    // Called last, so the owner sees finished overlays. An owner that calls a flag setter from
    // here comes straight back into this method and must guard against endless recursion.
    if (m_ownerCallback != nullptr) m_ownerCallback->OnSlotOverlaysUpdated(this);
}

// Dims the slot when its name doesn't match the current filter text. An empty slot or an empty
// filter is never dimmed. The child is looked up each time, and a layout without it skips the
// rendering of the name.
void ItemSlotElement::UpdateFilterDim()
{
    UIElement* dim = FindDescendant(kFilterDimChild);
    if (dim == nullptr) return;
    const RefWString filter = GetCurrentItemFilterText();
    bool dimmed = false;
    if (!IsEmpty() && !filter.IsEmpty()) {
        RefWString name;
        GetItemName().Render(name, 0, false);
        dimmed = !TextMatchesFilter(&filter, &name);
    }
    ShowOverlay(dim, dimmed);
}

// Mirrors the binding into properties of both the slot and its icon. The item id and the data id
// exclude each other: setting one resets the other, so a reader of these properties doesn't see a
// leftover from the previous binding.
void ItemSlotElement::UpdateIconBinding()
{
    if (m_itemId != kInvalidEntityInstanceID) {
        SetDataIDProperty(kValueDataId, DataID{});
        SetInstanceIDProperty(kPropDragItem, m_itemId);
        if (m_icon != nullptr) {
            m_icon->SetDataIDProperty(kValueDataId, DataID{});
            m_icon->SetInstanceIDProperty(kPropDragItem, m_itemId);
        }
    } else if (m_dataId != InvalidDID) {
        SetInstanceIDProperty(kPropDragItem, kInvalidEntityInstanceID);
        SetDataIDProperty(kValueDataId, DataID{m_dataId});
        if (m_icon != nullptr) {
            m_icon->SetInstanceIDProperty(kPropDragItem, kInvalidEntityInstanceID);
            m_icon->SetDataIDProperty(kValueDataId, DataID{m_dataId});
        }
    } else {
        SetInstanceIDProperty(kPropDragItem, kInvalidEntityInstanceID);
        SetDataIDProperty(kValueDataId, DataID{});
        // The tooltip is set for an empty slot only; the branches for a bound slot leave the
        // button's text alone.
        UpdateTooltip();
        if (m_icon != nullptr) {
            m_icon->SetDataIDProperty(kValueDataId, DataID{});
            m_icon->SetInstanceIDProperty(kPropDragItem, kInvalidEntityInstanceID);
        }
    }
}

void ItemSlotElement::UpdateTooltip()
{
    // A slot without a tooltip of its own (most are) takes the fallback without rendering an
    // empty text, which would only fail.
    RefWString own;
    if (m_tooltipText.Resolve(true, false) && m_tooltipText.Render(own, 0, false) == 0 && !own.IsEmpty()) {
        UIElement_Button::SetText(m_tooltipText);
        return;
    }
    StringInfo fallback;
    fallback.SetTokenAndTable(kTooltipToken, kTooltipTable);
    UIElement_Button::SetText(fallback);
}

void ItemSlotElement::SetTooltipText(const StringInfo& text)
{
    m_tooltipText = text;
    // The text takes effect through UpdateIconBinding, which applies it when the slot is empty;
    // otherwise it waits in m_tooltipText.
    UpdateIconBinding();
}

// Asks the script that fits the binding and stores the answer without drawing it. An empty slot
// counts as usable, so it isn't marked.
void ItemSlotElement::UpdateUsability()
{
    bool usable = true;
    if (m_itemId != kInvalidEntityInstanceID)
        usable = InvokeScript_0127_0004(m_itemId);
    else if (m_dataId != InvalidDID) {
        PropertyValue list;
        std::uint32_t count = 0;
        // A data object may come with its own values in the array on the element. If there are
        // any, they are gathered into a collection and given to a script that takes them into
        // account; otherwise the data id alone is judged.
        if (GetProperty(kPropValueArray, list) && list.GetType() == PropertyType::Array && list.GetArraySize(count) &&
            count != 0) {
            PropertyCollection values;
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue entry;
                if (list.GetArrayElement(i, entry)) values.Set(entry);
            }
            usable = InvokeScript_0127_0047(static_cast<std::int32_t>(m_dataId), values);
        } else {
            usable = InvokeScript_0127_0005(static_cast<std::int32_t>(m_dataId)) != 0;
        }
    }
    m_unusable = usable ? 0 : 1;
}

// The common answer to notices that may change whether the item can be used: ask again, then show
// the result.
void ItemSlotElement::RefreshUsability()
{
    UpdateUsability();
    UpdateOverlays();
}

void ItemSlotElement::SetTargetFlag(InstanceID id)
{
    // The test for the invalid id is needed because an empty slot and a player without a target
    // both hold it; comparing the ids alone would mark every empty slot as the target.
    m_target = m_ignoreTarget == 0 && id != kInvalidEntityInstanceID && id == m_itemId ? 1 : 0;
    UpdateOverlays();
}

// ---- Cooldown and charges ----------------------------------------------------------------------

void ItemSlotElement::UpdateCooldown()
{
    // Asks the scripts for a running cooldown, by group if the item has one and else by its
    // description id. With no cooldown, or a script that gives none, the sweep is hidden, which
    // also removes one left by the previous item.
    double start = 0.0;
    float duration = 0.0f;
    if (m_hasCooldown != 0 && m_descriptionId != InvalidDID) {
        const bool ok = m_cooldownGroup != 0
                            ? InvokeScript_0106_0002(static_cast<std::int32_t>(m_cooldownGroup), start, duration)
                            : InvokeScript_0106_0001(static_cast<std::int32_t>(m_descriptionId), start, duration);
        if (ok) {
            ApplyCooldownSweep(start, duration);
            return;
        }
    }
    if (m_cooldownSweep != nullptr) m_cooldownSweep->SetVisible(false);
}

// Shows the rest of a cooldown. With a start of 100 and a duration of 10, a clock at 104 leaves 6
// seconds, and the fill is worked out from 6 and 10.
void ItemSlotElement::ApplyCooldownSweep(double start, float duration)
{
    if (m_cooldownSweep == nullptr) return;
    // A start of exactly -1 is the sign for no cooldown and hides the sweep.
    if (start == -1.0) {
        m_cooldownSweep->SetVisible(false);
        return;
    }
    // Written as a negation so that NaN is turned away together with zero and negative durations.
    // The sweep then stays as it was.
    if (!(duration > 0.0f)) return;
    const GameTime* clock = GameTime::Get();
    const double now = clock != nullptr ? clock->GetGameSeconds() : 0.0;
    const double remaining = start + duration - now;
    m_cooldownSweep->SetVisible(true);
    m_cooldownSweep->SetBoolProperty(kPropSweepOn, true);
    m_cooldownSweep->SetFloatProperty(kPropSweepRemaining, static_cast<float>(remaining));
    m_cooldownSweep->SetFloatProperty(kPropFill, static_cast<float>(FillFraction(remaining, duration)));
    m_cooldownSweep->SetFloatProperty(kPropSweepStart, 0.0f);
}

void ItemSlotElement::UpdateChargeBar()
{
    // Needs a live entity and a charged item, so for a data object the bar is left untouched.
    WorldEntity* entity = ItemEntity();
    // The bar made from the slot layout; a layout that places its own bar in the holder works too.
    UIElement* bar = m_chargeBar != nullptr ? m_chargeBar : FindDescendant(kChargeBarChild);
    if (bar == nullptr || entity == nullptr || !HasItemProperty(kPropCharged)) return;
    PropertyValue value;
    std::int32_t charges = 0;
    if (EntityProperties::Inq(entity, kPropCharges, value)) value.GetInt(charges);
    // No charges, or a hide request, hides the bar before its fill is looked at.
    if (charges == 0 || m_hideCharges != 0) {
        bar->SetVisible(false);
        return;
    }
    bar->SetVisible(true);
    UIElement* fill = FindChildElementOfType17(bar, kChargeFillChild);
    if (fill == nullptr) return;
    std::int64_t current = 0, maximum = 0;
    if (EntityProperties::Inq(entity, kPropChargeCurrent, value)) value.GetInt64(current);
    if (EntityProperties::Inq(entity, kPropChargeMaximum, value)) value.GetInt64(maximum);
    // The bar is full unless the item is below its maximum and recharges. With 200 of 200 it stays
    // at 1.0; with 150 of 200 the fraction is worked out below. An item without the recharge
    // property counts as recharging.
    double fraction = 1.0;
    bool recharges = true;
    if (EntityProperties::Inq(entity, kPropChargeRecharge, value)) value.GetBool(recharges);
    if (current < maximum && recharges) {
        // The script gives the value at which the present charge begins, so the bar shows the way
        // from there to the maximum and not from zero.
        const std::int64_t base = InvokeScript_084A_002C(m_itemId, charges);
        // Server values may give a maximum equal to its base: an empty bar, never a non-finite one.
        fraction = FillFractionBetween(static_cast<double>(current), static_cast<double>(base),
                                       static_cast<double>(maximum));
    }
    fill->SetFloatProperty(kPropFill, static_cast<float>(fraction));
}

// ---- Setters ---------------------------------------------------------------------------------------

void ItemSlotElement::SetCooldownWatch(bool on)
{
    m_watch = on;
    // Hidden at once; a later cooldown notice or a refresh brings the sweep back.
    if (m_cooldownSweep != nullptr) m_cooldownSweep->SetVisible(false);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && m_hasCooldown != 0)
        ECM_Game34::SubscribeToSource(AsNoticeEntity(player),
                                      m_cooldownGroup != 0 ? ECM_Game34::kId_10000063 : ECM_Game34::kId_10000131, this);
}

void ItemSlotElement::SetOverlayFlagA(bool on)
{
    m_flagA = on;
    UpdateOverlays();
}

void ItemSlotElement::SetOverlayFlagB(bool on)
{
    m_flagB = on;
    UpdateOverlays();
}

void ItemSlotElement::SetOverlayFlagC(bool on)
{
    m_flagC = on;
    UpdateOverlays();
}

void ItemSlotElement::SetOverlaySuppressFlag(bool on)
{
    m_suppressLock = on;
    UpdateOverlays();
}

void ItemSlotElement::SetBackgroundFlag(bool on)
{
    m_background = on;
    UpdateBackground();
}

void ItemSlotElement::SetTargetWatch(bool ignoreTarget)
{
    // Stored first, since SetTargetFlag at the end reads it to decide whether the target may be
    // shown at all.
    m_ignoreTarget = ignoreTarget;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Dropped before it is subscribed again, so calls in a row don't pile up subscriptions to the
    // same notice.
    ECM_Game02::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Game02::kId_10000113, this);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000113, this);
    PropertyValue target;
    std::uint64_t id = kInvalidEntityInstanceID;
    if (EntityProperties::Inq(player, kPropPlayerTarget, target)) target.GetInstanceID(id);
    SetTargetFlag(id);
}

void ItemSlotElement::SetHideCharges(bool on)
{
    // For a charged item this lasts until UpdateEquipState next runs, which sets the member from
    // the equipment level.
    m_hideCharges = on;
    UpdateChargeBar();
}

void ItemSlotElement::SetPlainIcon(bool on)
{
    m_plainIcon = on;
    UpdateIconState();
}

// ---- Messages --------------------------------------------------------------------------------------

void ItemSlotElement::FireItemNotice()
{
    if (IsEmpty()) return;
    ECM_Game15::SendNotice_100001AF(m_itemId, static_cast<std::int32_t>(m_dataId), nullptr);
}

// Runs a use or second action on the bound item. HandleMessage calls it only for a slot that has
// an item, isn't pending and isn't passive, so m_itemId is valid here.
void ItemSlotElement::RunAction(std::uint32_t code)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    if (m_new != 0) InvokeScript_0AF4_0017(m_itemId);
    const std::array<bool, 4> modifiers = g_modifiers();
    if (code == kActionUse || code == kActionUseAlt) {
        // Use is meant for a bare click: any of the four modifiers cancels it.
        for (bool held : modifiers)
            if (held) return;
        PropertyValue mask;
        std::uint64_t bits = 0;
        if (InqItemProperty(kPropMask, mask) && mask.GetType() == PropertyType::Bitfield64) mask.GetBitfield64(bits);
        // An item with a non-zero mask is not used directly. Its use is announced by a notice, and
        // the script is left for items without a mask.
        if (bits != 0)
            ECM_Game51::SendNotice_10000275(m_itemId);
        else
            InvokeEntityScript_0127_0006(player, m_itemId, 1);
    } else if (code == kActionSecond && !modifiers[2]) {
        // The player must have the target property, but its value isn't looked at. This action is
        // cancelled only by alt, the third modifier.
        PropertyValue target;
        if (EntityProperties::Inq(player, kPropPlayerTarget, target)) InvokeEntityScript_0127_0007(player, m_itemId);
    }
}

void ItemSlotElement::FireDragNotice()
{
    if (IsEmpty()) return;
    // A link id set by SetFromValue takes the place of the item id, so a slot showing a data
    // object can still point at an entity.
    const InstanceID id = m_linkId != kInvalidEntityInstanceID ? m_linkId : m_itemId;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ItemSlotElement: element 0x%08X asks for a link to 0x%016llX (data 0x%08X)\n",
                     GetElementID(), static_cast<unsigned long long>(id), static_cast<unsigned>(m_dataId));
    // The notice carries the 64-bit id as two halves, low first: 0x0000000200000005 is sent as 5
    // and 2.
    ECM_Game15::SendNotice_100002CD(static_cast<std::uint32_t>(id), static_cast<std::uint32_t>(id >> 32), m_dataId,
                                    nullptr, static_cast<std::uint32_t>(m_quantity));
}

void ItemSlotElement::AskConfirmation()
{
    ItemConfirmDialog* dialog = GetItemConfirmDialog();
    if (m_itemId == kInvalidEntityInstanceID || dialog == nullptr || !InvokeScript_0127_0052(m_itemId)) return;
    StringInfo text;
    text.SetTokenAndTable(kConfirmToken, kSlotTable);
    // The dialog's id is kept so that RecvNotice_100001F2 can tell its answer from those of other
    // dialogs; 0 means that no question is open.
    m_confirmation = dialog->OpenItemConfirmation(text, m_itemId);
}

// Entering calls the first hover script only if the player has a valid target, and m_hoverActive
// remembers that. Leaving calls the closing script only after such a call, so the two stay paired
// even if the target changes in between.
void ItemSlotElement::RunHover(bool entering)
{
    if (entering) {
        if (m_new != 0) InvokeScript_0AF4_0017(m_itemId);
        WorldEntity* player = GetLocalPlayerEntity();
        PropertyValue target;
        std::uint64_t targetId = kInvalidEntityInstanceID;
        if (player != nullptr && EntityProperties::Inq(player, kPropPlayerTarget, target) &&
            target.GetInstanceID(targetId) && targetId != kInvalidEntityInstanceID) {
            m_hoverActive = 1;
            InvokeScript_0115_0001(m_itemId, 0);
        }
    } else if (m_hoverActive != 0) {
        InvokeScript_0115_0003(m_itemId);
        m_hoverActive = 0;
    }
}

int ItemSlotElement::HandleMessage(UIMessage& message)
{
    // The fire command is passed on to the base class after its notice, while the drag and confirm
    // commands end here.
    if (message.type == kMessageCommand) {
        if (message.param1 == kCommandFire) FireItemNotice();
        if (message.param1 == kCommandDrag) {
            FireDragNotice();
            return kUIHandledStop;
        }
        if (message.param1 == kCommandConfirm) {
            AskConfirmation();
            return kUIHandledStop;
        }
    }
    // Handled only if the message is aimed at this slot or something inside it, and only with a
    // non-null argument, since that argument is used as a pointer below.
    if (message.type == kMessageHideIconChild && message.target != nullptr &&
        (message.target == this || message.target->IsDescendantOf(this)) && message.param1 != 0) {
        // The message's argument is an element; only an icon part of one hides its named child.
        auto* argument = reinterpret_cast<UIElement*>(message.param1);
        if (UIElement* icon = argument->IsA(kIconClass)) {
            std::uint32_t child = 0;
            if (icon->GetEnumProperty(kPropIconHiddenChild, child))
                if (UIElement* hidden = icon->FindDescendant(child)) hidden->SetVisible(false);
        }
    }
    // Actions and hover need an item whose entity has arrived and a slot that isn't passive. Slots
    // showing data objects take neither.
    if (m_itemId != kInvalidEntityInstanceID && m_pending == 0 && m_passive == 0) {
        if (message.type == kMessageAction) RunAction(static_cast<std::uint32_t>(message.param1));
        if (message.type == kMessageHover && message.target != nullptr &&
            (message.target == this || message.target->IsDescendantOf(this)))
            RunHover(message.param1 != 0);
    }
    return UIElement_Button::HandleMessage(message);
}

bool ItemSlotElement::SetHovered(bool hovered)
{
    // The base class changes the hover state first and its result is returned, whatever the script
    // call for a new item does.
    const bool result = UIElement_Button::SetHovered(hovered);
    if (!hovered && m_new != 0) InvokeScript_0AF4_0017(m_itemId);
    return result;
}

bool ItemSlotElement::OnInputDown(std::int32_t x, std::int32_t y, std::uint32_t action)
{
    if (m_new != 0) InvokeScript_0AF4_0017(m_itemId);
    return UIElement_Button::OnInputDown(x, y, action);
}

bool ItemSlotElement::ComputeMouseEnabled() const
{
    return m_enabled != 0 && UIElement_Button::ComputeMouseEnabled();
}

void ItemSlotElement::ApplyProperty(const PropertyValue& value)
{
    // The base class stores the value first. UpdateEquipOverlays then reads the property back from
    // the element, so in the other order it would show the old value.
    UIElement_Button::ApplyProperty(value);
    if (value.GetPropertyID() == kPropEquipShown) UpdateEquipOverlays();
}

// ---- Requirements, timed items, equipment, counts ------------------------------------------------------

bool ItemSlotElement::AcceptsRequirement(DID id)
{
    // Class 0 means the item accepts by no class. Positive answers of the script are remembered in
    // m_acceptedSet, negative ones are not and are asked again each time.
    if (m_requirementClass == 0) return false;
    if (m_acceptedSet.Contains(id)) return true;
    if (!InvokeScript_010B_000F(static_cast<std::int32_t>(id), static_cast<std::int32_t>(m_requirementClass)))
        return false;
    m_acceptedSet.InsertKey(id);
    return true;
}

// False only for an item whose flag is true while its bitfield is missing, mistyped or zero. An
// item without the flag, or with the flag false, gives true, and so gets notice 0x10000306.
bool ItemSlotElement::IsTimedItem() const
{
    PropertyValue value;
    bool timed = false;
    if (!InqItemProperty(kPropTimed, value) || !value.GetBool(timed) || !timed) return true;
    std::uint32_t bits = 0;
    return InqItemProperty(kPropTimedValue, value) && value.GetType() == PropertyType::Bitfield32 &&
           value.GetBitfield32(bits) && bits != 0;
}

void ItemSlotElement::UpdateEquipOverlays()
{
    auto show = [](UIElement* child, bool on) {
        if (child == nullptr) return;
        // State and visibility are both compared, so a child that already shows the right thing
        // isn't touched when the overlays are updated often.
        if (child->IsVisible() == on && child->GetState() == (on ? kShown : kHidden)) return;
        child->SetState(on ? kShown : kHidden);
        child->SetVisible(on);
    };
    WorldEntity* player = GetLocalPlayerEntity();
    // A charged item takes its three equipment children from scripts and its own properties, and
    // leaves before the general case below.
    if (HasItemProperty(kPropCharged)) {
        show(FindDescendant(kEquipChildA),
             player != nullptr && InvokeEntityScript_084A_0011(player, m_itemId));
        PropertyValue value;
        bool equipped = false;
        if (InqItemProperty(0x10001F6C, value)) value.GetBool(equipped);
        show(FindDescendant(kEquipChildB), equipped);
        UpdateEquipState();
        return;
    }
    // For other items only the first child can show, by a property of the slot itself. The other
    // two are hidden in case a charged item was here before.
    show(FindDescendant(kEquipChildA), IsPropertyTrue(kPropEquipShown));
    for (UIElementID id : {kEquipChildB, kEquipStateChild})
        if (UIElement* child = FindDescendant(id)) {
            child->SetState(kHidden);
            child->SetVisible(false);
        }
}

// Turns the equipment level into a state: level 6 shows 0x100002A1, while -1, 10 or a failed
// script hides the child. The range test guards the index into the ten states.
void ItemSlotElement::UpdateEquipState()
{
    WorldEntity* player = GetLocalPlayerEntity();
    std::int32_t level = -1;
    StateID state = kHidden;
    if (player != nullptr && InvokeEntityScript_084A_003F(player, m_itemId, level) && level >= 0 && level <= 9)
        state = kEquipStates[level];
    if (UIElement* child = FindDescendant(kEquipStateChild)) {
        child->SetState(state);
        child->SetVisible(state != kHidden);
    }
    // The charge bar follows the level: without a valid one it is hidden, whatever the item's
    // charges are.
    m_hideCharges = state == kHidden ? 1 : 0;
    UpdateChargeBar();
}

void ItemSlotElement::SetCountText(std::int32_t count)
{
    UIElement_Text* text = AsTextElement(FindDescendant(kCountTextChild));
    if (text == nullptr) return;
    StringInfo info;
    info.SetTokenAndTable(kCountToken, kSlotTable);
    info.SetIntVariable(kCountVariable, count);
    text->SetTextContent(info);
    // The number is stored on the text element next to the rendered text, so GetCountText reads it
    // back without parsing what is displayed.
    text->SetIntProperty(kPropCountValue, count);
}

std::int32_t ItemSlotElement::GetCountText() const
{
    UIElement_Text* text = AsTextElement(FindDescendant(kCountTextChild));
    std::int32_t count = 0;
    // No text child, no stored number and a negative number all read as 0.
    if (text == nullptr || !text->GetIntProperty(kPropCountValue, count) || count < 0) return 0;
    return count;
}

// Searches the value array on the element for the first entry with this id. Without an array or a
// match it returns false and leaves out alone.
bool ItemSlotElement::GetValueEntry(PropertyID id, PropertyValue& out) const
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(kPropValueArray, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (list.GetArrayElement(i, entry) && entry.GetPropertyID() == id) {
            out = entry;
            return true;
        }
    }
    return false;
}

// A live item's container comes from a script. A data object may carry it in its value array, and
// without an entry of the right type the invalid id is returned.
InstanceID ItemSlotElement::GetContainerId() const
{
    if (m_itemId != kInvalidEntityInstanceID) return InvokeScript_0ADD_0003(m_itemId);
    PropertyValue entry;
    std::uint64_t id = kInvalidEntityInstanceID;
    if (GetValueEntry(kPropContainerEntry, entry) && entry.GetType() == PropertyType::InstanceID)
        entry.GetInstanceID(id);
    return id;
}

void ItemSlotElement::SetValueText(const RefString& text)
{
    PropertyValue value(kPropValueText);
    value.SetText(RefWString::FromNarrow(text, 65001));
    SetProperty(value);
    // The icon gets the same value as the slot, so either of the two can be asked for it.
    if (m_icon != nullptr) m_icon->SetProperty(value);
}

// ---- Notices -------------------------------------------------------------------------------------------

void ItemSlotElement::RecvNotice_LoginFinished()
{
    // A slot bound before the player existed could not subscribe to the player, so traits and
    // subscriptions are done again here. A slot whose item has no entity yet is skipped; it gets
    // the same treatment when the entity arrives.
    WorldEntity* item = ItemEntity();
    if (GetLocalPlayerEntity() == nullptr || item == nullptr) return;
    ReadTraits(item, InvalidDID);
    SubscribeToPlayer();
    SubscribeToItem(item);
}

// The same notice is subscribed on the item and on the player, so the source tells which of the
// two has gone.
void ItemSlotElement::RecvNotice_0000001F(Entity* source, std::uint32_t argument)
{
    if (source != nullptr && source == AsNoticeEntity(ItemEntity())) {
        // Copied before ClearSlot, which sets m_ownerCallback to null. The owner is told
        // afterwards and finds the slot already empty.
        ItemSlotOwnerCallback* owner = m_ownerCallback;
        ClearSlot();
        if (owner != nullptr) owner->OnSlotItemGone(argument, this);
        return;
    }
    // The player went away: its subscriptions go with it.
    if (source != nullptr) StopListening(source);
    // Cleared by hand because UnsubscribeFromPlayer needs the player's entity; a later
    // SubscribeToPlayer then starts afresh.
    m_playerSubscribed = false;
}

void ItemSlotElement::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The id arrives as two 32-bit halves: low 5 and high 2 make 0x0000000200000005. The notice
    // has no source, so entities this slot isn't waiting for are turned away by the next test.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    if (m_pending == 0 || id != m_itemId) return;
    m_pending = 0;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    if (WorldEntity* entity = GetEntityByInstanceID(id)) {
        // Cleared so that SetItemId runs as a first binding, with no earlier item to detach. The
        // owner is told after it, when traits and subscriptions are in place.
        m_itemId = kInvalidEntityInstanceID;
        SetItemId(id);
        if (m_ownerCallback != nullptr) m_ownerCallback->OnSlotItemArrived(this, entity);
    }
}

void ItemSlotElement::RecvNotice_10000084(std::int32_t, std::int32_t, std::int32_t) {}
void ItemSlotElement::RecvNotice_1000014B() {}

// Sent without a source for any item, so the id is compared first. Notice 0x10000021 below is the
// counterpart that clears the flag.
void ItemSlotElement::RecvNotice_100001B8(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t,
                                          std::uint32_t, std::uint32_t)
{
    if (id != m_itemId) return;
    m_scriptFlag = 1;
    UpdateOverlays();
    UpdateChargeBar();
}

void ItemSlotElement::RecvNotice_10000021(std::uint64_t id, std::uint32_t, std::uint32_t, std::uint32_t,
                                          std::uint32_t, std::uint32_t)
{
    if (id != m_itemId) return;
    m_scriptFlag = 0;
    UpdateOverlays();
    UpdateChargeBar();
}

void ItemSlotElement::RecvNotice_100000A0(Entity* source, bool value)
{
    // Both sides could be null when the item has no entity, so a null source is turned away before
    // the comparison.
    if (source == nullptr || source != AsNoticeEntity(ItemEntity())) return;
    m_flagB = value;
    UpdateOverlays();
}

void ItemSlotElement::RecvNotice_1000047F(NoticeObject*)
{
    // Only the dimming depends on this, so the rest of the slot isn't redrawn.
    UpdateFilterDim();
}

void ItemSlotElement::RecvNotice_1000009A(std::int32_t did)
{
    if (did != 0 && HasItemProperty(kPropDataUsability)) RefreshUsability();
}

void ItemSlotElement::RecvNotice_10000149(NoticeObject*)
{
    // The script is asked again because its answer may have changed since the subscription was
    // made.
    if (InvokeScript_0127_0021(m_itemId, static_cast<std::int32_t>(m_dataId))) Refresh();
}

void ItemSlotElement::RecvNotice_10000148(std::int32_t did)
{
    if (did != 0 && HasItemProperty(kPropDataUsability)) RefreshUsability();
}

void ItemSlotElement::RecvNotice_10000180(Entity*, NoticeObject*)
{
    RefreshUsability();
}

void ItemSlotElement::RecvNotice_10000206(Entity*, NoticeObject*)
{
    RefreshUsability();
}

void ItemSlotElement::RecvNotice_100000C8(std::int32_t)
{
    if (InvokeScript_0127_0021(m_itemId, static_cast<std::int32_t>(m_dataId))) Refresh();
}

void ItemSlotElement::RecvNotice_10000113(Entity*, std::uint64_t target)
{
    SetTargetFlag(target);
}

void ItemSlotElement::RecvNotice_10000063(Entity*, std::int32_t key, double start, float duration)
{
    // Cooldowns of other groups arrive here as well, since the subscription is for all cooldowns
    // of the player.
    if (static_cast<std::uint32_t>(key) != m_cooldownGroup) return;
    ApplyCooldownSweep(start, duration);
    // Logged after the sweep was applied, because the text tells whether the sweep is now visible.
    LogCooldownHeard("group", static_cast<std::uint32_t>(key), duration);
}

void ItemSlotElement::RecvNotice_10000131(Entity*, std::int32_t key, double start, float duration)
{
    // For an item without a group the key is the description id, so slots showing the same kind of
    // item all react to one notice.
    if (static_cast<DID>(key) != m_descriptionId) return;
    ApplyCooldownSweep(start, duration);
    LogCooldownHeard("data", static_cast<std::uint32_t>(key), duration);
}

void ItemSlotElement::LogCooldownHeard(const char* keyKind, std::uint32_t key, float duration) const
{
    const char* sweep = m_cooldownSweep == nullptr     ? "no sweep to show it"
                        : m_cooldownSweep->IsVisible() ? "its sweep shown"
                                                       : "its sweep hidden";
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ItemSlotElement 0x%08X: hears the cooldown of %s 0x%08X, %.1f s long, %s\n",
                     GetElementID(), keyKind, static_cast<unsigned>(key), static_cast<double>(duration), sweep);
}

void ItemSlotElement::RecvNotice_10000380() { RefreshUsability(); }
void ItemSlotElement::RecvNotice_100001DB(std::int32_t) { RefreshUsability(); }
void ItemSlotElement::RecvNotice_1000007B(std::int32_t, std::int32_t) { RefreshUsability(); }
void ItemSlotElement::RecvNotice_100001FD(std::int32_t, std::int32_t) { RefreshUsability(); }
void ItemSlotElement::RecvNotice_100003E6(Entity*) { RefreshUsability(); }

void ItemSlotElement::RecvNotice_1000020D(Entity*, std::int32_t key)
{
    // The key names one effect; the slot reacts only if the item's traits listed it.
    if (m_effectSet.Contains(static_cast<DID>(key))) RefreshUsability();
}

void ItemSlotElement::RecvNotice_100001B5()
{
    if (!m_effectSet.IsEmpty()) RefreshUsability();
}

void ItemSlotElement::RecvNotice_100002C3(std::int32_t) { RefreshUsability(); }

void ItemSlotElement::RecvNotice_100001EF(Entity*, NoticeObject*)
{
    if (!m_statMap.IsEmpty() || m_statData != InvalidDID) RefreshUsability();
}

void ItemSlotElement::RecvNotice_10000135(Entity*, NoticeObject*)
{
    if (!m_statMap.IsEmpty() || m_statData != InvalidDID) RefreshUsability();
}

void ItemSlotElement::RecvNotice_1000013C(Entity*, std::int32_t key)
{
    // The overlay goes away only when the last key is removed: with keys 3 and 8 in the set,
    // removing 3 leaves it shown.
    m_lockSet.Remove(static_cast<std::uint32_t>(key));
    UpdateOverlays();
}

void ItemSlotElement::RecvNotice_100000B5(Entity*, std::int32_t did, std::uint64_t id, std::int32_t key)
{
    // The description must match, and a slot with an item also needs its own id in the notice. A
    // slot showing a data object has no id to compare and takes each notice for its description.
    if (static_cast<DID>(did) != m_descriptionId) return;
    if (m_itemId != kInvalidEntityInstanceID && id != m_itemId) return;
    m_lockSet.InsertKey(static_cast<std::uint32_t>(key));
    UpdateOverlays();
}

void ItemSlotElement::RecvNotice_10000172(Entity*, std::uint32_t, NoticeObjectList*) { RefreshUsability(); }

void ItemSlotElement::RecvNotice_1000001A(std::int32_t, NoticeObject*, std::int32_t)
{
    if (InvokeScript_0127_0021(m_itemId, static_cast<std::int32_t>(m_dataId))) Refresh();
}

void ItemSlotElement::RecvNotice_10000286()
{
    UpdateEquipOverlays();
}

void ItemSlotElement::RecvNotice_100004E7(std::uint64_t id, NoticeObject*)
{
    if (id == m_itemId) UpdateChargeBar();
}

void ItemSlotElement::RecvNotice_1000028C(std::uint64_t id)
{
    if (id == m_itemId) UpdateChargeBar();
}

void ItemSlotElement::RecvNotice_100002C7(std::int32_t, std::uint64_t id)
{
    if (id == m_itemId) UpdateChargeBar();
}

void ItemSlotElement::RecvNotice_10000306(std::int32_t) { RefreshUsability(); }

void ItemSlotElement::RecvNotice_100001F2(std::uint32_t dialog, std::uint64_t, std::uint32_t answer)
{
    // The notice reports answers of all dialogs. With no open question m_confirmation is 0, and
    // that case is tested apart so that a dialog id of 0 can't match.
    if (m_confirmation == 0 || dialog != m_confirmation) return;
    // Forgotten before the script runs, so an answer is acted on once at most.
    m_confirmation = 0;
    WorldEntity* player = GetLocalPlayerEntity();
    // Item and player are tested again, since either may have gone while the dialog was open.
    const bool used = m_itemId != kInvalidEntityInstanceID && player != nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ItemSlotElement 0x%08X: hears the answer %u to its question about item 0x%016llX (dialog %u), %s\n",
                     GetElementID(), static_cast<unsigned>(answer), static_cast<unsigned long long>(m_itemId),
                     static_cast<unsigned>(dialog), used ? "which goes to the item's use" : "with no item or player to use it");
    if (used) InvokeEntityScript_0127_0006(player, m_itemId, static_cast<std::int32_t>(answer));
}

// ---- Property notices ------------------------------------------------------------------------------------

void ItemSlotElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    HandlePropertyValue(value);
}

void ItemSlotElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    HandlePropertyValue(newValue);
}

// Serves added and changed values alike, from the item and from the player, and tells them apart
// by property id alone. A removal goes to OnPropertyRemoved, where there is no new value to read.
void ItemSlotElement::HandlePropertyValue(const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    switch (id) {
    case kPropHolder: {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) break;
        std::uint64_t holder = kInvalidEntityInstanceID;
        value.GetInstanceID(holder);
        // The overlay shows whether the local player is the holder. A value that isn't an instance
        // id leaves the invalid id, which clears the flag.
        m_player = holder == player->instanceID ? 1 : 0;
        UpdateOverlays();
        break;
    }
    case kPropIndicator: UpdateStateIndicator(); break;
    case kPropQuantity:
        // With m_keepQuantity set, the quantity given by the owner stands and the entity's changes
        // are ignored.
        if (m_keepQuantity == 0) {
            std::int32_t quantity = 0;
            if (value.GetInt(quantity)) SetQuantity(quantity);
        }
        break;
    case kPropPlayerWatchA:
    case kPropPlayerWatchB: RefreshUsability(); break;
    case kPropValueArray: Refresh(); break;
    case kPropPlayerMask: {
        std::uint64_t mask = 0;
        if (value.GetType() == PropertyType::Bitfield64) value.GetBitfield64(mask);
        SetMaskFlagFrom(mask);
        break;
    }
    case kPropChargeCurrent:
    case kPropChargeMaximum:
    case kPropChargeRecharge: UpdateChargeBar(); break;
    case kPropNew: {
        bool on = false;
        value.GetBool(on);
        m_new = on;
        UpdateOverlays();
        break;
    }
    default: break;
    }
    // Outside the switch, because a property the source asked to watch may also have a case of its
    // own and then needs both reactions.
    if (m_watchedProperties.Contains(id)) RefreshUsability();
}

void ItemSlotElement::OnPropertyRemoved(void*, const PropertyValue& value)
{
    const PropertyID id = value.GetPropertyID();
    if (id == kPropHolder) {
        m_player = 0;
        UpdateOverlays();
    } else if (id == kPropNew) {
        m_new = 0;
        UpdateOverlays();
    } else if (id == kPropPlayerMask) {
        // Without the property the player has no mask bits, so the flag is worked out with 0 and
        // comes out cleared.
        SetMaskFlagFrom(0);
    } else if (id == kPropChargeCurrent || id == kPropChargeMaximum) {
        UpdateChargeBar();
    }
    if (m_watchedProperties.Contains(id)) RefreshUsability();
}
