// A song a player asks for by name ("/play", the music natives): the name is found in the Music
// folder (never outside it), the tune file is read, the asked tune parsed, compiled and played
// at once or prepared, then stopped; the same name lists the folder's tune files as a filter.
// Input: the typed name (a framed part of UTF-8), a tune number word, a byte whose bit 0
// prepares instead of playing, then the folder's files "song.abc" and "notes.txt" (two framed
// parts) in a private Music folder.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/string/RefString.h"
#include "engine/client/sound/music/MusicManager.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

class SongFileHost final : public music::MusicHost {
public:
    explicit SongFileHost(const std::string& folder) : m_folder(folder.c_str()) {}
    RefString MusicFolder() override { return m_folder; }
    double FrameTime() override { return 100.0; }
    double CurrentTime() override { return 100.0; }
    music::EntityId LocalPlayer() override { return 0x0200000000000001ull; }
    void TellLocalPlayer(const std::vector<StringInfo>&) override {}
    void ShowPreparedTitle(const StringInfo&) override {}
    void ShowMusicMessage(std::uint32_t, const StringInfo*) override {}
    void SendNoteBatch(const music::NoteBatch&) override {}
    void SongStarting() override {}
    void SongDropped() override {}
    bool RunNoteScript(music::EntityId, std::uint32_t, const music::NoteScriptProperties&, std::int32_t& runId) override
    {
        runId = 1;
        return true;
    }
    void StopNoteScript(music::EntityId, std::uint32_t, std::int32_t) override {}

private:
    RefString m_folder;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(songfile)(const uint8_t* data, size_t size)
{
    fuzzsupport::FuzzInput input(data, size);
    const std::string typed = input.PartString();
    const auto tune = static_cast<std::int32_t>(input.U32());
    const bool prepare = (input.Byte() & 1) != 0;
    fuzzsupport::ScratchFolder scratch;
    const std::string folder = scratch.File("Music");
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    scratch.Write("Music/song.abc", input.Part());
    scratch.Write("Music/notes.txt", input.Part());

    SongFileHost host(folder);
    music::MusicManager manager(&host);
    const RefWString name = RefWString::FromNarrowCString(typed.c_str(), 65001);
    manager.PlaySongFile(name, tune, prepare);
    if (manager.HasPreparedSong()) manager.StartPreparedSong(music::kSongLookAhead, 100.0);
    manager.StopLocalSongNow();
    manager.ListSongFiles(name);
    return 0;
}
