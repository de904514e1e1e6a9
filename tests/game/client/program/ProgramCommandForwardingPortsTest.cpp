// The action commands' controller as the program answers it: the music manager's live notes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/client/sound/music/MusicManager.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/program/ProgramCommandForwardingPorts.h"

namespace {

class LiveNoteHost final : public music::MusicHost {
public:
    RefString MusicFolder() override { return RefString(); }
    double FrameTime() override { return 42.0; }
    double CurrentTime() override { return 42.0; }
    music::EntityId LocalPlayer() override { return 0x0200000000000001ull; }
    void TellLocalPlayer(const std::vector<StringInfo>& texts) override { told += texts.size(); }
    void ShowPreparedTitle(const StringInfo&) override {}
    void ShowMusicMessage(std::uint32_t, const StringInfo*) override {}
    void SendNoteBatch(const music::NoteBatch& batch) override { batches.push_back(batch); }
    void SongStarting() override {}
    void SongDropped() override {}
    bool RunNoteScript(music::EntityId, std::uint32_t, const music::NoteScriptProperties&, std::int32_t&) override
    {
        return false;
    }
    void StopNoteScript(music::EntityId, std::uint32_t, std::int32_t) override {}

    std::vector<music::NoteBatch> batches;
    std::size_t told = 0;
};

} // namespace

// Without a song held, an action's start and end are a live note of its slot begun at velocity 90
// and stopped, stamped with the music manager's frame time, not the handler's clock.
TEST(ProgramCommandForwardingPorts, anActionIsALiveNoteOfItsSlotWhileNoSongIsHeld)
{
    LiveNoteHost host;
    music::MusicManager::Get().SetHost(&host);
    ProgramCommandForwardingPorts ports;
    EXPECT_FALSE(ports.IsActionHeld());
    ports.ActionStarted(11, 7.0);
    ports.ActionEnded(11, 8.0);
    ports.EndHeldAction();
    music::MusicManager::Get().SetHost(nullptr);
    ASSERT_EQ(host.batches.size(), 2u);
    ASSERT_EQ(host.batches[0].records.size(), 1u);
    EXPECT_EQ(host.batches[0].records[0].kind, music::kSongNoteOn);
    EXPECT_EQ(host.batches[0].records[0].key, 11u | (0x5Au << 24));
    EXPECT_EQ(host.batches[0].records[0].time, 42.0);
    EXPECT_FALSE(host.batches[0].songFlag);
    ASSERT_EQ(host.batches[1].records.size(), 1u);
    EXPECT_EQ(host.batches[1].records[0].kind, music::kSongNoteOff);
    EXPECT_EQ(host.batches[1].records[0].key, 11u);
    EXPECT_EQ(host.told, 0u) << "ending with no song held tells nothing";
}
