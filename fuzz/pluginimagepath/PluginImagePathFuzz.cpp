// The picture name of a plug-in description (third-party text): whatever the check accepts is
// relative and stays inside the plug-in folder by its form.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz/support/FuzzTarget.h"
#include "game/client/ui/plugins/PluginImagePath.h"

extern "C" int QORIN_FUZZ_ENTRY(pluginimagepath)(const std::uint8_t* data, std::size_t size)
{
    if (size > 8192) return 0;
    const std::string_view name(reinterpret_cast<const char*>(data), size);
    if (!IsAcceptablePluginImageName(name)) return 0;
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        std::abort();
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "..") std::abort();
        start = end + 1;
    }
    return 0;
}
