/*
 * Shows one record and a countdown for the local player, driven by that player's notices.
 * BindPlayer subscribes to the player once; from then on record notices go through ShowRecord and
 * ClearRecord, matched by m_pendingId, and countdown notices go through StartCountdown. Visibility
 * is a separate path: it is read from two player properties, and the close button only requests a
 * property change. The children may be missing, so they are tested before use.
 */
#include "game/client/ui/items/panels/DualSlotPanelElement.h"

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/entity/EntityPropertyRequests.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"

DualSlotPanelElement::DualSlotPanelElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    // These two don't depend on a player, so they can be made before one exists; the subscriptions
    // tied to the player follow in BindPlayer.
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000238, this);
}

DualSlotPanelElement::~DualSlotPanelElement()
{
    // m_player is a raw pointer, so it is used only while it still equals the current local
    // player.
    if (m_player != nullptr && GetLocalPlayerEntity() == m_player) EntityProperties::RemoveAllListeners(m_player, this);
    DetachAll();
}

void DualSlotPanelElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* view = FindDescendant(kView);
    // A child of another class leaves the pointer null, and the panel then works without it.
    m_view = view != nullptr && view->IsA(ShortcutSlotElement::kClassId) != nullptr
                 ? dynamic_cast<ShortcutSlotElement*>(view)
                 : nullptr;
    UIElement* slot = FindDescendant(kItemSlot);
    m_itemSlot =
        slot != nullptr && slot->IsA(ItemSlotElement::kClassId) != nullptr ? dynamic_cast<ItemSlotElement*>(slot) : nullptr;
    UIElement* bar = FindDescendant(kBar);
    m_bar = bar != nullptr ? bar->IsA(17) : nullptr;
    if (m_itemSlot != nullptr) m_itemSlot->Refresh();
    if (m_bar != nullptr) m_bar->SetFloatProperty(kFill, 0.0f);
    // Comes after the lookups because BindPlayer sets up the item slot only while it binds a new
    // player. Without a player yet, the login notice does the binding.
    if (WorldEntity* player = GetLocalPlayerEntity()) BindPlayer(player);
}

int DualSlotPanelElement::HandleMessage(UIMessage& message)
{
    // The click is not consumed: the base class still receives it.
    if (message.type == kClickMessage && message.target != nullptr && message.target->GetElementID() == kClose)
        SetShown(false);
    return UIElement_Type14::HandleMessage(message);
}

void DualSlotPanelElement::SetShown(bool on)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // Only requests the change. The panel itself hides when UpdateVisibility next reads the
    // property.
    PropertyValue shown(kShown);
    shown.SetBool(on);
    RequestEntityPropertyChange(player, shown);
    ECM_Game15::SendNotice_10000218(static_cast<std::int32_t>(kShown), nullptr, 0, false);
}

void DualSlotPanelElement::UpdateVisibility()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // The two properties fail in opposite directions: an unreadable kAllowed hides the panel,
    // while shown stays true when the class fallback writes nothing.
    bool allowed = false, shown = true;
    PropertyValue value(kAllowed);
    if (!EntityProperties::Inq(player, kAllowed, value) || !value.GetBool(allowed)) allowed = false;
    EntityProperties::InqBoolWithClassFallback(player, kShown, shown);
    SetVisible(allowed && shown);
}

bool DualSlotPanelElement::IsSpecialRecord(DID record)
{
    if (record == InvalidDID) return false;
    DBPropertiesRef data(record);
    std::uint32_t kind = 0;
    // Both bits are required: 0x85 qualifies since 0x85 & 0x81 is 0x81, but 0x80 or 0x01 alone
    // does not.
    return data && data.InqEnum(kRecordKind, kind) && (kind & kSpecialBits) == kSpecialBits;
}

void DualSlotPanelElement::ShowRecord(DID record, std::uint32_t pendingId)
{
    // Returns before m_pendingId changes, so a refused record leaves the earlier one in charge.
    if (m_itemSlot == nullptr || record == InvalidDID) return;
    // A special record without a view falls through to the item slot instead of being dropped.
    if (IsSpecialRecord(record) && m_view != nullptr) {
        m_view->SetActionId(record);
        m_view->SetVisible(true);
        m_itemSlot->SetVisible(false);
    } else {
        m_itemSlot->SetDataIDProperty(kSlotData, DataID{record});
        m_itemSlot->SetVisible(true);
        if (m_view != nullptr) m_view->SetVisible(false);
    }
    m_pendingId = pendingId;
}

void DualSlotPanelElement::StartCountdown(double endTime, float length)
{
    // The length only decides whether the countdown counts at all; the time comes from the end. An
    // end of 130.0 at frame time 125.0 puts 5.0 in kLeft, and a countdown already over leaves the
    // bar untouched.
    if (length <= 0.0f || m_bar == nullptr) return;
    const double left = endTime - Clock::ReadyFrameTime();
    if (left <= 0.0) return;
    m_bar->SetBoolProperty(kRunning, true);
    m_bar->SetFloatProperty(kLeft, static_cast<float>(left));
    m_bar->SetFloatProperty(kFill, 1.0f);
    m_bar->SetFloatProperty(kTarget, 0.0f);
}

void DualSlotPanelElement::ClearRecord(std::uint32_t id)
{
    // Ignores late endings: if record id 7 was replaced by id 9, the end of 7 must not clear 9.
    if (id != m_pendingId) return;
    // Both children are emptied, since either may hold the record.
    if (m_itemSlot != nullptr) m_itemSlot->SetDataIDProperty(kSlotData, DataID{InvalidDID});
    if (m_view != nullptr) m_view->SetActionId(InvalidDID);
    m_pendingId = 0;
}

void DualSlotPanelElement::BindPlayer(WorldEntity* player)
{
    // Repeated calls are expected, from child updates and from login; this keeps the subscriptions
    // from being made twice.
    if (player == m_player) return;
    m_player = player;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_1000005C, this);
    for (const std::uint32_t id :
         {ECM_Game13::kId_100000B5, ECM_Game13::kId_100000D3, ECM_Game13::kId_1000013A, ECM_Game13::kId_100000B4})
        ECM_Game13::SubscribeToSource(source, id, this);
    EntityProperties::AddListener(player, kAllowed, this, false);
    EntityProperties::AddListener(player, kShown, this, false);
    if (m_itemSlot != nullptr) {
        // The slot shows only the record it is handed; it follows the player's target.
        m_itemSlot->SetPassive(true);
        m_itemSlot->SetTargetWatch(false);
        m_itemSlot->UpdateOverlays();
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "DualSlotPanelElement: hearing the player's record notices\n");
    // Applies the properties as they stand now; otherwise the panel would wait for the next change
    // to show or hide correctly.
    UpdateVisibility();
}

bool DualSlotPanelElement::IsPlayers(Entity* source) const
{
    // Notices carry an Entity pointer, so the player is converted to the same form before
    // comparing.
    return m_player != nullptr && source == AsNoticeEntity(m_player);
}

void DualSlotPanelElement::RecvNotice_100000B5(Entity* source, std::int32_t record, std::uint64_t, std::int32_t id)
{
    if (!IsPlayers(source)) return;
    ShowRecord(static_cast<DID>(record), static_cast<std::uint32_t>(id));
    // ShowRecord returns nothing, so the id it stored tells the log whether the record was taken.
    const bool shown = m_pendingId == static_cast<std::uint32_t>(id);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "DualSlotPanelElement: record %d handed (id %d, %s), heard by 0x%08X\n", record,
                     id, shown ? "shown" : "no slot to show it", static_cast<unsigned>(GetElementID()));
}

void DualSlotPanelElement::RecvNotice_100000D3(Entity* source, double endTime, float length)
{
    if (!IsPlayers(source)) return;
    StartCountdown(endTime, length);
    bool running = false;
    if (m_bar != nullptr) m_bar->GetBoolProperty(kRunning, running);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "DualSlotPanelElement: a countdown of %.0f seconds %s\n", length,
                     running ? "runs" : "has no bar or is over");
}

void DualSlotPanelElement::RecvNotice_1000005C(Entity* source, std::int32_t id)
{
    if (!IsPlayers(source)) return;
    // Has to be read first, because ClearRecord resets m_pendingId to 0.
    const bool held = m_pendingId == static_cast<std::uint32_t>(id);
    ClearRecord(static_cast<std::uint32_t>(id));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "DualSlotPanelElement: id %d finished (%s), heard by 0x%08X\n", id,
                     held ? "its record taken back" : "not the shown record's", static_cast<unsigned>(GetElementID()));
}

void DualSlotPanelElement::RecvNotice_1000013A(Entity* source, std::int32_t id)
{
    if (IsPlayers(source)) ClearRecord(static_cast<std::uint32_t>(id));
}

void DualSlotPanelElement::RecvNotice_100000B4(Entity* source, std::int32_t id)
{
    if (IsPlayers(source)) ClearRecord(static_cast<std::uint32_t>(id));
}

void DualSlotPanelElement::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) BindPlayer(player);
}

void DualSlotPanelElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    StopListening(source);
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    // Forgetting the pointer lets BindPlayer accept the next player entity, even one at the same
    // address.
    if (entity == m_player) m_player = nullptr;
}

void DualSlotPanelElement::OnPlayerProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kAllowed || value.GetPropertyID() == kShown) UpdateVisibility();
}
