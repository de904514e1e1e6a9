/*
 * Turns a request into a row with an icon and answer controls, and a click on that row back into a
 * script call. The list creates the element, appends it and calls Setup, which either fills the
 * row or has the list remove it again. Setup also stores the owner, without which answers do
 * nothing. A timed entry calls the answer service itself and then asks the list for removal, while
 * a choice entry leaves both the service call and the removal to the list.
 */
#include "game/client/ui/requests/entries/RequestEntries.h"

#include <algorithm>

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/records/QueryRecords.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
// An entry answers to the request list that made it and set it up.
#include "game/client/ui/requests/entries/RequestList.h"
#include "game/client/ui/requests/entries/RequestServices.h"
#include "game/client/ui/requests/shared/RequestElementHelpers.h"

// Keeps the player's id instead of a pointer, so the destructor can look the entity up afresh and
// skip the unsubscribe when it no longer exists. Without a local player the id stays invalid and
// nothing is subscribed.
RequestEntryBase::RequestEntryBase(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        m_watchedPlayer = player->instanceID;
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    }
}

RequestEntryBase::~RequestEntryBase()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_watchedPlayer))
        ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

void RequestEntryBase::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Physics::UnsubscribeFromSource(source, ECM_Physics::kId_0000001F, this);
    // With the id cleared, the destructor no longer goes looking for this player to unsubscribe a
    // second time.
    m_watchedPlayer = kInvalidEntityInstanceID;
}

void RequestEntryBase::RemoveFromOwner()
{
    // The owner stays null until a Setup call accepts the request, so a refused entry cannot reach
    // the list this way.
    if (m_owner != nullptr) m_owner->RemoveEntry(this);
}

void RequestEntryBase::ShowInSlot(UIElement* slotElement, bool passive, bool background)
{
    UIElement* asSlot = slotElement != nullptr ? slotElement->IsA(ItemSlotElement::kClassId) : nullptr;
    if (asSlot == nullptr) return;
    auto* slot = static_cast<ItemSlotElement*>(asSlot);
    if (passive) slot->SetPassive(true);
    if (background) slot->SetBackgroundFlag(true);
    WorldEntity* entity = GetEntityByInstanceID(m_entity);
    if (entity != nullptr && IsLiveEntity(entity)) {
        slot->SetItemId(m_entity);
        return;
    }
    // The tooltip has to come last, because it is read back from the name the slot reports once
    // its data is set. A live entity returns above and gets no tooltip text here.
    slot->SetDataId(static_cast<DID>(m_kind));
    if (m_bag.GetType() != PropertyType::None) slot->SetFromValue(m_bag);
    if (background) slot->SetTooltipText(slot->GetItemName());
}

// --------------------------------------------------------------------------- timed requests

void TimedRequestEntry::Setup(RequestList* owner, InstanceID entity, std::int32_t kind, const PropertyValue* bag,
                              double start, float duration, std::int32_t type)
{
    const double now = GetRequestServices().now();
    // The end is exclusive: with start 100 and duration 30 a request is accepted at 129.9 and
    // refused at 130. Refusing durations of zero or less also keeps the division for the bar away
    // from zero.
    const bool valid = entity != kInvalidEntityInstanceID && kind != 0 && static_cast<DID>(kind) != InvalidDID &&
                       owner != nullptr && duration > 0.0f && now < start + duration;
    if (!valid) {
        // Removal goes through the parameter because m_owner is not set yet. It works because the
        // list appends the entry before calling Setup.
        if (owner != nullptr) owner->RemoveEntry(this);
        return;
    }
    m_entity = entity;
    m_kind = kind;
    m_owner = owner;
    if (bag != nullptr) m_bag = *bag;
    // A request can arrive late: with start 100, duration 30 and now 110, the countdown starts at
    // 20 and the bar at 20 / 30, about 0.67.
    const double left = static_cast<double>(duration) - (now - start);
    if (UIElement* found = requestui::FindDescendantAs(this, kCountdown, CountdownTextElement::kClassId))
        static_cast<CountdownTextElement*>(found)->StartWithDuration(static_cast<float>(left));
    ShowInSlot(FindDescendant(kIcon), true, false);
    if (UIElement* bar = requestui::FindDescendantAs(this, kBar, 17)) {
        // A start later than now leaves more time than the duration, and the clamp then shows a
        // full bar.
        const float fraction = std::clamp(static_cast<float>(left / duration), 0.0f, 1.0f);
        bar->SetBoolProperty(kBarAnimate, true);
        bar->SetFloatProperty(kBarValue, fraction);
        bar->SetFloatProperty(kBarSeconds, duration);
        bar->SetFloatProperty(kBarTarget, 0.0f);
    }
    if (UIElement* extra = FindDescendant(kExtra)) extra->SetVisible(GetRequestServices().showsExtra(kind));
    static constexpr UIElementID kHiddenForChoiceTypes[] = {kAnswer4, kAnswer3B};
    static constexpr UIElementID kHiddenForOtherTypes[] = {kAnswer2, kAnswer1, kAnswer3A};
    auto hide = [this](UIElementID id) {
        if (UIElement* button = FindDescendant(id)) button->SetVisible(false);
    };
    // Types 4 and 6 keep the buttons for answers 2, 1 and 3, other types those for 4 and 3. Answer
    // 3 has two buttons, one for each set, so either way one remains.
    if (type == 4 || type == 6)
        for (UIElementID id : kHiddenForChoiceTypes) hide(id);
    else
        for (UIElementID id : kHiddenForOtherTypes) hide(id);
}

int TimedRequestEntry::HandleMessage(UIMessage& message)
{
    if (message.type == kTimeUpMessage && message.targetId == kCountdown) {
        // Running out sends no answer to the scripts. The base handler below still runs on this
        // entry after its removal, so the list must not destroy it at once.
        RemoveFromOwner();
    } else if (message.type == kClickedMessage) {
        switch (message.targetId) {
        case kAnswer4:
            Answer(4);
            break;
        case kAnswer2:
            Answer(2);
            break;
        case kAnswer1:
            Answer(1);
            break;
        case kAnswer3A:
        case kAnswer3B:
            Answer(3);
            break;
        default:
            break;
        }
    }
    return UIElement::HandleMessage(message);
}

// Sends the code under the request's entity id and then drops the entry, so one request is
// answered once. An entry without an owner sends nothing.
void TimedRequestEntry::Answer(std::int32_t code)
{
    if (m_owner == nullptr) return;
    GetRequestServices().answer(m_entity, code);
    RemoveFromOwner();
}

// --------------------------------------------------------------------------- choice requests

void ChoiceRequestEntry::Setup(RequestList* owner, InstanceID entity, std::int32_t kind, const PropertyValue* bag)
{
    if (entity == kInvalidEntityInstanceID || kind == 0 || static_cast<DID>(kind) == InvalidDID) {
        if (owner != nullptr) owner->RemoveEntry(this);
        return;
    }
    m_entity = entity;
    m_kind = kind;
    if (bag != nullptr) m_bag = *bag;
    m_owner = owner;
    ShowIcon();
    FillChoices();
}

void ChoiceRequestEntry::ShowIcon()
{
    ShowInSlot(FindDescendant(kIcon), false, true);
}

// Fills the menu from the locations query. Without a menu or a query result it stops early, and
// accepting with no item selected then declines the request.
void ChoiceRequestEntry::FillChoices()
{
    m_menu = requestui::FindDescendantOf<UIElement_Menu>(this, kMenu);
    if (m_menu == nullptr) return;
    ScriptQueryResult locations;
    if (!GetRequestServices().locations(GetLocalPlayerEntity(), locations)) return;
    std::int32_t itemHeight = 0;
    for (auto it = locations.Begin(); it != locations.End(); ++it) {
        const InstanceID id = it->key;
        UIElement* item = m_menu->AppendItem(it->value.name);
        if (item == nullptr) continue;
        // The item carries its location's id, which AcceptChosen reads back from the selected
        // item.
        item->SetInstanceIDProperty(kChoiceId, id);
        // The first nonzero item height stands for all rows: at 20 the list becomes 6 * 20 = 120
        // high, however many locations there are.
        if (itemHeight == 0) itemHeight = item->GetHeight();
        if (id == locations.subject) m_menu->SelectItem(item, false);
    }
    UIElement_ListBox* list = m_menu->GetList();
    if (list == nullptr) return;
    UIElement* top = m_menu->FindTopLevelAncestor();
    list->SetDrawOrder(top != nullptr ? top->GetDrawOrder() : m_menu->GetDrawOrder());
    list->SetIntProperty(kVisibleHeight, kVisibleRows * itemHeight);
    list->SetSize(list->GetWidth(), kVisibleRows * itemHeight);
}

void ChoiceRequestEntry::AcceptChosen()
{
    UIElement* selected = m_menu != nullptr ? m_menu->GetSelectedItem() : nullptr;
    std::uint64_t choice = kInvalidEntityInstanceID;
    // A selected item without the id property counts as nothing chosen, just like no selection.
    const bool chosen = selected != nullptr && selected->GetInstanceIDProperty(kChoiceId, choice);
    AcceptChoice(chosen, choice);
}

void ChoiceRequestEntry::AcceptChoice(bool chosen, InstanceID choice)
{
    if (m_owner == nullptr) return;
    if (!chosen) {
        m_owner->DeclineChoiceRequest(this, m_entity);
        return;
    }
    const RequestServices& services = GetRequestServices();
    WorldEntity* player = GetLocalPlayerEntity();
    const bool allowed = services.allowed(player, choice);
    const bool blocked = services.blocked(player, choice);
    if (!allowed || blocked) {
        // When a choice is both blocked and not allowed, the blocked report wins. Returning
        // without touching the owner keeps the entry, so another location can be picked.
        services.report(blocked ? kBlockedReport : kNotAllowedReport);
        return;
    }
    m_owner->AcceptChoiceRequest(this, choice, m_entity);
}

int ChoiceRequestEntry::HandleMessage(UIMessage& message)
{
    if (message.type == kClickedMessage) {
        if (message.targetId == kAccept)
            AcceptChosen();
        else if (message.targetId == kDecline && m_owner != nullptr)
            m_owner->DeclineChoiceRequest(this, m_entity);
    }
    return UIElement::HandleMessage(message);
}
