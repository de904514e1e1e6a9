// Turns a parsed tune into the flat list of note-on and note-off events the song player
// plays: lengths in seconds from the tune's unit length, meter and tempo, ties joined, every
// start and end sorted in time and a note that starts again while it sounds cut first.
#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <unordered_map>
#include <vector>

#include "engine/client/sound/music/AbcTune.h"

namespace music {

class MusicMessageSink;

// The note slot in the low byte, the velocity in the top byte.
using NoteKey = std::uint32_t;

// The slot the game's instruments use for a MIDI pitch; 0 outside 48 to 84.
std::uint32_t NoteSlotForPitch(std::int32_t pitch);
NoteKey MakeNoteKey(std::int32_t pitch, std::int32_t velocity);

enum SongEventKind : std::uint32_t { kSongNoteOn = 1, kSongNoteOff = 2, kSongEnd = 4 };

struct SongEvent {
    double delay = 0.0; // seconds since the previous event
    std::uint32_t kind = kSongEnd;
    NoteKey key = 0;
};

struct CompiledSong {
    std::vector<SongEvent> events;
};

inline constexpr double kShortestNote = 0.06;
inline constexpr double kLongestNote = 8.0;

class TuneCompiler {
public:
    explicit TuneCompiler(MusicMessageSink* sink = nullptr) : m_sink(sink) {}

    // The song, or null after an error (already reported).
    std::shared_ptr<CompiledSong> Compile(const AbcTune& tune);

private:
    struct PendingNoteEvent {
        std::uint32_t kind = 0;
        NoteKey key = 0;
        double time = 0.0;
        std::uint32_t sequence = 0;
        std::int32_t line = 0;
        std::int32_t column = 0;
    };
    struct Later {
        bool operator()(const PendingNoteEvent& a, const PendingNoteEvent& b) const;
    };

    bool ScheduleElements();
    void AddNote(const AbcNote& note, double seconds);
    void EmitEvents();
    void Report(const char* token, std::int32_t line, std::int32_t column);

    MusicMessageSink* m_sink;
    const AbcTune* m_tune = nullptr;
    std::shared_ptr<CompiledSong> m_song;
    std::uint32_t m_sequence = 0;
    double m_time = 0.0;
    double m_lastEmitted = 0.0;
    std::priority_queue<PendingNoteEvent, std::vector<PendingNoteEvent>, Later> m_heap;
    std::unordered_map<NoteKey, PendingNoteEvent> m_openTies;
};

} // namespace music
