/*
 * Shows one record and lets the local player switch it on or off through scripts. The constructor
 * subscribes to the player's notices at once, or waits for a physics notice until a player exists.
 * Bindings and record id arrive through ApplyProperty in either order, and FillDisplay writes the
 * record into whichever children are bound. Clicks and menu commands only call scripts; the
 * button's look is recomputed by Refresh, which the property observer callbacks and the record
 * notices call.
 */
#include "game/client/ui/blocks/entity/player/ActivatableEntryElement.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/interp/values/ContextMenu.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"

namespace {

constexpr std::uint32_t kIconDrawMode = 4, kButtonClass = 9;

// No player, no property and a value that is not an unsigned integer all give InvalidDID, so
// callers see one value for no active record.
DID PlayerActiveRecord(WorldEntity* player)
{
    PropertyValue value;
    std::uint32_t record = InvalidDID;
    if (player == nullptr || !EntityProperties::Inq(player, ActivatableEntryElement::kActiveRecord, value) ||
        !value.GetUInt(record))
        return InvalidDID;
    return record;
}

} // namespace

ActivatableEntryElement::ActivatableEntryElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    if (GetLocalPlayerEntity() != nullptr) {
        WatchPlayer();
        WatchActiveRecord();
    } else {
        // Until this notice finds a player, ApplyProperty turns record ids away and
        // RecvNotice_0000001C picks the id up later.
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    }
}

ActivatableEntryElement::~ActivatableEntryElement()
{
    // Listeners are held by pointer to this element, so they must be gone before it is destroyed.
    StopListeningToAllEntities(this);
}

bool ActivatableEntryElement::IsEligible() const
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr || !InvokeScript_019D_000E(player)) return false;
    // The first script is a gate that must pass; after it, either of these two is enough.
    return InvokeScript_019D_000D(player, player->instanceID) || InvokeScript_0123_0005(player->instanceID);
}

bool ActivatableEntryElement::IsActive() const
{
    return PlayerActiveRecord(GetLocalPlayerEntity()) == m_recordId;
}

void ActivatableEntryElement::WatchPlayer()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    // These subscriptions are tied to the player as their source, so the same notices from other
    // entities do not arrive through them.
    for (const std::uint32_t id :
         {ECM_Game12::kId_100001B3, ECM_Game12::kId_1000023C, ECM_Game12::kId_10000202, ECM_Game12::kId_10000160})
        ECM_Game12::SubscribeToSource(source, id, this);
    for (const std::uint32_t id : {ECM_Game03::kId_10000212, ECM_Game03::kId_1000005A, ECM_Game03::kId_10000072,
                                   ECM_Game03::kId_100000E0, ECM_Game03::kId_10000142})
        ECM_Game03::SubscribeToSource(source, id, this);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "ActivatableEntryElement: hearing the player's record notices\n");
}

void ActivatableEntryElement::WatchActiveRecord()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Runs again after every record notice because the player may become eligible later. The
    // IsListening test keeps those repeated calls from registering the element twice.
    if (player != nullptr && IsEligible() && !EntityProperties::IsListening(player, this, kActiveRecord))
        EntityProperties::AddListener(player, kActiveRecord, this, true);
}

bool ActivatableEntryElement::BindChildren(const PropertyValue& bindings)
{
    const PropertyCollection* fields = bindings.GetType() == PropertyType::Struct ? bindings.GetSubCollection() : nullptr;
    // Looks up a child in two steps: the binding's property gives an element id, and that id is
    // searched for among the descendants. Bindings that are not a struct leave fields null, so
    // each lookup gives null.
    auto child = [&](PropertyID id) -> UIElement* {
        PropertyValue value;
        std::uint32_t elementId = 0;
        if (fields == nullptr || !fields->Get(id, value) || !value.GetEnum(elementId)) return nullptr;
        return FindDescendant(elementId);
    };
    m_nameText = AsTextElement(child(kNameChild));
    m_descriptionText = AsTextElement(child(kDescriptionChild));
    m_icon = child(kIconChild);
    // The toggle button has a fixed id and does not depend on the bindings, so it can be found
    // even when they name no child.
    UIElement* found = FindDescendant(kToggleButton);
    m_button = found != nullptr ? found->IsA(kButtonClass) : nullptr;
    if (m_button != nullptr) {
        m_button->SetFlags2(kF2Tooltip, true);
        InstanceID player = kInvalidEntityInstanceID;
        GetLocalPlayerID(player);
        StringInfo tip;
        // The tip is chosen when the children are bound, from the player's id at that moment.
        // Refresh does not choose it again.
        tip.SetTokenAndTable(InstanceIDHasKind2Flags(player, 0x05) ? kFlaggedTip : kPlainTip, kTipTable);
        m_button->SetText(tip);
        Refresh();
    }
    return m_icon != nullptr && m_button != nullptr;
}

void ActivatableEntryElement::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    if (value.GetPropertyID() == kBindings) {
        BindChildren(value);
        // A layout that gives the record too applies its properties in no set order: a record
        // taken before its children were bound is shown in them now.
        if (m_recordId != InvalidDID) FillDisplay();
        return;
    }
    std::uint32_t record = InvalidDID;
    // A record id is taken only while a local player exists. One that comes earlier is read again
    // from the element's properties by RecvNotice_0000001C.
    if (value.GetPropertyID() == kRecordId && value.GetType() == PropertyType::UInt32 && value.GetUInt(record) &&
        GetLocalPlayerEntity() != nullptr)
        SetRecordId(record);
}

void ActivatableEntryElement::SetRecordId(DID record)
{
    if (record == m_recordId) return;
    // The old record must be cleared first: FillDisplay sets an image only for a valid icon id, so
    // a new record without an icon would otherwise keep the old picture.
    if (m_recordId != InvalidDID) ClearDisplay();
    m_recordId = record;
    if (m_recordId != InvalidDID) FillDisplay();
    Refresh();
}

void ActivatableEntryElement::Refresh()
{
    if (m_button == nullptr) return;
    m_button->SetVisible(IsEligible());
    // The state is set even while the button is hidden, so it is already right when the player
    // becomes eligible.
    m_button->SetState(IsActive() ? kActiveState : kInactiveState);
}

void ActivatableEntryElement::FillDisplay()
{
    // Starts as InvalidDID so that a script that gives no icon leaves the image unset. The casts
    // are needed because the script works with signed integers.
    std::int32_t icon = static_cast<std::int32_t>(InvalidDID);
    InvokeScript_0103_0005(static_cast<std::int32_t>(m_recordId), icon, m_name, m_description);
    m_iconId = static_cast<DID>(icon);
    if (m_nameText != nullptr) m_nameText->SetTextContent(m_name);
    // The name is also stored on the element itself, so it can be read there even when the layout
    // binds no name child.
    SetStringInfoProperty(kShownName, m_name);
    if (m_descriptionText != nullptr) m_descriptionText->SetTextContent(m_description);
    if (m_icon == nullptr) return;
    if (m_iconId != InvalidDID) m_icon->SetImageSource(m_iconId, kIconDrawMode);
    m_icon->SetFlags2(kF2Tooltip, true);
    m_icon->SetText(m_name);
}

void ActivatableEntryElement::ClearDisplay()
{
    if (m_nameText != nullptr) m_nameText->ResetContent();
    if (m_descriptionText != nullptr) m_descriptionText->ResetContent();
    if (m_icon != nullptr) m_icon->ClearImage();
    ClearText();
}

bool ActivatableEntryElement::BuildContextMenu(ContextMenu& out) const
{
    if (!IsEligible()) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    GetEntityName(out.title, player);
    out.owner = const_cast<ActivatableEntryElement*>(this);
    const DID active = PlayerActiveRecord(player);
    ContextMenuItem item;
    // For record 0x20, an active record of 0x20 offers deactivation, while 0x30 or none offers
    // activation. InvalidDID is tested separately so that an entry without a record does not match
    // a player without an active one.
    const bool activate = active == InvalidDID || active != m_recordId;
    item.commandId = activate ? kActivateCommand : kDeactivateCommand;
    item.label.SetTokenAndTable(activate ? kActivateToken : kDeactivateToken, kMenuTable);
    out.AddItem(item);
    return true;
}

void ActivatableEntryElement::ShowContextMenu()
{
    ContextMenu menu;
    if (BuildContextMenu(menu)) ::ShowContextMenu(menu);
}

void ActivatableEntryElement::OnMenuCommand(std::uint32_t command)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    if (command == kActivateCommand) InvokeScript_019D_003F(static_cast<std::int32_t>(m_recordId));
    if (command == kDeactivateCommand) InvokeScript_019D_0040(static_cast<std::int32_t>(m_recordId));
    Refresh();
}

int ActivatableEntryElement::HandleMessage(UIMessage& message)
{
    // The target's own id is preferred; the id in the message is used only when there is no target
    // pointer.
    const UIElementID subject = message.target != nullptr ? message.target->GetElementID() : message.targetId;
    // The press is consumed without acting, so one click toggles once, on the activation message
    // below.
    if (message.type == kPress && subject == kToggleButton) return kUIHandledStop;
    if (message.type == kActivate && subject == kToggleButton) {
        if (IsActive())
            InvokeScript_019D_0040(static_cast<std::int32_t>(m_recordId));
        else
            InvokeScript_019D_003F(static_cast<std::int32_t>(m_recordId));
        return kUIHandledStop;
    }
    // Menu messages count only when aimed at this element itself, and they still go on to the base
    // class.
    if (message.type == kMenuRequest && message.target == this) ShowContextMenu();
    if (message.type == kMenuCommand && message.target == this)
        OnMenuCommand(static_cast<std::uint32_t>(message.param1));
    return UIElement::HandleMessage(message);
}

void ActivatableEntryElement::OnRecordStateNotice()
{
    // The watch is renewed before the refresh because the change may have just made the player
    // eligible.
    WatchActiveRecord();
    Refresh();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "ActivatableEntryElement: the player's records changed, heard by 0x%08X\n",
                     static_cast<unsigned>(GetElementID()));
}

void ActivatableEntryElement::OnPlayerGoneNotice(InstanceID id)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Only the local player's id drops the listeners, but the button is refreshed for any id. A
    // later record notice can register the listener again through WatchActiveRecord.
    if (player != nullptr && player->instanceID == id) EntityProperties::RemoveAllListeners(player, this);
    Refresh();
}

void ActivatableEntryElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    // The cast relies on the source being a WorldEntity, which holds for the player that
    // WatchPlayer subscribes to.
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity != nullptr && IsLocalPlayer(entity)) EntityProperties::RemoveAllListeners(entity, this);
}

// The global physics notice the constructor waits on when no player existed yet.
void ActivatableEntryElement::RecvNotice_0000001C(std::uint32_t, std::uint32_t)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    // Unsubscribing here makes the late set-up run once, so WatchPlayer does not subscribe to the
    // same notices again.
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    std::uint32_t record = InvalidDID;
    const PropertyValue* value = FindPropertyValue(kRecordId);
    if (value != nullptr && value->GetType() == PropertyType::UInt32 && value->GetUInt(record)) SetRecordId(record);
    WatchPlayer();
    WatchActiveRecord();
}
