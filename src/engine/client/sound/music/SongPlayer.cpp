/*
 * Walks a compiled song event by event and sends the notes of the coming stretch as batches
 * stamped with client clock times. m_position is the song time reached so far, and m_startTime +
 * m_position is its place on the clock. Update decides when to send and how much, Emit and
 * ProcessEvent fill the batch, and SkipAhead catches up after a stall.
 */
#include "engine/client/sound/music/SongPlayer.h"

namespace music {

// Each key may sound once at a time: a second start, a stop without a start, or a note still open
// at the end event refuses the song.
bool SongPlayer::IsPlayable(const CompiledSong& song)
{
    std::unordered_set<NoteKey> sounding;
    for (const SongEvent& event : song.events) {
        if (event.kind == kSongNoteOn) {
            if (!sounding.insert(event.key).second) return false;
        } else if (event.kind == kSongNoteOff) {
            if (sounding.erase(event.key) == 0) return false;
        } else if (event.kind == kSongEnd) {
            if (!sounding.empty()) return false;
        } else {
            return false;
        }
    }
    return true;
}

bool SongPlayer::Start(std::shared_ptr<const CompiledSong> song, double startTime, double lookAhead, EntityId player)
{
    // A playing song is dropped before the new one is checked, so a refused song still leaves the
    // player silent.
    if (m_song != nullptr)
        Stop(0.0);
    else if (m_host != nullptr)
        m_host->SongStarting();
    if (song == nullptr || !IsPlayable(*song)) return false;
    m_song = std::move(song);
    m_index = 0;
    m_sounding.clear();
    m_startTime = startTime;
    m_lookAhead = lookAhead;
    m_nextService = 0.0;
    m_position = 0.0;
    m_sequence = 0;
    m_batch = NoteBatch{};
    m_batch.entity = player;
    m_batch.songFlag = true;
    return true;
}

// A nonzero time sends stops for the sounding notes at that time; zero sends none and signals
// SongDropped instead.
void SongPlayer::Stop(double time)
{
    m_song.reset();
    if (time != 0.0) {
        m_batch.records.clear();
        for (NoteKey key : m_sounding)
            m_batch.records.push_back(NoteRecord{kSongNoteOff, time, m_sequence++, key});
        SendBatch();
    } else if (m_host != nullptr) {
        m_host->SongDropped();
    }
    m_sounding.clear();
}

void SongPlayer::SendBatch()
{
    ++m_batchesSent;
    if (m_host != nullptr) m_host->SendNoteBatch(m_batch);
}

void SongPlayer::Update(double now)
{
    if (m_song == nullptr) return;
    if (AtEnd()) {
        Stop(m_startTime + m_position);
        return;
    }
    if (m_nextService > now) return;
    const double lateness = m_nextService == 0.0 ? 0.0 : now - m_nextService;
    const double ahead = m_startTime + m_position - now;
    double extra = 0.0;
    if (ahead < kSkipAheadMargin) {
        SkipAhead(kSkipAheadMargin - ahead);
        if (AtEnd()) return;
    } else {
        // Being late is made up by a longer batch. With a look-ahead of 0.7 and 0.6 left, extra is
        // 0.1, and taking it off the next service time restores the 0.7.
        extra = ahead < m_lookAhead ? m_lookAhead - ahead : lateness;
    }
    m_batch.records.clear();
    const double before = m_position;
    Emit(m_lookAhead + extra, false);
    SendBatch();
    m_nextService = now + (m_position - before) - extra;
}

void SongPlayer::Emit(double seconds, bool skipping)
{
    // The event that crosses the budget is still taken whole: delays of 0.5 and 0.5 against 0.7
    // move the position by 1.0. Events with zero delay follow at once, so a chord is not split
    // between batches.
    while (seconds > 0.0 && m_index < m_song->events.size()) {
        const double delay = m_song->events[m_index].delay;
        m_position += delay;
        ProcessEvent(m_song->events[m_index], skipping);
        while (m_index < m_song->events.size() && m_song->events[m_index].delay == 0.0)
            ProcessEvent(m_song->events[m_index], skipping);
        seconds -= delay;
    }
}

void SongPlayer::ProcessEvent(const SongEvent& event, bool skipping)
{
    const double time = m_startTime + m_position;
    switch (event.kind) {
    case kSongNoteOn:
        m_sounding.insert(event.key);
        if (!skipping) m_batch.records.push_back(NoteRecord{kSongNoteOn, time, m_sequence++, event.key});
        ++m_index;
        break;
    case kSongNoteOff:
        m_sounding.erase(event.key);
        if (!skipping) m_batch.records.push_back(NoteRecord{kSongNoteOff, time, m_sequence++, event.key});
        ++m_index;
        break;
    case kSongEnd: m_index = m_song->events.size(); break;
    default: ++m_index; break;
    }
}

void SongPlayer::SkipAhead(double seconds)
{
    // The stops land at now + kSkipAheadMargin. Emit then passes over the gap without records but
    // keeps m_sounding current, so notes begun in the gap are known afterwards.
    m_batch.records.clear();
    const double time = m_startTime + m_position + seconds;
    for (NoteKey key : m_sounding)
        m_batch.records.push_back(NoteRecord{kSongNoteOff, time, m_sequence++, key});
    m_sounding.clear();
    SendBatch();
    Emit(seconds, true);
}

} // namespace music
