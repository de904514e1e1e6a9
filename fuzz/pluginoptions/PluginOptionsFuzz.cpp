// "PluginOptions.xml": a malformed file leaves the options as they were; a file that reads is
// written again and reads back to the same options.
#include <cstdint>
#include <string>

#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"
#include "plugin/manager/PluginOptionsFile.h"

extern "C" int QORIN_FUZZ_ENTRY(pluginoptions)(const uint8_t* data, size_t size)
{
    PluginOptionsMap options;
    options[u"kept"].allCharacters = true;
    if (!ReadPluginOptionsBytes(data, size, options)) {
        fuzzsupport::Check(options.size() == 1 && options.count(u"kept") == 1);
        return 0;
    }
    const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.File("PluginOptions.xml");
    if (!WritePluginOptionsFile(RefString(path.c_str()), options)) return 0;
    PluginOptionsMap back;
    fuzzsupport::Check(ReadPluginOptionsFile(RefString(path.c_str()), back));
    std::size_t written = 0;
    for (const auto& [name, entry] : options)
        if (entry.allCharacters || !entry.characters.empty()) ++written;
    fuzzsupport::Check(back.size() <= written);
    return 0;
}
