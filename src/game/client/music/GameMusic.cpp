/*
 * Joins the game to the music manager in both directions: script natives call down through the
 * adapter to queue songs and notes, and the manager calls back up through it to run scripts on
 * entities and show texts. A second object turns the player's notices and key actions into manager
 * calls. InstallGameMusic must come first, as the other steps do nothing without it; the first
 * GameMusicFrameStep then attaches the events, and GameMusicShutdown logs the counters and undoes
 * both connections.
 */
#include "game/client/music/GameMusic.h"

#include "core/file/PathText.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/sound/music/MusicManager.h"
#include "engine/client/entity/component/model/EntityDescVisualBounds.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "shell/prefs/Preferences.h"

namespace {

constexpr std::uint64_t kEntityTextValue = 8;
// The properties RunNoteScript offers to a note's script. Slot and value need an enum or
// property-name definition, velocity a float, and the last two a bool.
constexpr PropertyID kSlotProperty = 0x10001159;
constexpr PropertyID kVelocityProperty = 0x10001DCF;
constexpr PropertyID kValueProperty = 0x10001230;
constexpr PropertyID kAlternateProperty = 0x1000170A;
constexpr PropertyID kSongProperty = 0x10001709;

// One object serves both interfaces, so the natives and the manager share its counters. It keeps
// no music state of its own: calls are translated and passed on at once, and the two batch types
// are copied field by field in either direction.
class GameMusicAdapter final : public GameMusicService, public music::MusicHost {
public:
    // --- The natives' side ---------------------------------------------------------------------
    void TakeText(const RefWString& name, std::int32_t tune, bool prepare) override
    {
        Manager().PlaySongFile(name, tune, prepare);
    }
    // The manager takes the look-ahead first, so the two doubles change places here; swapped by
    // mistake, they would still compile.
    void SetTimes(double startTime, double lookAhead) override { Manager().StartPreparedSong(lookAhead, startTime); }
    void ListSongFiles(const RefWString& filter) override { Manager().ListSongFiles(filter); }
    // Kind 1 starts a note and kind 2 stops one; other kinds queue nothing, though they are still
    // counted. The note key sits in a different field for each: a start carries it in b, a stop in
    // a.
    void AddEvent(const MusicEvent& e) override
    {
        ++eventsQueued;
        if (e.kind == 1)
            Manager().QueueNoteStart(static_cast<std::uint32_t>(e.channel), e.time, e.flagB, e.flagA,
                                     static_cast<music::NoteKey>(e.b), e.a, e.id);
        else if (e.kind == 2)
            Manager().QueueNoteStop(static_cast<std::uint32_t>(e.channel), e.time, static_cast<music::NoteKey>(e.a),
                                    e.id);
    }
    void EndAllForId(std::uint64_t id) override { Manager().StopEntity(id); }
    bool HasEntry(std::uint64_t id) override { return Manager().IsEntityPlaying(id); }
    // The inverse of SendNoteBatch. Field names differ between the two types: performer becomes
    // entity, flagA the song flag, flagB the alternate flag and word the value. A change to either
    // mapping has to be made in both.
    void QueueItems(const MusicNoteBatch& batch) override
    {
        music::NoteBatch notes;
        notes.entity = batch.performer;
        notes.songFlag = batch.flagA;
        notes.alternateFlag = batch.flagB;
        notes.value = batch.word;
        for (std::uint32_t i = 0; i < batch.events.Count(); ++i) {
            const MusicNoteEvent& e = batch.EventAt(i);
            notes.records.push_back({e.kind, e.time, e.sequence, e.data});
        }
        // Counts records, not batches: a batch of three events adds 3.
        eventsQueued += notes.records.size();
        Manager().QueueNoteBatch(notes);
    }
    // The native has already checked that the object is a box.
    bool RecordQuery(std::int32_t descId, void* box) override
    {
        return GetEntityDescVisualBox(static_cast<std::uint32_t>(descId), *static_cast<BoundingBox*>(box));
    }
    bool RecordFloatQuery(std::int32_t descId, float& radius) override
    {
        return GetEntityDescVisualRadius(static_cast<std::uint32_t>(descId), radius);
    }
    void AppendKeysFor(std::uint64_t id, Buffer<std::uint32_t>& keys) override { Manager().ListEntityNotes(id, keys); }

    // --- The manager's side --------------------------------------------------------------------
    RefString MusicFolder() override
    {
        RefString preferences;
        GetPreferencesFilePath(preferences);
        RefString folder = GetPathDirectory(preferences);
        // Without a directory the empty string goes back as it is, so the manager never gets a
        // bare "Music" made from nothing.
        if (folder.IsEmpty()) return folder;
        PathAppend(folder, RefString("Music"));
        return folder;
    }
    // A relaxed load is enough because only the number itself is used; no other data is read on
    // the strength of it. CurrentTime, by contrast, asks the clock at the moment of the call.
    double FrameTime() override { return FrameTimeSeconds.load(std::memory_order_relaxed); }
    double CurrentTime() override { return GetCurrentTimeSeconds(); }
    music::EntityId LocalPlayer() override
    {
        // Starts out invalid, so if the lookup leaves it alone the manager is given the invalid id
        // and not a random one.
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    void TellLocalPlayer(const std::vector<StringInfo>& texts) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        // With no local player the texts are dropped, not kept for later.
        if (player == nullptr) return;
        for (const StringInfo& text : texts)
            InvokeEntityTextCallback(player, text, kEntityTextValue);
    }
    void ShowPreparedTitle(const StringInfo& title) override { InvokeScript_0116_0022(title); }
    void ShowMusicMessage(std::uint32_t messageId, const StringInfo* info) override
    {
        ++messagesShown;
        if (info != nullptr)
            InvokeScript_010C_0002(static_cast<std::int32_t>(messageId), *info);
        else
            InvokeScript_010C_0001(static_cast<std::int32_t>(messageId));
    }
    void SendNoteBatch(const music::NoteBatch& notes) override
    {
        MusicNoteBatch batch;
        batch.performer = notes.entity;
        batch.flagA = notes.songFlag;
        batch.flagB = notes.alternateFlag;
        batch.word = notes.value;
        for (const music::NoteRecord& r : notes.records)
            batch.Append(MusicNoteEvent(r.kind, r.time, r.sequence, r.key));
        InvokeScript_0116_0025(batch);
    }
    void SongStarting() override { InvokeScript_0116_001A(); }
    void SongDropped() override { InvokeScript_0116_0028(); }
    // Starts the script on a live entity and reports the run's number through runId, which
    // StopNoteScript needs to end that run. Returns false with runId unchanged when the entity is
    // no longer live.
    bool RunNoteScript(music::EntityId id, std::uint32_t scriptKey, const music::NoteScriptProperties& p,
                       std::int32_t& runId) override
    {
        WorldEntity* entity = GetLiveEntityByInstanceID(id);
        if (entity == nullptr) return false;
        ScriptRunParams params;
        // Each property is filled only when its definition has the expected type.
        auto add = [&params](PropertyID property, auto fill) {
            PropertyValue value(property);
            // A property whose type does not match, or whose setter refuses the value, is left
            // out; the script still runs with the others.
            if (fill(value)) params.properties.Set(value);
        };
        add(kSlotProperty, [&](PropertyValue& v) { return IsIntegerType(v) && v.SetInt(p.slot); });
        add(kVelocityProperty,
            [&](PropertyValue& v) { return v.GetType() == PropertyType::Float && v.SetFloat(p.velocity); });
        add(kValueProperty, [&](PropertyValue& v) { return IsIntegerType(v) && v.SetInt(p.value); });
        add(kAlternateProperty,
            [&](PropertyValue& v) { return v.GetType() == PropertyType::Bool && v.SetBool(p.alternate); });
        add(kSongProperty, [&](PropertyValue& v) { return v.GetType() == PropertyType::Bool && v.SetBool(p.song); });
        runId = NextEntityScriptSequence(entity);
        // The tag and the returned runId are the same number, which ties the later stop to this
        // run.
        params.tag = static_cast<std::uint32_t>(runId);
        RunEntityScript(entity, scriptKey, params);
        ++notesStarted;
        return true;
    }
    void StopNoteScript(music::EntityId id, std::uint32_t scriptKey, std::int32_t runId) override
    {
        // An entity that is gone is skipped quietly, so a late stop does no harm.
        if (WorldEntity* entity = GetLiveEntityByInstanceID(id)) StopEntityScript(entity, scriptKey, runId, 0.0f);
    }

    static music::MusicManager& Manager() { return music::MusicManager::Get(); }
    // Both types are filled through SetInt, so they count as integers here.
    static bool IsIntegerType(const PropertyValue& v)
    {
        return v.GetType() == PropertyType::Enum || v.GetType() == PropertyType::PropertyName;
    }

    // Also marks the first frame: GameMusicFrameStep attaches the events while this is still 0.
    std::uint64_t frames = 0;
    std::uint64_t eventsQueued = 0;
    std::uint64_t notesStarted = 0;
    std::uint64_t messagesShown = 0;
};

// Lives as long as the process, so the raw pointers handed out by InstallGameMusic stay valid
// until GameMusicShutdown clears them.
GameMusicAdapter g_adapter;

// The local player's stop notices, the reset after leaving the world, and the keys that play
// live notes. Before the local player exists it waits for the session's login notice.
class GameMusicEvents final : public ECM_Session, public ECM_Physics, public ECM_Game68, public InputListener {
public:
    void Attach()
    {
        // A repeated call must not subscribe twice; AttachGameMusicEvents can be called directly
        // as well as from the first frame.
        if (m_attached) return;
        m_attached = true;
        if (WorldEntity* player = GetLocalPlayerEntity())
            WatchPlayer(player);
        else
            ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
        // The result is remembered so that Detach removes the listener only if it was really
        // added.
        m_keys = CInputManager::Get().AddListener(this, kInputKindAction);
    }
    void Detach()
    {
        if (!m_attached) return;
        if (m_keys) CInputManager::Get().RemoveListener(this, kInputKindAction);
        m_keys = false;
        DetachAll();
        m_player = nullptr;
        m_attached = false;
    }
    bool WatchingPlayer() const { return m_player != nullptr; }
    bool ListeningToKeys() const { return m_keys; }

    // ECM_Session 0xF: the local player now exists.
    void RecvNotice_LoginFinished() override
    {
        WorldEntity* player = GetLocalPlayerEntity();
        // The login subscription stays in place when there is no player yet, so a later notice can
        // try again.
        if (player == nullptr) return;
        ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
        WatchPlayer(player);
    }
    // ECM_Game68: either notice of the player ends its song and drops the prepared one.
    void RecvNotice_1000018F(Entity*) override { StopForNotice(); }
    void RecvNotice_10000143(Entity*) override { StopForNotice(); }
    // ECM_Physics 0x1C: the world is being left; queued notes would play on entities that go.
    void RecvNotice_0000001C(std::uint32_t, std::uint32_t) override
    {
        // Without the UI element manager the notice is ignored as a whole: the queue, the player
        // and the subscriptions stay as they were.
        if (GetUIElementManager() == nullptr) return;
        ++resets;
        music::MusicManager::Get().ResetQueue();
        if (m_player != nullptr) StopListening(reinterpret_cast<Entity*>(m_player));
        // Subscribed without a source, so it is taken back separately from the player's notices.
        // The next WatchPlayer subscribes again.
        ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
        m_player = nullptr;
        // Back to the waiting state Attach starts in without a player, so the next login finds the
        // new one.
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    }

    void OnAction(const ActionEvent& event) override { KeyCommand(event.action, event.active); }

    // Shared by the input listener and GameMusicKeyCommand. The stop command is tested first and
    // both its press and its release end there, so it never reaches the script's slot mapping;
    // only the press acts, and only with a song loaded.
    void KeyCommand(std::uint32_t command, bool pressed)
    {
        music::MusicManager& manager = music::MusicManager::Get();
        if (command == kStopSongCommand) {
            if (pressed && manager.IsSongLoaded()) manager.StopLocalSongNow();
            return;
        }
        const std::uint32_t slot = InvokeScript_0116_0001(static_cast<std::int32_t>(command));
        // Slot 0 means the command is not a note key.
        if (slot == 0) return;
        // Press and release both count, so one tap of a key adds 2.
        ++liveKeys;
        if (pressed)
            manager.PlayLiveNote(slot, kLiveVelocity, false);
        else
            manager.StopLiveNote(slot);
    }

    std::uint64_t stopNotices = 0;
    std::uint64_t resets = 0;
    std::uint64_t liveKeys = 0;

private:
    static constexpr std::uint32_t kStopSongCommand = 0x100000EF;
    // Live notes all use this velocity, since a key command says only pressed or released.
    static constexpr std::uint32_t kLiveVelocity = 90;

    void WatchPlayer(WorldEntity* player)
    {
        m_player = player;
        // The notice system names an entity by the address of its WorldEntity.
        auto* source = reinterpret_cast<Entity*>(player);
        ECM_Game68::SubscribeToSource(source, ECM_Game68::kId_1000018F, this);
        ECM_Game68::SubscribeToSource(source, ECM_Game68::kId_10000143, this);
        ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    }
    void StopForNotice()
    {
        ++stopNotices;
        music::MusicManager::Get().StopLocalSong();
    }

    // Not owned. Null while waiting for a login, and cleared when the world is left so that it
    // does not outlast the entity.
    WorldEntity* m_player = nullptr;
    bool m_attached = false;
    bool m_keys = false;
};

GameMusicEvents g_events;
bool g_installed = false;

} // namespace

// Calling it again only sets the same pointers.
void InstallGameMusic()
{
    SetGameMusicService(&g_adapter);
    music::MusicManager::Get().SetHost(&g_adapter);
    g_installed = true;
}

void AttachGameMusicEvents()
{
    if (!g_installed) return;
    g_events.Attach();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Player music: stop notices %s, live-note keys %s\n",
                     g_events.WatchingPlayer() ? "watched on the local player" : "wait for the local player",
                     g_events.ListeningToKeys() ? "listened to" : "not available");
}

void GameMusicFrameStep()
{
    if (!g_installed) return;
    // Installed before the log exists: the first frame says so.
    if (g_adapter.frames++ == 0) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Player music: the music natives reach the music manager (Music folder \"%s\")\n",
                         g_adapter.MusicFolder().CStr());
        AttachGameMusicEvents();
    }
    // Runs on the first frame too, after the events are attached.
    music::MusicManager::Get().FrameStep();
}

void GameMusicShutdown()
{
    if (!g_installed) return;
    // The counts are read and logged before anything is detached.
    const music::MusicManager& manager = music::MusicManager::Get();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Player music: %llu frames advanced, %u songs started, %llu note events queued, %llu notes "
                     "started, %zu still queued at exit\n",
                     static_cast<unsigned long long>(g_adapter.frames), manager.SongsStarted(),
                     static_cast<unsigned long long>(g_adapter.eventsQueued),
                     static_cast<unsigned long long>(g_adapter.notesStarted), manager.Scheduler().QueuedCount());
    LogPrintfChannel(
        kLogLevelInfo, kLogChannelDefault, "Player music: %llu stop notices, %llu resets, %llu live-note key events\n",
        static_cast<unsigned long long>(g_events.stopNotices), static_cast<unsigned long long>(g_events.resets),
        static_cast<unsigned long long>(g_events.liveKeys));
    // The events go first, so notices and keys stop driving the manager before it loses its host.
    // Clearing g_installed last makes a second shutdown, and any later frame step or key command,
    // do nothing.
    g_events.Detach();
    music::MusicManager::Get().SetHost(nullptr);
    SetGameMusicService(nullptr);
    g_installed = false;
}

void GameMusicKeyCommand(std::uint32_t command, bool pressed)
{
    if (g_installed) g_events.KeyCommand(command, pressed);
}

std::uint64_t GameMusicFramesAdvanced()
{
    // Shutdown does not reset this count, so it can still be read afterwards.
    return g_adapter.frames;
}
