// The music natives played through the installed adapter, against a temporary Music folder.
#include "game/client/music/GameMusic.h"

#include <gtest/gtest.h>

#include "engine/client/sound/music/MusicManager.h"
#include "engine/shared/interp/values/EngineValuePayloads.h"
#include "game/client/scriptnatives/GameNativeCallFixture.h"
#include "game/client/scriptnatives/GameServiceNatives.h"
#include "shell/prefs/Preferences.h"
#include "support/TempHome.h"

namespace {

using namespace game_native_test;

class GameMusicNatives : public GameNativeCall {
public:
    void SetUp() override
    {
        GameNativeCall::SetUp();
        ASSERT_EQ(0u, RegisterGameServiceNatives());
        SetPreferencesFilePath(RefString((m_home.DataHome() + "/Qorin/UserPreferences.ini").c_str()));
        InstallGameMusic();
    }
    void TearDown() override
    {
        music::MusicManager::Get().StopLocalSong();
        GameMusicShutdown();
        SetPreferencesFilePath(RefString());
        GameNativeCall::TearDown();
    }
    testsupport::TempHome m_home;
};

TEST_F(GameMusicNatives, aTuneFileOfTheMusicFolderPlaysThroughTheNative)
{
    ASSERT_TRUE(m_home.WriteFile("home/.local/share/Qorin/Music/folk/reel.abc", "X:1\nT:Reel\nK:D\nA B c d\n"));
    music::MusicManager& manager = music::MusicManager::Get();
    const std::uint32_t before = manager.SongsStarted();

    InterpString missing{RefWString(u"../folk/reel")};
    Bind(1, &missing, 225);
    ExpectReturned(Call(0x07DE0001, {Handle(1), Int(-1), Word(0)}), 0);
    EXPECT_FALSE(manager.IsSongLoaded());

    InterpString name{RefWString(u"folk/reel")};
    Bind(2, &name, 225);
    ExpectReturned(Call(0x07DE0001, {Handle(2), Int(-1), Word(0)}), 0);
    EXPECT_TRUE(manager.IsSongLoaded());
    EXPECT_EQ(before + 1, manager.SongsStarted());

    // A note for an entity that does not resolve is queued, runs nothing and leaves no record.
    ExpectReturned(Call(0x07DE0004, Wide(0x0200000000000042ull) + Slots{Int(0), Word(11), Word(0), Word(0)} +
                                        Wide(DoubleToBits(0.0), InterpTag::Double) + Slots{Int(1)}),
                   0);
    GameMusicFrameStep();
    ExpectReturned(Call(0x07DE0008, Wide(0x0200000000000042ull)), 1);
    EXPECT_EQ(0, Result().AsInt());

    // A key the scripts map to no note slot plays nothing; the stop key ends the song.
    GameMusicKeyCommand(0x10000001, true);
    EXPECT_TRUE(manager.IsSongLoaded());
    GameMusicKeyCommand(0x100000EF, false);
    EXPECT_TRUE(manager.IsSongLoaded()) << "only the press stops";
    GameMusicKeyCommand(0x100000EF, true);
    EXPECT_FALSE(manager.IsSongLoaded());
}

} // namespace
