/*
 * Decides what a targeted action button shows and what a click on it does. Notices and property
 * changes end in Refresh, which picks one of the Show methods or Hide from the flag word, the
 * shown entity and the script answers. The shown entity lives in the kEntity property, while
 * m_visualState records the current display and also tells HandleMessage how to treat a click. An
 * id whose entity is not there yet goes through AwaitEntity and comes back in RecvNotice_0000001C.
 */
#include "game/client/ui/targeting/tracking/actions/TargetedActionElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// The invalid id answers null without a lookup.
WorldEntity* ActionLiveEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

// The entity kind the element shows at once.
bool IsShownKind(WorldEntity* entity)
{
    return entity != nullptr && EntityEnumIs_10001053_279(entity);
}

} // namespace

// A derived class passes false and calls Start from its own constructor, so that the virtual
// SubscribePlayer reaches its override.
TargetedActionElement::TargetedActionElement(LayoutDesc* layout, const ElementDesc& desc, bool mostDerived)
    : UIElement_Type14(layout, desc)
{
    if (mostDerived) Start();
}

// Without a local player the subscriptions wait for the login notice. The element begins hidden
// and stays so until something runs Refresh.
void TargetedActionElement::Start()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        SubscribePlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    SetVisible(false);
    SetMouseEnabled(false);
}

// Both entities may hold a pointer to m_properties, which dies with this element, so the live ones
// must drop it here.
TargetedActionElement::~TargetedActionElement()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, &m_properties);
    if (WorldEntity* shown = ActionLiveEntity(GetShownEntity())) EntityProperties::RemoveAllListeners(shown, &m_properties);
    DetachAll();
}

void TargetedActionElement::RecvNotice_LoginFinished()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    SubscribePlayer(player);
    Refresh();
}

// kInfoSwitch is missing from the property list on purpose of StartListening, which adds it just
// for the states that depend on it.
void TargetedActionElement::SubscribeBase(WorldEntity* player)
{
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000180, this);
    ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_10000206, this);
    ECM_Game09::SubscribeToSource(source, ECM_Game09::kId_100000BF, this);
    ECM_Game09::SubscribeToSource(source, ECM_Game09::kId_10000086, this);
    ECM_Game13::SubscribeToSource(source, ECM_Game13::kId_10000172, this);
    for (const PropertyID id : {kRefreshB, kRefreshA, kFlagWord}) EntityProperties::AddListener(player, id, &m_properties, false);
}

void TargetedActionElement::SubscribePlayer(WorldEntity* player)
{
    if (player != nullptr) SubscribeBase(player);
}

// A missing property reads as InvalidDID, which CanUseAction and IsActionUsable both turn into
// false.
std::uint32_t TargetedActionElement::GetAction() const
{
    DataID action;
    return GetDataIDProperty(kAction, action) ? action.did : InvalidDID;
}

InstanceID TargetedActionElement::GetShownEntity() const
{
    std::uint64_t id = kInvalidEntityInstanceID;
    return GetInstanceIDProperty(kEntity, id) ? id : kInvalidEntityInstanceID;
}

EntityVitalsElement* TargetedActionElement::Vital(PropertyID property) const
{
    return AsClass<EntityVitalsElement>(FindChildByEnumProperty(*this, property), EntityVitalsElement::kClassId);
}

// One subscription serves successive ids. If A is awaited and B is then named, m_pending becomes
// B, no second subscription is made and the arrival of A is ignored.
void TargetedActionElement::AwaitEntity(InstanceID id)
{
    m_pending = id;
    if (!m_awaiting) ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    m_awaiting = true;
}

void TargetedActionElement::RecvNotice_100000BF(Entity*, std::uint64_t id)
{
    LogNoticeHeard("TargetedActionElement", *this, "the player names an id");
    // An entity that is live but not of the shown kind also goes on to AwaitEntity.
    if (IsShownKind(ActionLiveEntity(id))) {
        SetInstanceIDProperty(kEntity, id);
        Refresh();
        return;
    }
    AwaitEntity(id);
}

void TargetedActionElement::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high word is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x0000000100000002.
    const InstanceID id = (std::uint64_t{high} << 32) | low;
    if (!m_awaiting || id != m_pending) return;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    // Must be reset before the calls below: they can reach ShowEntity and AwaitEntity, which
    // subscribes again only while m_awaiting is false.
    m_awaiting = false;
    if (IsShownKind(ActionLiveEntity(id))) {
        // Through the null id, so that the same id is applied again.
        SetInstanceIDProperty(kEntity, kInvalidEntityInstanceID);
        SetInstanceIDProperty(kEntity, id);
    }
    Refresh();
}

void TargetedActionElement::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    // The loss of some other id must not clear the entity on display.
    if (GetShownEntity() != id) return;
    SetInstanceIDProperty(kEntity, kInvalidEntityInstanceID);
    Refresh();
}

void TargetedActionElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    StopListening(source);
    EntityProperties::RemoveAllListeners(FromNoticeEntity(source), &m_properties);
}

void TargetedActionElement::OnPropertyChanged(WorldEntity* entity, const PropertyValue&, const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kEntityName:
        // The listener is shared by the player and the shown entities, so the id check keeps
        // another entity's name out of the text.
        if (entity != nullptr && entity->instanceID == GetShownEntity() && m_name != nullptr) {
            StringInfo name;
            m_name->SetTextContent(GetEntityName(name, entity));
        }
        break;
    case kInfoSwitch:
    case kRefreshA:
    case kRefreshB: Refresh(); break;
    case kFlagWord: {
        std::uint32_t flags = 0;
        // m_flags keeps its value when the property cannot be read as a 32-bit field.
        if (value.GetBitfield32(flags)) SetFlags(flags);
        break;
    }
    default: break;
    }
}

void TargetedActionElement::SetFlags(std::uint32_t flags)
{
    m_flags = flags;
    Refresh();
}

// Child properties are resolved to pointers here, so the Show methods need not search for the name
// and portrait again.
void TargetedActionElement::ApplyProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kNameChild: m_name = AsText(FindChildByEnumProperty(*this, kNameChild)); break;
    case kPortraitChild: {
        UIElement* portrait = FindChildByEnumProperty(*this, kPortraitChild);
        // A child of another class counts as no portrait and is left alone by ShowEntity.
        m_portrait = portrait != nullptr && portrait->IsA(kPortraitClass) != nullptr ? portrait : nullptr;
        break;
    }
    case kEntity: Refresh(); break;
    default: break;
    }
    UIElement_Type14::ApplyProperty(value);
}

// The order matters: ActionValue fills the value that ActionUsableWith then tests. A failed first
// call ends the check.
bool TargetedActionElement::IsActionUsable()
{
    const std::uint32_t action = GetAction();
    if (action == InvalidDID) return false;
    std::int32_t value = 0;
    return GetTrackingScripts().ActionValue(action, value) && GetTrackingScripts().ActionUsableWith(action, value);
}

// This is the gate for showing the element at all, whereas IsActionUsable just chooses between the
// ready state and the information text.
bool TargetedActionElement::CanUseAction()
{
    const std::uint32_t action = GetAction();
    return action != InvalidDID && GetTrackingScripts().ActionCheckA(action) && GetTrackingScripts().ActionCheckB(action);
}

// The order of tests sets the priority: a shown entity wins over the info switch, which wins over
// readiness. Bit 0x40 is required first: flags 0x41 pass, 0x3F hides the element.
void TargetedActionElement::Refresh()
{
    if ((m_flags & 0x40) == 0 || !CanUseAction()) {
        Hide();
        return;
    }
    if (GetShownEntity() != kInvalidEntityInstanceID) {
        ShowEntity();
        return;
    }
    if (ReadEntityBool(GetLocalPlayerEntity(), kInfoSwitch, false))
        ShowInfo(kInfoSwitchToken);
    else if (IsActionUsable())
        ShowReady();
    else
        ShowInfo(kUnusableToken);
}

// Null clears the text; a layout without the click child is accepted.
void TargetedActionElement::SetClickText(const StringInfo* text)
{
    UIElement_Text* click = AsText(FindDescendant(kClickChild));
    if (click == nullptr) return;
    click->SetTextContent(text != nullptr ? *text : EmptyElementText());
}

// m_listening prevents a second listener when the element moves between states that both need the
// switch, such as from information to ready.
void TargetedActionElement::StartListening()
{
    if (m_listening) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::AddListener(player, kInfoSwitch, &m_properties, false);
    m_listening = true;
}

void TargetedActionElement::StopListeningToInfoSwitch()
{
    if (!m_listening) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveListener(player, kInfoSwitch, &m_properties);
    m_listening = false;
}

void TargetedActionElement::ShowEntity()
{
    if (m_visualState == kEntityState) return;
    SetClickText(nullptr);
    // Recorded before the child updates, so a Refresh reached from one of them returns at the test
    // above instead of starting over.
    m_visualState = kEntityState;
    SetState(kEntityState);
    EntityVitalsElement* vitals[2] = {Vital(kVitalA), Vital(kVitalB)};
    if (m_name != nullptr) m_name->SetTextContent(EmptyElementText());
    // The portrait and vitals are emptied before they receive the id, so nothing of an earlier
    // entity remains if the new one is not live yet.
    if (m_portrait != nullptr) m_portrait->SetInstanceIDProperty(kPortraitEntity, kInvalidEntityInstanceID);
    for (EntityVitalsElement* display : vitals)
        if (display != nullptr) display->ClearEntity();
    const InstanceID id = GetShownEntity();
    if (WorldEntity* live = ActionLiveEntity(id)) {
        StringInfo name;
        if (m_name != nullptr) m_name->SetTextContent(GetEntityName(name, live));
        EntityProperties::AddListener(live, kEntityName, &m_properties, false);
        // Notice 0000001F from this entity leads to the removal of the name listener added above.
        ECM_Physics::SubscribeToSource(AsNoticeEntity(live), ECM_Physics::kId_0000001F, this);
    } else {
        // The portrait and vitals still get the id below; the name is filled when the entity
        // arrives and the display is rebuilt.
        AwaitEntity(id);
    }
    if (m_portrait != nullptr) m_portrait->SetInstanceIDProperty(kPortraitEntity, id);
    for (EntityVitalsElement* display : vitals)
        if (display != nullptr) display->SetEntity(id, 0);
    SetVisible(true);
    SetMouseEnabled(true);
    // Refresh tests the entity before the info switch, so the switch cannot change this display.
    StopListeningToInfoSwitch();
}

void TargetedActionElement::ShowInfo(std::uint32_t token)
{
    if (m_visualState == kInfoState) return;
    StringInfo text;
    text.SetTokenAndTable(token, kTexts);
    SetClickText(&text);
    m_visualState = kInfoState;
    SetState(kInfoState);
    SetVisible(true);
    // There is nothing to click while a text is shown.
    SetMouseEnabled(false);
    // A change of the switch must run Refresh again, since it can replace this text with the ready
    // state.
    StartListening();
}

void TargetedActionElement::ShowReady()
{
    if (m_visualState == kReadyState) return;
    SetClickText(nullptr);
    m_visualState = kReadyState;
    SetState(kReadyState);
    SetVisible(true);
    // Clicks are accepted because HandleMessage uses the action in this state.
    SetMouseEnabled(true);
    StartListening();
}

// No branch of Refresh leads here, so this state needs a direct call, and the next Refresh moves
// the element on to another state.
void TargetedActionElement::ShowFinished()
{
    if (m_visualState == kFinishedState) return;
    SetClickText(nullptr);
    m_visualState = kFinishedState;
    SetState(kFinishedState);
    SetVisible(true);
    SetMouseEnabled(false);
    StartListening();
}

void TargetedActionElement::Hide()
{
    // Both conditions are needed: an element that is visible with state 0 still has to be hidden.
    if (!IsVisible() && m_visualState == 0) return;
    m_visualState = 0;
    SetState(0);
    SetVisible(false);
    SetMouseEnabled(false);
    StopListeningToInfoSwitch();
}

int TargetedActionElement::HandleMessage(UIMessage& message)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // The same click child serves two states: ready uses the action, entity selects the entity. In
    // the other states a click does nothing here.
    if (message.type == kClicked && message.targetId == kClickChild) {
        if (m_visualState == kReadyState) GetTrackingScripts().UseAction(player, GetAction());
        if (m_visualState == kEntityState) GetTrackingScripts().SelectEntity(player, GetShownEntity());
    } else if (message.type == kSecondClicked && message.targetId == kSecondClickChild) {
        // Does not depend on the visual state. The default scripts ignore the request when there
        // is no player.
        GetTrackingScripts().ActOnEntity(player, GetShownEntity());
    }
    // The base sees the message even after a click was acted on.
    return UIElement_Type14::HandleMessage(message);
}
