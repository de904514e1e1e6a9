// Plays the local player's compiled song: walks its events in step with the client clock, a
// little ahead of it, and hands the note starts and stops of each stretch to the game scripts
// as one batch. After a stall it skips the gap instead of sending notes already late.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/client/sound/music/NoteScheduler.h"
#include "engine/client/sound/music/TuneCompiler.h"

namespace music {

struct NoteRecord {
    std::uint32_t kind = kSongNoteOn;
    double time = 0.0;
    std::uint32_t sequence = 0;
    NoteKey key = 0;
};

// The notes one entity plays over a stretch of time.
struct NoteBatch {
    std::vector<NoteRecord> records;
    EntityId entity = kNoEntity;
    bool songFlag = false; // set in the song player's batches
    bool alternateFlag = false;
    std::uint32_t value = 0;
};

// Where the song player's batches and signals go (the game scripts).
class SongPlayerHost {
public:
    virtual void SendNoteBatch(const NoteBatch& batch) = 0;
    // A song starts while none plays.
    virtual void SongStarting() = 0;
    // A song was dropped without stops.
    virtual void SongDropped() = 0;

protected:
    ~SongPlayerHost() = default;
};

// How far a stalled song is put ahead of the clock again.
inline constexpr double kSkipAheadMargin = 0.5;

class SongPlayer {
public:
    explicit SongPlayer(SongPlayerHost* host) : m_host(host) {}

    // False (nothing played) when the song's events do not pair up.
    bool Start(std::shared_ptr<const CompiledSong> song, double startTime, double lookAhead, EntityId player);
    void Stop(double time);
    // Once per frame with the frame time of the client clock.
    void Update(double now);
    bool IsPlaying() const { return m_song != nullptr; }
    bool AtEnd() const { return m_song == nullptr || m_index >= m_song->events.size(); }
    double StartTime() const { return m_startTime; }
    double Position() const { return m_position; }
    std::uint32_t BatchesSent() const { return m_batchesSent; }

    static bool IsPlayable(const CompiledSong& song);

private:
    void Emit(double seconds, bool skipping);
    void ProcessEvent(const SongEvent& event, bool skipping);
    void SkipAhead(double seconds);
    void SendBatch();

    SongPlayerHost* m_host;
    std::shared_ptr<const CompiledSong> m_song;
    std::size_t m_index = 0;
    std::unordered_set<NoteKey> m_sounding;
    NoteBatch m_batch;
    double m_startTime = 0.0;
    double m_lookAhead = 0.0;
    double m_nextService = 0.0;
    double m_position = 0.0;
    std::uint32_t m_sequence = 0;
    std::uint32_t m_batchesSent = 0;
};

} // namespace music
