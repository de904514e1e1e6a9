/*
 * Compiles a tune in two passes that share a time-ordered heap. ScheduleElements walks the
 * elements, checks lengths and lets AddNote push starts and ends at absolute times; EmitEvents
 * then drains the heap into delays between events. Ends of tied notes wait in m_openTies until the
 * last tied note arrives. An error stops the first pass, is reported to the sink and yields no
 * song.
 */
#include "engine/client/sound/music/TuneCompiler.h"

#include <cmath>
#include <unordered_set>

#include "engine/client/sound/music/MusicMessages.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace music {

std::uint32_t NoteSlotForPitch(std::int32_t pitch)
{
    static constexpr std::uint8_t kSlots[37] = {28, 12, 2,  1,  21, 31, 30, 5,  20, 9,  17, 16, 29,
                                                14, 4,  3,  25, 34, 33, 8,  24, 11, 19, 18, 32, 15,
                                                7,  6,  27, 37, 36, 10, 26, 13, 23, 22, 35};
    // The table starts at pitch 48, so pitch 60 reads index 12. No entry is 0, which leaves 0 free
    // to mean outside the range.
    if (pitch < 48 || pitch > 84) return 0;
    return kSlots[pitch - 48];
}

NoteKey MakeNoteKey(std::int32_t pitch, std::int32_t velocity)
{
    NoteKey key = NoteSlotForPitch(pitch);
    // A velocity outside 0 to 127 leaves the top byte 0 while the slot is kept.
    if (velocity >= 0 && velocity <= 127) key |= static_cast<NoteKey>(velocity) << 24;
    return key;
}

bool TuneCompiler::Later::operator()(const PendingNoteEvent& a, const PendingNoteEvent& b) const
{
    // Times closer than 0.1 ms are one instant; then the order of creation holds.
    if (std::fabs(a.time - b.time) < 0.0001) return a.sequence > b.sequence;
    return a.time > b.time;
}

void TuneCompiler::Report(const char* token, std::int32_t line, std::int32_t column)
{
    if (m_sink == nullptr) return;
    const StringInfo info = MusicTextAt(token, line, column);
    m_sink->ShowMusicMessage(kMessageParseError, &info);
}

std::shared_ptr<CompiledSong> TuneCompiler::Compile(const AbcTune& tune)
{
    // The working state is reset here and cleared again below, so one compiler can take several
    // tunes and holds no pointer to a tune after returning.
    m_tune = &tune;
    m_sequence = 0;
    m_time = 0.0;
    m_lastEmitted = 0.0;
    m_heap = {};
    m_openTies.clear();
    m_song = std::make_shared<CompiledSong>();
    std::shared_ptr<CompiledSong> song;
    if (ScheduleElements()) {
        EmitEvents();
        m_song->events.push_back(SongEvent{0.0, kSongEnd, 0});
        song = std::move(m_song);
    }
    m_song.reset();
    m_heap = {};
    m_openTies.clear();
    m_tune = nullptr;
    return song;
}

bool TuneCompiler::ScheduleElements()
{
    // A unit length of 1/8, a meter denominator of 4 and 120 beats per minute give 0.25 seconds
    // per unit, so a note of length 2 lasts 0.5 seconds.
    const double secondsPerUnit = m_tune->unitNoteLength * m_tune->meterDenominator * 60.0 / m_tune->beatsPerMinute;
    for (const auto& element : m_tune->elements) {
        double shortest = 0.0;
        bool any = false;
        for (std::uint32_t i = 0; i < element->NoteCount(); ++i) {
            const AbcNote* note = element->GetNote(i);
            if (note == nullptr) continue;
            const double seconds = note->length * secondsPerUnit;
            // A NaN length (a zero tempo) is no playable length either.
            if (!(seconds >= kShortestNote)) {
                Report(seconds > kLongestNote ? "ID_Music_NoteTooLong" : "ID_Music_NoteTooShort", note->line,
                       note->column);
                return false;
            }
            if (seconds > kLongestNote) {
                Report("ID_Music_NoteTooLong", note->line, note->column);
                return false;
            }
            if (!any || seconds < shortest) shortest = seconds;
            any = true;
            if (!note->rest) AddNote(*note, seconds);
        }
        // The shortest note or rest sets when the next element begins. In a chord of 0.5 and 1.0
        // seconds the next element starts after 0.5 and the longer note sounds on over it.
        m_time += shortest;
    }
    if (!m_openTies.empty()) {
        // The earliest tie opened is the one to name.
        const PendingNoteEvent* first = nullptr;
        // The map has no useful order, so the lowest sequence number finds the earliest tie.
        for (const auto& [key, pending] : m_openTies)
            if (first == nullptr || pending.sequence < first->sequence) first = &pending;
        Report("ID_Music_TieNotFinished", first->line, first->column);
        return false;
    }
    return true;
}

void TuneCompiler::AddNote(const AbcNote& note, double seconds)
{
    const NoteKey key = MakeNoteKey(note.pitch, note.velocity);
    // The key includes velocity, so a tie joins notes of equal slot and velocity. The joined note
    // gets no start of its own; it moves the waiting end. A note from 2.0 to 2.5 tied to one of
    // 0.25 seconds ends at 2.75.
    if (auto it = m_openTies.find(key); it != m_openTies.end()) {
        it->second.time += seconds;
        if (!note.tie) {
            m_heap.push(it->second);
            m_openTies.erase(it);
        }
        return;
    }
    m_heap.push(PendingNoteEvent{kSongNoteOn, key, m_time, m_sequence++, note.line, note.column});
    const PendingNoteEvent end{kSongNoteOff, key, m_time + seconds, m_sequence++, note.line, note.column};
    if (note.tie)
        m_openTies.emplace(key, end);
    else
        m_heap.push(end);
}

void TuneCompiler::EmitEvents()
{
    std::unordered_set<NoteKey> sounding;
    while (!m_heap.empty()) {
        const PendingNoteEvent event = m_heap.top();
        m_heap.pop();
        const double delay = event.time - m_lastEmitted;
        if (event.kind == kSongNoteOn) {
            // A key that starts again while sounding is stopped first, with the whole delay on the
            // stop and none on the new start. This keeps the pairing that SongPlayer::IsPlayable
            // demands.
            if (!sounding.insert(event.key).second) {
                m_song->events.push_back(SongEvent{delay, kSongNoteOff, event.key});
                m_song->events.push_back(SongEvent{0.0, kSongNoteOn, event.key});
            } else {
                m_song->events.push_back(SongEvent{delay, kSongNoteOn, event.key});
            }
        } else {
            // After such a cut there is one end too many, and it is skipped. m_lastEmitted stays
            // put, so the next delay still counts from the last event written.
            if (sounding.erase(event.key) == 0) continue;
            m_song->events.push_back(SongEvent{delay, kSongNoteOff, event.key});
        }
        m_lastEmitted = event.time;
    }
}

} // namespace music
