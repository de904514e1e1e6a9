/*
 * Two hidden-by-default elements follow the local player's event. Each binds to the player in
 * UpdateChildren, or waits for the log-on notice and binds then, and reads its layout's
 * key-to-number maps there. After that, notices drive them: the status element rebuilds its list
 * from the event property and sets title, countdown and state, while the member frame binds its
 * vitals child to the announced member and remembers the id for clicks. Both turn a member's
 * record into a visual state through a map read by FillMapFromArrayProperty.
 */
#include "game/client/ui/vitals/EventStatusElement.h"

#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/records/encounter/MemberData.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/VitalsPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

constexpr std::uint32_t kEventListClass = 7, kMemberVitalsClass = 0x10000078;

// IsA supplies the pointer that is cast, so an element of another class gives null just as a
// missing one does, and callers need a single check.
UIElement_Text* EventTextOf(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined. Low
// 5 and high 2 give 0x200000005.
InstanceID Join(std::uint32_t low, std::uint32_t high) { return (std::uint64_t{high} << 32) | low; }

// Gives 0 when the flag is off, the id is not of kind 2, the member has no record or its value1 is
// not mapped. The name is written only once a record was found.
std::uint32_t StateOf(const std::map<std::uint32_t, std::uint32_t>& states, bool flag, InstanceID id, StringInfo& name)
{
    MemberData record;
    if (!flag || !IsKind2InstanceID(id) || !GetVitalsPanelScripts().MemberRecord(id, record)) return 0;
    name = record.name;
    auto found = states.find(record.value1);
    return found != states.end() ? found->second : 0;
}

} // namespace

void FillMapFromArrayProperty(const UIElement& element, PropertyID array, PropertyID key, PropertyID value,
                              std::map<std::uint32_t, std::uint32_t>& out)
{
    // Cleared before the property is looked up, so a layout without the array leaves an empty map,
    // not the former one.
    out.clear();
    PropertyValue list;
    std::uint32_t count = 0;
    if (!element.GetProperty(array, list) || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue bag;
        // An element that holds no property bag is skipped and the rest are still read.
        if (!list.GetArrayElement(i, bag) || bag.GetSubCollection() == nullptr) continue;
        const PropertyCollection& fields = *bag.GetSubCollection();
        std::uint32_t k = 0;
        PropertyValue v;
        // The key is tried as an enumeration first, then as an unsigned number. A bag without key
        // or value adds nothing, and a repeated key takes the later bag's value.
        if ((fields.GetEnum(key, k) || fields.GetUInt(key, k)) && fields.Get(value, v))
            out[k] = static_cast<std::uint32_t>(v.GetNumber());
    }
}

// ---------------------------------------------------------------- the status display

EventStatusElement::EventStatusElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

EventStatusElement::~EventStatusElement()
{
    // The property listener is registered with the player's properties, apart from the notice
    // subscriptions, so it has to be removed separately.
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, kEventProperty, this);
    ECM_Session::DetachAll();
}

void EventStatusElement::UpdateChildren()
{
    UIElement::UpdateChildren();
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribeToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    FillMapFromArrayProperty(*this, kTemplates, kKey, kTemplateKind, m_templateOfKey);
    FillMapFromArrayProperty(*this, kStates, kKey, kState, m_stateOfGroup);
    UIElement* list = FindChildElement(this, kList);
    // A missing child, another class number or a failed cast all end as null, which
    // OnPropertyChanged checks before it fills the list.
    m_list = list != nullptr && list->IsA(kEventListClass) != nullptr ? dynamic_cast<UIElement_ListBox*>(list) : nullptr;
    // Stays hidden until a nonzero event property, a record with the shown status or an end time
    // makes it visible.
    SetVisible(false);
}

// The notices are taken from the player as their source, and the event property is followed
// through a listener of its own; RecvNotice_0000001F has to undo both.
void EventStatusElement::SubscribeToPlayer(WorldEntity* player)
{
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    for (std::uint32_t id : {ECM_Game10::kId_10000210, ECM_Game10::kId_10000125, ECM_Game10::kId_10000441,
                             ECM_Game10::kId_10000450, ECM_Game10::kId_10000451})
        ECM_Game10::SubscribeToSource(source, id, this);
    EntityProperties::AddListener(player, kEventProperty, this, true);
}

void EventStatusElement::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Without a player the log-on subscription is kept, so a later notice can try again. Once
    // there is one, it is dropped before binding, so a further log-on does not bind a second time.
    if (player == nullptr) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    SubscribeToPlayer(player);
}

void EventStatusElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    ECM_Session::StopListening(source);
    if (auto* entity = reinterpret_cast<WorldEntity*>(source)) EntityProperties::RemoveListener(entity, kEventProperty, this);
}

void EventStatusElement::OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value)
{
    // The passed value serves only to identify the property. The number itself is read again from
    // the entity below, which lets OnPropertyAdded forward here with the same value twice.
    if (value.GetPropertyID() != kEventProperty) return;
    auto* entity = static_cast<WorldEntity*>(owner);
    std::uint32_t current = 0;
    PropertyValue held;
    // No entity, no such property, another type or a failed read all count as 0, meaning no event,
    // and hide the element.
    if (entity == nullptr || !EntityProperties::Inq(entity, kEventProperty, held) ||
        held.GetType() != PropertyType::Enum || !held.GetEnum(current))
        current = 0;
    if (current == 0) {
        SetVisible(false);
        return;
    }
    if (m_list == nullptr) return;
    // The list is built anew on every change; without clearing it, each change would add a second
    // set of entries.
    m_list->ClearItems();
    VitalsPanelScripts& scripts = GetVitalsPanelScripts();
    const std::uint32_t maximum = scripts.EventMaximum();
    const std::map<std::uint32_t, std::uint32_t> values = scripts.EventValues();
    for (const auto& [key, kind] : m_templateOfKey) {
        // The map runs in ascending key order, and only the current key passes the list's first
        // item as its reference. With keys 1, 2, 3 and current 2, the entry for 2 is created
        // against the one for 1, and the others against none. A current key that is the lowest
        // finds the list empty and passes none either.
        UIElement* first = key == current && m_list->GetItemCount() > 0 ? m_list->GetItem(0) : nullptr;
        UIElement* entry = m_list->CreateItemFromTemplate(kind, first);
        if (entry == nullptr) continue;
        UIElement* shown = FindChildElement(entry, kValueElement);
        auto found = values.find(key);
        // An entry whose key has no value, or whose value child is of another class, stays in the
        // list without value and maximum.
        if (shown != nullptr && shown->IsA(kValueClass) != nullptr && found != values.end()) {
            shown->SetEnumProperty(kValueProperty, found->second);
            shown->SetEnumProperty(kMaximumProperty, maximum);
        }
    }
    SetVisible(true);
}

void EventStatusElement::RecvNotice_10000210(Entity*, std::int32_t title)
{
    LogNoticeHeard("EventStatusElement", *this, "the player's area");
    DBPropertiesRef object(static_cast<DID>(title));
    PropertyValue value;
    StringInfo text;
    // The title arrives as a data id whose object holds the string. If any step fails, the label
    // keeps its former text.
    if (!object || !object.Inq(kTitleString, value) || !value.GetStringInfo(text) || !text.Resolve(false, false)) return;
    if (UIElement_Text* label = EventTextOf(FindChildElement(this, kTitle))) label->SetTextContent(text);
}

void EventStatusElement::RecvNotice_10000125(Entity*)
{
    LogNoticeHeard("EventStatusElement", *this, "the player's event ends");
    SetVisible(false);
}

void EventStatusElement::RecvNotice_10000441(Entity*, NoticeRecord* record)
{
    // Another status does not hide the element; that is left to the event's end notice and to the
    // event property falling to 0.
    if (record != nullptr && reinterpret_cast<const GameRecord3346*>(record)->word1 == kShownStatus) SetVisible(true);
}

void EventStatusElement::RecvNotice_10000450(Entity*, double endTime)
{
    // Showing comes before the countdown lookup, so the element appears even if its layout has no
    // countdown or the time has passed.
    SetVisible(true);
    UIElement* found = FindChildElement(this, kCountdown);
    auto* countdown = found != nullptr && found->IsA(CountdownTextElement::kClassId) != nullptr
                          ? dynamic_cast<CountdownTextElement*>(found)
                          : nullptr;
    if (countdown == nullptr) return;
    // The end time is on the frame clock's scale: an end of 120.0 at frame time 90.0 leaves 30.0.
    // The subtraction is done in double and narrowed afterwards, which keeps small remainders
    // exact at large clock values.
    const auto remaining = static_cast<float>(endTime - Clock::ReadyFrameTime());
    // A time already past leaves the countdown as it was.
    if (remaining > 0.0f) countdown->StartWithDuration(remaining);
}

void EventStatusElement::RecvNotice_10000451(Entity*, std::uint32_t low, std::uint32_t high, bool flag)
{
    OnMember(flag, Join(low, high));
}

void EventStatusElement::OnMember(bool flag, InstanceID id)
{
    // StateOf needs somewhere to put the name, which this element does not use. With the map
    // holding 4 to 9, a member whose value1 is 4 sets state 9; a lowered flag sets state 0.
    StringInfo name;
    SetState(StateOf(m_stateOfGroup, flag, id, name));
}

// ---------------------------------------------------------------- the member frame

EventMemberFrame::EventMemberFrame(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}

EventMemberFrame::~EventMemberFrame() { ECM_Session::DetachAll(); }

void EventMemberFrame::UpdateChildren()
{
    UIElement::UpdateChildren();
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribeToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    // The property ids are those of the status element, so both layouts describe their states in
    // the same form.
    FillMapFromArrayProperty(*this, EventStatusElement::kStates, EventStatusElement::kKey, EventStatusElement::kState,
                             m_stateOfGroup);
    SetVisible(false);
}

// Unlike the status element, the frame listens to no property, so ending the notices is enough to
// release the player.
void EventMemberFrame::SubscribeToPlayer(WorldEntity* player)
{
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000125, this);
    ECM_Game10::SubscribeToSource(source, ECM_Game10::kId_10000451, this);
}

void EventMemberFrame::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    SubscribeToPlayer(player);
}

void EventMemberFrame::RecvNotice_0000001F(Entity* source, std::uint32_t) { ECM_Session::StopListening(source); }

// Hides the frame and nothing more; m_member and the vitals binding stay until the next member
// notice.
void EventMemberFrame::RecvNotice_10000125(Entity*)
{
    LogNoticeHeard("EventMemberFrame", *this, "the player's event ends");
    SetVisible(false);
}

void EventMemberFrame::RecvNotice_10000451(Entity*, std::uint32_t low, std::uint32_t high, bool flag)
{
    OnMember(flag, Join(low, high));
}

// A raised flag with a kind 2 id shows that member; anything else clears the frame.
void EventMemberFrame::OnMember(bool flag, InstanceID id)
{
    UIElement* found = FindChildElement(this, kVitals);
    auto* vitals = found != nullptr && found->IsA(kMemberVitalsClass) != nullptr ? dynamic_cast<EntityVitalsElement*>(found)
                                                                         : nullptr;
    MemberData record;
    if (flag && IsKind2InstanceID(id)) {
        // The record is fetched before anything is changed, so a failed query hides the frame and
        // leaves m_member as it was.
        if (!GetVitalsPanelScripts().MemberRecord(id, record)) {
            SetVisible(false);
            return;
        }
        m_member = id;
        LogNoticeHeard("EventMemberFrame", *this, "shows the member its event names");
        // Reason 0 differs from EntityVitalsElement::kReadyReason, so this binding does not ask
        // for the ready child at once.
        if (vitals != nullptr) vitals->SetEntity(id, 0);
        if (UIElement_Text* label = EventTextOf(FindChildElement(this, kName))) label->SetTextContent(record.name);
        auto state = m_stateOfGroup.find(record.value1);
        SetState(state != m_stateOfGroup.end() ? state->second : 0);
        SetFlags2(kF2Tooltip, true);
        SetVisible(true);
        return;
    }
    // An invalid id also switches off targeting by click, which HandleMessage makes depend on
    // m_member.
    m_member = kInvalidEntityInstanceID;
    if (vitals != nullptr) vitals->SetEntity(kInvalidEntityInstanceID, 0);
    SetVisible(false);
}

int EventMemberFrame::HandleMessage(UIMessage& message)
{
    // A click counts on the frame itself or on anything below it. The message goes on to the base
    // class whether or not it targeted the member.
    if (message.type == kClickMessage && message.target != nullptr &&
        (message.target == this || message.target->IsDescendantOf(this)) && m_member != kInvalidEntityInstanceID)
        if (WorldEntity* player = GetLocalPlayerEntity()) GetVitalsPanelScripts().Target(player, m_member);
    return UIElement::HandleMessage(message);
}
