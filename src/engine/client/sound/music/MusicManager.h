// The process's player-music object behind the music natives: finds a player's tune file in
// the Music folder, parses and compiles it, plays it at once or keeps it prepared, lists the
// tune files with their tunes, plays live notes, and queues note starts and stops for world
// entities on the note scheduler. Created on first use; lives until the process ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/sound/music/MusicMessages.h"
#include "engine/client/sound/music/NoteScheduler.h"
#include "engine/client/sound/music/SongPlayer.h"

class StringInfo;

namespace music {

// Everything the manager needs of the game: its scripts, its entities and the clock.
class MusicHost : public MusicMessageSink, public SongPlayerHost, public NoteScriptHost {
public:
    // The Music folder (created when missing by the manager).
    virtual RefString MusicFolder() = 0;
    virtual double FrameTime() = 0;
    virtual double CurrentTime() = 0;
    virtual EntityId LocalPlayer() = 0;
    // The texts go to the local player entity, one after another.
    virtual void TellLocalPlayer(const std::vector<StringInfo>& texts) = 0;
    // The title of a song that was prepared.
    virtual void ShowPreparedTitle(const StringInfo& title) = 0;

protected:
    ~MusicHost() = default;
};

// When a started song's first note sounds, and how far ahead of the clock its batches reach.
inline constexpr double kSongStartDelay = 0.7;
inline constexpr double kSongLookAhead = 0.7;
inline constexpr std::uint32_t kMessageLiveNoteRefused = 0x10000344;

class MusicManager {
public:
    // The instance, made on the first call.
    static MusicManager& Get();
    // The game's side; null detaches it (the manager then reports and runs nothing).
    void SetHost(MusicHost* host);
    MusicHost* GetHost() const { return m_host; }

    explicit MusicManager(MusicHost* host = nullptr);
    ~MusicManager();
    MusicManager(const MusicManager&) = delete;
    MusicManager& operator=(const MusicManager&) = delete;

    // The file of a typed name (".abc" tried before ".txt"); path gets the last candidate
    // tried. Absolute names, drives and ".." are never looked up.
    bool FindSongFile(const RefString& name, RefString& path);
    void PlaySongFile(const RefWString& name, std::int32_t tune, bool prepare);
    void StartPreparedSong(double lookAhead, double startTime);
    void ListSongFiles(const RefWString& filter);
    void StopLocalSong();
    void StopLocalSongNow();
    bool IsSongLoaded() const { return m_player.IsPlaying(); }
    bool HasPreparedSong() const { return m_prepared != nullptr; }
    // False (message 0x10000344) while a song plays.
    bool PlayLiveNote(std::uint32_t slot, std::uint32_t velocity, bool flag);
    void StopLiveNote(std::uint32_t slot);

    void QueueNoteStart(std::uint32_t sequence, double time, bool song, bool alternate, NoteKey key, std::int32_t value,
                        EntityId entity);
    void QueueNoteStop(std::uint32_t sequence, double time, NoteKey key, EntityId entity);
    void QueueNoteBatch(const NoteBatch& batch);
    void StopEntity(EntityId entity);
    bool IsEntityPlaying(EntityId entity) const { return m_scheduler.IsEntityPlaying(entity); }
    void ListEntityNotes(EntityId entity, Buffer<std::uint32_t>& slots) const
    {
        m_scheduler.ListEntityNotes(entity, slots);
    }
    // The physics reset of the local player: the queue is emptied, the records stay.
    void ResetQueue() { m_scheduler.ClearQueue(); }

    // Once per frame: the song player at the frame time, the scheduler at the current time.
    void FrameStep();

    const SongPlayer& Player() const { return m_player; }
    const NoteScheduler& Scheduler() const { return m_scheduler; }
    std::uint32_t SongsStarted() const { return m_songsStarted; }

private:
    class Forwarder;
    std::shared_ptr<CompiledSong> LoadSong(const RefWString& name, std::int32_t tune, RefWString& title);

    std::unique_ptr<Forwarder> m_forwarder;
    MusicHost* m_host = nullptr;
    SongPlayer m_player;
    NoteScheduler m_scheduler;
    std::shared_ptr<CompiledSong> m_prepared;
    std::uint32_t m_sequence = 0;
    std::uint32_t m_songsStarted = 0;
};

} // namespace music
