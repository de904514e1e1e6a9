/*
 * Follows one entity at a time, chosen by notices whose key matches the layout's, and turns its
 * properties into a visual state and a visibility. Naming an entity forgets the former one and
 * tracks the new one; clearing it or its departure forgets it. Each of these paths ends by working
 * out the visibility again. The hide and show notices act on a separate flag that overrides the
 * layout's rules.
 */
#include "game/client/ui/blocks/entity/bound/TrackedEntityStateElement.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/blocks/base/GameElementConstruction.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/blocks/entity/watched/WatchedValueReads.h"

TrackedEntityStateElement::TrackedEntityStateElement(LayoutDesc* layout, const ElementDesc& desc)
    : UIElement_Type14(layout, desc)
{
    // m_hidden starts at 1, so the element stays invisible until the show notice clears it, even
    // when an entity is already tracked.
    SetVisible(false);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

TrackedEntityStateElement::~TrackedEntityStateElement()
{
    DetachAll();
    // The entity is looked up by id, not kept as a pointer, so one that is already gone is simply
    // skipped.
    if (m_tracked != kInvalidEntityInstanceID)
        if (WorldEntity* entity = GetEntityByInstanceID(m_tracked)) EntityProperties::RemoveAllListeners(entity, this);
}

void TrackedEntityStateElement::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Made in the world, it does not wait for a login that has passed.
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
    UpdateVisibility();
}

void TrackedEntityStateElement::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity()) Subscribe(player);
}

void TrackedEntityStateElement::Subscribe(WorldEntity* player)
{
    SubscribeToPlayerPresence(*this, player);
    ECM_Game04::Subscribe(ECM_Game04::kId_100001B8, this);
    ECM_Game04::Subscribe(ECM_Game04::kId_10000021, this);
    ECM_Game54::Subscribe(ECM_Game54::kId_10000162, this);
    ECM_Game54::Subscribe(ECM_Game54::kId_100000AC, this);
}

void TrackedEntityStateElement::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player != nullptr && source == AsNoticeEntity(player)) {
        // The tracked entity's listeners go with the subscriptions, so nothing calls back later.
        if (m_tracked != kInvalidEntityInstanceID)
            if (WorldEntity* entity = GetEntityByInstanceID(m_tracked)) EntityProperties::RemoveAllListeners(entity, this);
        DetachAll();
        return;
    }
    auto* entity = reinterpret_cast<WorldEntity*>(source);
    if (entity != nullptr && entity->instanceID == m_tracked) {
        // Forget comes first because the rule for untracked elements reads m_tracked, and the
        // comparison rules read the state value it resets.
        Forget();
        UpdateVisibility();
    }
}

bool TrackedEntityStateElement::KeyMatches(std::uint32_t key) const
{
    std::int32_t own = 0;
    if (!GetIntProperty(kKey, own)) own = 0;
    // Only the notice's key is masked. A layout key of 5 matches 0x30000005, as the top four bits
    // are dropped; a layout without the key counts as 0.
    return (key & 0x0FFFFFFFu) == static_cast<std::uint32_t>(own);
}

void TrackedEntityStateElement::RecvNotice_100001B8(std::uint64_t id, std::uint32_t key, std::uint32_t,
                                                    std::uint32_t, std::uint32_t, std::uint32_t)
{
    OnEntityNamed(id, key);
}

void TrackedEntityStateElement::RecvNotice_10000021(std::uint64_t id, std::uint32_t key, std::uint32_t,
                                                    std::uint32_t, std::uint32_t, std::uint32_t)
{
    OnEntityCleared(id, key);
}

void TrackedEntityStateElement::RecvNotice_10000162()
{
    LogNoticeHeard("TrackedEntityStateElement", *this, "the tracked entity hides");
    m_hidden = 1;
    UpdateVisibility();
}

void TrackedEntityStateElement::RecvNotice_100000AC()
{
    LogNoticeHeard("TrackedEntityStateElement", *this, "the tracked entity shows");
    m_hidden = 0;
    UpdateVisibility();
}

void TrackedEntityStateElement::OnEntityNamed(InstanceID id, std::uint32_t key)
{
    if (!KeyMatches(key)) return;
    // A repeat for the same entity keeps its listeners. For a new one Forget must run before
    // Track, because it finds the old entity through m_tracked.
    if (id != m_tracked) {
        Forget();
        Track(id);
    }
    UpdateVisibility();
}

void TrackedEntityStateElement::OnEntityCleared(InstanceID id, std::uint32_t key)
{
    if (!KeyMatches(key)) return;
    // A clear that names some other entity leaves the tracked one alone, so a late notice for a
    // former entity does no harm.
    if (id == m_tracked) Forget();
    UpdateVisibility();
}

void TrackedEntityStateElement::Track(InstanceID id)
{
    // The id is kept even if the entity cannot be found; the element then counts as tracked,
    // without listeners and with the state value left as it was.
    m_tracked = id;
    WorldEntity* entity = id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
    if (entity == nullptr) return;
    PropertyValue state;
    std::uint32_t word = 0;
    // The state value is read once, at this moment; the listener added below covers kStanding
    // alone.
    if (EntityProperties::Inq(entity, kStateValue, state) && ReadEnumeratedWord(state, word)) m_stateValue = word;
    ECM_Physics::SubscribeToSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(entity, kStanding, this, true);
}

void TrackedEntityStateElement::StopWatching(InstanceID id)
{
    WorldEntity* entity = GetEntityByInstanceID(id);
    if (entity == nullptr) return;
    ECM_Physics::UnsubscribeFromSource(AsNoticeEntity(entity), ECM_Physics::kId_0000001F, this);
    EntityProperties::RemoveAllListeners(entity, this);
}

void TrackedEntityStateElement::Forget()
{
    if (m_tracked == kInvalidEntityInstanceID) return;
    // StopWatching needs the id, so it runs before m_tracked is reset.
    StopWatching(m_tracked);
    SetState(kOtherState);
    m_tracked = kInvalidEntityInstanceID;
    m_stateValue = 0;
}

void TrackedEntityStateElement::ShowStanding(const PropertyValue& value)
{
    if (value.GetPropertyID() != kStanding) return;
    std::int32_t standing = 0;
    if (!GetPropertyValueKey(value, standing)) standing = 0;
    // Values other than 1 and 3, among them 2 and an unreadable value taken as 0, give
    // kOtherState.
    SetState(standing == 1 ? kFirstState : standing == 3 ? kThirdState : kOtherState);
}

void TrackedEntityStateElement::UpdateVisibility()
{
    // The rules run in order and stop at the first that hides; a property the layout lacks is no
    // rule. With kHideWhenEqual at 2, state 2 hides the element; with kHideWhenOther at 2, state 0
    // does, which is also the value after Forget.
    bool hide = m_hidden != 0;
    bool hideUntracked = false;
    if (!hide && m_tracked == kInvalidEntityInstanceID && GetBoolProperty(kHideUntracked, hideUntracked))
        hide = hideUntracked;
    std::uint32_t compared = 0;
    if (!hide && GetEnumProperty(kHideWhenEqual, compared)) hide = compared == m_stateValue;
    if (!hide && GetEnumProperty(kHideWhenOther, compared)) hide = compared != m_stateValue;
    SetVisible(!hide);
}
