/*
 * Shows a group of skills as one button, with a popup list of the members and a slot that stands
 * in for the button while a member is active or inducting. UpdateChildren finds the parts and
 * builds the popup, and Configure fills its list from the bag. A state change in a listed slot
 * reaches HandleMessage through the subscription and either selects that skill or returns to the
 * group button. Clear gives up the popup, so the list cannot be filled again until UpdateChildren
 * or AdoptPopup supplies a new one.
 */
#include "game/client/ui/controlled/gmSkillSelector.h"

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/LayoutApplier.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/controlled/gmEntitySkillSlot.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"

namespace {

constexpr std::uint32_t kSelectorPointer = 30, kSelectorClick = 53;

UIElement* MakeTemplateEntry(UIElement_ListBox* list, UIElementID layoutElement)
{
    return list != nullptr ? list->CreateItemFromTemplate(layoutElement, nullptr) : nullptr;
}

gmSkillSelector::EntryMaker g_entryMaker = &MakeTemplateEntry;

// An element counts as inside itself, so a message sent by the container also matches. A null
// element is inside nothing.
bool Inside(const UIElement* element, const UIElement* container)
{
    for (const UIElement* at = element; at != nullptr; at = at->GetParent())
        if (at == container) return true;
    return false;
}

// Yields 0 for a null element, a missing property or one of another type, so callers can treat 0
// as not configured.
std::uint32_t ElementWord(UIElement* element, std::uint32_t id)
{
    const PropertyValue* value = element != nullptr ? element->FindPropertyValue(id) : nullptr;
    std::uint32_t word = 0;
    if (value != nullptr && !value->GetUInt(word)) value->GetEnum(word);
    return word;
}

} // namespace

void gmSkillSelector::SetEntryMaker(EntryMaker maker)
{
    g_entryMaker = maker != nullptr ? maker : &MakeTemplateEntry;
}

gmSkillSelector::gmSkillSelector(LayoutDesc* layout, const ElementDesc& desc) : gmSkillOption(layout, desc) {}

// The popup belongs to the element tree it was made in, which may already have destroyed it.
gmSkillSelector::~gmSkillSelector()
{
    if (m_subscribed) {
        UnsubscribeFromElement(this, kSkillEntry, gmEntitySkillSlot::kStateChanged);
        UnsubscribeFromElement(this, kSkillEntry, gmEntitySkillSlot::kSkillUsed);
    }
}

// Takes a popup built elsewhere. UpdateChildren then finds m_popup set and makes none of its own.
void gmSkillSelector::AdoptPopup(UIElement* popup, UIElement_ListBox* list)
{
    m_popup = popup;
    m_popupList = list;
    HearPopup();
}

void gmSkillSelector::HearPopup()
{
    // The popup hangs under another parent: its entries' slot messages and its own reach the
    // selector by subscription and by observing it.
    if (!m_subscribed) {
        SubscribeToElement(this, kSkillEntry, gmEntitySkillSlot::kStateChanged);
        SubscribeToElement(this, kSkillEntry, gmEntitySkillSlot::kSkillUsed);
        m_subscribed = true;
    }
    if (m_popup != nullptr) m_popup->AddObserver(this);
}

void gmSkillSelector::UpdateChildren()
{
    gmSkillOption::UpdateChildren();
    if (UIElement* slot = FindDescendant(kSlot)) m_slot = dynamic_cast<gmEntitySkillSlot*>(slot->IsA(gmEntitySkillSlot::kClassId));
    m_groupButton = FindDescendant(kGroupButton);
    // The parts above are looked up on each call, but the popup is built only when there is none,
    // which keeps a filled list alive.
    if (m_popup != nullptr) return;
    UIElementManager* manager = GetUIElementManager();
    if (manager == nullptr) return;
    DID layout = ElementWord(this, kPopupLayout);
    // Without a layout of its own the popup comes from the selector's layout. Both 0 and
    // 0xFFFFFFFF count as unset.
    if (layout == 0 || layout == 0xFFFFFFFFu) layout = GetLayout() != nullptr ? GetLayout()->GetDID() : 0;
    UIElement* parent = FindTopLevelAncestor();
    // The popup goes under the named parent if that is found below the top-level ancestor,
    // otherwise under the ancestor itself.
    if (const std::uint32_t parentId = ElementWord(this, kPopupParent); parentId != 0 && parent != nullptr)
        if (UIElement* named = parent->FindDescendant(parentId)) parent = named;
    m_popup = manager->CreateElementFromLayout(parent, layout, ElementWord(this, kPopupElement));
    if (m_popup == nullptr) return;
    // Hidden from the start to agree with m_popupOpen, which is false here; SetPopupOpen ignores a
    // request that matches the flag.
    m_popup->SetVisible(false);
    m_popup->SetBoolProperty(kPopupFlag, true);
    if (UIElement* list = m_popup->FindDescendant(ElementWord(this, kPopupList)))
        m_popupList = dynamic_cast<UIElement_ListBox*>(list);
    m_closeControl = ElementWord(this, kPopupClose);
    HearPopup();
}

int gmSkillSelector::HandleSubscribedMessage(UIElementID id, UIElement* element, std::uint32_t type,
                                             std::uintptr_t param1)
{
    // The subscription names an entry id and not one element, so the sender must be found inside
    // this selector's own list. The message is then rebuilt so that HandleMessage treats it like
    // one that came up the tree.
    if ((type == gmEntitySkillSlot::kStateChanged || type == gmEntitySkillSlot::kSkillUsed) && element != nullptr &&
        m_popupList != nullptr && Inside(element, m_popupList)) {
        UIMessage message;
        message.type = type;
        message.target = element;
        message.targetId = id;
        message.param1 = param1;
        return HandleMessage(message);
    }
    return gmSkillOption::HandleSubscribedMessage(id, element, type, param1);
}

gmSkillOption* gmSkillSelector::CreateOption(InstanceID entity, UIElement_ListBox* list, UIElementID layoutElement,
                                             const PropertyValue& bag)
{
    UIElement* item = g_entryMaker(list, layoutElement);
    if (item == nullptr) return nullptr;
    auto* option = dynamic_cast<gmSkillOption*>(item->IsA(gmSkillOption::kClassId));
    // A caller gets either a configured option or null. An item that is no gmSkillOption or
    // refuses its bag is removed again, through the list if there is one, so no half-made entry
    // stays visible.
    if (option == nullptr || !option->Configure(entity, bag)) {
        if (list != nullptr) list->RemoveAndDestroyItem(item);
        else item->DestroyLater();
        return nullptr;
    }
    return option;
}

bool gmSkillSelector::FillOptions(InstanceID entity, UIElement_ListBox* list, const PropertyValue& bag, std::int32_t mode)
{
    PropertyValue entries;
    std::uint32_t count = 0;
    // A bag without entries is an empty group and counts as success.
    if (!BagMember(bag, kEntries, entries) || !entries.GetArraySize(count)) return true;
    bool all = true;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        // An unreadable element is passed over without affecting the result. An option that cannot
        // be made turns the result false, but the loop goes on: if the second of three fails, the
        // other two are still listed.
        if (!entries.GetArrayElement(i, entry)) continue;
        const std::uint32_t skill = BagWord(entry, kSkill);
        // An entry that names no skill is itself a group and gets the group template; the mode is
        // set on skill entries only.
        const bool group = skill == 0 || skill == 0xFFFFFFFFu;
        gmSkillOption* made = CreateOption(entity, list, group ? kGroupEntry : kSkillEntry, entry);
        if (made == nullptr) {
            all = false;
            continue;
        }
        if (!group) made->SetIntProperty(kModeProperty, mode);
    }
    return all;
}

bool gmSkillSelector::MakeEntry(InstanceID entity, UIElement_ListBox* list, const PropertyValue& bag)
{
    PropertyValue entries;
    if (bag.GetType() != PropertyType::Struct || !BagMember(bag, kEntries, entries)) return false;
    // A subgroup becomes a single entry configured with the whole bag. Otherwise each member gets
    // an entry of its own, with mode 0. Unlike in FillOptions, a bag without entries is a failure
    // here.
    if (BagBool(bag, kSubGroup)) return CreateOption(entity, list, kSubGroupEntry, bag) != nullptr;
    return FillOptions(entity, list, bag, 0);
}

bool gmSkillSelector::Configure(InstanceID entity, const PropertyValue& bag)
{
    ShowDecoration(bag);
    // A newly configured group starts with its button showing, until a member's state change
    // selects a skill.
    SetSlotShown(false);
    if (m_popup == nullptr || m_popupList == nullptr) return true;
    const auto mode = static_cast<std::int32_t>(BagWord(bag, kMode));
    if (m_slot != nullptr) m_slot->SetIntProperty(kModeProperty, mode);
    const bool all = FillOptions(entity, m_popupList, bag, mode);
    PropertyValue icon;
    if (m_groupButton != nullptr && BagMember(bag, kIconSettings, icon)) LayoutApplier::Apply(*m_groupButton, icon);
    PropertyValue title;
    StringInfo text;
    if (BagMember(bag, kTitle, title) && title.GetStringInfo(text)) SetElementText(FindDescendant(kTitleText), text);
    if (UIElement* entries = FindDescendant(kEntryList))
        if (const PropertyValue* columns = entries->FindPropertyValue(kColumns)) {
            std::int32_t n = 0;
            if (columns->GetInt(n) && n > 0) m_popupList->SetIntProperty(kColumns, n);
        }
    // The order matters: the column count must be set before the layout, and the popup takes its
    // size from the children once they are laid out.
    m_popupList->Layout();
    SizeElementToChildren(m_popup, true, true, false);
    return all;
}

void gmSkillSelector::SetPopupOpen(bool open)
{
    if (m_popup == nullptr || open == m_popupOpen) return;
    m_popupOpen = open;
    m_popup->SetVisible(open);
    // The entry list in the selector and the popup are shown in turn, never both by this call.
    if (UIElement* entries = FindDescendant(kEntryList)) entries->SetVisible(!open);
}

void gmSkillSelector::SetSlotShown(bool shown)
{
    if (m_slot != nullptr) m_slot->SetVisible(shown);
    if (m_groupButton != nullptr) m_groupButton->SetVisible(!shown);
}

void gmSkillSelector::SelectSkill(InstanceID entity, std::uint32_t skill)
{
    if (skill == 0 || skill == 0xFFFFFFFFu) {
        SetSlotShown(false);
        return;
    }
    SetSlotShown(true);
    // A slot that already holds the skill is just shown, which spares it a reset and new
    // subscriptions. If SetSkill refuses, the group button comes back.
    if (m_slot != nullptr && m_slot->GetSkill() != skill && !m_slot->SetSkill(entity, skill)) SetSlotShown(false);
}

bool gmSkillSelector::ToggleOrUse()
{
    if (m_slot == nullptr) return false;
    // With the popup closed this cancels the player's own induction in the slot; with it open it
    // only closes the popup. False means there is no slot to act on.
    if (!m_popupOpen)
        m_slot->CancelInduction();
    else
        SetPopupOpen(false);
    return true;
}

void gmSkillSelector::Clear()
{
    if (m_slot != nullptr) m_slot->Clear();
    if (m_popupList != nullptr) {
        // Each option is cleared before the list drops it, so skill slots release their notices
        // and property listeners, and nested selectors their popups.
        for (std::int32_t i = 0; i < m_popupList->GetItemCount(); ++i)
            if (auto* option = dynamic_cast<gmSkillOption*>(m_popupList->GetItem(i))) option->Clear();
        m_popupList->ClearItems();
    }
    if (m_popup != nullptr) {
        if (UIElement* parent = m_popup->GetParent()) parent->RemoveChild(m_popup);
        m_popup->DestroyLater();
    }
    m_popup = nullptr;
    m_popupList = nullptr;
    m_popupOpen = false;
}

int gmSkillSelector::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    if (message.type == kSelectorPointer || message.type == kSelectorClick) {
        // A close control of 0 means none is configured. The id must also come from inside the
        // popup, as an element elsewhere could carry the same one.
        if (m_popup != nullptr && target != nullptr && Inside(target, m_popup) && m_closeControl != 0 &&
            message.targetId == m_closeControl) {
            SetPopupOpen(false);
            return 2;
        }
        if (m_groupButton != nullptr && target == m_groupButton) {
            SetPopupOpen(true);
        } else if (m_slot != nullptr && target != nullptr && Inside(target, m_slot)) {
            const std::uint32_t state = m_slot->GetSlotState();
            // An inducting slot opens the list only while the induction is the player's own.
            if (state == 1 || state == 3 || state == 4 || (state == 2 && m_slot->IsOwnInductionRunning()))
                SetPopupOpen(true);
        }
    } else if (message.type == gmEntitySkillSlot::kStateChanged && target != nullptr && m_popupList != nullptr &&
               Inside(target, m_popupList)) {
        if (auto* sender = dynamic_cast<gmEntitySkillSlot*>(target->IsA(gmEntitySkillSlot::kClassId))) {
            const std::uint32_t state = sender->GetSlotState();
            if (state == gmEntitySkillSlot::kStateActive || state == gmEntitySkillSlot::kStateInducting) {
                // An entity that has left the world is not selected; the message goes to the base
                // class instead.
                if (GetLiveEntityByInstanceID(sender->GetEntity()) == nullptr) return gmSkillOption::HandleMessage(message);
                SelectSkill(sender->GetEntity(), sender->GetSkill());
                return 2;
            }
            // Only the end of the skill now shown brings the group button back. If A is shown and
            // B becomes active, the slot switches to B, and A ending later changes nothing. A
            // locked slot stays as it is.
            if (m_slot != nullptr && !m_slot->IsLocked() && m_slot->GetSkill() == sender->GetSkill()) {
                SetSlotShown(false);
                return 2;
            }
        }
    } else if (message.type == gmEntitySkillSlot::kSkillUsed && target != nullptr && m_popupList != nullptr &&
               Inside(target, m_popupList) && target->IsA(gmEntitySkillSlot::kClassId) != nullptr &&
               (message.param1 == 0 || message.param1 == kUsedParameter)) {
        // Closes the popup but does not consume the message, which still goes on to the base
        // class.
        SetPopupOpen(false);
    }
    return gmSkillOption::HandleMessage(message);
}
