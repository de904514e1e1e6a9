/*
 * Shows one game record in a button: icon, texts, rank pips, overlay, badge and an action button,
 * each optional and named by a layout property. UpdateChildren finds these child elements first,
 * and SetRecord then fills them and writes the rank and drag properties that other steps read
 * back. Records arrive directly, by a script query in SetRecordById, or through notices of the
 * local player. While a player is attached, the slot is subscribed to that player's notices and
 * property changes, and DetachFromPlayer ends this. The record id decides which notices concern
 * the slot, and a nonzero query value makes rereads go through the script again.
 */
#include "game/client/ui/blocks/records/slots/InfoBlockSlotElement.h"

#include "core/log/LogSystem.h"
#include "core/string/RefString.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/plain/GameInfoBlock.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/records/panels/RecordPanelServices.h"
#include "game/client/ui/blocks/records/slots/InfoBlockServices.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/ui/blocks/services/UISounds.h"

namespace {

constexpr std::uint32_t kTextPart = 16;

// The static_cast relies on IsA answering 16 only with a text element; anything else must come
// back null.
UIElement_Text* TextPart(UIElement* child)
{
    return child != nullptr ? static_cast<UIElement_Text*>(child->IsA(kTextPart)) : nullptr;
}

void MakeDraggableWithTooltip(UIElement& element)
{
    element.SetFlags2(UIElement::kF2Tooltip, true);
    element.SetFlags1(UIElement::kF1Draggable, true);
}

// The ids of an array property of enumerated element ids; empty without it.
std::vector<UIElementID> ElementIdArray(const UIElement& element, PropertyID id)
{
    // Entries that cannot be read as an enumerated value are skipped, so the result may be shorter
    // than the array.
    std::vector<UIElementID> out;
    PropertyValue array;
    std::uint32_t count = 0;
    if (!element.GetProperty(id, array) || array.GetType() != PropertyType::Array || !array.GetArraySize(count))
        return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        std::uint32_t value = 0;
        if (array.GetArrayElement(i, entry) && entry.GetEnum(value)) out.push_back(value);
    }
    return out;
}

// Tests for presence, not content: a child property set to 0 counts here, though ChildNamedBy
// finds no child for it.
bool HasOwnOrLayoutProperty(const UIElement& element, PropertyID id)
{
    PropertyValue value;
    return element.GetProperty(id, value);
}

} // namespace

InfoBlockSlotElement::InfoBlockSlotElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Button(layout, desc)
{
    ObserveSelf(*this);
}

InfoBlockSlotElement::~InfoBlockSlotElement()
{
    DetachFromPlayer();
    DetachAll();
}

UIElement* InfoBlockSlotElement::IsA(std::uint32_t id)
{
    if (id == kClassId) return this;
    return UIElement_Button::IsA(id);
}

// The property holds the element id of a descendant, with 0 for none. Looking a child up also
// switches its own tooltip flag off, while MakeDraggableWithTooltip sets that flag on the slot
// itself.
UIElement* InfoBlockSlotElement::ChildNamedBy(PropertyID id) const
{
    std::uint32_t element = 0;
    if (!GetEnumProperty(id, element) || element == 0) return nullptr;
    UIElement* child = FindDescendant(element);
    if (child != nullptr) child->SetFlags2(kF2Tooltip, false);
    return child;
}

// Stores plain pointers to descendants, so it has to run again whenever the children change. A
// child the layout does not name, or one of the wrong class, is left null, which is why the users
// of these members test them first. The button state comes after the lookups because it writes to
// m_button.
void InfoBlockSlotElement::UpdateChildren()
{
    UIElement_Button::UpdateChildren();
    m_icon = ChildNamedBy(kIconChild);
    m_second = ChildNamedBy(kSecondChild);
    m_nameLabel = TextPart(ChildNamedBy(kNameChild));
    m_descriptionLabel = TextPart(ChildNamedBy(kDescriptionChild));
    UIElement* view = ChildNamedBy(kRecordViewChild);
    m_recordView = view != nullptr ? view->IsA(0x10000063) : nullptr;
    UIElement* list = ChildNamedBy(kRankListChild);
    m_rankList = list != nullptr ? dynamic_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber)) : nullptr;
    m_overlay = ChildNamedBy(kOverlayChild);
    m_badge = ChildNamedBy(kBadgeChild);
    m_button = ChildNamedBy(kButtonChild);
    UpdateButtonState();
    BindWatcher();
}

int InfoBlockSlotElement::HandleMessage(UIMessage& message)
{
    // Takes only the slot's own action message, and only while the slot is enabled. Any param1
    // other than the two named ones counts as a plain activation. The result is kUINotHandled
    // although the slot has acted, and the base button does not see the message.
    if (message.type == kActionMessage && message.target == this && !m_disabled) {
        if (message.param1 == kActionSecondary)
            ActivateSecondary();
        else if (message.param1 == kActionUse)
            Use();
        else
            Activate();
        return kUINotHandled;
    }
    return UIElement_Button::HandleMessage(message);
}

void InfoBlockSlotElement::SetRecord(const InfoBlockRecord& record)
{
    // An invalid id changes nothing here; emptying the slot is the work of ClearRecord.
    if (record.id == InvalidDID) return;
    m_recordId = record.id;
    m_extraEntries = record.extraEntries;
    if (m_icon != nullptr) m_icon->SetImageWithMode(record.icon, 4);
    // The labels' texts are their content: a text element's SetText sets its tooltip.
    if (m_descriptionLabel != nullptr) m_descriptionLabel->SetTextContent(record.description);
    RefWString shown;
    // A name that resolves to no text leaves m_name as it was. The resolved text is stored as a
    // literal, whereas the label gets the record's StringInfo itself.
    if (record.name.GetText(shown, false) && !shown.GetView().empty()) m_name.SetLiteral(shown, false);
    if (m_nameLabel != nullptr) {
        m_nameLabel->SetTextContent(record.name);
        m_labelName = record.name;
    }

    SetDataIDProperty(kRecordId, DataID(record.id));
    MakeDraggableWithTooltip(*this);

    // With a maximum rank of 0 this step is skipped as a whole, so the selected state, rank
    // properties, pips and overlay keep what they had.
    if (record.maximumRank != 0) {
        SetSelected(record.minimumRank != 0);
        if (m_icon != nullptr) m_icon->SetIntProperty(kMaximumRank, record.maximumRank);
        SetIntProperty(kMaximumRank, record.maximumRank);
        // The slot's own current and maximum rank are what UpdateButtonState compares, so both
        // must be written before the call near the end. Without a button nothing in this class
        // reads the current rank.
        if (m_button != nullptr) SetIntProperty(kCurrentRank, record.currentRank);
        FillRankPips(record);
        if (m_overlay != nullptr) ShowOverlay(record);
    }

    if (m_badge != nullptr) {
        m_badge->SetVisible(record.badge != InvalidDID);
        if (record.badge != InvalidDID) m_badge->SetImageWithMode(record.badge, 4);
    }

    // Slot and icon get the same drag data, so a drag begun on either carries the same record and
    // key.
    for (UIElement* target : {static_cast<UIElement*>(this), m_icon}) {
        if (target == nullptr) continue;
        target->SetDataIDProperty(kDragId, DataID(record.id));
        target->SetEnumProperty(kDragKeyType, record.number);
        target->SetIntProperty(kDragFlag, record.flag);
        target->SetEnumProperty(kDragFilter, record.secondNumber);
    }

    const bool highlight = record.number != 1 && record.kind != kTreeKind;
    bool dragEnabled = false;
    // The slot's own setting wins, even when it is false; the parent is asked only when the slot
    // has none. With neither, dragging counts as disabled and the highlight stays off.
    if (!GetBoolProperty(kDragEnabled, dragEnabled) && GetParent() != nullptr)
        GetParent()->GetBoolProperty(kDragEnabled, dragEnabled);
    // More than a matter of looks: Use reads this property back and does nothing when it is false.
    SetBoolProperty(kHighlight, highlight && dragEnabled);

    UpdateStateChildren();
    UpdateButtonState();
    // A tooltip shown for the slot shows the record it had: build it again.
    RefreshTrackedElement(this);
}

// Rebuilds one pip for each rank from 1 to the maximum. With current 1, minimum 3 and maximum 5,
// pip 1 is taken, 2 and 3 are locked, and 4 and 5 are open. The taken test comes first, so a rank
// already reached is never shown as locked.
void InfoBlockSlotElement::FillRankPips(const InfoBlockRecord& record)
{
    if (m_rankList == nullptr) return;
    m_rankList->ClearItems();
    for (std::int32_t i = 1; i <= record.maximumRank; ++i) {
        UIElement* pip = GetRecordPanelServices().AddTemplateItem(*m_rankList);
        // When no item can be made the filling stops, and the pips added so far stay.
        if (pip == nullptr) break;
        if (record.currentRank >= i)
            pip->SetState(kPipTaken);
        else if (record.minimumRank < i)
            pip->SetState(kPipOpen);
        else
            pip->SetState(kPipLocked);
        pip->SetDataIDProperty(kRecordId, DataID(record.id));
        // The distance from the minimum rank, which may be negative: with minimum 3, pips 1 to 5
        // carry -2, -1, 0, 1 and 2.
        pip->SetIntProperty(kQueryValue, i - record.minimumRank);
        MakeDraggableWithTooltip(*pip);
    }
}

// Remembers the value for later rereads, then shows what the script answers for it. When the query
// fails the slot keeps the record it shows, but the new value is already remembered.
void InfoBlockSlotElement::SetRecordById(DID id, std::int32_t value)
{
    m_queryValue = value;
    InfoBlockRecord record;
    if (!GetInfoBlockServices().QueryRecord(id, InvalidDID, 0, value, record)) return;
    if (m_second != nullptr) m_second->SetIntProperty(kQueryValue, value);
    SetIntProperty(kQueryValue, value);
    SetRecord(record);
}

// The id is reset first because UpdateButtonState, called last, asks for the action target of
// m_recordId.
void InfoBlockSlotElement::ClearRecord()
{
    m_recordId = InvalidDID;
    m_extraEntries.clear();
    m_name = StringInfo();
    if (m_rankList != nullptr) m_rankList->ClearItems();
    if (m_badge != nullptr) m_badge->SetVisible(false);
    if (m_icon != nullptr) m_icon->ClearImage();
    SetDataIDProperty(kDragId, DataID(InvalidDID));
    UpdateButtonState();
}

// The row's count serves as the query value; the third argument is not used.
void InfoBlockSlotElement::BindRecordRow(DID value, std::int32_t count, std::int32_t)
{
    SetRecordById(value, count);
}

// Enabled needs three things: actions allowed, a rank below the maximum, and a valid action
// target. Rank 4 of 5 passes the second test and 5 of 5 fails it. The target script is asked last,
// and only when the other two hold. Both ranks start at 0, so a slot without rank properties is
// disabled.
void InfoBlockSlotElement::UpdateButtonState()
{
    if (m_button == nullptr) return;
    std::int32_t current = 0, maximum = 0;
    GetIntProperty(kCurrentRank, current);
    GetIntProperty(kMaximumRank, maximum);
    InfoBlockServices& services = GetInfoBlockServices();
    const bool enabled = services.ActionsAllowed() && current < maximum && services.ActionTarget(m_recordId) != InvalidDID;
    m_buttonEnabled = enabled;
    m_button->SetState(enabled ? UIElement_Button::kNormal : UIElement_Button::kDisabled);
}

void InfoBlockSlotElement::SetSelected(bool on)
{
    SetState(on ? kSelectedState : kUnselectedState);
}

void InfoBlockSlotElement::SetStateForRecord(DID id, StateID state)
{
    // A notice reaches every subscribed slot, so one about another record ends here.
    if (id != m_recordId) return;
    // Each line is written after the element took the state, with the state it holds: an element
    // whose layout lacks the state shows none.
    const auto applied = [&](UIElement& element) {
        element.SetState(state);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "InfoBlockSlotElement 0x%08X: record 0x%08X takes state 0x%08X on 0x%08X (it holds 0x%08X)\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(id),
                         static_cast<unsigned>(state), static_cast<unsigned>(element.GetElementID()),
                         static_cast<unsigned>(element.GetState()));
    };
    // The second child takes precedence: when it exists, the elements listed under kStateTargets
    // are left alone.
    if (m_second != nullptr) {
        applied(*m_second);
        return;
    }
    for (const UIElementID target : ElementIdArray(*this, kStateTargets))
        if (UIElement* element = FindDescendant(target)) applied(*element);
}

// A notice can matter in two ways. For the slot's own record it sets the given state; for a record
// listed in m_extraEntries it makes the state children ask the script again. Other keys change
// nothing.
void InfoBlockSlotElement::OnRecordNotice(DID key, StateID state)
{
    SetStateForRecord(key, state);
    if (HasOwnOrLayoutProperty(*this, kStateChildren) && key != m_recordId && m_extraEntries.count(key) != 0)
        UpdateStateChildren();
}

void InfoBlockSlotElement::UpdateStateChildren()
{
    const std::vector<UIElementID> children = ElementIdArray(*this, kStateChildren);
    if (children.empty()) return;
    // A slot without a record counts as met, and the script is not asked. One answer serves all
    // the children.
    const bool met = m_recordId == InvalidDID || GetInfoBlockServices().IsRecordMet(m_recordId);
    for (const UIElementID id : children)
        if (UIElement* child = FindDescendant(id)) child->SetState(met ? kChildMet : kChildUnmet);
}

// Prefers the name last given to the label and falls back to m_name when there is no label or its
// text is empty. False means no name could be resolved, which CompareInfoBlockEntries uses to sort
// such an entry after the named ones.
bool InfoBlockSlotElement::GetDisplayName(StringInfo& out) const
{
    if (m_nameLabel != nullptr) {
        RefWString text;
        if (m_labelName.GetText(text, false) && !text.GetView().empty()) {
            out = m_labelName;
            return true;
        }
    }
    RefWString name;
    if (!m_name.GetText(name, false) || name.GetView().empty()) return false;
    out = m_name;
    return true;
}

void InfoBlockSlotElement::ShowOverlay(const InfoBlockRecord& record)
{
    if (record.overlay == InvalidDID) {
        HideOverlay();
        return;
    }
    if (m_overlay == nullptr) return;
    m_overlay->SetVisible(true);
    m_overlay->SetImageWithMode(record.overlay, 4);
}

void InfoBlockSlotElement::HideOverlay()
{
    if (m_overlay != nullptr) m_overlay->SetVisible(false);
}

void InfoBlockSlotElement::Activate()
{
    if (m_activatable) GetInfoBlockServices().ActivateRecord(m_recordId);
}

void InfoBlockSlotElement::ActivateSecondary()
{
    Use();
}

// Needs a record, a true kHighlight property and a local player; lacking one of them it does
// nothing and plays no sound. SetRecord writes that property, so a record of number 1 or of
// kTreeKind cannot be used from the slot.
void InfoBlockSlotElement::Use()
{
    bool highlight = false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_recordId == InvalidDID || !GetBoolProperty(kHighlight, highlight) || !highlight || player == nullptr) return;
    GetInfoBlockServices().UseRecord(player, m_recordId);
    const DID sound = PlayKeyedUISound(kUseSoundKey);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "InfoBlockSlotElement 0x%08X: the player uses record 0x%08X, UI sound %u plays 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(m_recordId),
                     static_cast<unsigned>(kUseSoundKey), static_cast<unsigned>(sound));
}

void InfoBlockSlotElement::RereadRecord()
{
    if (m_recordId == InvalidDID) return;
    // A nonzero query value must go back into the query, or the slot would change to the answer
    // for value 0.
    if (m_queryValue != 0) {
        SetRecordById(m_recordId, m_queryValue);
        return;
    }
    InfoBlockRecord record;
    if (GetInfoBlockServices().QueryRecord(m_recordId, InvalidDID, 0, 0, record)) SetRecord(record);
}

// The record notices carry the record's block first (its id is the notice's key) and the list
// key second, as the record lists read them.
void InfoBlockSlotElement::RecvNotice_1000009D(Entity*, NoticeObject* block, NoticeObject*)
{
    // The block is cast without a type check, so the notice has to carry a GameInfoBlock. Its
    // first data id is the key that OnRecordNotice compares.
    if (block != nullptr) OnRecordNotice(static_cast<const GameInfoBlock*>(block)->dataId1, kRecordStarted);
}

void InfoBlockSlotElement::RecvNotice_1000019C(Entity*, NoticeObject* block, NoticeObject*)
{
    if (block != nullptr) OnRecordNotice(static_cast<const GameInfoBlock*>(block)->dataId1, kRecordEnded);
}

// The block notice is about one record: another slot's record, or none at all, leaves this one.
// Every slot hears it, so the line says which slot heard which record before that choice.
void InfoBlockSlotElement::RecvNotice_1000020B(Entity*, NoticeObject* block)
{
    if (block == nullptr) return;
    const InfoBlockRecord record = ReadInfoBlock(*static_cast<const GameInfoBlock*>(block));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "InfoBlockSlotElement 0x%08X: the player's block of record 0x%08X heard, its own is 0x%08X\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record.id),
                     static_cast<unsigned>(m_recordId));
    if (m_recordId == InvalidDID || record.id != m_recordId) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "InfoBlockSlotElement 0x%08X: record 0x%08X read again from its block\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record.id));
    ApplyNoticedRecord(record);
}

void InfoBlockSlotElement::ApplyNoticedRecord(const InfoBlockRecord& record)
{
    // A slot bound with a query value shows what the query answers for it, not the bare block.
    if (m_queryValue != 0)
        SetRecordById(record.id, m_queryValue);
    else
        SetRecord(record);
}

void InfoBlockSlotElement::OnPropertyNotice(const PropertyValue&)
{
    UpdateButtonState();
}

// A change of kPlayerActionState updates the button directly and does not reach OnPropertyNotice;
// other properties do, kPlayerActionStateB among them. The log line comes last so that it reports
// the button state after the update.
void InfoBlockSlotElement::PropertyNotice(const PropertyValue& value)
{
    if (value.GetPropertyID() == kPlayerActionState)
        UpdateButtonState();
    else
        OnPropertyNotice(value);
    if (m_button != nullptr)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "InfoBlockSlotElement 0x%08X: the player's 0x%08X changed, its button is %s\n",
                         static_cast<unsigned>(GetElementID()), static_cast<unsigned>(value.GetPropertyID()),
                         m_buttonEnabled ? "enabled" : "disabled");
}

void InfoBlockSlotElement::OnPropertyAdded(void*, const PropertyValue& value)
{
    PropertyNotice(value);
}

// Only the last argument is passed on; the one before it is not used.
void InfoBlockSlotElement::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value)
{
    PropertyNotice(value);
}

// Attaching the same player again is ignored, which keeps the subscriptions from being made twice.
// A different player first releases the old one, since m_playerId can name only one.
void InfoBlockSlotElement::OnEntityAttached(WorldEntity* player)
{
    if (player == nullptr || player->instanceID == m_playerId) return;
    DetachFromPlayer();
    m_playerId = player->instanceID;
    Entity* source = AsNoticeEntity(player);
    ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000020B, this);
    // The two record notices only set states, so they are subscribed only when the layout names
    // something to take them. The properties are tested instead of the child pointers, so the
    // choice does not depend on UpdateChildren having run.
    if (HasOwnOrLayoutProperty(*this, kSecondChild) || HasOwnOrLayoutProperty(*this, kStateTargets) ||
        HasOwnOrLayoutProperty(*this, kStateChildren)) {
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000009D, this);
        ECM_Game14::SubscribeToSource(source, ECM_Game14::kId_1000019C, this);
    }
    // These listeners serve the action button alone, so a layout without one does without them.
    if (HasOwnOrLayoutProperty(*this, kButtonChild)) {
        EntityProperties::AddListener(player, kPlayerActionState, this, false);
        EntityProperties::AddListener(player, kPlayerActionStateB, this, false);
    }
}

void InfoBlockSlotElement::OnEntityDetached(WorldEntity*)
{
    DetachFromPlayer();
}

// Called on detach, before a change of player and from the destructor; the invalid id makes a
// repeated call harmless.
void InfoBlockSlotElement::DetachFromPlayer()
{
    if (m_playerId == kInvalidEntityInstanceID) return;
    // The player is kept by id and looked up here, because the entity may already be gone. In that
    // case there is nothing to unsubscribe from, and only the id is reset.
    if (WorldEntity* player = GetEntityByInstanceID(m_playerId)) {
        Entity* source = AsNoticeEntity(player);
        // Covers all three notices, whichever of them OnEntityAttached chose, so the layout need
        // not be asked again.
        for (std::uint32_t id : {ECM_Game14::kId_1000020B, ECM_Game14::kId_1000009D, ECM_Game14::kId_1000019C})
            ECM_Game14::UnsubscribeFromSource(source, id, this);
        EntityProperties::RemoveAllListeners(player, this);
    }
    m_playerId = kInvalidEntityInstanceID;
}
