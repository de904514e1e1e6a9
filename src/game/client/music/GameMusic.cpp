#include "game/client/music/GameMusic.h"

#include "core/file/PathText.h"
#include "core/log/LogSystem.h"
#include "core/time/Clock.h"
#include "engine/client/sound/music/MusicManager.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/access/EntityScriptAccess.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/records/text/ScriptTextRecords.h"
#include "game/client/scriptglue/natives/GameServiceNatives.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "shell/prefs/Preferences.h"

namespace {

constexpr std::uint64_t kEntityTextValue = 8;
constexpr PropertyID kSlotProperty = 0x10001159;
constexpr PropertyID kVelocityProperty = 0x10001DCF;
constexpr PropertyID kValueProperty = 0x10001230;
constexpr PropertyID kAlternateProperty = 0x1000170A;
constexpr PropertyID kSongProperty = 0x10001709;

class GameMusicAdapter final : public GameMusicService, public music::MusicHost {
public:
    // --- The natives' side ---------------------------------------------------------------------
    void TakeText(const RefWString& name, std::int32_t tune, bool prepare) override
    {
        Manager().PlaySongFile(name, tune, prepare);
    }
    void SetTimes(double startTime, double lookAhead) override { Manager().StartPreparedSong(lookAhead, startTime); }
    void ListSongFiles(const RefWString& filter) override { Manager().ListSongFiles(filter); }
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
        eventsQueued += notes.records.size();
        Manager().QueueNoteBatch(notes);
    }
    // The visual-bounds queries are not answered here yet.
    bool RecordQuery(std::int32_t, void*) override { return false; }
    bool RecordFloatQuery(std::int32_t, float&) override { return false; }
    void AppendKeysFor(std::uint64_t id, Buffer<std::uint32_t>& keys) override { Manager().ListEntityNotes(id, keys); }

    // --- The manager's side --------------------------------------------------------------------
    RefString MusicFolder() override
    {
        RefString preferences;
        GetPreferencesFilePath(preferences);
        RefString folder = GetPathDirectory(preferences);
        if (folder.IsEmpty()) return folder;
        PathAppend(folder, RefString("Music"));
        return folder;
    }
    double FrameTime() override { return FrameTimeSeconds.load(std::memory_order_relaxed); }
    double CurrentTime() override { return GetCurrentTimeSeconds(); }
    music::EntityId LocalPlayer() override
    {
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    void TellLocalPlayer(const std::vector<StringInfo>& texts) override
    {
        WorldEntity* player = GetLocalPlayerEntity();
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
    bool RunNoteScript(music::EntityId id, std::uint32_t scriptKey, const music::NoteScriptProperties& p,
                       std::int32_t& runId) override
    {
        WorldEntity* entity = GetLiveEntityByInstanceID(id);
        if (entity == nullptr) return false;
        ScriptRunParams params;
        // Each property is filled only when its definition has the expected type.
        auto add = [&params](PropertyID property, auto fill) {
            PropertyValue value(property);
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
        params.tag = static_cast<std::uint32_t>(runId);
        RunEntityScript(entity, scriptKey, params);
        ++notesStarted;
        return true;
    }
    void StopNoteScript(music::EntityId id, std::uint32_t scriptKey, std::int32_t runId) override
    {
        if (WorldEntity* entity = GetLiveEntityByInstanceID(id)) StopEntityScript(entity, scriptKey, runId, 0.0f);
    }

    static music::MusicManager& Manager() { return music::MusicManager::Get(); }
    static bool IsIntegerType(const PropertyValue& v)
    {
        return v.GetType() == PropertyType::Enum || v.GetType() == PropertyType::PropertyName;
    }

    std::uint64_t frames = 0;
    std::uint64_t eventsQueued = 0;
    std::uint64_t notesStarted = 0;
    std::uint64_t messagesShown = 0;
};

GameMusicAdapter g_adapter;
bool g_installed = false;

} // namespace

void InstallGameMusic()
{
    SetGameMusicService(&g_adapter);
    music::MusicManager::Get().SetHost(&g_adapter);
    g_installed = true;
}

void GameMusicFrameStep()
{
    if (!g_installed) return;
    // Installed before the log exists: the first frame says so.
    if (g_adapter.frames++ == 0)
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                         "Player music: the music natives reach the music manager (Music folder \"%s\")\n",
                         g_adapter.MusicFolder().CStr());
    music::MusicManager::Get().FrameStep();
}

void GameMusicShutdown()
{
    if (!g_installed) return;
    const music::MusicManager& manager = music::MusicManager::Get();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "Player music: %llu frames advanced, %u songs started, %llu note events queued, %llu notes "
                     "started, %zu still queued at exit\n",
                     static_cast<unsigned long long>(g_adapter.frames), manager.SongsStarted(),
                     static_cast<unsigned long long>(g_adapter.eventsQueued),
                     static_cast<unsigned long long>(g_adapter.notesStarted), manager.Scheduler().QueuedCount());
    music::MusicManager::Get().SetHost(nullptr);
    SetGameMusicService(nullptr);
    g_installed = false;
}

std::uint64_t GameMusicFramesAdvanced()
{
    return g_adapter.frames;
}
