/*
 * Answers the world view handler's questions and carries out its requests by passing each one to
 * the entity service, the input manager, the world renderer, the interface or the game scripts.
 * Constructing the object installs it, and the targeting, pointer ray and reach collision services
 * it owns, as the current ones; destroying it takes them out again. Entities travel as instance
 * ids and are looked up anew on each call, so a vanished entity shows up as a null pointer or the
 * invalid id. Picks and property changes flow the other way, through small member objects
 * registered with the renderer and the player's entity. The ground marker's id is shared state:
 * the pointer ray and the player's line test both see through it.
 */
#include "game/client/program/world/ProgramWorldViewServices.h"

#include "core/ports/PortOverrides.h"
#include <algorithm>

#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/reziruza/RezirUza.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uicontrol/UIControlWindows.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uiframework/UIScreenManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/HierarchyComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/program/world/ProgramTargetCycling.h"
#include "game/client/program/world/ProgramWorldPicking.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/scripts/PromptCallbacks.h"
#include "game/client/ui/roots/gameplay/world/gmWorldPickCallback.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"
#include "game/client/ui/blocks/services/GameUIHooks.h"
#include "game/client/ui/blocks/services/PointerPick.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/ui/blocks/services/entity/EntityListenerRegistries.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/entity/NameColorRules.h"

namespace {

// Read together by CollectEntity: an entity with 0x40 set but 0x08 clear is left out of the
// watchable list.
constexpr std::uint32_t kStateLiveInArea = 0x40, kStateInArea = 0x08;

// The invalid id gives null without a lookup. Most id-based methods below hand the result straight
// on, null included.
WorldEntity* EntityOf(InstanceID id)
{
    return id != kInvalidEntityInstanceID ? GetEntityByInstanceID(id) : nullptr;
}

// Fails when there is no local player, when the property is absent or when its stored type differs
// from the one asked for, so a Float property read through PlayerBool counts as missing.
bool ReadPlayerValue(std::uint32_t property, PropertyType type, PropertyValue& value)
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && EntityProperties::Inq(player, property, value) && value.GetType() == type;
}

// The context that travels through the host's untyped pointer; it borrows the caller's vector and
// does not own it.
struct EntityList {
    std::vector<InstanceID>* out;
    bool watchableOnly;
};

void CollectEntity(WorldEntity* entity, void* context)
{
    auto& list = *static_cast<EntityList*>(context);
    if (entity == nullptr) return;
    // The test drops one combination only: flags 0x40 are skipped, while 0x48, 0x08 and 0 are all
    // kept. Without watchableOnly the flags are not looked at.
    if (list.watchableOnly && (entity->stateFlags & kStateLiveInArea) != 0 && (entity->stateFlags & kStateInArea) == 0)
        return;
    list.out->push_back(entity->instanceID);
}

// Ids are appended and out is not cleared, so a caller that reuses a vector must empty it first.
// With the host unavailable, out stays as it was.
void Enumerate(std::vector<InstanceID>& out, bool watchableOnly)
{
    EntityListenerHost& host = GetEntityListenerHost();
    if (!host.IsAvailable()) return;
    // The context lives on this stack frame, so the host may use it only while EnumerateEntities
    // runs.
    EntityList list{&out, watchableOnly};
    host.EnumerateEntities(&CollectEntity, &list);
}

} // namespace

// The targeting services and the target list receive *this while later members are not yet built,
// so their constructors may keep the reference but must not call through it. The global setters
// run in the body, when every member exists.
ProgramWorldViewServices::ProgramWorldViewServices()
    : m_targeting(std::make_unique<ProgramTargetingServices>(*this)),
      m_targets(std::make_unique<ProgramTargetCycleList>(*this)),
      m_pointer(std::make_unique<ProgramPointerRaySource>()), m_reach(std::make_unique<ProgramReachCollision>()),
      m_clickedGround(InvalidPosition)
{
    SetWorldViewServices(this);
    SetTargetingServices(m_targeting.get());
    SetPointerRaySource(m_pointer.get());
    SetReachCollisionService(m_reach.get());
}

// The parts that hold pointers into this object are let go first, while the members are still
// alive. Passing the stored callback to DetachPickCallback always matches, so the pick request is
// withdrawn even if no callback is set.
ProgramWorldViewServices::~ProgramWorldViewServices()
{
    StopWatchingProperties();
    DetachPickCallback(m_picks.callback);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: the world view heard %u picks under the pointer\n",
                     m_picks.heard);
    // Each global is cleared only if it still points at this object's own service; a replacement
    // installed in the meantime stays in place.
    if (GetReachCollisionService() == m_reach.get()) SetReachCollisionService(nullptr);
    if (GetPointerRaySource() == m_pointer.get()) SetPointerRaySource(nullptr);
    if (&GetTargetingServices() == m_targeting.get()) SetTargetingServices(nullptr);
    if (&GetWorldViewServices() == this) SetWorldViewServices(nullptr);
    // The rebuild count is read through m_targets, which is still valid because members are
    // destroyed after this body ends.
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldView: %u clicks on the ground; the target cycle rebuilt its list %u times\n", m_groundClicks,
                     m_targets->GetCycler().GetRebuildCount());
}

// The id is given out only while the player's entity can be found, so a known id without an entity
// yields the invalid id.
InstanceID ProgramWorldViewServices::LocalPlayer()
{
    InstanceID id = kInvalidEntityInstanceID;
    GetLocalPlayerID(id);
    return GetLocalPlayerEntity() != nullptr ? id : kInvalidEntityInstanceID;
}

Entity* ProgramWorldViewServices::NoticeEntity(InstanceID id)
{
    WorldEntity* entity = EntityOf(id);
    return entity != nullptr ? AsNoticeEntity(entity) : nullptr;
}

// The inverse of NoticeEntity: null maps to the invalid id, as the invalid id maps to null there.
// The pointer must be one that NoticeEntity's conversion could have made, since it is converted
// back without a check.
InstanceID ProgramWorldViewServices::IdOfEntity(Entity* entity)
{
    return entity != nullptr ? FromNoticeEntity(entity)->instanceID : kInvalidEntityInstanceID;
}

bool ProgramWorldViewServices::IsLive(InstanceID id)
{
    return id != kInvalidEntityInstanceID && GetLiveEntityByInstanceID(id) != nullptr;
}

void ProgramWorldViewServices::ListEntities(std::vector<InstanceID>& out)
{
    Enumerate(out, false);
}

void ProgramWorldViewServices::ListWatchableEntities(std::vector<InstanceID>& out)
{
    Enumerate(out, true);
}

std::uint32_t ProgramWorldViewServices::TypeFlags(InstanceID id)
{
    return GetEntityTypeFlags(EntityOf(id));
}

std::uint32_t ProgramWorldViewServices::EntityEnum(InstanceID id, std::uint32_t property, std::uint32_t fallback)
{
    return ReadEntityEnum(EntityOf(id), property, fallback);
}

// The vector runs from the player to the object. Both positions must be found and valid; otherwise
// the result is false and out is not written.
bool ProgramWorldViewServices::OffsetFromPlayer(InstanceID id, Vec3& out)
{
    Position player, object;
    if (!GetEntityPositionByInstanceID(LocalPlayer(), player) || !GetEntityPositionByInstanceID(id, object) ||
        !player.IsValid() || !object.IsValid())
        return false;
    out = player.VectorTo(object);
    return true;
}

// A negative distance means that none could be measured and becomes false here, leaving out
// untouched. DistanceToPlayer hands the same negative number to its caller, who must test for it.
bool ProgramWorldViewServices::ObjectDistance(InstanceID id, float& out)
{
    const float distance = GetDistanceToLocalPlayer(id);
    if (distance < 0.0f) return false;
    out = distance;
    return true;
}

float ProgramWorldViewServices::DistanceToPlayer(InstanceID id)
{
    return GetDistanceToLocalPlayer(id);
}

bool ProgramWorldViewServices::PlayerBool(std::uint32_t property, bool& out)
{
    PropertyValue value;
    return ReadPlayerValue(property, PropertyType::Bool, value) && value.GetBool(out);
}

bool ProgramWorldViewServices::PlayerFloat(std::uint32_t property, float& out)
{
    PropertyValue value;
    return ReadPlayerValue(property, PropertyType::Float, value) && value.GetFloat(out);
}

void ProgramWorldViewServices::SetPointerShape(UIElement* view, std::int32_t kind, std::int32_t first,
                                               std::int32_t second)
{
    if (view != nullptr) view->SetCursor(DataID(static_cast<DID>(kind)), first, second);
}

void ProgramWorldViewServices::ResetPointerShape(UIElement* view)
{
    if (view != nullptr) view->ClearCursor();
}

void ProgramWorldViewServices::ClearKeyboardFocus()
{
    if (UIInputRouter* router = GetUIInputRouter()) router->SetKeyboardFocus(nullptr);
}

// Does nothing without a local player, so the watch has to be asked for again once there is one.
void ProgramWorldViewServices::WatchPlayerProperty(std::uint32_t property)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    // One player's properties at a time: a new player's watch ends the last one's.
    if (m_watchedPlayer != player->instanceID) StopWatchingProperties();
    // Registering a property twice would tell the handler of each change twice. The check follows
    // the player change above, which empties the list, so a new player's properties are registered
    // afresh.
    if (std::find(m_watchedProperties.begin(), m_watchedProperties.end(), property) != m_watchedProperties.end()) return;
    m_watchedPlayer = player->instanceID;
    m_watchedProperties.push_back(property);
    // The listener is added last, after the bookkeeping is complete, because the handler may be
    // told of the current value during this call.
    EntityProperties::AddListener(player, property, &m_propertyWatch, true);
}

// Listeners are removed only from a player that is still live; for one that is gone, just the
// record is dropped. Clearing both fields lets WatchPlayerProperty start from nothing.
void ProgramWorldViewServices::StopWatchingProperties()
{
    if (WorldEntity* player = GetLiveEntityByInstanceID(m_watchedPlayer))
        for (std::uint32_t property : m_watchedProperties) EntityProperties::RemoveListener(player, property, &m_propertyWatch);
    m_watchedProperties.clear();
    m_watchedPlayer = kInvalidEntityInstanceID;
}

// Additions and changes both end here. A value that GetBool cannot deliver is dropped, as is one
// that arrives while no handler exists.
void ProgramWorldViewServices::PlayerPropertyWatch::Changed(const PropertyValue& value)
{
    bool on = false;
    if (gmWorldViewHandler* handler = gmWorldViewHandler::GetInstance(); handler != nullptr && value.GetBool(on))
        handler->OnPlayerBoolChanged(value.GetPropertyID(), on);
}

void ProgramWorldViewServices::PlayerPropertyWatch::OnPropertyRemoved(void*, const PropertyValue& value)
{
    if (gmWorldViewHandler* handler = gmWorldViewHandler::GetInstance())
        handler->OnPlayerPropertyRemoved(value.GetPropertyID());
}

InstanceID ProgramWorldViewServices::PlayerInstance(std::uint32_t property)
{
    return ReadEntityInstance(GetLocalPlayerEntity(), property);
}

InstanceID ProgramWorldViewServices::AssistTarget(InstanceID object)
{
    // An object's own choice of target is its target property, the one the player's own target
    // is kept in.
    constexpr std::uint32_t kOwnTargetProperty = 0x10000FC1;
    return ReadEntityInstance(EntityOf(object), kOwnTargetProperty);
}

// The two ids do not mean the same for every function: 0x01150004 looks up its entity from second
// and ignores first, and 0x01150001 takes second as a signed 32-bit number rather than an id. An
// unlisted function is answered with false.
bool ProgramWorldViewServices::ScriptAccepts(std::uint32_t function, InstanceID first, InstanceID second)
{
    switch (function) {
    case 0x09A5000E: return InvokeEntityScript_09A5_000E(EntityOf(first));
    case 0x01150004: return InvokeEntityScript_0115_0004(EntityOf(second));
    case 0x019D000B: return InvokeScript_019D_000B(EntityOf(first), second);
    case 0x01150001: return InvokeScript_0115_0001(first, static_cast<std::int32_t>(second));
    default: return false;
    }
}

InstanceID ProgramWorldViewServices::ScriptReturnsId(std::uint32_t function, InstanceID first)
{
    return function == 0x01D60003 ? InvokeEntityScript_01D6_0003(EntityOf(first)) : kInvalidEntityInstanceID;
}

// An unlisted function id is silently ignored, so a new script call needs its own case here.
void ProgramWorldViewServices::CallScript(std::uint32_t function, InstanceID first, InstanceID second)
{
    switch (function) {
    case 0x01D60001: InvokeEntityScript_01D6_0001(EntityOf(first), second); break;
    case 0x01000002: InvokeEntityScript_0100_0002(EntityOf(first), second); break;
    case 0x01150003: InvokeScript_0115_0003(first); break;
    default: break;
    }
}

void ProgramWorldViewServices::CallScriptValues(std::uint32_t function, std::int32_t first, std::int32_t second)
{
    if (function == 0x01150002) InvokeScript_0115_0002(first, second);
}

double ProgramWorldViewServices::Now()
{
    return GetTimerSeconds();
}

bool ProgramWorldViewServices::InputStateFlag()
{
    return CInputManager::Get().IsMouseLookMode();
}

// Without an element manager the delay is 0, which makes the hover count as long enough at once.
float ProgramWorldViewServices::HoverDelay()
{
    const UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->GetTooltipDelay() : 0.0f;
}

bool ProgramWorldViewServices::IsCurrentScreenShown()
{
    return !IsGameUIScreenInactive();
}

// The search stops at the ground-target pick distance, whereas WorldClick picks without passing a
// limit.
bool ProgramWorldViewServices::PickGround(Position& out)
{
    return PickPositionUnderCursor(out, nullptr, kGroundTargetPickDistance);
}

bool ProgramWorldViewServices::GetPlayerPosition(Position& out)
{
    return GetEntityPositionByInstanceID(LocalPlayer(), out);
}

// Both ends are lifted on local copies, so the caller's position is unchanged. With the player at
// height 10 and the spot at height 12, the ray runs from 12 to 12.5. A missing or invalid position
// counts as a blocked line.
bool ProgramWorldViewServices::LineTestFromPlayer(const Position& to)
{
    constexpr float kEyeHeight = 2.0f, kAboveGround = 0.5f;
    Position from(InvalidPosition);
    if (!GetPlayerPosition(from) || !from.IsValid() || !to.IsValid()) return false;
    Position end = to;
    from.GetOffset().z += kEyeHeight;
    end.GetOffset().z += kAboveGround;
    // The player does not hide the spot from itself, nor does the marker standing on it.
    return IsLineClear(from, end, {LocalPlayer(), m_groundMarker});
}

PortMethods ProgramWorldViewServices::TooltipsMethods(const WorldObjectTooltips& installed)
{
    using Owner = ManagerTooltips;
    using Port = WorldObjectTooltips;
    return MethodsByInstalled(WhichIsInstalled<Owner>(installed), {QORIN_PORT_METHOD(Owner, Port, ShowHoverTooltip)});
}

// A missing tooltip manager and a refused tooltip are logged alike, as having no tooltip.
void ProgramWorldViewServices::ManagerTooltips::ShowHoverTooltip(InstanceID object, UIElement* owner)
{
    GameTooltipManager* manager = GameTooltipManager::Instance();
    const bool shown = manager != nullptr && manager->ShowWorldObjectTooltip(object, owner);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: the hovered object 0x%016llX %s\n",
                     static_cast<unsigned long long>(object), shown ? "shows its tooltip" : "has no tooltip");
}

namespace {

// Null when either the world or its renderer does not exist; both users below check for it.
WorldRender* PickingWorld()
{
    RezirUza* world = RezirUza::Get();
    return world != nullptr ? world->GetWorldRender() : nullptr;
}

} // namespace

// The renderer is given the forwarder and not the callback itself, so it holds a pointer into this
// object until DetachPickCallback runs. The callback is stored even without a renderer, but
// nothing here adds the request later.
void ProgramWorldViewServices::AttachPickCallback(gmWorldPickCallback* callback)
{
    m_picks.callback = callback;
    if (WorldRender* render = PickingWorld(); render != nullptr && callback != nullptr) render->AddPickRequest(&m_picks);
}

void ProgramWorldViewServices::DetachPickCallback(gmWorldPickCallback* callback)
{
    // A late detach from a former owner is ignored: if A attached and then B, A's detach must not
    // silence B.
    if (callback != m_picks.callback) return;
    m_picks.callback = nullptr;
    if (WorldRender* render = PickingWorld()) render->RemovePickRequest(&m_picks);
}

// Results are counted even when no callback is set, so the total logged at the end covers every
// delivery to the forwarder.
void ProgramWorldViewServices::PickForwarder::OnPickResult(const std::vector<InstanceID>& picked)
{
    ++heard;
    if (callback != nullptr) callback->OnPick(picked);
}

// The targeting command runs for every click, before the ground is considered. Getting a nonzero
// action back unchanged is taken as the command not having been carried out, and it only alters
// the log text. An object click ends there; only the select action with the invalid id goes on to
// the ground pick.
void ProgramWorldViewServices::WorldClick(std::uint32_t action, InstanceID object)
{
    // A click selects what it lands on (nothing on the ground) and acts on it for the use commands.
    const bool stopped = TargetEntityForCommand(object, action) == action && action != 0;
    if (object != kInvalidEntityInstanceID) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: action %u on 0x%016llX%s\n", action,
                         static_cast<unsigned long long>(object), stopped ? ", which is not in the world" : "");
        return;
    }
    if (action != kSelectAction) return;
    Position ground(InvalidPosition);
    // A click that finds no ground, such as one on the sky, keeps the previous clicked point and
    // does not raise the count.
    if (!PickPositionUnderCursor(ground, nullptr)) return;
    m_clickedGround = ground;
    ++m_groundClicks;
    const Vec3& at = ground.GetOffset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldView: action %u on the ground at (%.1f, %.1f, %.1f) of block (%u, %u)\n", action, at.x,
                     at.y, at.z, static_cast<unsigned>(ground.blockX), static_cast<unsigned>(ground.blockY));
}

// The place is set before the marker is made, so the marker starts in the player's place; without
// a player position the place set earlier stays in force. Only the newest marker is remembered, so
// making a second one ends the see-through treatment of the first.
InstanceID ProgramWorldViewServices::CreateMarker(std::uint32_t description)
{
    Position player(InvalidPosition);
    if (GetPlayerPosition(player)) m_markers.SetPlace(player);
    m_groundMarker = m_markers.CreateMarker(description);
    m_pointer->SeeThrough(m_groundMarker);
    return m_groundMarker;
}

void ProgramWorldViewServices::DestroyMarker(InstanceID marker)
{
    m_markers.RemoveMarker(marker);
    if (m_markerShown == marker) m_markerShown = kInvalidEntityInstanceID;
    // Only the remembered marker resets the ray's exception; destroying an older one must leave
    // the current marker seen through.
    if (m_groundMarker == marker) {
        m_groundMarker = kInvalidEntityInstanceID;
        m_pointer->SeeThrough(kInvalidEntityInstanceID);
    }
}

// Meant to be called again and again as the pointer moves. SetPlace comes first because
// PlaceMarker receives just the offset, which has meaning only within that place.
void ProgramWorldViewServices::PlaceMarker(InstanceID marker, const Position& at)
{
    m_markers.SetPlace(at);
    m_markers.PlaceMarker(marker, at.GetOffset(), 0);
    // Further moves of the marker already shown end here, so the log gets one line per appearance
    // and not one per move.
    if (m_markerShown == marker) return;
    m_markerShown = marker;
    const Vec3& offset = at.GetOffset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldView: the ground marker 0x%016llX follows the pointer from (%.1f, %.1f, %.1f)\n",
                     static_cast<unsigned long long>(marker), offset.x, offset.y, offset.z);
}

// The marker leaves the world but is not destroyed: m_groundMarker keeps its id, the ray goes on
// seeing through it, and PlaceMarker can bring it back.
void ProgramWorldViewServices::HideMarker(InstanceID marker)
{
    m_markers.TakeOutOfWorld(marker);
    if (m_markerShown != marker) return;
    m_markerShown = kInvalidEntityInstanceID;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WorldView: the ground marker 0x%016llX is hidden\n",
                     static_cast<unsigned long long>(marker));
}

void ProgramWorldViewServices::RunMarkerScript(InstanceID marker, std::uint32_t script, float scale)
{
    m_markers.StartEffect(marker, script, scale);
}

void ProgramWorldViewServices::StopMarkerScript(InstanceID marker, std::uint32_t script)
{
    m_markers.StopEffect(marker, script);
}

bool ProgramWorldViewServices::QueryComponentNine(InstanceID id)
{
    const HierarchyComponent* hierarchy = GetHierarchyComponent(EntityOf(id));
    return hierarchy != nullptr && hierarchy->Query() != 0;
}

// Activation and deactivation are matched by input set and element, so the same element must be
// given to both calls.
void ProgramWorldViewServices::SetInputSet(UIElement* element, bool active)
{
    if (element == nullptr) return;
    CInputManager& input = CInputManager::Get();
    if (active)
        input.ActivateInputMap(kWorldViewInputSet, element, 0);
    else
        input.DeactivateInputMap(kWorldViewInputSet, element);
}

// The range state is passed on whatever its value; the receiver decides what it means. A null
// callback is logged and otherwise ignored.
void ProgramWorldViewServices::ConfirmGroundTarget(NoticeObject* callback, const Position& at,
                                                   std::uint32_t rangeState)
{
    const Vec3& offset = at.GetOffset();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldView: the ground spot (%.1f, %.1f, %.1f) is confirmed with range state 0x%08X\n", offset.x,
                     offset.y, offset.z, rangeState);
    if (callback == nullptr) return;
    void* prompt = nullptr;
    // An object that does not offer the prompt interface fails here and simply gets no answer.
    if (FAILED(static_cast<IUnknown*>(callback)->QueryInterface(PromptCallback::InterfaceId, &prompt)) ||
        prompt == nullptr)
        return;
    auto* answer = static_cast<PromptCallback*>(prompt);
    answer->Answer(at, static_cast<std::int32_t>(rangeState));
    // Gives back the reference that QueryInterface added. The caller's own reference is untouched
    // and still has to go through ReleaseCallback.
    answer->Release();
}

// Each retain needs one matching ReleaseCallback, or the object is kept alive for good. Null is
// accepted by both.
void ProgramWorldViewServices::RetainCallback(NoticeObject* callback)
{
    if (callback != nullptr) static_cast<IUnknown*>(callback)->AddRef();
}

void ProgramWorldViewServices::ReleaseCallback(NoticeObject* callback)
{
    if (callback != nullptr) static_cast<IUnknown*>(callback)->Release();
}

// The list belongs to this object, so the reference must not be kept beyond its lifetime.
TargetCycleList& ProgramWorldViewServices::Targets()
{
    return *m_targets;
}
