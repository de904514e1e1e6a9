// The shared run context of one running script: the entity it runs on and its run
// parameters (the first of which is the script's intensity). Every node instance of the run
// holds one reference; a holder that changes the context first makes it unique (copy on
// write), so the other instances keep what they saw.
#pragma once

#include "core/object/RefCounted.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/script/runtime/ScriptRef.h"

class ScriptRunContext : public SimpleRefCounted {
public:
    ScriptRunContext(InstanceID entity, const ScriptRunParams& params) : m_entity(entity), m_params(params) {}
    ScriptRunContext(const ScriptRunContext& other)
        : SimpleRefCounted(), m_entity(other.m_entity), m_params(other.m_params), m_runKind(other.m_runKind),
          m_phase(other.m_phase), m_follower(other.m_follower)
    {
    }

    // Run kinds: 1 runs every root; a start-up run of kind 2 starts the roots of the first
    // phase, a later one of kind 3 on the same running script the others.
    static constexpr std::uint32_t kRunAll = 1;
    static constexpr std::uint32_t kRunFirstPhase = 2;
    static constexpr std::uint32_t kRunSecondPhase = 3;

    using Holder = ScriptRef<ScriptRunContext>;

    // A new context (count 1) in the holder; null when memory runs out.
    static void Create(Holder& out, InstanceID entity, const ScriptRunParams& params);
    static void CreateDefault(Holder& out);
    // Replaces a context held more than once by a copy of its own.
    static void MakeUnique(Holder& holder);

    InstanceID GetEntity() const { return m_entity; }
    void SetEntity(InstanceID entity) { m_entity = entity; }
    const ScriptRunParams& GetParams() const { return m_params; }
    ScriptRunParams& GetParams() { return m_params; }
    float GetIntensity() const { return m_params.intensity; }
    void SetIntensity(float value) { m_params.intensity = value; }
    std::uint32_t GetRunKind() const { return m_runKind; }
    void SetRunKind(std::uint32_t kind) { m_runKind = kind; }
    // The root kind being started (1, 2 or 4), 0 outside root starts.
    std::uint32_t GetPhase() const { return m_phase; }
    void SetPhase(std::uint32_t phase) { m_phase = phase; }
    // Set when the run follows another authority's decisions.
    bool IsFollower() const { return m_follower; }
    void SetFollower(bool follower) { m_follower = follower; }

private:
    InstanceID m_entity;
    ScriptRunParams m_params;
    std::uint32_t m_runKind = kRunAll;
    std::uint32_t m_phase = 0;
    bool m_follower = false;
};

// One script start: a kind word, the script (none by default), four request words and the
// parameters the run starts with.
struct ScriptStartRecord {
    std::uint32_t kind = 0;
    std::uint32_t scriptId = 0xFFFFFFFFu;
    std::uint32_t words[4] = {0, 0, 0, 0};
    ScriptRunParams params;
};

// A process-wide stack of spare 12-byte records the run-time reuses instead of allocating.
struct ScriptSpareRecord {
    std::uint32_t words[3] = {0, 0, 0};
};
// Keeps the record for reuse (the caller's ownership passes to the stack).
void PushSpareRecord(ScriptSpareRecord* record);
// The top record with its three words cleared, or null when none is spare; the caller owns it.
ScriptSpareRecord* PopSpareRecord();
// Deletes every spare record (exit, tests).
void FreeSpareRecords();
