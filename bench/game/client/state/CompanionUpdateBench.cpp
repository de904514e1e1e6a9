// One frame of the companion manager for 20 companions: walking the owners' trails (two sweeps
// per trail point, the ground and the gait) against keeping a hold point.

#include <map>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "game/client/state/companions/CompanionMotion.h"

namespace {

// Times CompanionManager::Update for 20 companions against an in-memory world. BenchWorld
// implements both interfaces the companion code calls and answers from one map of positions plus
// fixed values, so little time goes to the world itself. RunFrames installs the world, creates the
// manager, adds the owners and feeds each one a series of moves before the timed loop starts. The
// two benchmarks differ only in the mode number that MotionMode returns. The world has to be
// installed before the manager is created and must outlive it.
constexpr int kCompanions = 20;
// Owner i has the id kFirstOwner + i and its companion kFirstCompanion + i. The two ranges start
// 0x1000 apart, so 20 of each can share one position map without a clash.
constexpr InstanceID kFirstOwner = 0x0100000000001000ull;
constexpr InstanceID kFirstCompanion = 0x0100000000002000ull;

Position At(float x, float y)
{
    // All positions get the same SetOutside arguments and a z of zero, so they differ only in x
    // and y.
    Position p;
    p.SetOutside(1, 10, 20, 0);
    p.SetOffset(Vec3{x, y, 0.0f});
    return p;
}

class BenchWorld final : public CompanionWorld, public CompanionMotionWorld {
public:
    explicit BenchWorld(std::uint32_t mode) : m_mode(mode) {}

    // CompanionWorld
    bool EntityExists(InstanceID) override { return true; }
    InstanceID LocalPlayer() override { return kInvalidEntityInstanceID; }
    bool ReadSettings(InstanceID, std::uint32_t& settings) override
    {
        // The same value that RunFrames passes to AddOwner, so the stored settings and the ones
        // handed over agree.
        settings = 7;
        return true;
    }
    const StringInfo* ReadCompanionName(InstanceID) override { return nullptr; }
    bool HidesOtherCompanions(InstanceID) override { return false; }
    std::uint32_t CompanionDescription(std::uint32_t) override { return 9; }
    std::uint32_t MotionMode(std::uint32_t) override { return m_mode; }
    InstanceID CreateCompanion(InstanceID owner, std::uint32_t, std::uint32_t) override
    {
        // The id is derived from the owner, so asking again for the same owner gives the same id
        // and resets its position. Owner 0x0100000000001003 gets companion 0x0100000000002003 at x
        // = 12, y = 0, in line with the owner's own start at x = 12, y = 30.
        const InstanceID id = kFirstCompanion + (owner - kFirstOwner);
        positions[id] = At(static_cast<float>(owner - kFirstOwner) * 4.0f, 0.0f);
        return id;
    }
    void DestroyCompanion(InstanceID) override {}
    void SetCompanionName(InstanceID, const StringInfo&) override {}
    void RunCompanionScript(InstanceID, std::int32_t) override {}
    std::unique_ptr<CompanionMotion> MakeMotion(std::uint32_t mode, std::uint32_t settings,
                                                InstanceID companion) override
    {
        // This object is passed on as the CompanionMotionWorld, and the manager is looked up
        // globally, so a motion can only be made while the manager from RunFrames exists.
        return MakeCompanionMotion(mode, settings, companion, *this, CompanionManager::Get());
    }
    bool SampleOwner(InstanceID owner, TrailPoint& out) override
    {
        // Indexing the map would insert a default position for an unknown owner and still report
        // success, whereas GetPosition returns false. RunFrames stores each owner's position
        // before adding it, so the case does not arise here.
        out.position = positions[owner];
        out.state = 1;
        return true;
    }
    void PlaceCompanion(InstanceID companion, const Position& position) override
    {
        PlaceCompanionDirect(*this, companion, position);
    }
    void ApplyCompanionPosition(InstanceID companion, const Position& position) override
    {
        ApplyCompanionPositionSmoothed(*this, companion, position);
    }
    void StopCompanion(InstanceID) override {}
    bool OwnerPosition(InstanceID owner, Position& out) override { return GetPosition(owner, out); }
    void AttachOwner(InstanceID, CompanionManager*, bool) override {}
    void DetachOwner(InstanceID, CompanionManager*) override {}
    void DetachOwnerMovement(InstanceID, CompanionManager*) override {}
    InstanceID IdOfSource(Entity*) override { return kInvalidEntityInstanceID; }
    void WatchHideFlag(InstanceID, CompanionManager*, bool) override {}
    std::vector<InstanceID> KnownEntities() override { return {}; }
    bool IsWorldHeld() override { return false; }
    void RegisterForUpdates(CompanionManager*) override {}
    void UnregisterFromUpdates(CompanionManager*) override {}

    // CompanionMotionWorld
    bool GetPosition(InstanceID entity, Position& out) override
    {
        const auto found = positions.find(entity);
        if (found == positions.end()) return false;
        out = found->second;
        return true;
    }
    bool HoldLocationAt(InstanceID, std::uint32_t, const Position& at, Position& out) override
    {
        out = at;
        // The hold point lies one unit above the position passed in, whichever entity is asked
        // about.
        out.frame.origin.z += 1.0f;
        return true;
    }
    bool HoldTransform(InstanceID, std::uint32_t, Frame& out) override
    {
        out = Frame{};
        return true;
    }
    std::uint32_t ReadUInt(InstanceID, PropertyID, std::uint32_t fallback) override { return fallback; }
    float ReadFloat(InstanceID, PropertyID, float) override { return 2.0f; }
    float SettingsFloat(std::uint32_t, PropertyID, float) override { return 2.0f; }
    std::vector<CompanionGait> Gaits(std::uint32_t) override { return {{-1.0f, 1}, {4.0f, 2}, {0.5f, 3}}; }
    Vec3 Velocity(InstanceID) override { return Vec3{0.0f, 3.0f, 0.0f}; }
    float Radius(InstanceID) override { return 0.5f; }
    float Height(InstanceID) override { return 1.0f; }
    bool SweepClear(InstanceID, const Position& from, const Position& to, float) override
    {
        // Compares squared lengths to spare a square root: 10000 is 100 squared. A sweep of 30
        // units gives 900 and is clear; one of exactly 100 units is blocked.
        return from.VectorTo(to).LengthSquared() < 10000.0f;
    }
    bool GroundPlane(const Position&, Plane& out) override
    {
        out = Plane(Vec3{0.0f, 0.0f, 1.0f}, -1.0f);
        return true;
    }
    bool PlaceOnGround(Position&, float) override { return true; }
    bool SupportFlags(InstanceID, bool& first, bool& second) override
    {
        first = true;
        second = true;
        return true;
    }
    void SetBool(InstanceID, PropertyID, bool) override {}
    void SetUInt(InstanceID, PropertyID, std::uint32_t) override {}
    void BlendFloat(InstanceID, PropertyID, float, float) override {}
    void SetPosition(InstanceID entity, const Position& position, std::uint32_t, std::uint32_t, float) override
    {
        // Writes land in the map that GetPosition reads, so a companion's move in one frame is the
        // starting point of the next.
        positions[entity] = position;
    }
    void SetPreviousPosition(InstanceID, const Position&) override {}

    // Holds owners and companions alike. RunFrames passes a reference to an element into
    // OnOwnerMoved, which may call back into this world; std::map keeps such references valid when
    // other entries are inserted, and a container that moves its elements would not.
    std::map<InstanceID, Position> positions;

private:
    std::uint32_t m_mode;
};

void RunFrames(benchmark::State& state, std::uint32_t mode)
{
    BenchWorld world(mode);
    CompanionManager::SetWorld(&world);
    CompanionManager* manager = CompanionManager::Create();
    for (int i = 0; i < kCompanions; ++i) {
        const InstanceID owner = kFirstOwner + static_cast<InstanceID>(i);
        // Must come before AddOwner, since the world answers questions about the owner's place
        // from this entry.
        world.positions[owner] = At(static_cast<float>(i) * 4.0f, 30.0f);
        manager->AddOwner(owner, 7);
        // A full trail of the owner's way up from the companion.
        for (int p = 1; p < static_cast<int>(CompanionTrail::kCapacity); ++p) {
            // The map is updated before the manager is told, so a sample taken during the call
            // sees the new place. Each step is half a unit along y: p = 4 puts the owner at y =
            // 32.
            world.positions[owner] = At(static_cast<float>(i) * 4.0f, 30.0f + static_cast<float>(p) * 0.5f);
            manager->OnOwnerMoved(owner, world.positions[owner]);
        }
    }
    // The companions settle within a few frames; the loop measures the settled frame.
    for (auto _ : state)
        manager->Update(1.0f / 60.0f);
    // Counts 20 items per frame, so the reported rate is companions per second, not frames per
    // second.
    state.SetItemsProcessed(state.iterations() * kCompanions);
    // The manager goes first, while its world is still installed; the pointer is then cleared
    // because world is a local that dies on return.
    CompanionManager::ReleaseGlobal();
    CompanionManager::SetWorld(nullptr);
}

void BM_CompanionUpdateTrail(benchmark::State& state)
{
    RunFrames(state, 2);
}
BENCHMARK(BM_CompanionUpdateTrail);

void BM_CompanionUpdateHoldPoint(benchmark::State& state)
{
    RunFrames(state, 1);
}
BENCHMARK(BM_CompanionUpdateHoldPoint);

} // namespace
