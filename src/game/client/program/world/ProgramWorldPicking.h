// What the pointer pick and the reach query need of the world, as the program has it: the input
// manager's pointer, the camera the world view was last drawn through (between frames the
// device's transforms are the interface's), and the ray casts of the landblocks' physics worlds.
// Main thread only.
#pragma once

#include <initializer_list>

#include "engine/shared/entity/InstanceID.h"
#include "game/client/targeting/ReachQuery.h"
#include "game/client/ui/blocks/services/PointerPick.h"

class ProgramPointerRaySource final : public PointerRaySource {
public:
    bool GetPointer(std::int32_t& x, std::int32_t& y) override;
    // Invalid until the world view has drawn a frame.
    bool GetCamera(PointerCamera& out) override;
    void ScreenToViewport(std::int32_t x, std::int32_t y, float& u, float& v) override;
    Vec3 ViewToWorldDirection(const Vec3& view) override;
    Vec3 ViewPlaneOffset(float u, float v) override;
    bool IsOrthographic(float& nearDistance, float& farDistance) override;
    // The world object types of the first mask (landscape, static and cell objects for the pick);
    // the second mask names no world object type of this physics layer and is not used.
    bool CastRay(const PhysicsQuery& query, std::uint32_t mask, std::uint32_t secondMask,
                 std::vector<Position>& hits) override;
    bool GetFacing(WorldEntity* entity, Quaternion& out) override;

    // The object the ray passes through (the invalid id: none): the ground marker, which stands
    // on the spot the ray finds. A ray that hit it would find the marker's near side, and the
    // marker, moved there, would climb the ray towards the camera frame after frame.
    void SeeThrough(InstanceID object) { m_seenThrough = object; }

private:
    InstanceID m_seenThrough = kInvalidEntityInstanceID;
};

// Whether nothing that blocks (static world objects and solid entity bodies) stands between the
// two places: a ray cast from one to the other, its first hit no nearer than the end less a
// quarter unit (the ground under a point on it is not a wall). The bodies of the objects named
// in ignored (the one looking, a marker standing on the spot) are seen through. False when the
// cast cannot run.
bool IsLineClear(const Position& from, const Position& to, std::initializer_list<InstanceID> ignored = {});

// The sight line between two eye points, as the overhead labels test it: the landscape and the
// static and cell objects block it (types 0x1000B), bodies do not, and the objects named in
// ignored are seen through. kUnknown when the cast cannot run (no world under the line), which
// is no reason to hide what stands at the other end.
enum class SightLine { kClear, kBlocked, kUnknown };
SightLine TestSightLine(const Position& from, const Position& to, std::initializer_list<InstanceID> ignored);

// The reach query's collision service: the ray is cast at once, every blocking hit (static world
// objects and solid entity bodies) reported to the request; an asynchronous query is answered
// through its callback before the call returns, the answer travelling on as a message.
class ProgramReachCollision final : public ReachCollisionService {
public:
    static constexpr std::uint32_t kBlockingTypes = 0x1000B | 0x58;

    std::int32_t QuerySync(const ReachRay& ray, const Position& start, std::uint32_t filterWord,
                           ReachQueryRequest& request) override;
    std::int32_t QueryAsync(const ReachRay& ray, const Position& start, std::uint32_t filterWord,
                            ReachQueryRequest& request, ReachQueryCallback& callback) override;
};
