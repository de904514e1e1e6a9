/*
 * Turns notices, messages and update requests into target selection, hover feedback and ground
 * targeting for the world view. Select sends a choice out as a script call, and the stored target
 * follows when the player's target notice comes back. Pick results run from OnPickResult through
 * EvaluateHover to SetHoveredObject, and OnPointerMove then times the tooltip. BeginGroundTarget
 * opens a ground targeting, updates refresh it, and FinishGroundTarget or CancelGroundTarget
 * closes it. The pending selection source at the end reads that same state through the handler
 * pointer.
 */
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "game/client/state/scripts/PromptCallbacks.h"
#include "game/client/ui/roots/gameplay/world/WorldTargetCycling.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"
#include "game/client/ui/roots/gameplay/world/gmWorldPickCallback.h"

namespace {

// Set by the constructor, so the newest handler wins; a dying handler clears it only if it still
// points at that handler.
gmWorldViewHandler* g_worldViewHandler = nullptr;

constexpr std::uint32_t kHoverDistanceProperty = 0x10001B73, kRiderProperty = 0x10005F25;
constexpr std::uint32_t kNoDelayProperty = 0x1000147C, kHoverDelayFloat = 1764;
constexpr std::uint32_t kHoverBeginScript = 0x01150001, kHoverFarScript = 0x01150002, kHoverEndScript = 0x01150003;
constexpr std::uint32_t kFollowScript = 0x01000002, kNearestScript = 0x01D60003;
constexpr std::uint32_t kWorldViewMessage = 10, kActionMessage = 50, kActionMessageSecond = 24, kPointerRest = 25;
constexpr std::uint32_t kCloseNotice = 0x1000042A, kCloseNoticeSecond = 0x100020EC;
constexpr std::uint32_t kGroundConfirm = 92, kAssist = 0x10000086;
constexpr std::int32_t kNoCallback = static_cast<std::int32_t>(E_POINTER);

// Being listed only brings an action to OnTargetAction. An id that the switch there does not name
// must also be accepted by TargetCycleDirection before anything is selected. kAssist is dispatched
// separately.
constexpr std::uint32_t kTargetActions[] = {0x1000000C, 0x1000000D, 0x10000012, 0x10000013, 0x10000023, 0x10000033,
                                            0x10000034, 0x1000003F, 0x10000058, 0x10000079, 0x10000083, 0x10000084,
                                            0x1000008F, 0x10000097, 0x10000098, 0x100000A5, 0x100000A6, 0x100000B1,
                                            0x100000B2, 0x100000E4, 0x100000E5};

bool IsTargetAction(std::uint32_t action)
{
    for (std::uint32_t id : kTargetActions)
        if (id == action) return true;
    return false;
}

// Decides how a running ground targeting ends. Of the world view actions, 50 and 86 confirm, while
// 51, 76 and 0x100000BD cancel. kGroundConfirm is not a world view action and arrives through the
// ended update request instead.
bool IsConfirmingAction(std::uint32_t action)
{
    return action == 50 || action == 86 || action == kGroundConfirm;
}

bool IsWorldViewAction(std::uint32_t action)
{
    return action == 50 || action == 51 || action == 76 || action == 86 || action == 0x100000BD;
}

// Climbs the parents, so a message aimed at a descendant of the element counts as well; a null
// element gives false.
bool IsAtOrBelow(const UIElement* element, UIElementID id)
{
    for (const UIElement* e = element; e != nullptr; e = e->GetParent())
        if (e->GetElementID() == id) return true;
    return false;
}

} // namespace

// The services are fetched once here, so they must be installed before the handler is made; a
// later SetWorldViewServices does not reach it.
gmWorldViewHandler::gmWorldViewHandler(UIMessageHandlerBase* host)
    : UIMessageHandler(host), m_services(GetWorldViewServices()), m_targetPosition(InvalidPosition)
{
    g_worldViewHandler = this;
    m_worldView = QueryHost(kLayout, kWorldView);
    if (m_worldView != nullptr) {
        m_worldView->SetFlags2(UIElement::kF2Tooltip, true);
        m_worldView->SetFlags1(UIElement::kF1RestMessages, true);
    }
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->AddUpdateRequest(this, kStartedKind);
        manager->AddUpdateRequest(this, kEndedKind);
        manager->AddUpdateRequest(this, kUpdateKind);
    }
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    for (std::uint32_t id : {ECM_Game02::kId_10000158, ECM_Game02::kId_1000021D, ECM_Game02::kId_10000169,
                             ECM_Game02::kId_10000443, ECM_Game02::kId_10000444})
        ECM_Game02::Subscribe(id, this);
    ECM_Game66::Subscribe(ECM_Game66::kId_10000084, this);
    ECM_Game66::Subscribe(ECM_Game66::kId_1000014B, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000225, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000226, this);
    // Entities that already exist are picked up here once; those made later come in through
    // RecvNotice_0000001C.
    WatchAllEntities();
    // The root (and this handler with it) can be made after the login finished: a player already
    // there is a login no notice will announce again, so the player's target is heard from now.
    if (m_services.NoticeEntity(m_services.LocalPlayer()) != nullptr) RecvNotice_LoginFinished();
}

gmWorldViewHandler::~gmWorldViewHandler()
{
    // Must run while m_pickCallback is still set, because detaching needs the pointer. The
    // handler's own reference is dropped further down, and the callback lives on if someone else
    // holds one.
    DetachPickCallback();
    if (m_marker != kInvalidEntityInstanceID) m_services.DestroyMarker(m_marker);
    m_marker = kInvalidEntityInstanceID;
    if (UIElementManager* manager = GetUIElementManager()) {
        manager->RemoveUpdateRequest(this, kUpdateKind);
        manager->RemoveUpdateRequest(this, kStartedKind);
        manager->RemoveUpdateRequest(this, kEndedKind);
    }
    DetachAll();
    m_services.StopWatchingProperties();
    if (m_worldView != nullptr) NotifyHost(m_worldView);
    if (g_worldViewHandler == this) g_worldViewHandler = nullptr;
    if (m_pickCallback != nullptr) m_pickCallback->Release();
    m_pickCallback = nullptr;
    if (m_groundTargetCallback != nullptr) m_services.ReleaseCallback(m_groundTargetCallback);
    m_groundTargetCallback = nullptr;
}

gmWorldViewHandler* gmWorldViewHandler::GetInstance()
{
    return g_worldViewHandler;
}

bool gmWorldViewHandler::IsGroundTargeting(const gmWorldViewHandler* handler)
{
    return handler != nullptr && handler->m_groundTargeting;
}

// --- Selection --------------------------------------------------------------------------------

void gmWorldViewHandler::Select(InstanceID id)
{
    // Only asks the script for the selection. m_playerTarget is written by RecvNotice_10000113, so
    // code after a Select must not assume that it has changed yet.
    m_services.CallScript(kSelectScript, m_services.LocalPlayer(), id);
}

void gmWorldViewHandler::ReadAutoTarget()
{
    bool value = false;
    // A missing property makes PlayerBool return false and counts as off, just like a property
    // that is present and false.
    m_autoTargetAttacker = m_services.PlayerBool(kAutoTargetProperty, value) && value;
}

void gmWorldViewHandler::OnTargetAction(std::uint32_t action)
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID || !m_targetingEnabled) return;
    TargetCycleList& list = m_services.Targets();
    switch (action) {
    case 0x1000000C:
        if (m_playerTarget != kInvalidEntityInstanceID && m_playerTarget != player)
            m_services.CallScript(kFollowScript, player, m_playerTarget);
        return;
    case 0x10000012:
        // The attacker was stored when its notice came and may be gone by now, so it is tested
        // again before it is selected.
        if (m_services.IsLive(m_attackerId) && list.PassesAttackerTest(m_attackerId)) Select(m_attackerId);
        return;
    case 0x10000034:
        // The first use selects the player; with the player already selected, the same action
        // falls through and takes the object that kNearestScript returns.
        if (m_playerTarget != player) {
            Select(player);
            return;
        }
        [[fallthrough]];
    case 0x1000008F: Select(m_services.ScriptReturnsId(kNearestScript, player)); return;
    case 0x10000097: Select(list.First()); return;
    case 0x100000A6: Select(list.Next()); return;
    case 0x10000023: Select(list.Previous()); return;
    case 0x100000E4: Select(list.SecondNext()); return;
    case 0x100000E5: Select(list.SecondPrevious()); return;
    default: break;
    }
    std::int32_t direction = 0;
    // Actions the switch does not name end here. The walk may find nothing, and Select then passes
    // the invalid id on as it is.
    if (!TargetCycleDirection(action, direction)) return;
    Select(FindCycleTarget(m_services, player, m_playerTarget, action));
}

// Assist: the player takes on the target of its own present target, as a follower of a leader
// does, through the same selection as every other target command.
void gmWorldViewHandler::Assist()
{
    const InstanceID player = m_services.LocalPlayer();
    if (player == kInvalidEntityInstanceID || !m_targetingEnabled) return;
    // The player cannot assist itself, and without a target there is no object to ask.
    if (m_playerTarget == kInvalidEntityInstanceID || m_playerTarget == player) return;
    const InstanceID assisted = m_services.AssistTarget(m_playerTarget);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: assist: the target of 0x%016llX is 0x%016llX\n",
                     static_cast<unsigned long long>(m_playerTarget), static_cast<unsigned long long>(assisted));
    // A failed lookup leaves the present target alone, unlike a cycling action, which selects
    // whatever id it gets.
    if (assisted == kInvalidEntityInstanceID || !m_services.IsLive(assisted)) return;
    Select(assisted);
}

// --- Notices ------------------------------------------------------------------------------------

void gmWorldViewHandler::RecvNotice_10000169()
{
    ReadAutoTarget();
    if (Entity* player = m_services.NoticeEntity(m_services.LocalPlayer()))
        ECM_Game02::SubscribeToSource(player, ECM_Game02::kId_100000B8, this);
}

void gmWorldViewHandler::RecvNotice_10000113(Entity*, std::uint64_t target)
{
    if (target != m_playerTarget)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: the player's target is now 0x%016llX%s\n",
                         static_cast<unsigned long long>(target),
                         target == m_services.LocalPlayer() ? " (the player)" : "");
    m_playerTarget = target;
}

void gmWorldViewHandler::RecvNotice_1000001F(Entity*)
{
    if (m_services.LocalPlayer() != kInvalidEntityInstanceID && m_targetingEnabled) Select(m_services.Targets().First());
}

void gmWorldViewHandler::RecvNotice_10000176(Entity* entity, bool flag)
{
    const InstanceID id = m_services.IdOfEntity(entity);
    // Deselects only when the flag is false for the present target; a player who has itself as
    // target keeps it.
    if (id != kInvalidEntityInstanceID && id == m_playerTarget && id != m_services.LocalPlayer() && !flag)
        Select(kInvalidEntityInstanceID);
}

void gmWorldViewHandler::RecvNotice_10000084(std::int32_t kind, std::int32_t first, std::int32_t second)
{
    if (m_worldView != nullptr) m_services.SetPointerShape(m_worldView, kind, first, second);
}

void gmWorldViewHandler::RecvNotice_1000014B()
{
    if (m_worldView != nullptr) m_services.ResetPointerShape(m_worldView);
}

void gmWorldViewHandler::RecvNotice_0000001F(Entity* entity, std::uint32_t)
{
    // Undoes the subscriptions of WatchEntity before the id is looked up, so they are dropped even
    // when the entity no longer yields one.
    ECM_Physics::UnsubscribeFromSource(entity, ECM_Physics::kId_0000001F, this);
    ECM_Game02::UnsubscribeFromSource(entity, ECM_Game02::kId_10000176, this);
    const InstanceID id = m_services.IdOfEntity(entity);
    if (id == kInvalidEntityInstanceID) return;
    // The marker is forgotten without DestroyMarker, since its entity is the one this notice ends.
    // EnsureMarkerEntity makes a new one if ground targeting is still running.
    if (id == m_marker) m_marker = kInvalidEntityInstanceID;
    // The player's subscriptions were tied to this entity, so BindToPlayer must be free to run
    // again for the next one.
    if (id == m_services.LocalPlayer()) m_boundToPlayer = false;
    if (m_services.LocalPlayer() == kInvalidEntityInstanceID) return;
    if (id == m_playerTarget) Select(kInvalidEntityInstanceID);
    if (id == m_hoveredObject) ClearHover();
}

void gmWorldViewHandler::RecvNotice_0000001C(std::uint32_t high, std::uint32_t low)
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 0x1 and low 0x2 give 0x0000000100000002.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    WatchEntity(id);
    // On a busy client the login can finish before the player's entity is made: the player's
    // notices (its target among them) are heard from when it is.
    if (m_loginFinished && id == m_services.LocalPlayer()) BindToPlayer();
}

void gmWorldViewHandler::RecvNotice_0000000A(Entity*, std::uint32_t high, std::uint32_t low)
{
    m_attackerId = (static_cast<InstanceID>(high) << 32) | low;
    // The attacker is stored in either case, so action 0x10000012 can select it later. The
    // automatic selection does not replace a target the player already has.
    if (m_playerTarget == kInvalidEntityInstanceID && m_autoTargetAttacker) Select(m_attackerId);
}

void gmWorldViewHandler::RecvNotice_10000225()
{
    // While this is set, OnPickResult still records the picked object, which world clicks use, but
    // starts no hover.
    m_hoverSuspended = true;
    ClearHover();
    m_services.ClearKeyboardFocus();
}

void gmWorldViewHandler::RecvNotice_1000021C()
{
    if (m_worldView == nullptr) return;
    bool noDelay = false;
    const bool immediate = m_services.PlayerBool(kNoDelayProperty, noDelay) && noDelay;
    m_worldView->SetFloatProperty(kHoverDelayFloat, immediate ? 0.0f : m_services.HoverDelay());
}

void gmWorldViewHandler::RecvNotice_LoginFinished()
{
    // Both the constructor and the notice can lead here, so the 1000021C subscription is made on
    // the first run only. BindToPlayer and AttachPickCallback guard themselves against repeats.
    const bool first = !m_loginFinished;
    m_loginFinished = true;
    BindToPlayer();
    if (first) ECM_Game15::Subscribe(ECM_Game15::kId_1000021C, this);
    AttachPickCallback();
}

// Returns without setting the flag while the player's entity is missing, so that
// RecvNotice_0000001C can try again once it is made. When the flag is set, further calls do not
// subscribe a second time.
void gmWorldViewHandler::BindToPlayer()
{
    if (m_boundToPlayer) return;
    Entity* player = m_services.NoticeEntity(m_services.LocalPlayer());
    if (player == nullptr) return;
    for (std::uint32_t id : {ECM_Game02::kId_1000001F, ECM_Game02::kId_10000176, ECM_Game02::kId_10000113})
        ECM_Game02::SubscribeToSource(player, id, this);
    ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000000A, this);
    ECM_Physics::SubscribeToSource(player, ECM_Physics::kId_0000001F, this);
    m_services.WatchPlayerProperty(kTargetingProperty);
    m_services.Targets().BindToPlayer();
    m_boundToPlayer = true;
}

void gmWorldViewHandler::OnPlayerBoolChanged(std::uint32_t property, bool value)
{
    if (property == kTargetingProperty) m_targetingEnabled = value;
}

void gmWorldViewHandler::OnPlayerPropertyRemoved(std::uint32_t property)
{
    // A missing property means that targeting is allowed; only an explicit false blocks the target
    // actions.
    if (property == kTargetingProperty) m_targetingEnabled = true;
}

void gmWorldViewHandler::WatchEntity(InstanceID id)
{
    if (!m_services.IsLive(id)) return;
    if (Entity* entity = m_services.NoticeEntity(id)) {
        ECM_Physics::SubscribeToSource(entity, ECM_Physics::kId_0000001F, this);
        ECM_Game02::SubscribeToSource(entity, ECM_Game02::kId_10000176, this);
    }
}

// Makes the same two subscriptions as WatchEntity, but leaves the choice of entities to
// ListWatchableEntities instead of testing IsLive.
void gmWorldViewHandler::WatchAllEntities()
{
    std::vector<InstanceID> ids;
    m_services.ListWatchableEntities(ids);
    for (InstanceID id : ids)
        if (Entity* entity = m_services.NoticeEntity(id)) {
            ECM_Physics::SubscribeToSource(entity, ECM_Physics::kId_0000001F, this);
            ECM_Game02::SubscribeToSource(entity, ECM_Game02::kId_10000176, this);
        }
}

// --- The pointer -------------------------------------------------------------------------------

void gmWorldViewHandler::AttachPickCallback()
{
    // Made once and kept across detaching, while m_pickAttached keeps attach and detach calls
    // paired when login and a world view message both ask for it.
    if (m_pickCallback == nullptr) m_pickCallback = new gmWorldPickCallback();
    if (m_pickAttached) return;
    m_services.AttachPickCallback(m_pickCallback);
    m_pickAttached = true;
}

void gmWorldViewHandler::DetachPickCallback()
{
    if (m_pickCallback == nullptr || !m_pickAttached) return;
    m_services.DetachPickCallback(m_pickCallback);
    m_pickAttached = false;
}

void gmWorldViewHandler::OnPickResult(std::span<const InstanceID> objects)
{
    m_pickedObject = objects.empty() ? kInvalidEntityInstanceID : objects[0];
    const InstanceID player = m_services.LocalPlayer();
    // The player, or the object its kRiderProperty names, would hide what lies behind it, so the
    // second object is taken when either is nearest. {player, A} gives A and {player} alone gives
    // the invalid id. Only the first entry is tested this way.
    if (player != kInvalidEntityInstanceID && !objects.empty() &&
        (objects[0] == player || objects[0] == m_services.PlayerInstance(kRiderProperty)))
        m_pickedObject = objects.size() >= 2 ? objects[1] : kInvalidEntityInstanceID;
    if (!m_hoverSuspended) EvaluateHover();
}

void gmWorldViewHandler::EvaluateHover()
{
    float hoverDistance = -1.0f;
    // Put back to -1 in case the failed call wrote a value; a limit of 0 or less means that
    // nothing counts as far.
    if (!m_services.PlayerFloat(kHoverDistanceProperty, hoverDistance)) hoverDistance = -1.0f;
    bool far = false;
    if (m_pickedObject != kInvalidEntityInstanceID && hoverDistance > 0.0f) {
        const float distance = m_services.DistanceToPlayer(m_pickedObject);
        // A distance of -1 could not be computed and is not far. The limit itself is far: with 30,
        // a distance of 30.0 is far and 29.5 is not.
        far = distance != -1.0f && !(distance < hoverDistance);
    }
    SetHoveredObject(m_pickedObject, far);
    // Runs the tooltip timer after each evaluated pick as well, so the tooltip does not depend on
    // pointer messages alone.
    OnPointerMove();
}

void gmWorldViewHandler::SetHoveredObject(InstanceID id, bool far)
{
    if (id == m_hoveredObject && far == m_hoveredFar) return;
    // Only the far state changed. The script is told, but the hover start and the tooltip state
    // stay, so the tooltip does not begin anew.
    if (id == m_hoveredObject) {
        m_services.CallScriptValues(kHoverFarScript, 1, far ? 1 : 0);
        m_hoveredFar = far;
        return;
    }
    // Has to come before m_hoveredObject is overwritten, because the end script is called for the
    // old object.
    ClearHover();
    HideContextMenu();
    m_tooltipShown = false;
    m_hoverStart = m_services.Now();
    if (m_services.IsLive(id)) {
        // The last argument is the far state as 0 or 1, passed in a parameter typed as an id. The
        // answer decides whether OnPointerMove may show a tooltip.
        m_hoverAccepted = m_services.ScriptAccepts(kHoverBeginScript, id, far ? 1 : 0);
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: the pointer is over 0x%016llX (%s)\n",
                         static_cast<unsigned long long>(id), m_hoverAccepted ? "hovered" : "not hovered");
    }
    m_hoveredObject = id;
    m_hoveredFar = far;
}

void gmWorldViewHandler::ClearHover()
{
    // An object that is no longer live gets no end script, but the hover state is still reset.
    if (m_hoveredObject != kInvalidEntityInstanceID && m_services.IsLive(m_hoveredObject))
        m_services.CallScript(kHoverEndScript, m_hoveredObject, kInvalidEntityInstanceID);
    m_hoveredObject = kInvalidEntityInstanceID;
    m_hoveredFar = false;
}

void gmWorldViewHandler::OnPointerMove()
{
    if (m_services.InputStateFlag()) return;
    const double now = m_services.Now();
    if (m_hoveredObject == kInvalidEntityInstanceID || !m_hoverAccepted) {
        // Moves the start forward while no accepted object is hovered, so that the delay is not
        // measured from a stale moment.
        m_hoverStart = now;
        return;
    }
    // With a start of 10.0 and a delay of 0.5, the tooltip is due at the first call after 10.5.
    if (now > m_hoverStart + m_services.HoverDelay() && !m_tooltipShown) {
        if (m_worldView != nullptr && GetUIElementManager() != nullptr && m_services.IsCurrentScreenShown())
            m_services.Tooltips().ShowHoverTooltip(m_hoveredObject, m_worldView);
        // Set even when the conditions above kept the tooltip from showing, so each hover gets one
        // attempt. SetHoveredObject clears it for the next object.
        m_tooltipShown = true;
    }
}

// --- Updates and messages ----------------------------------------------------------------------

void gmWorldViewHandler::OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument)
{
    const auto action = static_cast<std::uint32_t>(argument);
    if (kind == kEndedKind) {
        // Without the targeting test, FinishGroundTarget would pass this action on as a world
        // click.
        if (action == kGroundConfirm && m_groundTargeting) FinishGroundTarget(kGroundConfirm);
    } else if (kind == kStartedKind) {
        if (IsTargetAction(action))
            OnTargetAction(action);
        else if (action == kAssist)
            Assist();
    } else if (kind == kUpdateKind) {
        if (m_groundTargeting) UpdateGroundTargetMarker();
        CheckTargetRange();
    }
}

void gmWorldViewHandler::CheckTargetRange()
{
    // One bit moves up a place per update: 1, 2, 4 and so on to 128, where the mask leaves 0. From
    // 1, the eighth update therefore gets past the return, and the counter starts at 1 again.
    m_checkCounter = (m_checkCounter & 0x7F) * 2;
    if (m_checkCounter != 0) return;
    m_checkCounter = 1;
    const InstanceID player = m_services.LocalPlayer();
    if (m_playerTarget == kInvalidEntityInstanceID || m_playerTarget == player || !m_services.IsLive(m_playerTarget))
        return;
    float distance = 0.0f;
    if (!m_services.ObjectDistance(m_playerTarget, distance)) return;
    // The shortcut slots colour their range indicators by it.
    if (Entity* source = m_services.NoticeEntity(player))
        ECM_Game02::SendNoticeToSource_10000105(source, m_playerTarget, distance);
}

int gmWorldViewHandler::HandleMessage(UIMessage& message)
{
    if (message.type == kWorldViewMessage && m_worldView != nullptr && IsAtOrBelow(message.target, kWorldView)) {
        if (message.param1 != 0) {
            m_services.SetInputSet(message.target, true);
            AttachPickCallback();
        } else {
            m_services.SetInputSet(message.target, false);
            DetachPickCallback();
            // With the callback detached, no further pick would end the hover, so it is ended
            // here.
            ClearHover();
        }
    } else if ((message.type == kActionMessage || message.type == kActionMessageSecond) &&
               message.targetId == kWorldView) {
        HideContextMenu();
        ECM_Game06::SendNotice_1000004D(static_cast<std::int32_t>(kCloseNotice),
                                        static_cast<std::int32_t>(kCloseNoticeSecond));
        const auto action = static_cast<std::uint32_t>(message.param1);
        // Also called when no ground targeting is running; FinishGroundTarget then makes it a
        // plain world click on the picked object.
        if (IsWorldViewAction(action)) FinishGroundTarget(action);
    } else if (message.type == kPointerRest && message.targetId == kWorldView) {
        OnPointerMove();
        return kUIHandled;
    }
    return UIMessageHandler::HandleMessage(message);
}

// --- Ground targeting --------------------------------------------------------------------------

void gmWorldViewHandler::RecvNotice_10000444(std::uint32_t marker, std::int32_t valid, std::int32_t invalid,
                                             float minRange, float maxRange, float scale, NoticeObject* callback)
{
    BeginGroundTarget(marker, static_cast<std::uint32_t>(valid), static_cast<std::uint32_t>(invalid), minRange,
                      maxRange, scale, callback);
}

void gmWorldViewHandler::BeginGroundTarget(std::uint32_t markerDataId, std::uint32_t validScript,
                                           std::uint32_t invalidScript, float minRange, float maxRange,
                                           float markerScale, NoticeObject* callback)
{
    // A request during a running targeting is ignored whole: its callback is neither retained nor
    // told.
    if (m_groundTargeting) return;
    m_markerDataId = markerDataId;
    m_validScript = validScript;
    m_invalidScript = invalidScript;
    // Squared so that CheckGroundTargetRange needs no square root: a range of 2 to 30 is kept as 4
    // and 900.
    m_minRangeSq = minRange * minRange;
    m_maxRangeSq = maxRange * maxRange;
    m_markerScale = markerScale;
    if (callback != m_groundTargetCallback) {
        // The new callback is retained before the old one is released, so that ending the old one
        // cannot take the new one with it.
        if (callback != nullptr) m_services.RetainCallback(callback);
        if (m_groundTargetCallback != nullptr) m_services.ReleaseCallback(m_groundTargetCallback);
        m_groundTargetCallback = callback;
        m_groundTargetResult = 0;
    }
    m_groundTargeting = true;
}

void gmWorldViewHandler::EnsureMarkerEntity()
{
    // The marker is only hidden when a targeting ends, and is reused if the next one asks for the
    // same data id. If CreateMarker fails, m_marker stays invalid and the next update tries again.
    if (m_marker != kInvalidEntityInstanceID && m_markerShownFor == m_markerDataId) return;
    if (m_marker != kInvalidEntityInstanceID) m_services.DestroyMarker(m_marker);
    m_marker = m_services.CreateMarker(m_markerDataId);
    m_markerShownFor = m_marker != kInvalidEntityInstanceID ? m_markerDataId : 0;
}

void gmWorldViewHandler::StopRangeScripts()
{
    if (m_validScript != 0) m_services.StopMarkerScript(m_marker, m_validScript);
    if (m_invalidScript != 0) m_services.StopMarkerScript(m_marker, m_invalidScript);
}

void gmWorldViewHandler::UpdateGroundTargetMarker()
{
    if (m_groundTargeting) EnsureMarkerEntity();
    if (m_marker == kInvalidEntityInstanceID) return;
    if (m_groundTargeting) {
        Position hit(InvalidPosition);
        // Reset after a failed pick, so that anything the call wrote is not taken for a hit.
        if (!m_services.PickGround(hit)) hit = InvalidPosition;
        const bool hitValid = hit.IsValid();
        if (!m_targetPosition.IsValid()) {
            if (hitValid) m_services.PlaceMarker(m_marker, hit);
        } else if (hitValid) {
            m_services.PlaceMarker(m_marker, hit);
        } else {
            m_services.HideMarker(m_marker);
        }
        m_targetPosition = hit;
        std::uint32_t result = kOutOfReach;
        if (hitValid) {
            result = CheckGroundTargetRange(hit);
            // Scripts are switched only when the result changes; otherwise they would be started
            // again on each update. A result of 0 means the spot can be used, so reaching it swaps
            // the invalid script for the valid one.
            if (result != m_rangeState) {
                if (result == 0) {
                    if (m_invalidScript != 0) m_services.StopMarkerScript(m_marker, m_invalidScript);
                    m_services.RunMarkerScript(m_marker, m_validScript, m_markerScale);
                } else {
                    m_services.StopMarkerScript(m_marker, m_validScript);
                    if (m_invalidScript != 0) m_services.RunMarkerScript(m_marker, m_invalidScript, m_markerScale);
                }
            }
        } else {
            StopRangeScripts();
        }
        // Losing the hit stores kOutOfReach, so the next usable spot differs from the stored state
        // and its script, stopped by StopRangeScripts, starts again.
        m_rangeState = result;
    } else if (m_targetPosition.IsValid()) {
        // Cleanup after a targeting, reached because the callers clear m_groundTargeting first.
        // Making m_targetPosition invalid keeps later calls from repeating it.
        m_services.HideMarker(m_marker);
        m_targetPosition = InvalidPosition;
        // The stored state tells which script is running: the valid one for 0, the invalid one for
        // anything else.
        m_services.StopMarkerScript(m_marker, m_rangeState != 0 ? m_invalidScript : m_validScript);
        m_rangeState = kOutOfReach;
    }
}

// Gives 0 for a usable spot, otherwise the reason. With squared limits 4 and 900, an offset of (3,
// 4, 0) gives 25 and goes on to the line test, (1, 1, 0) gives 2 and is too near, and (30, 10, 0)
// gives 1000 and is too far.
std::uint32_t gmWorldViewHandler::CheckGroundTargetRange(const Position& position)
{
    Position player(InvalidPosition);
    if (!position.IsValid() || !m_services.GetPlayerPosition(player) || !player.IsValid()) return kOutOfReach;
    const Vec3 offset = player.VectorTo(position);
    const float distanceSq = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
    // A maximum of 0 sets no upper limit. A spot exactly at the limit passes: (18, 24, 0) gives
    // 900, which is not above 900.
    if (m_maxRangeSq > 0.0f && distanceSq > m_maxRangeSq) return kTooFar;
    if (distanceSq < m_minRangeSq) return kTooNear;
    return m_services.LineTestFromPlayer(position) ? 0 : kBlocked;
}

void gmWorldViewHandler::ReleaseCallback()
{
    if (m_groundTargetCallback == nullptr) {
        // Ending without a callback leaves E_POINTER as the result; BeginGroundTarget sets it back
        // to 0 when it takes a different callback.
        m_groundTargetResult = kNoCallback;
        return;
    }
    m_services.ReleaseCallback(m_groundTargetCallback);
    m_groundTargetCallback = nullptr;
}

void gmWorldViewHandler::FinishGroundTarget(std::uint32_t action)
{
    if (!m_groundTargeting) {
        m_services.WorldClick(action, m_pickedObject);
        return;
    }
    if (m_groundTargetCallback != nullptr) {
        // The callback is told before the cleanup, because UpdateGroundTargetMarker resets the
        // position and range state it receives. A confirm goes out even when the range state is
        // not 0, so the receiver has to look at it.
        if (IsConfirmingAction(action))
            m_services.ConfirmGroundTarget(m_groundTargetCallback, m_targetPosition, m_rangeState);
        else
            m_services.CancelGroundTarget(m_groundTargetCallback);
    }
    m_groundTargeting = false;
    UpdateGroundTargetMarker();
    ReleaseCallback();
}

void gmWorldViewHandler::CancelGroundTarget()
{
    if (!m_groundTargeting) return;
    // Here the flag and the marker are cleared before the callback is told, so a callback that
    // asks for the pending selection finds none active.
    m_groundTargeting = false;
    UpdateGroundTargetMarker();
    if (m_groundTargetCallback != nullptr) m_services.CancelGroundTarget(m_groundTargetCallback);
    ReleaseCallback();
}

namespace {

// Keeps no state and looks up the handler on each call, so it also answers while there is none:
// not active, no callback, a default position and kOutOfReach.
class WorldViewSelection final : public PendingSelectionSource {
public:
    bool Active() override { return gmWorldViewHandler::IsGroundTargeting(gmWorldViewHandler::GetInstance()); }
    // Only a prompt's callback is one the game layer can read: another object the notice handed
    // over answers as none.
    PromptCallback* Callback() override
    {
        const gmWorldViewHandler* handler = gmWorldViewHandler::GetInstance();
        NoticeObject* held = handler != nullptr ? handler->GetGroundTargetCallback() : nullptr;
        if (held == nullptr) return nullptr;
        void* prompt = nullptr;
        if (FAILED(static_cast<IUnknown*>(held)->QueryInterface(PromptCallback::InterfaceId, &prompt)) ||
            prompt == nullptr)
            return nullptr;
        auto* callback = static_cast<PromptCallback*>(prompt);
        // The returned pointer therefore carries no reference for the caller and is good only
        // while the handler holds the callback.
        callback->Release(); // the handler keeps its own reference
        return callback;
    }
    Position SelectionPosition() override
    {
        Position position;
        if (const gmWorldViewHandler* handler = gmWorldViewHandler::GetInstance())
            handler->GetGroundTargetPosition(position);
        return position;
    }
    std::uint32_t SelectionWord() override
    {
        const gmWorldViewHandler* handler = gmWorldViewHandler::GetInstance();
        return handler != nullptr ? handler->GetRangeState() : gmWorldViewHandler::kOutOfReach;
    }
};

} // namespace

PendingSelectionSource& WorldViewPendingSelection()
{
    static WorldViewSelection selection;
    return selection;
}
