/*
 * Checks the form of a picture name component by component before the file system is asked to
 * resolve it below the folder.
 */
#include "game/client/ui/plugins/PluginImagePath.h"

#include "platform/fs/ContainedFile.h"

bool IsAcceptablePluginImageName(std::string_view name)
{
    if (name.empty() || name.size() > 4096) return false;
    std::size_t start = 0;
    // The bound includes size() so that a trailing separator yields one more, empty component:
    // "a/" reaches start 2 and is refused, while "a/b" leaves the loop with start 4.
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && name[end] != '/' && name[end] != '\\')
            ++end;
        const std::string_view component = name.substr(start, end - start);
        // An empty component covers a leading separator (a root) and "a//b" or "a/".
        if (component.empty() || component == "..") return false;
        for (char c : component)
            if (c == ':' || c == '\0') return false;
        start = end + 1;
    }
    return true;
}

bool ResolvePluginImagePath(std::string_view folder, std::string_view name, std::string& out)
{
    if (!IsAcceptablePluginImageName(name)) return false;
    return platform::ResolveRegularFileUnder(folder, name, out);
}
