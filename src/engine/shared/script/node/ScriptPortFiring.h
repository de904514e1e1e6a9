// The change port of a running node: a node instance that declares a port of kind 22 runs that
// port's children each time it is told, through this object. It keeps the instances its last
// firing started (made on first use) and forgets them at the next one: those children run on
// under the instance and end on their own. Two notifications reach it, one that always fires
// and one that fires only when its flag is false (the property checks pass "the value is the
// same as before", so an unchanged value starts nothing).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/script/node/ScriptTreeActivation.h"

class ScriptNodeInstance;

inline constexpr std::uint32_t kScriptPortChange = 22;

// How often the change ports were told and how often they started their children.
struct ScriptPortFiringCounts {
    std::uint32_t notices = 0;
    std::uint32_t fired = 0;
};
const ScriptPortFiringCounts& GetScriptPortFiringCounts();

class ScriptPortFiring {
public:
    // The instance owns this object; no reference is taken so the two do not hold each other.
    explicit ScriptPortFiring(ScriptNodeInstance& instance) : m_instance(instance) {}

    void Notify();
    void NotifyUnless(bool flag);
    // The instances the last firing started; null before the first firing with a port.
    const ScriptChangeCounter* GetTargets() const { return m_targets.get(); }
    // Forgets what the last firing started (the instance is stopping).
    void Clear();

private:
    void Fire();

    ScriptNodeInstance& m_instance;
    std::unique_ptr<ScriptChangeCounter> m_targets;
};
