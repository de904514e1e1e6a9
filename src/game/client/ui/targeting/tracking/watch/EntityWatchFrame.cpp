/*
 * Keeps one watch row in step with a watched entity and that entity's target. UpdateChildren binds
 * child ids from layout properties, and the accessors turn those ids into elements at each use.
 * SetEntity picks the watched entity; targets then arrive through OnTargetNotice or, for the local
 * player, ApplyPlayerTarget, and both end in SetTarget, which swaps listeners and chooses between
 * the vitals and the alternative group. RefreshStates recolours nothing by itself but hands live
 * entities to the shared state helpers. Reset and the destructor let the target go through
 * ReleaseTarget.
 */
#include "game/client/ui/targeting/tracking/watch/EntityWatchFrame.h"

#include "game/client/ui/targeting/tracking/watch/EntityWatchList.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/entities/ElementLinks.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"
#include "game/client/ui/vitals/EntityRelationStates.h"
#include "game/client/ui/vitals/EntityVitalsElement.h"
#include "game/client/ui/vitals/VitalBar.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"

namespace {

// Gives null both for the invalid id and for an id with no live entity, so callers need one test
// for the two cases.
WorldEntity* WatchedLiveEntity(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetLiveEntityByInstanceID(id) : nullptr;
}

EntityVitalsElement* AsVitals(UIElement* element)
{
    return AsClass<EntityVitalsElement>(element, EntityVitalsElement::kClassId);
}

void SetWatchText(UIElement_Text* text, const StringInfo& value)
{
    if (text != nullptr) text->SetTextContent(value);
}

void ClearWatchText(UIElement_Text* text)
{
    SetWatchText(text, EmptyElementText());
}

void BindVitals(EntityVitalsElement* vitals, InstanceID id)
{
    if (vitals != nullptr) vitals->SetEntity(id, 0);
}

void UnbindVitals(EntityVitalsElement* vitals)
{
    if (vitals != nullptr) vitals->ClearEntity();
}

} // namespace

EntityWatchFrame::EntityWatchFrame(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    if (WorldEntity* player = BindLocalPlayerOrWait(*this)) SubscribePlayer(player);
}

EntityWatchFrame::~EntityWatchFrame()
{
    // The owning list drops its pool and entry pointers first, so it holds none to a frame that is
    // being destroyed.
    if (m_owner != nullptr) m_owner->ForgetFrame(this);
    // Must come while m_target still names the old target, since the listeners are found through
    // that id.
    ReleaseTarget();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, &m_properties);
    if (WorldEntity* watched = WatchedLiveEntity(m_entity)) EntityProperties::RemoveAllListeners(watched, &m_properties);
    DetachAll();
}

// Runs from the constructor if the player already exists, otherwise from the login notice. The
// subscriptions are tied to the player as source, although the target notices carry the id of the
// entity they concern.
void EntityWatchFrame::SubscribePlayer(WorldEntity* player)
{
    if (player == nullptr) return;
    Entity* source = AsNoticeEntity(player);
    ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, this);
    ECM_Game56::SubscribeToSource(source, ECM_Game56::kId_10000234, this);
    ECM_Game56::SubscribeToSource(source, ECM_Game56::kId_10000235, this);
    ECM_Game56::SubscribeToSource(source, ECM_Game56::kId_10000233, this);
}

void EntityWatchFrame::RecvNotice_LoginFinished()
{
    SubscribePlayer(GetLocalPlayerEntity());
}

namespace {

// Returns 0 for a null element or a missing property. The accessors below read 0 as an unbound
// child and return null without searching.
UIElementID EnumOf(const UIElement* element, PropertyID id)
{
    std::uint32_t value = 0;
    return element != nullptr && element->GetEnumProperty(id, value) ? value : 0;
}

} // namespace

void EntityWatchFrame::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_entityNameId = EnumOf(this, kEntityNameId);
    m_entityVitalsId = EnumOf(this, kEntityVitalsId);
    // The vital ids are properties of the vitals group, not of the frame, so m_entityVitalsId has
    // to be stored before EntityVitals() can find the group. The target vitals and the alternative
    // text depend on the same order.
    m_entityVitalAId = EnumOf(EntityVitals(), kEntityVitalA);
    m_entityVitalBId = EnumOf(EntityVitals(), kEntityVitalB);
    m_targetNameId = EnumOf(this, kTargetNameId);
    m_targetVitalsId = EnumOf(this, kTargetVitalsId);
    m_targetVitalAId = EnumOf(TargetVitals(), kTargetVitalA);
    m_targetVitalBId = EnumOf(TargetVitals(), kTargetVitalB);
    m_altGroupId = EnumOf(this, kAltGroupId);
    m_altTextId = EnumOf(AltGroup(), kAltTextId);
    for (const auto& [property, stored] : {std::pair{kEntityClickId, &m_entityClick}, std::pair{kTargetClickId, &m_targetClick}}) {
        UIElement* area = FindChildByEnumProperty(*this, property);
        *stored = area != nullptr ? area->GetElementID() : 0;
        if (area != nullptr) area->SetMouseEnabled(true);
    }
    ObserveSelf(*this);
}

UIElement_Text* EntityWatchFrame::EntityName() const
{
    return m_entityNameId != 0 ? AsText(FindDescendant(m_entityNameId)) : nullptr;
}

UIElement_Text* EntityWatchFrame::TargetName() const
{
    return m_targetNameId != 0 ? AsText(FindDescendant(m_targetNameId)) : nullptr;
}

UIElement* EntityWatchFrame::EntityVitals() const
{
    return m_entityVitalsId != 0 ? FindDescendant(m_entityVitalsId) : nullptr;
}

UIElement* EntityWatchFrame::TargetVitals() const
{
    return m_targetVitalsId != 0 ? FindDescendant(m_targetVitalsId) : nullptr;
}

UIElement* EntityWatchFrame::AltGroup() const
{
    return m_altGroupId != 0 ? FindDescendant(m_altGroupId) : nullptr;
}

UIElement_Text* EntityWatchFrame::AltText() const
{
    UIElement* group = AltGroup();
    return group != nullptr && m_altTextId != 0 ? AsText(group->FindDescendant(m_altTextId)) : nullptr;
}

// Index 0 picks vital A and any other index picks vital B. The search stays inside the vitals
// group, and the result is null if the group, the id or the class does not fit.
EntityVitalsElement* EntityWatchFrame::EntityVital(int n) const
{
    UIElement* group = EntityVitals();
    const UIElementID id = n == 0 ? m_entityVitalAId : m_entityVitalBId;
    return group != nullptr && id != 0 ? AsVitals(group->FindDescendant(id)) : nullptr;
}

EntityVitalsElement* EntityWatchFrame::TargetVital(int n) const
{
    UIElement* group = TargetVitals();
    const UIElementID id = n == 0 ? m_targetVitalAId : m_targetVitalBId;
    return group != nullptr && id != 0 ? AsVitals(group->FindDescendant(id)) : nullptr;
}

void EntityWatchFrame::SetEntity(InstanceID id, const StringInfo& name)
{
    // Both name elements must exist before m_entity changes, so a frame with an incomplete layout
    // keeps its previous state.
    if (EntityName() == nullptr || TargetName() == nullptr) return;
    m_entity = id;
    StringInfo shown = name;
    // An unresolved name leaves the text that is already there.
    if (shown.Resolve(true, false)) EntityName()->SetTextContent(shown);
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && id == player->instanceID) {
        // The flag keeps a second SetEntity for the player from subscribing again; it is cleared
        // when the player goes away.
        if (!m_watchingPlayerTarget) {
            ECM_Game02::SubscribeToSource(AsNoticeEntity(player), ECM_Game02::kId_10000113, this);
            m_watchingPlayerTarget = true;
        }
        // The notice reports later changes, so the present target is read from the property once
        // here.
        ApplyPlayerTarget(ReadEntityInstance(player, kPlayerTarget));
    } else {
        SetTarget(m_target, EmptyElementText(), 0);
    }
    BindVitals(EntityVital(0), id);
    BindVitals(EntityVital(1), id);
    RefreshStates();
}

// A target that is not live is turned into the invalid id, which makes SetTarget clear the target
// side. The flags do not matter in that case, because SetTarget uses them for valid ids alone.
void EntityWatchFrame::ApplyPlayerTarget(InstanceID target)
{
    StringInfo name;
    WorldEntity* live = WatchedLiveEntity(target);
    if (live != nullptr)
        GetEntityName(name, live);
    else
        target = kInvalidEntityInstanceID;
    const std::uint32_t flags = GetEntityTypeFlags(live);
    SetTarget(target, name, flags);
}

void EntityWatchFrame::RecvNotice_10000113(Entity* source, std::uint64_t target)
{
    WorldEntity* player = GetLocalPlayerEntity();
    // Target notices from a source other than the local player are dropped.
    if (player == nullptr || FromNoticeEntity(source) != player) return;
    ApplyPlayerTarget(target);
}

// Leaves m_target unchanged, so callers that go on using the frame assign it right after. The
// listeners are removed by id even when the entity is no longer live; the notice subscription
// needs the live entity.
void EntityWatchFrame::ReleaseTarget()
{
    if (m_target == kInvalidEntityInstanceID) return;
    StopListeningToRelationProperties(m_target, &m_properties);
    if (WorldEntity* live = WatchedLiveEntity(m_target)) {
        WorldEntity* player = GetLocalPlayerEntity();
        // The player's own notices stay: only a target other than the player is let go.
        if (live != player) ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(live), ECM_Physics::kId_0000001F, this);
    }
}

void EntityWatchFrame::SetTarget(InstanceID id, const StringInfo& name, std::uint32_t flags)
{
    // Checked before anything is released, so a failed call leaves the old target and its
    // listeners intact. It also lets the code below use these children without null tests.
    if (TargetName() == nullptr || TargetVital(0) == nullptr || TargetVital(1) == nullptr || TargetVitals() == nullptr ||
        AltGroup() == nullptr || AltText() == nullptr)
        return;
    // Has to precede the assignment to m_target, or the old target's listeners would stay and the
    // new one's would be removed.
    ReleaseTarget();
    WorldEntity* live = WatchedLiveEntity(id);
    // All four low bits are needed: 0x2004F passes because its low bits are 0xF, while 0x7 fails.
    // A live entity can veto the result through its own flags or kNoVitals, but cannot turn vitals
    // on.
    bool vitals = (flags & kVitalsFlags) == kVitalsFlags;
    if (live != nullptr && ((GetEntityTypeFlags(live) & kVitalsFlags) != kVitalsFlags || ReadEntityBool(live, kNoVitals, false)))
        vitals = false;
    m_target = id;
    if (id == kInvalidEntityInstanceID) {
        ClearWatchText(TargetName());
        TargetVitals()->SetVisible(false);
        UnbindVitals(TargetVital(0));
        UnbindVitals(TargetVital(1));
        AltGroup()->SetVisible(false);
        ClearWatchText(AltText());
    } else {
        // Works from the id, so a target that is not live is still listened to. The going-away
        // notice on the next line needs an entity to subscribe to.
        if (vitals) ListenToRelationProperties(id, &m_properties);
        if (live != nullptr) ECM_Physics::SubscribeToSource(AsNoticeEntity(live), ECM_Physics::kId_0000001F, this);
        if (vitals) {
            // The name goes into one of two texts and the other is cleared, so switching between a
            // target with vitals and one without leaves no old name behind.
            SetWatchText(TargetName(), name);
            ClearWatchText(AltText());
            TargetVitals()->SetVisible(true);
            AltGroup()->SetVisible(false);
            BindVitals(TargetVital(0), id);
            BindVitals(TargetVital(1), id);
        } else {
            SetWatchText(AltText(), name);
            ClearWatchText(TargetName());
            AltGroup()->SetVisible(true);
            TargetVitals()->SetVisible(false);
            UnbindVitals(TargetVital(0));
            UnbindVitals(TargetVital(1));
        }
        // Needs every bit of 0x2004F, so flags of 0xF show vitals but skip this step. The first
        // display gets a record of mode 1 and the second one of mode 2, both with -1 for the two
        // values and the target's id.
        if ((flags & kPointFlags) == kPointFlags) {
            std::uint32_t mode = 1;
            for (EntityVitalsElement* display : {TargetVital(0), TargetVital(1)}) {
                ScriptEntityPoint point = MakeVitalRecord(mode++, -1.0f, -1.0f);
                point.id = id;
                display->UpdateVital(point);
            }
        }
    }
    RefreshStates();
}

// Works for the target and the watched entity separately: one that is not live is skipped, and its
// last applied state stays on the element.
void EntityWatchFrame::RefreshStates()
{
    if (WatchedLiveEntity(m_target) != nullptr) {
        if (UIElement* state = FindChildByEnumProperty(*this, kTargetStateId)) ApplyEntityState(m_target, state, &PortraitState);
        ApplyRelationState(m_target, TargetName());
    }
    if (WatchedLiveEntity(m_entity) != nullptr) ApplyRelationState(m_entity, EntityName());
}

void EntityWatchFrame::Reset()
{
    ClearWatchText(EntityName());
    ClearWatchText(TargetName());
    ClearWatchText(AltText());
    // UnbindVitals accepts null, so a frame whose layout lacks some displays can be reset too.
    for (EntityVitalsElement* display : {EntityVital(0), EntityVital(1), TargetVital(0), TargetVital(1)})
        UnbindVitals(display);
    // Reads m_target, so it must run before the ids are cleared below.
    ReleaseTarget();
    m_entity = kInvalidEntityInstanceID;
    m_target = kInvalidEntityInstanceID;
    RefreshStates();
}

void EntityWatchFrame::OnTargetNotice(std::uint32_t notice, InstanceID source, InstanceID target, NoticeObject* name,
                                      std::int32_t flags)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityWatchFrame 0x%08X: a target notice of the player's, 0x%08X from 0x%016llX, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(notice),
                     static_cast<unsigned long long>(source), source == m_entity ? "its entity's" : "not its entity's");
    // The second test matters for an idle frame: with m_entity invalid, a notice whose source is
    // also the invalid id would otherwise match.
    if (source != m_entity || m_entity == kInvalidEntityInstanceID) return;
    // A notice without a name sets an empty text. The cast keeps the flag bits as they are for the
    // mask tests.
    SetTarget(target, name != nullptr ? *static_cast<const StringInfo*>(name) : EmptyElementText(), static_cast<std::uint32_t>(flags));
}

void EntityWatchFrame::RecvNotice_10000233(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                                           std::int32_t flags)
{
    OnTargetNotice(ECM_Game56::kId_10000233, source, target, name, flags);
}

void EntityWatchFrame::RecvNotice_10000234(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                                           std::int32_t flags)
{
    OnTargetNotice(ECM_Game56::kId_10000234, source, target, name, flags);
}

void EntityWatchFrame::RecvNotice_10000235(Entity*, std::uint64_t source)
{
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "EntityWatchFrame 0x%08X: the player's target reset notice from 0x%016llX, %s\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned long long>(source),
                     source == m_entity && m_entity != kInvalidEntityInstanceID ? "its entity's" : "not its entity's");
    if (source == m_entity && m_entity != kInvalidEntityInstanceID) Reset();
}

// Drops the listeners of an entity that is going away, whether it is the player, the target or
// another source. For the player all property listeners of this frame go, elsewhere just the
// relation ones. m_entity and m_target keep their ids.
void EntityWatchFrame::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* entity = FromNoticeEntity(source);
    if (entity == nullptr) return;
    if (entity == GetLocalPlayerEntity())
        EntityProperties::RemoveAllListeners(entity, &m_properties);
    else
        StopListeningToRelationProperties(entity->instanceID, &m_properties);
    StopListening(source);
    // Lets a later SetEntity for the player subscribe to the target notice again.
    if (entity == GetLocalPlayerEntity()) m_watchingPlayerTarget = false;
}

// Properties sends additions, changes and removals here alike, so losing a relation property also
// refreshes the states.
void EntityWatchFrame::OnPropertyChanged(const PropertyValue& value)
{
    if (IsRelationProperty(value.GetPropertyID())) RefreshStates();
}

int EntityWatchFrame::HandleMessage(UIMessage& message)
{
    if (message.type == kClicked) {
        InstanceID chosen = kInvalidEntityInstanceID;
        // Kept apart from the chosen id because clicking the target area with no target still
        // calls SelectEntity, with the invalid id.
        bool clicked = false;
        // The test for 0 stops an unbound area from matching a message whose target id is 0.
        if (m_entityClick != 0 && message.targetId == m_entityClick) {
            chosen = m_entity;
            clicked = true;
        } else if (m_targetClick != 0 && message.targetId == m_targetClick) {
            chosen = m_target;
            clicked = true;
        }
        if (clicked) GetTrackingScripts().SelectEntity(GetLocalPlayerEntity(), chosen);
    }
    return UIElement_Type14::HandleMessage(message);
}
