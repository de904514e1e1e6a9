/*
 * Drives the music manager, its note scheduler and the song player against a fake host that
 * records what they ask for. Songs come from files in a temporary music folder or from event lists
 * built by hand. Time stands still unless a test moves the host's clock or passes a time to
 * Update, so due and late notes can be set up exactly. The tests then read the recorded batches,
 * script runs, stops and messages.
 */
#include "engine/client/sound/music/MusicManager.h"

#include <gtest/gtest.h>

#include "MusicTestSupport.h"

using namespace music;
using namespace musictest;

namespace {

// Stands in for the game around the music code. Its recording calls append to public vectors or
// raise counters, so tests can check the order as well as the number of calls.
class FakeMusicHost final : public MusicHost {
public:
    RefString MusicFolder() override { return folder; }
    // Both clocks return the same value, so no test sees them drift apart.
    double FrameTime() override { return now; }
    double CurrentTime() override { return now; }
    EntityId LocalPlayer() override { return 0x0200000000000001ull; }
    void TellLocalPlayer(const std::vector<StringInfo>& texts) override { told.push_back(texts); }
    void ShowPreparedTitle(const StringInfo& title) override { titles.push_back(title); }
    void ShowMusicMessage(std::uint32_t messageId, const StringInfo* info) override
    {
        // Messages go to the same kind of sink the reader tests use, so message ids and tokens are
        // checked in one way.
        sink.ShowMusicMessage(messageId, info);
    }
    void SendNoteBatch(const NoteBatch& batch) override { batches.push_back(batch); }
    void SongStarting() override { ++starting; }
    void SongDropped() override { ++dropped; }
    bool RunNoteScript(EntityId entity, std::uint32_t scriptKey, const NoteScriptProperties& properties,
                       std::int32_t& runId) override
    {
        // Refuses before a run id is given out or anything is recorded, as for an entity that no
        // longer exists.
        if (entity == goneEntity) return false;
        // Ids start at 1 and are not reused, so a stop can be matched to the run it ends.
        runId = ++lastRun;
        runs.push_back({entity, scriptKey, properties, runId});
        return true;
    }
    void StopNoteScript(EntityId entity, std::uint32_t scriptKey, std::int32_t runId) override
    {
        // Shares the record type of the runs; a stop has no properties, so they stay empty.
        stops.push_back({entity, scriptKey, {}, runId});
    }

    struct Run {
        EntityId entity;
        std::uint32_t key;
        NoteScriptProperties properties;
        std::int32_t runId;
    };
    RefString folder;
    double now = 100.0;
    EntityId goneEntity = 0x99;
    std::int32_t lastRun = 0;
    MusicRecordingSink sink;
    std::vector<std::vector<StringInfo>> told;
    std::vector<StringInfo> titles;
    std::vector<NoteBatch> batches;
    std::vector<Run> runs;
    std::vector<Run> stops;
    int starting = 0;
    int dropped = 0;
};

class MusicManagerTest : public testsupport::TempHomeTest {
protected:
    // The body runs after m_manager has been built, so the folder counts only because the host is
    // asked for it later.
    MusicManagerTest() { m_host.folder = RefString(m_home.Path("Music").c_str()); }
    void WriteSong(const std::string& name, const std::string& text) { m_home.WriteFile("Music/" + name, text); }
    // Fills in the events alone; the other fields of the song keep their defaults.
    static std::shared_ptr<CompiledSong> SongOf(std::vector<SongEvent> events)
    {
        auto song = std::make_shared<CompiledSong>();
        song->events = std::move(events);
        return song;
    }
    // Declared before the manager, which takes its address, so it is built first and destroyed
    // last.
    FakeMusicHost m_host;
    MusicManager m_manager{&m_host};
};

TEST_F(MusicManagerTest, FindsSongFilesSafely)
{
    WriteSong("song.abc", "K:C\nA\n");
    WriteSong("song.txt", "K:C\nB\n");
    WriteSong("other.TXT", "K:C\nB\n");
    WriteSong("folk/reel1.abc", "K:C\nB\n");
    // Lies beside the music folder, as the target for the names below that try to leave it.
    m_home.WriteFile("secret.abc", "K:C\nC\n");
    RefString path;
    EXPECT_TRUE(m_manager.FindSongFile(RefString("song"), path));
    EXPECT_TRUE(std::string(path.CStr()).ends_with("/song.abc")) << path.CStr();
    // The .abc file wins even when the name asks for .txt, because both exist.
    EXPECT_TRUE(m_manager.FindSongFile(RefString("song.txt"), path));
    EXPECT_TRUE(std::string(path.CStr()).ends_with("/song.abc")) << path.CStr();
    EXPECT_TRUE(m_manager.FindSongFile(RefString("other"), path));
    EXPECT_TRUE(m_manager.FindSongFile(RefString("folk/reel1"), path));
    // Letter case and the kind of slash do not matter.
    EXPECT_TRUE(m_manager.FindSongFile(RefString("FOLK\\Reel1"), path));
    // Parent steps, an absolute path, a drive letter and a host name must all fail. The path
    // handed back has to stay under the music folder even then.
    for (const char* outside : {"../secret", "folk/../../secret", "/etc/passwd", "C:secret", "\\\\host\\secret"}) {
        EXPECT_FALSE(m_manager.FindSongFile(RefString(outside), path)) << outside;
        EXPECT_TRUE(std::string(path.CStr()).starts_with(m_host.folder.CStr())) << outside;
    }
}

TEST_F(MusicManagerTest, PlaysPreparesAndReportsMissingFiles)
{
    WriteSong("song.abc", "T:Tune\nK:C\nA B\n");
    m_manager.PlaySongFile(u"nothing", -1, false);
    ASSERT_EQ(m_host.sink.reports.size(), 1u);
    EXPECT_EQ(m_host.sink.reports[0].message, kMessageFileNotFound);

    // With the last argument true the song is only prepared: its title is shown, but nothing is
    // loaded until StartPreparedSong, which also uses up the prepared song.
    m_manager.PlaySongFile(u"song", -1, true);
    EXPECT_TRUE(m_manager.HasPreparedSong());
    EXPECT_EQ(m_host.titles.size(), 1u);
    EXPECT_FALSE(m_manager.IsSongLoaded());
    m_manager.StartPreparedSong(0.7, 101.0);
    EXPECT_TRUE(m_manager.IsSongLoaded());
    EXPECT_FALSE(m_manager.HasPreparedSong());
    ASSERT_EQ(m_host.told.size(), 1u);
    EXPECT_EQ(m_host.told[0][0].GetToken(), 0x012DD4A4u);

    // Starting with nothing prepared still tells the player and plays nothing new.
    m_manager.StopLocalSong();
    m_manager.StartPreparedSong(0.7, 101.0);
    // One text from the first start and one from this one, so StopLocalSong told the player
    // nothing, unlike StopLocalSongNow further down.
    EXPECT_EQ(m_host.told.size(), 2u);
    EXPECT_FALSE(m_manager.IsSongLoaded());

    m_manager.PlaySongFile(u"song", -1, false);
    EXPECT_TRUE(m_manager.IsSongLoaded());
    EXPECT_EQ(m_host.told.back()[0].GetToken(), 0x00A19C55u);
    // A live note is refused as long as a song is loaded; the same call succeeds after the song
    // has been stopped.
    EXPECT_FALSE(m_manager.PlayLiveNote(11, 90, false));
    EXPECT_EQ(m_host.sink.reports.back().message, kMessageLiveNoteRefused);
    m_manager.StopLocalSongNow();
    EXPECT_EQ(m_host.told.back()[0].GetToken(), 0x0B87AC37u);
    EXPECT_TRUE(m_manager.PlayLiveNote(11, 90, false));
    // The key carries the slot in its low bits and the velocity in its top byte: 11 and 90 give
    // 0x5A00000B.
    EXPECT_EQ(m_host.batches.back().records[0].key, 11u | (90u << 24));
}

TEST_F(MusicManagerTest, ListsSongFilesWithTheirTunes)
{
    WriteSong("a.abc", "X:1\nT:First\nX:1\nT:Again\n");
    WriteSong("folk/b.txt", "X:1\nT:Only\nK:C\nA\n");
    WriteSong("c.abc", "K:C\nA\n");
    WriteSong("ignored.mid", "X:1\n");
    m_manager.ListSongFiles(RefWString());
    ASSERT_EQ(m_host.told.size(), 1u);
    const auto& parts = m_host.told[0];
    std::vector<std::uint32_t> tokens;
    for (const auto& p : parts)
        tokens.push_back(p.GetToken());
    // The listing arrives as one call with many parts. Comparing the tokens in order catches a
    // part that is lost, added or moved. The .mid file must not add any.
    EXPECT_EQ(tokens, (std::vector<std::uint32_t>{0x03423F5C, 0x00063073, 0x09815A45, 0x0AEEB835, 0x09815A45,
                                                  0x0B4C9A18, 0x0AEEB835, 0x0D29E935, 0x09862E25}));
    m_manager.ListSongFiles(u"../*");
    ASSERT_EQ(m_host.told.size(), 2u);
    // A pattern that leaves the music folder is answered with a single text.
    ASSERT_EQ(m_host.told[1].size(), 1u);
    EXPECT_EQ(m_host.told[1][0].GetToken(), 0x08666729u);
}

TEST_F(MusicManagerTest, SongPlayerSendsAheadAndSkipsAfterAStall)
{
    // Twenty notes of 0.25 s.
    std::vector<SongEvent> events;
    // Event times are gaps since the previous event, so note i starts at i times 0.25 s and the
    // whole song lasts 5 s.
    for (int i = 0; i < 20; ++i) {
        events.push_back({i == 0 ? 0.0 : 0.0, kSongNoteOn, 11});
        events.push_back({0.25, kSongNoteOff, 11});
    }
    events.push_back({0.0, kSongEnd, 0});
    SongPlayer player(&m_host);
    ASSERT_TRUE(player.Start(SongOf(events), 100.7, 0.7, 5));
    EXPECT_EQ(m_host.starting, 1);
    player.Update(100.0);
    ASSERT_EQ(m_host.batches.size(), 1u);
    const auto& first = m_host.batches[0];
    EXPECT_EQ(first.entity, 5u);
    EXPECT_TRUE(first.songFlag);
    ASSERT_FALSE(first.records.empty());
    EXPECT_DOUBLE_EQ(first.records.front().time, 100.7);
    // The first batch reaches at most two stretches of 0.7 s past the start, here up to 102.1.
    EXPECT_LE(first.records.back().time, 100.7 + 1.4 + 1e-9);
    player.Update(100.01);
    EXPECT_EQ(m_host.batches.size(), 1u); // not yet due

    // A stall of two seconds: the gap's notes are not sent, the sounding key is stopped.
    player.Update(103.0);
    // The stall gives at least two more batches: first the stops, then the notes from which
    // playing goes on.
    ASSERT_GE(m_host.batches.size(), 3u);
    const auto& stops = m_host.batches[1];
    for (const auto& r : stops.records)
        EXPECT_EQ(r.kind, kSongNoteOff);
    // On the 0.25 s grid the event at 103.45 is still too early, and 103.7 is the first that can
    // pass.
    EXPECT_GE(m_host.batches[2].records.front().time, 103.5 - 1e-9);

    player.Stop(0.0);
    EXPECT_EQ(m_host.dropped, 1);
    EXPECT_FALSE(player.IsPlaying());
}

TEST_F(MusicManagerTest, SongPlayerRefusesUnpairedEventsAndStopsAtATime)
{
    SongPlayer player(&m_host);
    // A stop without a start is refused, and so is a start that is never stopped. Neither leaves
    // the player playing.
    EXPECT_FALSE(player.Start(SongOf({{0.0, kSongNoteOff, 11}, {0.0, kSongEnd, 0}}), 1.0, 0.7, 5));
    EXPECT_FALSE(player.Start(SongOf({{0.0, kSongNoteOn, 11}, {0.0, kSongEnd, 0}}), 1.0, 0.7, 5));
    EXPECT_FALSE(player.IsPlaying());
    // The first stretch reaches the second start exactly, so both keys sound afterwards.
    ASSERT_TRUE(player.Start(SongOf({{0.0, kSongNoteOn, 11},
                                     {0.7, kSongNoteOn, 12},
                                     {2.0, kSongNoteOff, 11},
                                     {0.0, kSongNoteOff, 12},
                                     {0.0, kSongEnd, 0}}),
                             1.0, 0.7, 5));
    player.Update(0.0);
    // How many batches the update sends is not fixed here, so the count is taken just before the
    // stop.
    const std::size_t before = m_host.batches.size();
    player.Stop(1.5);
    ASSERT_EQ(m_host.batches.size(), before + 1);
    // One record for each key. Key 12 was sent with a start at 1.7, after the stop time of 1.5,
    // and still needs its own.
    EXPECT_EQ(m_host.batches.back().records.size(), 2u);
}

TEST_F(MusicManagerTest, SchedulerOrderLateStartsAndSilence)
{
    const EntityId e = 0x0200000000000007ull;
    m_manager.QueueNoteStart(2, 100.00005, false, false, 12 | (127u << 24), 3, e);
    // Queued second, but with the earlier time and the lower number, so it must run first.
    m_manager.QueueNoteStart(1, 100.0, true, true, 11 | (64u << 24), 4, e);
    m_manager.QueueNoteStart(3, 99.4, false, false, 13, 0, e); // 0.6 s late
    m_manager.QueueNoteStop(4, 99.4, 13, e);
    m_manager.QueueNoteStart(5, 99.9, false, false, 14, 0, m_host.goneEntity);
    // Moves the clock just past 100.00005 so that both notes are due in one step.
    m_host.now = 100.001;
    m_manager.FrameStep();
    // The start that is 0.6 s late is dropped, and its stop then has nothing to end, so no stop is
    // recorded. The refused start for the gone entity leaves no run either.
    ASSERT_EQ(m_host.runs.size(), 2u);
    EXPECT_EQ(m_host.runs[0].properties.slot, 11);
    EXPECT_EQ(m_host.runs[0].key, kAlternateNoteScriptKey);
    // The velocity from the key's top byte is scaled to the range 0 to 1: 64 of 127 is about
    // 0.504.
    EXPECT_NEAR(m_host.runs[0].properties.velocity, 64.0f / 127.0f, 1e-6);
    EXPECT_TRUE(m_host.runs[0].properties.song);
    EXPECT_EQ(m_host.runs[1].properties.slot, 12);
    EXPECT_EQ(m_host.runs[1].key, kNoteScriptKey);
    EXPECT_TRUE(m_host.stops.empty());
    EXPECT_TRUE(m_manager.IsEntityPlaying(e));
    EXPECT_FALSE(m_manager.IsEntityPlaying(m_host.goneEntity));
    Buffer<std::uint32_t> slots;
    m_manager.ListEntityNotes(e, slots);
    ASSERT_EQ(slots.Count(), 2u);

    // Silencing removes pending starts and stops every sounding slot at the next service.
    m_manager.QueueNoteStart(6, 200.0, false, false, 20, 0, e);
    m_manager.StopEntity(e);
    // The start waiting for 200.0 is gone; the two entries match the two sounding slots, 11 and
    // 12.
    EXPECT_EQ(m_manager.Scheduler().QueuedCount(), 2u);
    m_manager.FrameStep();
    EXPECT_EQ(m_host.stops.size(), 2u);
    // The stop must name the run id handed out at the start, or the host would end the wrong
    // script.
    EXPECT_EQ(m_host.stops[0].runId, m_host.runs[0].runId);
    EXPECT_FALSE(m_manager.IsEntityPlaying(e));
    EXPECT_TRUE(m_manager.Scheduler().Empty());
}

TEST_F(MusicManagerTest, SchedulerKeepsTheFirstRunOfASlot)
{
    const EntityId e = 0x0200000000000008ull;
    NoteBatch batch;
    batch.entity = e;
    // Two starts and then two stops for slot 11. The oldest is 0.1 s behind the clock, which is
    // not late enough to be dropped.
    batch.records = {{kSongNoteOn, 99.9, 1, 11},
                     {kSongNoteOn, 99.95, 2, 11},
                     {kSongNoteOff, 99.96, 3, 11},
                     {kSongNoteOff, 99.97, 4, 11}};
    m_manager.QueueNoteBatch(batch);
    m_manager.FrameStep();
    // Both starts run a script, but the slot keeps the id of the first. The first stop ends that
    // run and frees the slot, so the second stop finds nothing.
    ASSERT_EQ(m_host.runs.size(), 2u);
    ASSERT_EQ(m_host.stops.size(), 1u);
    EXPECT_EQ(m_host.stops[0].runId, m_host.runs[0].runId);
}

} // namespace
