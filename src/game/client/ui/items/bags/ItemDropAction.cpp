/*
 * Carries an item from the drag onto the drop element to the script that drops it, in steps that
 * wait on the player. HandleMessage passes the dragged slot to OnItemDropped, which checks it and
 * either opens the quantity prompt or goes straight to AskConfirmation; the prompt's answer comes
 * back through RecvNotice_100001F2 to the same place. The yes/no answer arrives in
 * RecvNotice_00000015, which runs the drop. Between steps only m_item, m_quantity and the request
 * numbers are kept, so each step looks the entity up again by its id.
 */
#include "game/client/ui/items/bags/ItemDropAction.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/items/containers/QuantityDialogs.h"
#include "game/client/ui/blocks/services/UISounds.h"
#include "game/client/ui/blocks/services/entity/PlayerDataLists.h"

namespace {

ItemDropScripts g_defaultItemDropScripts;
ItemDropScripts* g_itemDropScripts = nullptr;

constexpr std::uint32_t kLinkKind = 0x10000000;
constexpr PropertyID kLinkedName = 0x10001428;

// A property that is absent or is not a bool reads as false, just like one that is off.
bool ItemBool(WorldEntity* item, PropertyID id)
{
    PropertyValue value;
    bool on = false;
    return EntityProperties::Inq(item, id, value) && value.GetBool(on) && on;
}

// The word may be held as a bitfield, an unsigned integer or an enum, and the first reading that
// fits fills out. False means the property is absent or of another type.
bool ItemWord(WorldEntity* item, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    if (!EntityProperties::Inq(item, id, value)) return false;
    return value.GetBitfield32(out) || value.GetUInt(out) || value.GetEnum(out);
}

} // namespace

std::uint32_t ItemDropScripts::OwnQuantity(WorldEntity* item)
{
    return InvokeEntityScript_01D6_000F(item);
}

StringInfo ItemDropScripts::QuantityName(WorldEntity* item, std::uint32_t quantity)
{
    // The item's own script object fills the text; a call that does not run leaves it empty.
    StringInfo name;
    InvokeEntityScript_01D6_0033(item, static_cast<std::int32_t>(quantity), name);
    return name;
}

bool ItemDropScripts::IsLinkKind(std::uint32_t linked)
{
    return InvokeScript_011F_0012(static_cast<std::int32_t>(linked)) == kLinkKind;
}

bool ItemDropScripts::LinkedText(std::uint32_t linked, StringInfo& out)
{
    DBObjectRef object;
    // Fails when the object cannot be had, is not a property object or has no such text;
    // ShowConfirmation then asks without filling in the link's name.
    if (!GetLinkedDBObject(linked, object)) return false;
    const auto* properties = dynamic_cast<DBProperties*>(object.Get());
    return properties != nullptr && properties->GetStringInfo(kLinkedName, out);
}

void ItemDropScripts::ReportRefusal(std::uint32_t reason)
{
    InvokeScript_010C_0001(static_cast<std::int32_t>(reason));
}

bool ItemDropScripts::Drop(WorldEntity* player, InstanceID item, std::uint32_t quantity)
{
    return InvokeEntityScript_0AF4_0004(player, item, static_cast<std::int32_t>(quantity));
}

void ItemDropScripts::FollowLink(std::uint32_t linked)
{
    InvokeScript_011F_0001(static_cast<std::int32_t>(linked), false);
}

void ItemDropScripts::PlaySound(DID sound)
{
    PlayUISound(sound);
}

ItemDropScripts& ItemDropScripts::Get()
{
    // A null pointer stands for the default, so the scripts work before Set is first called.
    return g_itemDropScripts != nullptr ? *g_itemDropScripts : g_defaultItemDropScripts;
}

void ItemDropScripts::Set(ItemDropScripts* scripts)
{
    g_itemDropScripts = scripts;
}

ItemDropAction::ItemDropAction(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    // The handler is built and subscribed even without the element; m_guarding then stays false.
    if (UIElementManager* manager = GetUIElementManager())
        if (UIElement* target = manager->FindElementById(kDropElement)) {
            target->SetDropPredicate(&ItemDropAction::AcceptsItemDrop);
            m_guarding = true;
        }
    ECM_Game15::Subscribe(ECM_Game15::kId_100001F2, this);
    ECM_Game102::Subscribe(ECM_Game102::kId_1000000E, this);
    ECM_Game102::Subscribe(ECM_Game102::kId_100000C1, this);
    ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
    ECM_Game97::Subscribe(ECM_Game97::kId_1000006B, this);
    ECM_Game97::Subscribe(ECM_Game97::kId_100000BE, this);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    DID sound = InvalidDID;
    // When the lookup fails the sound stays InvalidDID, and PlayDenySound does nothing.
    if (TryLookupMappedDID(kDenySoundMap, kDenySoundKey, sound)) m_denySound = sound;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Item drop action: built, %s\n",
                     m_guarding ? "guarding the drop element" : "no drop element");
}

ItemDropAction::~ItemDropAction()
{
    // Neither question may outlive the object waiting for its answer: the quantity request is
    // withdrawn, then the dialog is closed.
    std::uint32_t request = m_quantityRequest;
    ECM_Game15::SendNotice_100000B3(reinterpret_cast<NoticeObject*>(&request));
    m_quantityRequest = 0;
    m_dialog.Close();
}

// Tests only that the slot is an item slot with a valid owner. Whether that owner is the local
// player is left to OnItemDropped, which can answer with the deny sound.
bool ItemDropAction::AcceptsItemDrop(const void* dragged, const UIElement&)
{
    const auto* element = static_cast<const UIElement*>(dragged);
    if (element == nullptr) return false;
    std::uint32_t kind = 0;
    std::uint64_t owner = kInvalidEntityInstanceID;
    return element->GetEnumProperty(kSlotKind, kind) && kind == kItemSlotKind &&
           element->GetInstanceIDProperty(kSlotOwner, owner) && owner != kInvalidEntityInstanceID;
}

int ItemDropAction::HandleMessage(UIMessage& message)
{
    // The input router's drop record: its proxy is the dragged item; the drop counts where it
    // completes, on the drop element.
    if (message.type == uimsg::kDrop && message.targetId == kDropElement)
        if (const UIElement* dragged = UIDropRecord::DroppedOn(message)) OnItemDropped(*dragged);
    // The base handler gets the message in either case, so a drop handled here is still passed on.
    return UIMessageHandler::HandleMessage(message);
}

void ItemDropAction::PlayDenySound()
{
    if (m_denySound != InvalidDID) ItemDropScripts::Get().PlaySound(m_denySound);
}

void ItemDropAction::CancelQuantityRequest()
{
    // The notice carries the address of this local, so a receiver must read the number during the
    // call and not keep the pointer.
    std::uint32_t request = m_quantityRequest;
    ECM_Game15::SendNotice_100000B3(reinterpret_cast<NoticeObject*>(&request));
    m_quantityRequest = 0;
}

void ItemDropAction::OnItemDropped(const UIElement& element)
{
    // An open confirmation refuses a second drop, because its answer will act on m_item and
    // m_quantity. An open quantity prompt does not refuse; it is replaced further down.
    if (m_dialog.GetRequest() != 0) {
        PlayDenySound();
        return;
    }
    std::uint64_t item = kInvalidEntityInstanceID, owner = kInvalidEntityInstanceID;
    if (!element.GetInstanceIDProperty(kSlotItem, item) || item == kInvalidEntityInstanceID) return;
    element.GetInstanceIDProperty(kSlotOwner, owner);
    WorldEntity* entity = GetLiveEntityByInstanceID(item);
    std::uint32_t flags = 0;
    // A slot without an item, an entity that is gone and an item without flags all end quietly,
    // with no deny sound.
    if (entity == nullptr || !ItemWord(entity, kItemFlags, flags)) return;
    InstanceID player = kInvalidEntityInstanceID;
    GetLocalPlayerID(player);
    // One failed test is enough: flags of 0x20000001 contain the bit and are refused, even if the
    // player owns the item.
    if ((flags & kUndroppableBit) != 0 || owner != player || ItemBool(entity, kItemKept)) {
        PlayDenySound();
        return;
    }
    if (GetLocalPlayerEntity() == nullptr) return;
    if (IsBlocked()) {
        ItemDropScripts::Get().ReportRefusal(kBlockedReason);
        PlayDenySound();
        return;
    }
    // The old request is withdrawn before m_item changes, so a late answer to it no longer matches
    // m_quantityRequest and cannot be applied to the new item.
    if (m_quantityRequest != 0) CancelQuantityRequest();
    m_item = item;
    QuantityDialogs* dialogs = GetQuantityDialogs();
    std::uint32_t request = 0;
    // True means the answer will come later as notice 100001F2. Otherwise there is nothing to ask,
    // and the item's own quantity is confirmed at once.
    if (dialogs != nullptr && dialogs->PromptStackSplit(item, request)) {
        m_quantityRequest = request;
        return;
    }
    AskConfirmation(ItemDropScripts::Get().OwnQuantity(entity));
}

void ItemDropAction::AskConfirmation(std::uint32_t quantity)
{
    WorldEntity* entity = GetLiveEntityByInstanceID(m_item);
    // A quantity of 0 ends the drop here without a dialog.
    if (entity == nullptr || quantity == 0) return;
    m_quantity = quantity;
    const StringInfo name = ItemDropScripts::Get().QuantityName(entity, quantity);
    // Only a link of the one kind names its record in the question.
    std::uint32_t linked = InvalidDID;
    if (ItemBool(entity, kItemLinked) && !ItemWord(entity, kItemLink, linked)) linked = InvalidDID;
    // A link of another kind is treated as no link, so the question falls back to the plain or
    // alternative text.
    if (linked != InvalidDID && !ItemDropScripts::Get().IsLinkKind(linked)) linked = InvalidDID;
    ShowConfirmation(entity, name, linked);
}

void ItemDropAction::ShowConfirmation(WorldEntity* item, const StringInfo& name, std::uint32_t linked)
{
    // Shows one dialog at a time, and none without an item to act on.
    if (m_dialog.GetRequest() != 0 || m_item == kInvalidEntityInstanceID) return;
    StringInfo text;
    PropertyCollection description;
    if (linked != InvalidDID) {
        text.SetTokenAndTable(kLinkedToken, kTextTable);
        StringInfo linkedName;
        if (ItemDropScripts::Get().LinkedText(linked, linkedName)) text.SetVariableStringInfo(kLinkVariable, linkedName);
        description.SetEnum(kDialogLinkKind, kLinkDialogKind);
    } else {
        text.SetTokenAndTable(ItemBool(item, kItemAltText) ? kAltToken : kPlainToken, kTextTable);
    }
    text.SetVariableStringInfo(kNameVariable, name);
    description.SetEnum(kDialogKind, kYesNoDialog);
    description.SetStringInfo(kDialogText, text);
    description.SetBool(kDialogFlag, true);
    m_dialog.Show(this, description);
}

void ItemDropAction::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool confirmed = IsUIDialogAccepted(properties);
    // An answer the slot does not take belongs to another request and leaves the pending drop
    // untouched.
    if (!m_dialog.TakeAnswer(request)) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(m_item);
    // The item went away while the question was open, so there is nothing to drop and the state is
    // cleared.
    if (entity == nullptr) {
        m_item = kInvalidEntityInstanceID;
        m_quantity = 0;
        return;
    }
    if (m_quantity == 0) return;
    if (confirmed != 0) {
        WorldEntity* player = GetLocalPlayerEntity();
        if (player == nullptr) return;
        if (ItemDropScripts::Get().Drop(player, m_item, m_quantity)) {
            std::uint32_t link = InvalidDID;
            // The drop may have removed the entity, so it is looked up afresh. The link is
            // followed whatever its kind, unlike in the question.
            if (WorldEntity* still = GetLiveEntityByInstanceID(m_item))
                if (ItemWord(still, kItemLink, link) && link != InvalidDID) ItemDropScripts::Get().FollowLink(link);
        }
    }
    // Reached after a yes or a no alike, leaving nothing for the next drop to inherit.
    m_item = kInvalidEntityInstanceID;
    m_quantity = 0;
}

void ItemDropAction::RecvNotice_1000006B()
{
    // One of two separate blocks; IsBlocked holds while either is set, so clearing this one does
    // not lift the other.
    m_blockedB = true;
}

void ItemDropAction::RecvNotice_100000BE()
{
    m_blockedB = false;
}

void ItemDropAction::RecvNotice_1000004D(std::int32_t value, std::int32_t)
{
    // Only a value of 0 lifts the blocks, and it lifts both at once.
    if (value != 0) return;
    m_blockedA = false;
    m_blockedB = false;
}

void ItemDropAction::RecvNotice_1000000E(std::uint64_t)
{
    m_blockedA = true;
}

void ItemDropAction::RecvNotice_100000C1()
{
    m_blockedA = false;
}

void ItemDropAction::RecvNotice_100001F2(std::uint32_t token, std::uint64_t, std::uint32_t quantity)
{
    // Answers to a withdrawn request or to someone else's prompt carry another token and are
    // ignored.
    if (token != m_quantityRequest) return;
    AskConfirmation(quantity);
    m_quantityRequest = 0;
}
