/*
 * Two paths lead to the display: Refresh reads the tracked id from the script directly, while the
 * two id notices adjust it step by step, and both end by updating icon and status. Layout
 * properties may arrive before the children are bound, so a refresh can be held over until
 * UpdateChildren. Subscription likewise waits for login when there is no player yet.
 */
#include "game/client/ui/targeting/tracking/TrackedIdIndicator.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"

void SetTrackedChildState(UIElement* child, StateID state)
{
    if (child != nullptr) child->SetState(state);
}

TrackedIdIndicator::TrackedIdIndicator(LayoutDesc* layout, const ElementDesc& desc, bool mostDerived)
    : UIElement_Type14(layout, desc)
{
    if (mostDerived) Start();
}

void TrackedIdIndicator::Start()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        AttachToPlayer(player);
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

void TrackedIdIndicator::SubscribeGame(WorldEntity* player, std::initializer_list<std::uint32_t> ids)
{
    // Bound to the player as source, so the same notices from other entities are not subscribed
    // here.
    for (const std::uint32_t id : ids) ECM_Game09::SubscribeToSource(AsNoticeEntity(player), id, this);
    m_attached = true;
}

void TrackedIdIndicator::AttachToPlayer(WorldEntity* player)
{
    SubscribeGame(player, {ECM_Game09::kId_100000BF, ECM_Game09::kId_10000086});
}

void TrackedIdIndicator::RecvNotice_LoginFinished()
{
    // Keeps a repeated login notice from subscribing twice. If there is still no player,
    // m_attached stays false and the next login notice tries again.
    if (m_attached) return;
    if (WorldEntity* player = GetLocalPlayerEntity()) AttachToPlayer(player);
}

void TrackedIdIndicator::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    BindChildren();
    // The layout's values reach ApplyProperty before the children are bound here: the refresh the
    // kind asked for runs again now that it finds them.
    m_childrenBound = true;
    // Several early kind values collapse into this one refresh.
    if (m_refreshPending) {
        m_refreshPending = false;
        Refresh();
    }
}

void TrackedIdIndicator::BindChildren()
{
    m_icon = FindDescendant(kIconChild);
    m_status = FindDescendant(kStatusChild);
    m_third = FindDescendant(kThirdChild);
    m_fourth = FindDescendant(kFourthChild);
}

void TrackedIdIndicator::ApplyProperty(const PropertyValue& value)
{
    if (value.GetPropertyID() == kKindProperty) {
        std::uint32_t word = 0;
        if (value.GetType() == PropertyType::Enum) {
            if (!value.GetEnum(word)) word = 0;
        } else if (value.GetType() == PropertyType::PropertyName) {
            if (!value.GetNameWord(word)) word = 0;
        }
        // A value of another type, or one that cannot be read, arrives as 0, which the base
        // SetKind ignores: a kind of 3 then stays 3.
        SetKind(word);
        Refresh();
        if (!m_childrenBound) m_refreshPending = true;
    }
    // The base class receives every value, the kind property included.
    UIElement_Type14::ApplyProperty(value);
}

void TrackedIdIndicator::SetKind(std::uint32_t value)
{
    if (value != 0) m_kind = value;
}

void TrackedIdIndicator::Refresh()
{
    // Without a player the previous id is kept, while icon and status are still updated.
    if (WorldEntity* player = GetLocalPlayerEntity()) m_trackedId = GetTrackingScripts().TrackedId(player);
    UpdateIcon();
    SetBoolProperty(kShownFlag, true);
    SetEnumProperty(kShownMode, kShownModeValue);
    UpdateStatus();
}

void TrackedIdIndicator::UpdateIcon()
{
    // Remains InvalidDID unless KindIcon writes an icon, and is passed to the child even then.
    std::uint32_t icon = InvalidDID;
    GetTrackingScripts().KindIcon(m_kind, icon);
    if (m_icon != nullptr) m_icon->SetImageSource(icon, kIconDrawMode);
}

void TrackedIdIndicator::UpdateStatus()
{
    if (m_status == nullptr) return;
    m_status->SetVisible(!GetTrackingScripts().TrackingFlag(GetLocalPlayerEntity()));
}

bool TrackedIdIndicator::ConfirmTrackedId(Entity* source, InstanceID id)
{
    LogNoticeHeard("TrackedIdIndicator", *this, "the player names an id");
    WorldEntity* entity = FromNoticeEntity(source);
    // The script decides, not the notice: if it names 7 while the script reports 9 for the source,
    // nothing changes. The result is also true when the confirmed id was already held.
    if (id != GetTrackingScripts().TrackedId(entity)) return false;
    m_trackedId = id;
    UpdateIcon();
    UpdateStatus();
    return true;
}

bool TrackedIdIndicator::ForgetTrackedId(InstanceID id)
{
    // Only the held id can be forgotten: while 7 is tracked, a notice for 9 has no effect.
    if (id != m_trackedId) return false;
    m_trackedId = kInvalidEntityInstanceID;
    UpdateIcon();
    UpdateStatus();
    return true;
}

void TrackedIdIndicator::RecvNotice_100000BF(Entity* source, std::uint64_t id)
{
    ConfirmTrackedId(source, id);
}

void TrackedIdIndicator::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    ForgetTrackedId(id);
}
