/*
 * Drives a cooldown bar and several child states for one kind. Data arrives in two ways:
 * RefreshTimer asks the script for the whole window and its flags, while the notices carry a kind
 * and change just the part they concern. ShowTimer starts the bar, and the bar's end message or
 * the loss of the tracked id stops it. AttachToPlayer sets up the subscriptions and the property
 * listener, which the destructor takes down again.
 */
#include "game/client/ui/targeting/tracking/TrackedIdTimerIndicator.h"

#include <algorithm>

#include "core/time/Clock.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/targeting/tracking/TrackingScripts.h"

TrackedIdTimerIndicator::TrackedIdTimerIndicator(LayoutDesc* layout, const ElementDesc& desc)
    : TrackedIdIndicator(layout, desc, false)
{
    Start();
}

// m_playerProperties is a member and dies right after this body, so the player must drop its
// listeners first; otherwise it would keep a pointer to a destroyed observer.
TrackedIdTimerIndicator::~TrackedIdTimerIndicator()
{
    // The player entity may already be gone at shutdown: only a live local player is touched.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && player == m_listenedPlayer)
        EntityProperties::RemoveAllListeners(player, &m_playerProperties);
    DetachAll();
}

// Game notice overrides of this class depend on this list: a new RecvNotice method needs its id
// added here to be heard. Notice 0000001F belongs to the physics family and is therefore
// subscribed separately.
void TrackedIdTimerIndicator::AttachToPlayer(WorldEntity* player)
{
    SubscribeGame(player, {ECM_Game09::kId_100000BF, ECM_Game09::kId_10000086, ECM_Game09::kId_1000007C,
                           ECM_Game09::kId_100000CA, ECM_Game09::kId_100000CB, ECM_Game09::kId_100001B1,
                           ECM_Game09::kId_100001EA, ECM_Game09::kId_1000017A});
    ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
    EntityProperties::AddListener(player, kWatchedPlayerProperty, &m_playerProperties, false);
    m_listenedPlayer = player;
}

void TrackedIdTimerIndicator::BindChildren()
{
    TrackedIdIndicator::BindChildren();
    m_timer = FindDescendant(kTimerChild);
    m_childA = FindDescendant(kChildA);
    m_childC = FindDescendant(kChildC);
    m_childF = FindDescendant(kChildF);
    m_childB = FindDescendant(kChildB);
}

// The base goes first, so the timer and second icon are worked out from what it leaves in
// m_trackedId and m_kind.
void TrackedIdTimerIndicator::Refresh()
{
    TrackedIdIndicator::Refresh();
    RefreshTimer();
    UpdateSecondIcon();
}

void TrackedIdTimerIndicator::RefreshTimer()
{
    if (m_trackedId == kInvalidEntityInstanceID) return;
    const TrackedCooldown window = GetTrackingScripts().Cooldown(m_kind);
    // A window that has already ended leaves the bar as it is. The flags below are applied either
    // way; after a failed script call they are false.
    if (window.end > Clock::ReadyFrameTime()) ShowTimer(window.start, window.end);
    const bool f1 = window.flags[0], f2 = window.flags[1], f3 = window.flags[2], f4 = window.flags[3];
    if (m_fourth != nullptr) {
        m_fourth->SetVisible(f1);
        m_fourth->SetState(f1 ? kFirstFlagState : 0);
    }
    // Both flags go to the same child in turn, so the third decides what it shows.
    SetTrackedChildState(m_childF, f2 ? kFlagState : 0);
    SetTrackedChildState(m_childF, f3 ? kFlagState : 0);
    if (m_status != nullptr) m_status->SetVisible(f4);
}

// Example: start 100, end 110 and now 104 give 6 seconds remaining and a fraction of 0.6, so the
// bar runs from 0.6 to 0 in 6 seconds. At now 95 the raw share is 1.5 and is clamped to 1. The
// subtraction is done in double before narrowing, since large clock values would lose their fine
// steps as floats.
void TrackedIdTimerIndicator::ShowTimer(double start, double end)
{
    if (m_timer == nullptr || m_timer->IsA(UIElement_Meter::kClassNumber) == nullptr) return;
    const double now = Clock::ReadyFrameTime();
    const float remaining = static_cast<float>(end - now);
    const float fraction = std::clamp(static_cast<float>(end - now) / static_cast<float>(end - start), 0.0f, 1.0f);
    m_timer->SetBoolProperty(kBarRunning, true);
    m_timer->SetFloatProperty(kBarFraction, fraction);
    m_timer->SetFloatProperty(kBarSeconds, remaining);
    m_timer->SetFloatProperty(kBarTarget, 0.0f);
    m_timer->SetVisible(true);
}

void TrackedIdTimerIndicator::StopTimer()
{
    if (m_timer == nullptr) return;
    // Only a meter has an animation to stop; a timer child of another class is just hidden.
    if (auto* meter = dynamic_cast<UIElement_Meter*>(m_timer->IsA(UIElement_Meter::kClassNumber))) meter->StopAnimation();
    m_timer->SetVisible(false);
}

void TrackedIdTimerIndicator::UpdateSecondIcon()
{
    // The seed survives when the tracking flag is off or the script writes no icon, so an earlier
    // icon is replaced by InvalidDID. The message goes out in both cases.
    std::uint32_t icon = InvalidDID;
    if (GetTrackingScripts().TrackingFlag(GetLocalPlayerEntity())) GetTrackingScripts().KindSecondIcon(m_kind, icon);
    SetDataIDProperty(kSecondIcon, DataID(icon));
    SendMessage(kSecondIconMessage, 0, 0);
}

int TrackedIdTimerIndicator::HandleMessage(UIMessage& message)
{
    // The target check keeps end messages of other bars out. A match is consumed here and does not
    // reach the base.
    if (message.type == kBarFinishedMessage && m_timer != nullptr && message.target == m_timer) {
        SetTrackedChildState(m_childB, kFinishedState);
        StopTimer();
        return kUIHandledStop;
    }
    return TrackedIdIndicator::HandleMessage(message);
}

void TrackedIdTimerIndicator::OnPlayerPropertyChanged(const PropertyValue& value)
{
    if (value.GetPropertyID() == kWatchedPlayerProperty) RefreshTimer();
}

// Clearing m_listenedPlayer keeps the destructor from removing listeners from this entity a second
// time.
void TrackedIdTimerIndicator::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    if (GetLocalPlayerEntity() == nullptr) return;
    WorldEntity* entity = FromNoticeEntity(source);
    EntityProperties::RemoveAllListeners(entity, &m_playerProperties);
    if (entity == m_listenedPlayer) m_listenedPlayer = nullptr;
}

void TrackedIdTimerIndicator::RecvNotice_100000BF(Entity* source, std::uint64_t id)
{
    // A notice that is not confirmed changes neither the bar nor the icon.
    if (!ConfirmTrackedId(source, id)) return;
    RefreshTimer();
    UpdateSecondIcon();
}

void TrackedIdTimerIndicator::RecvNotice_100001B1(Entity*)
{
    RefreshTimer();
}

// The window comes with the notice, so the bar starts without asking the script.
void TrackedIdTimerIndicator::RecvNotice_100001EA(Entity*, std::int32_t kind, double start, double end)
{
    if (IsOwnKind(kind)) ShowTimer(start, end);
}

void TrackedIdTimerIndicator::RecvNotice_1000007C(Entity*, std::int32_t kind)
{
    if (!IsOwnKind(kind)) return;
    SetTrackedChildState(m_childF, 0);
    SetTrackedChildState(m_childC, kCState);
}

void TrackedIdTimerIndicator::RecvNotice_100000CA(Entity*, std::int32_t kind)
{
    if (IsOwnKind(kind)) SetTrackedChildState(m_childF, kFlagState);
}

void TrackedIdTimerIndicator::RecvNotice_100000CB(Entity*, std::int32_t kind)
{
    if (!IsOwnKind(kind)) return;
    SetTrackedChildState(m_childF, 0);
    SetTrackedChildState(m_childA, kAState);
}

void TrackedIdTimerIndicator::RecvNotice_1000017A(Entity*, std::int32_t kind, bool flag)
{
    if (!IsOwnKind(kind) || m_fourth == nullptr) return;
    m_fourth->SetVisible(flag);
    m_fourth->SetState(flag ? kFirstFlagState : 0);
}

void TrackedIdTimerIndicator::RecvNotice_10000086(Entity*, std::uint64_t id)
{
    // An id that is not the tracked one must leave the display untouched.
    if (!ForgetTrackedId(id)) return;
    SetTrackedChildState(m_childF, 0);
    SetTrackedChildState(m_childC, 0);
    SetTrackedChildState(m_childA, 0);
    if (m_fourth != nullptr) {
        m_fourth->SetVisible(false);
        m_fourth->SetState(0);
    }
    StopTimer();
    UpdateSecondIcon();
}
