// Timed note starts and stops for world entities, from the game scripts (single events or
// whole batches, possibly relayed from other players). When an event's time comes, a start
// runs the note script on the entity with the note's properties and a stop ends the run that
// sounds the note; the sounding slots of every entity are kept so it can be silenced and asked.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/sound/music/TuneCompiler.h"

namespace music {

using EntityId = std::uint64_t;
inline constexpr EntityId kNoEntity = 0;

struct ScheduledNoteEvent {
    double time = 0.0;
    std::uint32_t sequence = 0;
    std::uint32_t kind = kSongNoteOn; // 1 start, 2 stop
    EntityId entity = kNoEntity;
    std::int32_t value = 0;
    NoteKey key = 0;
    bool alternate = false;
    bool song = false;
};

// What a note script is run with.
struct NoteScriptProperties {
    std::int32_t slot = 0;
    float velocity = 0.0f; // 0 to 1
    std::int32_t value = 0;
    bool alternate = false;
    bool song = false;
};

// The entities' side: running and stopping the note scripts filed on an entity.
class NoteScriptHost {
public:
    // Runs the script filed under scriptKey on the entity; false (nothing run) when there is no
    // usable entity of that id. runId gets the run id the script was given.
    virtual bool RunNoteScript(EntityId entity, std::uint32_t scriptKey, const NoteScriptProperties& properties,
                               std::int32_t& runId) = 0;
    virtual void StopNoteScript(EntityId entity, std::uint32_t scriptKey, std::int32_t runId) = 0;

protected:
    ~NoteScriptHost() = default;
};

inline constexpr std::uint32_t kNoteScriptKey = 0x10000BCE;
inline constexpr std::uint32_t kAlternateNoteScriptKey = 0x10000BCD;
// A start this late is not played any more.
inline constexpr double kLateStartLimit = 0.5;

class NoteScheduler {
public:
    explicit NoteScheduler(NoteScriptHost* host) : m_host(host) {}

    void Queue(const ScheduledNoteEvent& event);
    // Executes every event due at now; returns whether events are still queued.
    bool Update(double now);
    // Removes the entity's queued events and queues a stop at time 0 for every slot sounding
    // on it, numbered from sequence (which it advances).
    void StopEntity(EntityId entity, std::uint32_t& sequence);
    void ClearQueue() { m_heap.clear(); }
    bool IsEntityPlaying(EntityId entity) const { return m_sounding.contains(entity); }
    void ListEntityNotes(EntityId entity, Buffer<std::uint32_t>& slots) const;
    bool Empty() const { return m_heap.empty(); }
    std::size_t QueuedCount() const { return m_heap.size(); }

private:
    struct Running {
        std::uint32_t scriptKey = 0;
        std::int32_t runId = 0;
    };
    struct Later {
        bool operator()(const ScheduledNoteEvent& a, const ScheduledNoteEvent& b) const;
    };
    void StartNote(const ScheduledNoteEvent& event);
    void StopNote(const ScheduledNoteEvent& event);

    NoteScriptHost* m_host;
    std::vector<ScheduledNoteEvent> m_heap; // a min-heap under Later
    // Per entity: note slot to the run that sounds it, slots in the order they started.
    std::unordered_map<EntityId, std::vector<std::pair<std::uint32_t, Running>>> m_sounding;
};

} // namespace music
