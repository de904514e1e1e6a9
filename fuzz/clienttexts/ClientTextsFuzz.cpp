// Texts the client reads at start-up from outside: its command line (as one text, the way a
// launcher hands it over, split and parsed against options of every value type) and the
// "gamedata.ini" of a data folder (the data-file and overlay directories it redirects to).
// The first byte chooses (even: the command line, odd: the ini file); the rest is the text.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/cmdline/CommandLineOptions.h"
#include "engine/client/datfile/DataFileSearch.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

class EveryTypeOptions final : public CommandLineOptions {
public:
    void RegisterOptions(OptionRegistry& r) override
    {
        r.AddOption({kOptionString, 'u', "user", "<name>", &user});
        r.AddOption({kOptionWString, 'w', "wide", "text", &wide});
        r.AddOption({kOptionInt32, 'l', "level", "level", &level});
        r.AddOption({kOptionUInt32, 0, "mask", "mask", &mask});
        r.AddOption({kOptionFloat, 0, "speed", "speed", &speed});
        r.AddOption({kOptionDouble, 0, "ratio", "ratio", &ratio});
        r.AddOption({kOptionUInt16, 0, "port", "port", &port});
        r.AddOption({kOptionSwitchInt, 'f', "flag", "flag", &flag, 42});
        r.AddOption({kOptionSwitchBool, 'v', "verbose", "verbose", &verbose, 1});
        r.AddOption({kOptionBool, 0, "enabled", "enabled", &enabled});
        r.AddOption({kOptionUInt64, 0, "big", "big", &big});
        r.AddOption({kOptionKindOptional, 0, "maybe", "optional", nullptr});
        OptionRecord ticket{kOptionString, 't', "ticket", "<ticket>", &secret};
        ticket.secret = true;
        r.AddOption(ticket);
        r.AddOption({kOptionWString, 0, "", "positional", &positional});
    }
    // The usage text printed after a failure is formatted but not shown.
    void PrintParserText(const RefString&, int) override {}

    RefString user, secret;
    RefWString wide, positional;
    std::int32_t level = 0, flag = 0;
    std::uint32_t mask = 0;
    float speed = 0;
    double ratio = 0;
    std::uint16_t port = 0;
    bool verbose = false, enabled = false;
    std::uint64_t big = 0;
};

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(clienttexts)(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 65536) return 0;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    if ((data[0] & 1) == 0) {
        EveryTypeOptions options;
        options.ParseCommandLineText(text.c_str(), (data[0] & 2) != 0);
        return 0;
    }
    static const fuzzsupport::ScratchFolder scratch;
    scratch.Write("gamedata.ini", std::span<const std::uint8_t>(data + 1, size - 1));
    std::string dataFiles, overlays;
    ReadGameDataIni(scratch.Path(), dataFiles, overlays);
    return 0;
}
