// The world view handler's neighbours as the program has them: the local player and the
// entities of the entity service, their type flags, values and distances, the game scripts the
// handler calls by id, the element and screen managers, the pointer's ground pick over the world
// view's camera and the physics ray casts (installed for the reach query too), the target list
// over the nearby-target cycler and the ground-target marker as an entity of the entity service.
// A click on the world where no object is picked finds the ground under the pointer, and the line
// test from the player casts a ray; a hovered object's tooltip is the game tooltip manager's.
// The ground-target callback notice 0x10000444 hands over is a COM-like object: a prompt's
// callback answers the confirmed spot (or the reason it cannot be used); the number object the
// scripts' raiser hands over is no callback and is only kept and released.
#pragma once

#include <memory>
#include <vector>

#include "engine/client/reziruza/WorldManagerPorts.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/controlled/EntityMarkerWorld.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"

class ProgramPointerRaySource;
class ProgramReachCollision;
class ProgramTargetCycleList;
class ProgramTargetingServices;
struct PortMethods;

class ProgramWorldViewServices final : public WorldViewServices {
public:
    ProgramWorldViewServices();
    ~ProgramWorldViewServices() override;
    ProgramWorldViewServices(const ProgramWorldViewServices&) = delete;
    ProgramWorldViewServices& operator=(const ProgramWorldViewServices&) = delete;

    InstanceID LocalPlayer() override;
    Entity* NoticeEntity(InstanceID id) override;
    InstanceID IdOfEntity(Entity* entity) override;
    bool IsLive(InstanceID id) override;
    void ListEntities(std::vector<InstanceID>& out) override;
    void ListWatchableEntities(std::vector<InstanceID>& out) override;
    std::uint32_t TypeFlags(InstanceID id) override;
    std::uint32_t EntityEnum(InstanceID id, std::uint32_t property, std::uint32_t fallback) override;
    bool OffsetFromPlayer(InstanceID id, Vec3& out) override;
    bool ObjectDistance(InstanceID id, float& out) override;
    float DistanceToPlayer(InstanceID id) override;
    bool PlayerBool(std::uint32_t property, bool& out) override;
    bool PlayerFloat(std::uint32_t property, float& out) override;
    // The local player's property is watched for the world view (told at once of its value): its
    // bool changes and its removal reach the world view's handler, until the watch stops.
    void WatchPlayerProperty(std::uint32_t property) override;
    void StopWatchingProperties() override;
    InstanceID PlayerInstance(std::uint32_t property) override;
    InstanceID AssistTarget(InstanceID object) override;
    bool ScriptAccepts(std::uint32_t function, InstanceID first, InstanceID second) override;
    InstanceID ScriptReturnsId(std::uint32_t function, InstanceID first) override;
    void CallScript(std::uint32_t function, InstanceID first, InstanceID second) override;
    void CallScriptValues(std::uint32_t function, std::int32_t first, std::int32_t second) override;
    double Now() override;
    // The input manager's mouse-look test: while the camera steers, the pointer does not hover.
    bool InputStateFlag() override;
    // The input router's keyboard focus goes (the focus returns to the active window).
    void ClearKeyboardFocus() override;
    float HoverDelay() override;
    bool IsCurrentScreenShown() override;
    // The world view's pointer shape is its element cursor: the notice's kind is the cursor's
    // DataID and its two words the hot spot; the reset clears it, so the window's cursor returns.
    void SetPointerShape(UIElement* view, std::int32_t kind, std::int32_t first, std::int32_t second) override;
    void ResetPointerShape(UIElement* view) override;
    bool PickGround(Position& out) override;
    bool GetPlayerPosition(Position& out) override;
    // From the player's eyes (2 units above its position, as the reach query has a player's) to
    // half a unit above the position, nothing but the player and the ground marker is in the way.
    bool LineTestFromPlayer(const Position& to) override;
    // The interface's select action (the left button).
    static constexpr std::uint32_t kSelectAction = 86;
    static constexpr std::uint32_t kWorldViewInputSet = 0x10000001;

    // A click selects the object under the pointer, or nothing; a select click with no object
    // under it also picks the ground point under it, logged and kept.
    void WorldClick(std::uint32_t action, InstanceID object) override;
    // The marker is placed in the player's place and moved within it; its first placement after
    // it was made or hidden, and its hiding, are logged.
    InstanceID CreateMarker(std::uint32_t description) override;
    void DestroyMarker(InstanceID marker) override;
    void PlaceMarker(InstanceID marker, const Position& at) override;
    void HideMarker(InstanceID marker) override;
    void RunMarkerScript(InstanceID marker, std::uint32_t script, float scale) override;
    void StopMarkerScript(InstanceID marker, std::uint32_t script) override;
    // The entity's hierarchy component's query (the one without arguments); false without one.
    bool QueryComponentNine(InstanceID id) override;
    // A prompt's callback answers with the spot and the range check's code: in range (0) the
    // game scripts take the spot, out of range they tell the player why. A prompt's callback
    // has no cancel of its own, so a cancel calls nothing.
    // The world view's input set (0x10000001) is active for the element the view gives while the
    // pointer works in the world, at the base priority.
    void SetInputSet(UIElement* element, bool active) override;
    void ConfirmGroundTarget(NoticeObject* callback, const Position& at, std::uint32_t rangeState) override;
    void RetainCallback(NoticeObject* callback) override;
    void ReleaseCallback(NoticeObject* callback) override;
    TargetCycleList& Targets() override;
    // While the pointer is over the world view, the world renderer picks the objects under it
    // every frame and the callback hears them (nearest first); without a world renderer nothing
    // is picked.
    void AttachPickCallback(gmWorldPickCallback* callback) override;
    void DetachPickCallback(gmWorldPickCallback* callback) override;
    std::uint32_t GetPicksHeard() const { return m_picks.heard; }
    // The hover tooltip of an object is the game tooltip manager's tooltip of a world object.
    WorldObjectTooltips& Tooltips() override { return m_tooltips; }
    // The tooltips' methods the installed object leaves to the interface's stand-in body.
    static PortMethods TooltipsMethods(const WorldObjectTooltips& installed);

    // The ground point the last click on the world found (invalid before one did).
    const Position& GetClickedGround() const { return m_clickedGround; }
    std::uint32_t GetGroundClicks() const { return m_groundClicks; }

private:
    class ManagerTooltips final : public WorldObjectTooltips {
    public:
        void ShowHoverTooltip(InstanceID object, UIElement* owner) override;
    };

    // The world renderer's per-frame pick, handed on to the world view's callback.
    class PickForwarder final : public PickResultReceiver {
    public:
        void OnPickResult(const std::vector<InstanceID>& picked) override;
        gmWorldPickCallback* callback = nullptr;
        std::uint32_t heard = 0;
    };

    // The player's watched properties, handed on to the world view's handler.
    class PlayerPropertyWatch final : public PropertyObserver {
    public:
        void OnPropertyAdded(void*, const PropertyValue& value) override { Changed(value); }
        void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { Changed(value); }
        void OnPropertyRemoved(void*, const PropertyValue& value) override;

    private:
        static void Changed(const PropertyValue& value);
    };

    PlayerPropertyWatch m_propertyWatch;
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID;
    std::vector<std::uint32_t> m_watchedProperties;
    std::unique_ptr<ProgramTargetingServices> m_targeting;
    std::unique_ptr<ProgramTargetCycleList> m_targets;
    std::unique_ptr<ProgramPointerRaySource> m_pointer;
    std::unique_ptr<ProgramReachCollision> m_reach;
    EntityMarkerWorld m_markers;
    ManagerTooltips m_tooltips;
    PickForwarder m_picks;
    Position m_clickedGround;
    std::uint32_t m_groundClicks = 0;
    // The ground marker made last, and the one now placed in the world (invalid while none is).
    InstanceID m_groundMarker = kInvalidEntityInstanceID;
    InstanceID m_markerShown = kInvalidEntityInstanceID;
};
