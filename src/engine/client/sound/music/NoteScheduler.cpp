/*
 * Keeps timed note events in one heap and, on Update, turns those that are due into script runs
 * and stops on the host. m_sounding remembers which run sounds each slot, so a later stop can name
 * that run. StopEntity silences through the same queue, so its stops take effect at the next
 * Update.
 */
#include "engine/client/sound/music/NoteScheduler.h"

#include <algorithm>
#include <cmath>

namespace music {

// The standard heap puts its greatest element in front, so the comparison is reversed: "later"
// counts as greater and the earliest event comes out first.
bool NoteScheduler::Later::operator()(const ScheduledNoteEvent& a, const ScheduledNoteEvent& b) const
{
    // Times closer than 0.1 ms are one instant; the sequence numbers then order them.
    if (std::fabs(a.time - b.time) < 0.0001) return a.sequence > b.sequence;
    return a.time > b.time;
}

void NoteScheduler::Queue(const ScheduledNoteEvent& event)
{
    m_heap.push_back(event);
    std::push_heap(m_heap.begin(), m_heap.end(), Later{});
}

bool NoteScheduler::Update(double now)
{
    // The event is copied and popped before it runs, so the heap is already whole if the host's
    // script queues more.
    while (!m_heap.empty() && !(m_heap.front().time > now)) {
        std::pop_heap(m_heap.begin(), m_heap.end(), Later{});
        const ScheduledNoteEvent event = m_heap.back();
        m_heap.pop_back();
        if (event.kind == kSongNoteOn) {
            // With now at 10.6, a start due at 10.2 still runs and one due at 10.1 is dropped.
            // Stops have no such limit, or a note could go on sounding after a stall.
            if (now - event.time < kLateStartLimit) StartNote(event);
        } else if (event.kind == kSongNoteOff) {
            StopNote(event);
        }
    }
    return !m_heap.empty();
}

void NoteScheduler::StartNote(const ScheduledNoteEvent& event)
{
    if (event.entity == kNoEntity || m_host == nullptr) return;
    NoteScriptProperties properties;
    properties.slot = static_cast<std::int32_t>(event.key & 0xFF);
    // The signed shift makes a top byte of 128 or more negative, which becomes velocity 0; 127
    // gives 1.0.
    const std::int32_t velocity = static_cast<std::int32_t>(event.key) >> 24;
    properties.velocity = velocity < 0 ? 0.0f : static_cast<float>(velocity) / 127.0f;
    properties.value = event.value;
    properties.alternate = event.alternate;
    properties.song = event.song;
    const std::uint32_t scriptKey = event.alternate ? kAlternateNoteScriptKey : kNoteScriptKey;
    std::int32_t runId = 0;
    if (!m_host->RunNoteScript(event.entity, scriptKey, properties, runId)) return;
    auto& slots = m_sounding[event.entity];
    const std::uint32_t slot = event.key & 0xFF;
    const bool present = std::any_of(slots.begin(), slots.end(), [slot](const auto& s) { return s.first == slot; });
    // A slot started twice keeps its first run.
    if (!present) slots.emplace_back(slot, Running{scriptKey, runId});
}

void NoteScheduler::StopNote(const ScheduledNoteEvent& event)
{
    auto it = m_sounding.find(event.entity);
    if (it == m_sounding.end()) return;
    const std::uint32_t slot = event.key & 0xFF;
    auto& slots = it->second;
    auto entry = std::find_if(slots.begin(), slots.end(), [slot](const auto& s) { return s.first == slot; });
    if (entry == slots.end()) return;
    // The run is copied out first because both erasures below invalidate the entry. Dropping an
    // empty slot list matters: IsEntityPlaying tests just for the entity's presence.
    const Running running = entry->second;
    slots.erase(entry);
    if (slots.empty()) m_sounding.erase(it);
    if (m_host != nullptr) m_host->StopNoteScript(event.entity, running.scriptKey, running.runId);
}

void NoteScheduler::StopEntity(EntityId entity, std::uint32_t& sequence)
{
    if (entity == kNoEntity) return;
    std::erase_if(m_heap, [entity](const ScheduledNoteEvent& e) { return e.entity == entity; });
    // Erasing from the middle breaks the heap order, so it is rebuilt before Queue pushes onto it.
    std::make_heap(m_heap.begin(), m_heap.end(), Later{});
    auto it = m_sounding.find(entity);
    if (it == m_sounding.end()) return;
    for (const auto& [slot, running] : it->second) {
        ScheduledNoteEvent stop;
        stop.time = 0.0;
        stop.sequence = sequence++;
        stop.kind = kSongNoteOff;
        stop.entity = entity;
        stop.key = slot;
        Queue(stop);
    }
}

void NoteScheduler::ListEntityNotes(EntityId entity, Buffer<std::uint32_t>& slots) const
{
    auto it = m_sounding.find(entity);
    if (it == m_sounding.end()) return;
    for (const auto& entry : it->second)
        slots.Add(entry.first);
}

} // namespace music
