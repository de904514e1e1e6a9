// The scene's beam list as the script's beam nodes use it: a node's fields become a beam
// description, a handle is a link the adapter keeps for the beam, and the head's arrival is
// the beam's end for its instance. Installed by SceneRender::Startup over the scene's beam list
// and removed before the scene render goes. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/shared/script/node/effects/ScriptBeamNode.h"

class BeamEffect;
class BeamEffectList;
struct BeamDesc;

class BeamListScriptAdapter final : public ScriptBeams {
public:
    explicit BeamListScriptAdapter(BeamEffectList& list) : m_list(list) {}
    ~BeamListScriptAdapter();
    BeamListScriptAdapter(const BeamListScriptAdapter&) = delete;
    BeamListScriptAdapter& operator=(const BeamListScriptAdapter&) = delete;

    Handle CreateBeam(const BeamScriptNode& node, InstanceID source, InstanceID target, const Vec3& headScale) override;
    void SetOwner(Handle beam, BeamScriptInstance* owner) override;
    // A position outside every region leaves the beam's target as it was.
    void SetTarget(Handle beam, bool useTargetPosition, const Position& position) override;
    void RampOutAndRelease(Handle beam) override;

    // The beam description a node makes (the position given as region coordinates).
    static BeamDesc Describe(const BeamScriptNode& node, InstanceID source, InstanceID target, const Vec3& headScale);

    struct Counts {
        std::uint64_t made = 0, ended = 0, released = 0;
    };
    const Counts& GetCounts() const { return m_counts; }
    // Beams handed out and not yet released or ended.
    std::size_t Held() const { return m_links.size(); }

private:
    struct Link {
        BeamListScriptAdapter* adapter = nullptr;
        BeamEffect* beam = nullptr;
        BeamScriptInstance* owner = nullptr;
        bool persistent = false;
    };
    static void OnArrival(void* context);
    // The link's beam while the list still holds it (the list destroys finished beams without
    // telling anyone, and a new beam may reuse the address: its listener context tells them apart).
    BeamEffect* LiveBeam(const Link& link) const;
    void Forget(Link* link);

    BeamEffectList& m_list;
    std::vector<std::unique_ptr<Link>> m_links;
    Counts m_counts;
};

// Installs (or with false removes) the adapter over the scene's beam list for the script nodes.
void InstallSceneScriptBeams(bool install);
// The installed adapter's counts (zero before the first install).
BeamListScriptAdapter::Counts GetSceneScriptBeamCounts();
