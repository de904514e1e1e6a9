/*
 * Puts an item slot on screen for a shortcut and keeps it current. Build makes the slot, hands it
 * the shortcut's ids, subscribes and takes a first reading of range and count; after that the
 * notice handlers and slot callbacks lead mostly into UpdateCount, Reresolve or RangeTest. They
 * share m_shortcut, whose instance id Reresolve rewrites when another instance takes over, and the
 * slot, which they fetch through GetSlot and check for null. World and script access goes through
 * a replaceable services object, whose default behaviour comes first here.
 */
#include "game/client/ui/shortcuts/ItemShortcutView.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

ItemShortcutServices* g_itemServices = nullptr;

// Built on first use, so GetItemShortcutServices has an object to return even when nothing was
// installed.
ItemShortcutServices& GameItemServices()
{
    static ItemShortcutServices game;
    return game;
}

// The item kind a notice hands over as an object: the DataID it points at, for the call only.
DID KindOf(NoticeObject* kind)
{
    // A null kind becomes InvalidDID, which Concerns refuses to match, so such a notice can only
    // match by its instance.
    return kind != nullptr ? *static_cast<const DID*>(kind) : InvalidDID;
}

} // namespace

// An item in a bag the player carries counts as held: the walk visits the item, the bag, then the
// player. The player's own id answers true at once.
bool ItemShortcutServices::IsHeldByPlayer(InstanceID item)
{
    WorldEntity* player = GetLocalPlayerEntity();
    WorldEntity* entity = GetEntityByInstanceID(item);
    // Walk up from the item; the depth bound keeps a corrupt parent chain from looping.
    for (int depth = 0; entity != nullptr && depth < 64; ++depth) {
        // Without a local player this can't be true, because entity is non-null inside the loop,
        // so the answer ends up false.
        if (entity == player) return true;
        HierarchyComponent* hierarchy = GetHierarchyComponent(entity);
        entity = hierarchy != nullptr ? hierarchy->GetParent() : nullptr;
    }
    return false;
}

std::int32_t ItemShortcutServices::CountHeld(DID kind)
{
    return static_cast<std::int32_t>(InvokeScript_092E_0007(static_cast<std::int32_t>(kind)));
}

std::vector<InstanceID> ItemShortcutServices::HeldInstances(DID kind)
{
    const Buffer<std::uint64_t> held =
        InvokeEntityScript_0174_0009(GetLocalPlayerEntity(), static_cast<std::int32_t>(kind));
    std::vector<InstanceID> out;
    // The order is kept because Reresolve takes the first element as the instance to show.
    for (std::uint32_t i = 0; i < held.Count(); ++i) out.push_back(held[i]);
    return out;
}

void ItemShortcutServices::StoreShortcut(std::int32_t tag, const Shortcut& shortcut)
{
    InvokeScript_0179_0008(tag, shortcut);
}

bool ItemShortcutServices::ItemDataFloat(DID data, PropertyID id, float& out)
{
    const DBPropertiesRef properties(data);
    return properties.InqFloat(id, out);
}

InstanceID ItemShortcutServices::PlayerTarget()
{
    InstanceID target = kInvalidEntityInstanceID;
    return GetLocalPlayerTargetId(target);
}

float ItemShortcutServices::DistanceToPlayer(InstanceID id)
{
    return GetDistanceToLocalPlayer(id);
}

void ItemShortcutServices::SubscribeTargetNotices(ECM_Game02* listener)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Both notices are subscribed with the player as their source, so without a player there is
    // nothing to listen to.
    if (player == nullptr) return;
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000105, listener);
    ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000113, listener);
}

void ItemShortcutServices::FireShortcutStored(std::int32_t tag)
{
    ECM_Game82::SendNotice_10000101(static_cast<std::uint32_t>(tag));
}

void ItemShortcutServices::FireOverlaysUpdated(std::uint32_t serial)
{
    ECM_Game82::SendNotice_100001C9(static_cast<std::int32_t>(serial));
}

void ItemShortcutServices::FireItemReached()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) ECM_Game88::SendNoticeToSource_10000188(AsNoticeEntity(player));
}

// Returns the services installed before, so that a caller can put them back; null brings back the
// default. Only the pointer is kept, so the object must outlive its installation.
ItemShortcutServices* SetItemShortcutServices(ItemShortcutServices* services)
{
    ItemShortcutServices* previous = g_itemServices;
    g_itemServices = services;
    return previous;
}

ItemShortcutServices& GetItemShortcutServices()
{
    return g_itemServices != nullptr ? *g_itemServices : GameItemServices();
}

// ---- The view -------------------------------------------------------------------------------------

ItemShortcutView::ItemShortcutView(const Shortcut& shortcut, std::uint32_t serial, std::int32_t tag)
    : ShortcutView(shortcut, serial, tag)
{
}

ItemShortcutView::~ItemShortcutView()
{
    // The slot outlives the view in the element tree: it must not call back into it.
    if (ItemSlotElement* slot = GetSlot()) slot->SetOwnerCallback(nullptr);
    // Build sets m_subscribed only when it makes these four subscriptions, and m_waiting tracks
    // the physics one separately, so a view whose Build ended early skips what it never joined.
    if (m_subscribed) {
        ECM_Game04::Unsubscribe(ECM_Game04::kId_100001B9, this);
        ECM_Game04::Unsubscribe(ECM_Game04::kId_10000184, this);
        ECM_Game04::Unsubscribe(ECM_Game04::kId_100000AF, this);
        ECM_Game05::Unsubscribe(ECM_Game05::kId_100003B1, this);
    }
    if (m_waiting != 0) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
}

// Returns false, with no slot left behind, when the layout yields no element, the element is no
// item slot, the shortcut names neither a kind nor an instance, or there is no local player.
bool ItemShortcutView::Build(UIElement* target)
{
    UIElement* made = GetShortcutViewServices().CreateElement(kSlotLayout, kSlotId);
    if (made == nullptr) return false;
    auto* slot = static_cast<ItemSlotElement*>(made->IsA(ItemSlotElement::kClassId));
    if (slot == nullptr) {
        // Nothing else has taken the element yet, so it has to be deleted here.
        delete made;
        return false;
    }
    m_slot = Keep(slot);
    DataID targetData;
    if (target != nullptr && target->GetDataIDProperty(kTargetDataId, targetData) && targetData.did != InvalidDID)
        slot->DropNewItemOverlay();
    if ((!HasKind() && m_shortcut.id == kInvalidEntityInstanceID) || !GetShortcutViewServices().HasLocalPlayer()) {
        // Nothing of it shows: it goes rather than lingering without a parent.
        delete slot;
        m_slot = nullptr;
        return false;
    }
    if (HasKind()) {
        slot->SetDataId(m_shortcut.dataId);
        slot->SetItemId(m_shortcut.id);
        slot->SetBackgroundFlag(false);
        PropertyValue pointer(kPointerProperty);
        pointer.SetBool(false);
        slot->SetPropertyRecursive(pointer);
        slot->SetTargetWatch(true);
    }
    SetContent(slot);
    AttachContent(slot, target);

    // The view becomes the owner only once the slot is filled and attached, so no owner callback
    // reaches it during that setup.
    slot->SetOwnerCallback(this);
    // Count, range and the item notices below all work from the DataID. A shortcut bound to one
    // instance learns of its loss through OnSlotItemGone instead.
    if (!HasKind()) return true;
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B9, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000184, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_100000AF, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_100003B1, this);
    m_subscribed = true;
    // -1 means no limit, since RangeTest applies only limits above 0.
    m_rangeLow = m_rangeHigh = -1.0f;
    ItemShortcutServices& services = GetItemShortcutServices();
    if (slot->GetDataId() != InvalidDID && GetShortcutViewServices().HasLocalPlayer()) {
        services.ItemDataFloat(slot->GetDataId(), kRangeLow, m_rangeLow);
        services.ItemDataFloat(slot->GetDataId(), kRangeHigh, m_rangeHigh);
        // An item with neither limit can never be out of range, so it does without the target
        // notices.
        if (m_rangeLow > 0.0f || m_rangeHigh > 0.0f) {
            services.SubscribeTargetNotices(this);
            m_targetWatch = true;
            // The player may already have a target, so the first range test is made here instead
            // of waiting for a notice.
            m_target = services.PlayerTarget();
            RangeTest(m_target, services.DistanceToPlayer(m_target));
        }
    }
    UpdateCount();
    return true;
}

bool ItemShortcutView::Apply(UIElement* target)
{
    if (target == nullptr) return false;
    // All three properties are written before the results are combined, so a failure of one does
    // not keep the others from being written.
    const bool type = target->SetEnumProperty(kTypeProperty, m_shortcut.type);
    const bool instance = target->SetInstanceIDProperty(kInstanceProperty, m_shortcut.id);
    const bool data = target->SetDataIDProperty(kDataIdProperty, DataID{m_shortcut.dataId});
    ApplyTooltip(target);
    return type && instance && data;
}

void ItemShortcutView::ApplyTooltip(UIElement* target)
{
    if (target == nullptr) return;
    // Either the kind or the instance feeds the tooltip. The other source is reset each time, so a
    // target used before for another shortcut does not keep a stale one.
    if (HasKind()) {
        target->SetInstanceIDProperty(kTooltipInstance, kInvalidEntityInstanceID);
        SetDataTooltip(target, m_shortcut.dataId);
    } else {
        target->SetInstanceIDProperty(kTooltipInstance, m_shortcut.id);
        SetDataTooltip(target, InvalidDID);
    }
}

void ItemShortcutView::GetName(StringInfo& out)
{
    ItemSlotElement* slot = GetSlot();
    out = slot != nullptr ? slot->GetItemName() : StringInfo();
}

// More than a query: the answer also switches the wait for notice 0x0000001C on or off. A missing
// player or instance id returns before that and leaves the wait as it was.
bool ItemShortcutView::IsAvailable()
{
    if (!GetShortcutViewServices().HasLocalPlayer() || m_shortcut.id == kInvalidEntityInstanceID) return false;
    const bool held = GetItemShortcutServices().IsHeldByPlayer(m_shortcut.id);
    SetWaiting(!held);
    return held;
}

void ItemShortcutView::Detach()
{
    if (ItemSlotElement* slot = GetSlot()) slot->ClearSlot();
}

// Subscribes and unsubscribes only when the state changes, so repeated calls from IsAvailable do
// not pile up subscriptions.
void ItemShortcutView::SetWaiting(bool waiting)
{
    if (waiting && m_waiting == 0) ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    if (!waiting && m_waiting != 0) ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    m_waiting = waiting ? 1 : 0;
}

void ItemShortcutView::UpdateCount()
{
    ItemSlotElement* slot = GetSlot();
    if (!HasKind() || slot == nullptr || !GetShortcutViewServices().HasLocalPlayer()) return;
    const std::int32_t count = GetItemShortcutServices().CountHeld(m_shortcut.dataId);
    slot->SetQuantity(count);
    // Flag A marks a kind the player has run out of: a count of 3 clears it, 0 sets it.
    slot->SetOverlayFlagA(count == 0);
}

// Makes the first held instance of the kind the shortcut's instance. With 7 in the shortcut and 9,
// 7 held, it switches to 9; with 7, 9 held it only refreshes the count.
void ItemShortcutView::Reresolve()
{
    ItemSlotElement* slot = GetSlot();
    if (slot == nullptr || !GetShortcutViewServices().HasLocalPlayer()) return;
    ItemShortcutServices& services = GetItemShortcutServices();
    const std::vector<InstanceID> held = services.HeldInstances(m_shortcut.dataId);
    if (!held.empty() && held.front() == m_shortcut.id) {
        UpdateCount();
        return;
    }
    // With none held the instance id is cleared but the DataID stays, so a later notice for the
    // kind can still match and find a new instance.
    m_shortcut.id = held.empty() ? kInvalidEntityInstanceID : held.front();
    if (held.empty()) m_shortcut.type = 2;
    slot->SetItemId(m_shortcut.id);
    // A negative tag names no quick slot, so the change stays within this view. Storing comes
    // before the notice so that listeners can already find the new shortcut.
    if (m_tag >= 0) {
        services.StoreShortcut(m_tag, m_shortcut);
        services.FireShortcutStored(m_tag);
    }
    UpdateCount();
}

// Clears the mark first, so each early return below leaves the slot unmarked. No target, or the
// player as their own target, counts as in range.
void ItemShortcutView::RangeTest(InstanceID target, float distance)
{
    ItemSlotElement* slot = GetSlot();
    if (slot == nullptr) return;
    // Overlay D of the view is the slot's flag B: the slot keeps no other free flag.
    slot->SetOverlayFlagB(false);
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    if (slot->GetDataId() == InvalidDID || target == kInvalidEntityInstanceID || target == player) return;
    // The limits themselves are inside: with 5 and 30, distances 3 and 31 are marked but 5 and 30
    // are not. A distance of -1, given when it cannot be computed, is below any low limit and
    // never above a high one.
    const bool outside = (m_rangeLow > 0.0f && distance < m_rangeLow) || (m_rangeHigh > 0.0f && distance > m_rangeHigh);
    if (outside) slot->SetOverlayFlagB(true);
}

bool ItemShortcutView::Concerns(std::uint64_t item, DID kind) const
{
    // Each half rules out its invalid value first; otherwise a shortcut without an instance would
    // match every notice that names none.
    return (item != kInvalidEntityInstanceID && item == m_shortcut.id) || (kind != InvalidDID && kind == m_shortcut.dataId);
}

void ItemShortcutView::RecvNotice_100001B9(std::uint64_t item, std::uint32_t, std::uint32_t kind, std::uint32_t,
                                           std::uint32_t)
{
    if (!Concerns(item, kind)) return;
    // With no instance in the shortcut, the item in the notice may be the one to adopt; otherwise
    // only the number held needs refreshing.
    if (m_shortcut.id == kInvalidEntityInstanceID)
        Reresolve();
    else
        UpdateCount();
}

void ItemShortcutView::RecvNotice_10000184(std::uint64_t item, NoticeObject* kind, std::int32_t, NoticeObject*)
{
    // Reresolve refreshes the count as well, so no separate UpdateCount is needed.
    if (Concerns(item, KindOf(kind))) Reresolve();
}

void ItemShortcutView::RecvNotice_100000AF(std::uint64_t item, NoticeObject* kind, std::int32_t, std::int32_t,
                                           NoticeObject*)
{
    if (Concerns(item, KindOf(kind))) Reresolve();
}

void ItemShortcutView::RecvNotice_100003B1(std::int32_t kind, bool flag)
{
    ItemSlotElement* slot = GetSlot();
    // Matched by kind alone, as the notice names no instance.
    if (slot != nullptr && static_cast<DID>(kind) == m_shortcut.dataId) slot->SetOverlayFlagC(flag);
}

void ItemShortcutView::RecvNotice_10000105(Entity*, std::uint64_t target, float distance)
{
    ItemSlotElement* slot = GetSlot();
    if (slot == nullptr || slot->GetDataId() == InvalidDID) return;
    RangeTest(target, distance);
}

void ItemShortcutView::RecvNotice_10000113(Entity*, std::uint64_t target)
{
    ItemSlotElement* slot = GetSlot();
    if (slot == nullptr || slot->GetDataId() == InvalidDID) return;
    m_target = target;
    // Unlike notice 0x10000105, this one brings no distance, so it is asked for here.
    RangeTest(target, GetItemShortcutServices().DistanceToPlayer(target));
}

void ItemShortcutView::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // Widened before the shift, because shifting a 32-bit value by 32 is undefined. High 1 and low
    // 2 give 0x100000002.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    ItemSlotElement* slot = GetSlot();
    if (slot == nullptr || id != slot->GetItemId()) return;
    // The awaited item is here, so the view stops listening until IsAvailable next finds it not
    // held.
    SetWaiting(false);
    GetItemShortcutServices().FireItemReached();
}

void ItemShortcutView::OnSlotOverlaysUpdated(UIElement* slot)
{
    if (slot == GetSlot() && slot != nullptr) GetItemShortcutServices().FireOverlaysUpdated(m_serial);
}

void ItemShortcutView::OnSlotItemGone(std::uint32_t, UIElement* slot)
{
    if (slot == nullptr || slot != GetSlot()) return;
    if (!HasKind()) {
        // The owner may remove the view in response, so nothing of it is touched after this call.
        GetShortcutViewServices().FireShortcutGone(m_serial);
        return;
    }
    // The slot cleared itself, owner included; the view stays its owner.
    auto* itemSlot = static_cast<ItemSlotElement*>(slot);
    itemSlot->SetOwnerCallback(this);
    // The kind goes back in before Reresolve looks for another instance, which leaves the slot
    // showing the kind even when none is held.
    itemSlot->SetDataId(m_shortcut.dataId);
    Reresolve();
}

void ItemShortcutView::OnSlotItemArrived(UIElement* slot, WorldEntity*)
{
    if (slot != nullptr && slot == GetSlot()) UpdateCount();
}
