// Player-written ABC tunes: the file is tokenised, every tune it lists is parsed and the
// parsed tunes are compiled, with errors reported to a sink that counts them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/client/sound/music/AbcTuneReader.h"
#include "engine/client/sound/music/MusicMessages.h"
#include "engine/client/sound/music/TuneCompiler.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

class CountingSink final : public music::MusicMessageSink {
public:
    void ShowMusicMessage(std::uint32_t, const StringInfo*) override { ++count; }
    int count = 0;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(abctune)(const std::uint8_t* data, std::size_t size)
{
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write("tune.abc", std::span<const std::uint8_t>(data, size));
    CountingSink sink;
    std::vector<music::TuneListEntry> tunes;
    {
        music::AbcTuneReader lister(&sink);
        if (lister.OpenFileNarrow(path.c_str())) lister.ListTunes(tunes);
    }
    tunes.push_back({-1, RefWString()});
    for (std::size_t i = 0; i < tunes.size() && i < 4; ++i) {
        music::AbcTuneReader reader(&sink);
        if (!reader.OpenFileNarrow(path.c_str())) break;
        auto tune = reader.ParseTune(tunes[i].number);
        if (tune == nullptr) continue;
        music::TuneCompiler compiler(&sink);
        compiler.Compile(*tune);
    }
    return 0;
}
