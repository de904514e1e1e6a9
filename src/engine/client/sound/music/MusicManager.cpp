/*
 * Turns song requests into playback, listings and note messages. A typed name is resolved below
 * the host's music folder, read and compiled, then either started in the player at once or kept as
 * the single prepared song until it is started. Notes played by hand go straight to the host,
 * while notes queued for entities wait in the scheduler. The player, scheduler, reader and
 * compiler reach the host through one forwarder, so they work with or without a host. FrameStep
 * must be called regularly, since it is what advances both the player and the scheduler.
 */
#include "engine/client/sound/music/MusicManager.h"

#include <algorithm>
#include <set>

#include "core/container/List.h"
#include "core/file/FileSystem.h"
#include "core/file/PathText.h"
#include "core/string/NameHash.h"
#include "engine/client/sound/music/AbcTuneReader.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace music {

namespace {

constexpr std::uint32_t kTitleVariable = 0x0058E905;
constexpr std::uint32_t kFilterVariable = 0x04AE18A2;
constexpr std::uint32_t kIndexVariable = 0x004E28A8;

// MusicText looks these up in kMusicStringTable, so each value has to exist in that table.
constexpr std::uint32_t kTokenPlayingUntitled = 0x05D7A7A7;
constexpr std::uint32_t kTokenPlayingTitled = 0x00A19C55;
constexpr std::uint32_t kTokenPreparedStarted = 0x012DD4A4;
constexpr std::uint32_t kTokenListingFiltered = 0x06097342;
constexpr std::uint32_t kTokenListingAll = 0x03423F5C;
constexpr std::uint32_t kTokenListingNone = 0x08666729;
constexpr std::uint32_t kTokenFileNoTune = 0x0D29E935;
constexpr std::uint32_t kTokenFileOneTune = 0x09862E25;
constexpr std::uint32_t kTokenFileTunes = 0x00063073;
constexpr std::uint32_t kTokenTuneTitled = 0x09815A45;
constexpr std::uint32_t kTokenTuneUntitled = 0x0D60AF35;
constexpr std::uint32_t kTokenTuneDuplicate = 0x0B4C9A18;
constexpr std::uint32_t kTokenTuneEnd = 0x0AEEB835;
constexpr std::uint32_t kTokenSongStopped = 0x0B87AC37;

StringInfo MusicText(std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, kMusicStringTable);
    return info;
}

// Clips without adding an ellipsis; text of exactly the given length passes through unchanged.
RefWString Cut(const RefWString& text, std::uint32_t length)
{
    if (text.Length() <= length) return text;
    RefWString out;
    out.Append(text.CStr(), length);
    return out;
}

// The title comes from the song file, so it goes in as literal text rather than as a table token,
// clipped to 63 characters.
StringInfo LiteralTitle(const RefWString& title)
{
    StringInfo info;
    info.SetLiteral(Cut(title, 63), false);
    return info;
}

// A typed name or filter may only name something below the Music folder: no absolute path,
// no drive or network prefix, no ".." component.
bool StaysInMusicFolder(const RefString& name)
{
    const char* text = name.CStr();
    const std::uint32_t length = name.Length();
    if (length == 0) return true;
    if (IsPathSeparator(static_cast<char16_t>(text[0]))) return false;
    std::uint32_t start = 0;
    // Runs one step past the end and treats that position as a separator, so the last component is
    // checked too. For "a/.." start becomes 2 after the slash, and at i = 4 the two characters
    // from 2 are "..", so the name is refused. "..." has length 3 and passes.
    for (std::uint32_t i = 0; i <= length; ++i) {
        const char c = i < length ? text[i] : '/';
        if (c == ':') return false;
        if (c == '/' || c == '\\') {
            if (i - start == 2 && text[start] == '.' && text[start + 1] == '.') return false;
            start = i + 1;
        }
    }
    return true;
}

bool HasSongExtension(const RefString& path)
{
    const RefString extension = GetPathExtension(path);
    const char* e = extension.CStr();
    auto is = [e](const char* want) {
        // Stops only when both strings end together. If one is shorter, its terminating zero
        // differs from the other's character and the loop returns before reading past it. Only the
        // path's side is lowered, so the wanted extension must be given in lower case.
        for (std::size_t i = 0; want[i] != 0 || e[i] != 0; ++i)
            if (std::tolower(static_cast<unsigned char>(e[i])) != want[i]) return false;
        return true;
    };
    return !extension.IsEmpty() && (is(".abc") || is(".txt"));
}

} // namespace

// Holds a reference to the manager's host pointer, not a copy, so SetHost takes effect at once for
// everything built on the forwarder. Without a host, calls are dropped.
class MusicManager::Forwarder final : public MusicMessageSink, public SongPlayerHost, public NoteScriptHost {
public:
    explicit Forwarder(MusicHost*& host) : m_host(host) {}
    void ShowMusicMessage(std::uint32_t messageId, const StringInfo* info) override
    {
        if (m_host != nullptr) m_host->ShowMusicMessage(messageId, info);
    }
    void SendNoteBatch(const NoteBatch& batch) override
    {
        if (m_host != nullptr) m_host->SendNoteBatch(batch);
    }
    void SongStarting() override
    {
        if (m_host != nullptr) m_host->SongStarting();
    }
    void SongDropped() override
    {
        if (m_host != nullptr) m_host->SongDropped();
    }
    bool RunNoteScript(EntityId entity, std::uint32_t scriptKey, const NoteScriptProperties& properties,
                       std::int32_t& runId) override
    {
        // With no host this reports failure and leaves runId as the caller set it.
        return m_host != nullptr && m_host->RunNoteScript(entity, scriptKey, properties, runId);
    }
    void StopNoteScript(EntityId entity, std::uint32_t scriptKey, std::int32_t runId) override
    {
        if (m_host != nullptr) m_host->StopNoteScript(entity, scriptKey, runId);
    }

private:
    MusicHost*& m_host;
};

MusicManager& MusicManager::Get()
{
    static MusicManager instance;
    return instance;
}

// The player and scheduler keep a pointer taken from the forwarder, so m_forwarder must be
// declared before them: members are built in declaration order, not in the order of this list. The
// forwarder only binds to m_host here and does not read it.
MusicManager::MusicManager(MusicHost* host)
    : m_forwarder(std::make_unique<Forwarder>(m_host)), m_host(host), m_player(m_forwarder.get()),
      m_scheduler(m_forwarder.get())
{
}

// Defined here because Forwarder is a complete type only in this file, which its owner needs in
// order to delete it.
MusicManager::~MusicManager() = default;

void MusicManager::SetHost(MusicHost* host)
{
    m_host = host;
}

// Fills path even on failure, because LoadSong shows it in the not-found message. It stays empty
// only when there is no music folder.
bool MusicManager::FindSongFile(const RefString& name, RefString& path)
{
    path = m_host != nullptr ? m_host->MusicFolder() : RefString();
    if (path.IsEmpty()) return false;
    MakeDirectories(path);
    if (!StaysInMusicFolder(name)) {
        // A refused name is cut to its last component, so the message shows a path directly under
        // the music folder.
        PathAppend(path, GetPathFileName(name));
        return false;
    }
    PathAppend(path, name);
    SetPathSeparators(path, false);
    // The order decides which file wins: with both reel.abc and reel.txt present, "reel" opens the
    // .abc. When neither can be read, path is left at the .txt attempt.
    for (const char* extension : {".abc", ".txt"}) {
        ChangeExtension(path, RefString(extension));
        if (CheckFileAccess(path, 4)) return true;
    }
    return false;
}

// Returns null if any stage fails, and title is written only on success. The reader and compiler
// are handed the forwarder as their message sink, so callers add no error text of their own.
std::shared_ptr<CompiledSong> MusicManager::LoadSong(const RefWString& name, std::int32_t tune, RefWString& title)
{
    RefString path;
    if (!FindSongFile(RefString::FromWide(name, 0), path)) {
        StringInfo info = MusicText(NameHash("ID_Music_FileNotFound"));
        info.SetStringVariable(NameHash("FILENAME"), RefWString::FromAnsi(path.CStr()));
        m_forwarder->ShowMusicMessage(kMessageFileNotFound, &info);
        return nullptr;
    }
    AbcTuneReader reader(m_forwarder.get());
    if (!reader.OpenFileNarrow(path.CStr())) return nullptr;
    std::unique_ptr<AbcTune> parsed = reader.ParseTune(tune);
    if (parsed == nullptr) return nullptr;
    TuneCompiler compiler(m_forwarder.get());
    std::shared_ptr<CompiledSong> song = compiler.Compile(*parsed);
    if (song != nullptr) title = parsed->title;
    return song;
}

void MusicManager::PlaySongFile(const RefWString& name, std::int32_t tune, bool prepare)
{
    RefWString title;
    std::shared_ptr<CompiledSong> song = LoadSong(name, tune, title);
    if (song == nullptr) return;
    if (prepare) {
        // Replaces any song prepared earlier. A failed load has already returned above, so it
        // leaves the earlier one in place.
        m_prepared = std::move(song);
        if (m_host != nullptr) m_host->ShowPreparedTitle(LiteralTitle(title));
        return;
    }
    if (m_host == nullptr) return;
    const double now = m_host->FrameTime();
    // The start lies kSongStartDelay after the current frame time, on the same clock that
    // FrameStep feeds to the player.
    if (m_player.Start(song, now + kSongStartDelay, kSongLookAhead, m_host->LocalPlayer())) ++m_songsStarted;
    StringInfo told = MusicText(title.IsEmpty() ? kTokenPlayingUntitled : kTokenPlayingTitled);
    if (!title.IsEmpty()) told.SetVariableStringInfo(kTitleVariable, LiteralTitle(title));
    m_host->TellLocalPlayer({told});
}

void MusicManager::StartPreparedSong(double lookAhead, double startTime)
{
    if (m_host != nullptr) m_host->TellLocalPlayer({MusicText(kTokenPreparedStarted)});
    if (m_prepared == nullptr) return;
    const EntityId player = m_host != nullptr ? m_host->LocalPlayer() : kNoEntity;
    if (m_player.Start(std::move(m_prepared), startTime, lookAhead, player)) ++m_songsStarted;
    // A prepared song is used once; the reset leaves the slot empty however Start took its
    // argument.
    m_prepared.reset();
}

void MusicManager::ListSongFiles(const RefWString& wideFilter)
{
    RefString filter = RefString::FromWide(wideFilter, 0);
    std::vector<StringInfo> result;
    // The heading is chosen before an empty filter becomes "*", otherwise the "all" form would
    // never be picked.
    StringInfo head = MusicText(filter.IsEmpty() ? kTokenListingAll : kTokenListingFiltered);
    if (filter.IsEmpty()) filter = RefString("*");
    head.SetNarrowStringVariable(kFilterVariable, filter);
    result.push_back(head);

    const RefString folder = m_host != nullptr ? m_host->MusicFolder() : RefString();
    List<RefString> files;
    if (!folder.IsEmpty() && StaysInMusicFolder(filter)) {
        MakeDirectories(folder);
        // Runs of "*" match what one does, and keep the matching cost down.
        RefString pattern = folder;
        std::string collapsed;
        for (const char* c = filter.CStr(); *c != 0; ++c)
            if (*c != '*' || collapsed.empty() || collapsed.back() != '*') collapsed.push_back(*c);
        PathAppend(pattern, RefString(collapsed.c_str()));
        FindFiles(pattern, files, nullptr, true);
    }
    bool anyFile = false;
    for (const RefString& file : files) {
        // The pattern may match any kind of file, so other extensions are dropped here. A song
        // file that then fails to open still counts for anyFile and suppresses the "none" message.
        if (!HasSongExtension(file)) continue;
        anyFile = true;
        AbcTuneReader reader(m_forwarder.get());
        if (!reader.OpenFileNarrow(file.CStr())) continue;
        std::vector<TuneListEntry> tunes;
        reader.ListTunes(tunes);
        // Removes the folder and one separator from the front. With folder "Music",
        // "Music/reel.abc" loses 6 characters and, once the extension is stripped, shows as
        // "reel". The min keeps the offset inside a shorter path.
        RefString display = RefString::FromChars(file.CStr() + std::min(folder.Length() + 1, file.Length()),
                                                 file.Length() - std::min(folder.Length() + 1, file.Length()));
        StripExtension(display);
        const RefWString fileName = RefWString::FromAnsi(display.CStr());
        if (tunes.empty()) {
            StringInfo text = MusicText(kTokenFileNoTune);
            text.SetStringVariable(NameHash("FILENAME"), fileName);
            result.push_back(text);
        } else if (tunes.size() == 1) {
            StringInfo text = MusicText(kTokenFileOneTune);
            text.SetStringVariable(NameHash("FILENAME"), fileName);
            text.SetStringVariable(kTitleVariable, Cut(tunes[0].title, 65));
            result.push_back(text);
        } else {
            StringInfo text = MusicText(kTokenFileTunes);
            text.SetStringVariable(NameHash("FILENAME"), fileName);
            text.SetIntVariable(NameHash("COUNT"), static_cast<std::int64_t>(tunes.size()));
            result.push_back(text);
            std::set<std::int32_t> listed;
            for (const TuneListEntry& tune : tunes) {
                StringInfo line = MusicText(tune.title.IsEmpty() ? kTokenTuneUntitled : kTokenTuneTitled);
                line.SetIntVariable(kIndexVariable, tune.number);
                if (!tune.title.IsEmpty()) line.SetStringVariable(kTitleVariable, tune.title);
                result.push_back(line);
                // insert reports false for a number already seen, so tunes numbered 1, 2, 1 get
                // the duplicate line after the third.
                if (!listed.insert(tune.number).second) result.push_back(MusicText(kTokenTuneDuplicate));
                result.push_back(MusicText(kTokenTuneEnd));
            }
        }
    }
    if (!anyFile) {
        StringInfo none = MusicText(kTokenListingNone);
        none.SetNarrowStringVariable(kFilterVariable, filter);
        // Replaces the heading too, so the player sees this one line alone.
        result.assign(1, none);
    }
    if (m_host != nullptr) m_host->TellLocalPlayer(result);
}

// Stops at the player's current position, turned into absolute time by adding the start time. It
// also discards the prepared song, which StopLocalSongNow keeps.
void MusicManager::StopLocalSong()
{
    if (m_player.IsPlaying()) m_player.Stop(m_player.StartTime() + m_player.Position());
    m_prepared.reset();
}

void MusicManager::StopLocalSongNow()
{
    if (!m_player.IsPlaying()) return;
    m_player.Stop(m_player.StartTime() + m_player.Position());
    if (m_host != nullptr) m_host->TellLocalPlayer({MusicText(kTokenSongStopped)});
}

// Live notes are refused with a message while a song plays. The sequence number is taken only when
// a record is built, so refused notes use none up.
bool MusicManager::PlayLiveNote(std::uint32_t slot, std::uint32_t velocity, bool flag)
{
    if (m_player.IsPlaying()) {
        m_forwarder->ShowMusicMessage(kMessageLiveNoteRefused, nullptr);
        return false;
    }
    if (m_host == nullptr) return false;
    NoteBatch batch;
    batch.entity = m_host->LocalPlayer();
    batch.songFlag = flag;
    batch.records.push_back(
        NoteRecord{kSongNoteOn, m_host->FrameTime(), m_sequence++, (slot & 0xFF) | (velocity << 24)});
    m_host->SendNoteBatch(batch);
    return true;
}

void MusicManager::StopLiveNote(std::uint32_t slot)
{
    if (m_player.IsPlaying() || m_host == nullptr) return;
    NoteBatch batch;
    batch.entity = m_host->LocalPlayer();
    // The stop shares the sequence counter with the starts, so it numbers after the note it ends.
    // Its key carries the slot alone, with no velocity.
    batch.records.push_back(NoteRecord{kSongNoteOff, m_host->FrameTime(), m_sequence++, slot & 0xFF});
    m_host->SendNoteBatch(batch);
}

void MusicManager::QueueNoteStart(std::uint32_t sequence, double time, bool song, bool alternate, NoteKey key,
                                  std::int32_t value, EntityId entity)
{
    m_scheduler.Queue(ScheduledNoteEvent{time, sequence, kSongNoteOn, entity, value, key, alternate, song});
}

void MusicManager::QueueNoteStop(std::uint32_t sequence, double time, NoteKey key, EntityId entity)
{
    m_scheduler.Queue(ScheduledNoteEvent{time, sequence, kSongNoteOff, entity, 0, key, false, false});
}

// Time, sequence, kind and key come from each record, while entity, value and both flags are
// shared by the whole batch.
void MusicManager::QueueNoteBatch(const NoteBatch& batch)
{
    for (const NoteRecord& record : batch.records)
        m_scheduler.Queue(ScheduledNoteEvent{record.time, record.sequence, record.kind, batch.entity,
                                             static_cast<std::int32_t>(batch.value), record.key, batch.alternateFlag,
                                             batch.songFlag});
}

void MusicManager::StopEntity(EntityId entity)
{
    // Passes the next unused sequence number without consuming it.
    m_scheduler.StopEntity(entity, m_sequence);
}

// The two parts run on different host clocks: the player on FrameTime, the scheduler on
// CurrentTime. Without a host there is no clock, so queued events simply wait.
void MusicManager::FrameStep()
{
    if (m_host == nullptr) return;
    if (m_player.IsPlaying()) m_player.Update(m_host->FrameTime());
    if (!m_scheduler.Empty()) m_scheduler.Update(m_host->CurrentTime());
}

} // namespace music
