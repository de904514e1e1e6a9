// The world view's target cycling list as the program has it: the nearby-target cycler over the
// entities around the local player (the world view services' list, distances and live tests, the
// selection rules of the gameplay UI), the player's two script-given target lists for its second
// ordering. The cycler learns the player's target (property 847) before each step, so a target
// chosen elsewhere (a click, F1) is where the next step starts. Main thread only.
#pragma once

#include "game/client/ui/targeting/NearbyTargetCycler.h"
#include "game/client/ui/roots/gameplay/world/WorldViewPorts.h"

class ProgramTargetingServices final : public TargetingServices {
public:
    explicit ProgramTargetingServices(WorldViewServices& world) : m_world(world) {}

    double Now() override { return m_world.Now(); }
    // Every entity the world view lists whose position lies within the radius of the player's, by
    // the distance between the two (the player among them: the selection rules leave it out).
    void QueryNearby(float radius, std::vector<TargetCandidate>& out) override;
    bool IsLiveValidTarget(InstanceID id) override;
    // A listed entity counts only while it and the player both stand somewhere; -1 when the two
    // placements give no distance, so such an entry sorts first.
    bool ListedDistance(InstanceID id, float& out) override;

private:
    WorldViewServices& m_world;
};

class ProgramTargetCycleList final : public TargetCycleList {
public:
    static constexpr std::uint32_t kPlayerTargetProperty = 847;

    explicit ProgramTargetCycleList(WorldViewServices& world) : m_world(world) {}

    void BindToPlayer() override { LearnPlayerTarget(); }
    InstanceID First() override;
    InstanceID Next() override;
    InstanceID Previous() override;
    InstanceID SecondNext() override;
    InstanceID SecondPrevious() override;
    bool PassesAttackerTest(InstanceID id) override;

    const NearbyTargetCycler& GetCycler() const { return m_cycler; }

private:
    void LearnPlayerTarget();

    WorldViewServices& m_world;
    NearbyTargetCycler m_cycler;
};
