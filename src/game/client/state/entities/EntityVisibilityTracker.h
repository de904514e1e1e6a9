// Objects shown or hidden by a condition that the game data attaches to another object.
//
// A controller is an entity whose description is the controller description; the landblock
// data links other objects (by link id) to it. The tracker remembers controllers and their
// linked objects as entities are created, evaluates each controller's condition through the
// scripts and sets the linked objects' visibility properties. Conditions count as false until
// notice 0x100001B5 enables evaluation, and again once the local player's entity goes away. An
// administrator's player (InstanceID flag 1) can show every controller with bit 1 of 0x5B4.
//
// The entity layer, the landblock link records, the scripts and the world manager's visible set
// are reached through VisibilityWorld; the entity system does not yet offer the observer
// registration or the link records, so the default world reports no controllers.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class Entity;

class VisibilityWorld {
public:
    struct LinkRecord {
        std::uint64_t linked = 0;
        std::uint32_t kind = 0;
    };
    virtual ~VisibilityWorld() = default;
    virtual bool Exists(InstanceID id) = 0;
    virtual std::uint32_t DescriptionDataID(InstanceID id) = 0;
    virtual std::uint64_t LinkId(InstanceID id) = 0;
    // False when the records cannot be read.
    virtual bool LinkRecords(InstanceID id, std::vector<LinkRecord>& out) = 0;
    virtual std::vector<InstanceID> LiveIds(std::uint64_t linkId) = 0;
    virtual bool ReadBool(InstanceID id, std::uint32_t property) = 0;
    virtual void WriteBool(InstanceID id, std::uint32_t property, bool value) = 0;
    // Script function 0x011F00CE over property 0x100048CA; false when that is missing.
    virtual bool HasCondition(InstanceID controller) = 0;
    virtual bool EvaluateCondition(InstanceID controller) = 0;
    // The 0x10003E29 keys of the condition's collections, repeats included.
    virtual std::vector<std::uint32_t> ConditionKeys(InstanceID controller) = 0;
    virtual InstanceID LocalPlayer() = 0;
    // Property 0x5B4 of the player, 0 when missing.
    virtual std::uint32_t PlayerAccessBits(InstanceID player) = 0;
    // The game UI's entity display operation.
    virtual void Display(InstanceID id, bool hidden) = 0;
    virtual void RefreshVisibleSet() = 0;
};

class EntityVisibilityTracker final : public ECM_Game11 {
public:
    static constexpr std::uint32_t kShownProperty = 0x244;
    static constexpr std::uint32_t kShownProperty2 = 0x10002878;
    static constexpr std::uint32_t kHiddenProperty = 0x10004F8A;
    static constexpr std::uint32_t kShowWhileHolds = 0x10003E28;
    static constexpr std::uint32_t kNoKeyLinks = 0x10005089;
    static constexpr std::uint32_t kRecheckOnCreate = 0x10005086;
    static constexpr std::uint32_t kKeepOnRefresh = 0x100050A2;
    static constexpr std::uint32_t kStartsHiddenKind = 0x10000019;

    // controllerDID 0: no entity is a controller.
    EntityVisibilityTracker(VisibilityWorld& world, std::uint32_t controllerDID);
    ~EntityVisibilityTracker() override;
    EntityVisibilityTracker(const EntityVisibilityTracker&) = delete;
    EntityVisibilityTracker& operator=(const EntityVisibilityTracker&) = delete;

    static EntityVisibilityTracker* Get() noexcept;

    void OnLocalPlayerCreated(Entity* player);
    void OnLocalPlayerRemoved();
    void OnEntityCreated(InstanceID entity);
    void OnEntityDestroyed(InstanceID entity);
    // Property 0x5B4 of the player changed.
    void ApplyOverride(bool show);

    void EnableAndReevaluate();
    void Reevaluate();
    void RefreshByKey(std::uint32_t key);
    void RefreshController(InstanceID controller);
    bool ConditionHolds(InstanceID controller);
    bool ShowAllOverride();
    bool IsEnabled() const noexcept { return m_enabled; }
    bool IsSatisfied(InstanceID controller) const { return m_satisfied.count(controller) != 0; }
    std::size_t ControllerCount() const noexcept { return m_controllerIds.size(); }

    // ECM_Game11.
    void RecvNotice_1000020D(Entity* source, std::int32_t key) override;
    void RecvNotice_1000019F(Entity* source, std::int32_t key, std::int32_t) override;
    void RecvNotice_100001B5() override;

private:
    void RegisterController(InstanceID controller);
    void SetObjectVisible(InstanceID entity, bool visible);
    void ApplyToLinkId(std::uint64_t linkId, bool visible);
    void LinkKeys(InstanceID controller, bool link);

    VisibilityWorld& m_world;
    std::uint32_t m_controllerDID;
    std::unordered_map<std::uint64_t, InstanceID> m_controllerOf;
    std::unordered_map<InstanceID, std::vector<std::uint64_t>> m_governedBy;
    std::unordered_map<std::uint32_t, std::vector<InstanceID>> m_controllersByKey;
    std::unordered_set<InstanceID> m_satisfied;
    std::vector<InstanceID> m_controllerIds;
    Entity* m_player = nullptr;
    bool m_enabled = false;
};

// The client shell's one tracker, over the entity system; false when there already is one, or,
// for the destroy, none.
// The program's tracker hears of every entity the entity factory makes and destroys.
bool CreateEntityVisibilityTracker();
bool DestroyEntityVisibilityTracker();
// Entities the factory reported to the program's tracker since its creation.
std::uint32_t TrackedEntityCreations();
// The program's tracker is registered with the entity factory.
bool IsTrackerObservingEntities();

// Forwarders for notice code; nothing happens without a tracker.
void ReevaluateTracker();
void RegisterControllerEntity(InstanceID entity);
void UnregisterControllerEntity(InstanceID entity);
