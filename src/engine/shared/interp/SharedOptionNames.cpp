/*
 * Hands out read-only views over fixed arrays of RefString, each array a local static of its own
 * function. The first call constructs the strings, and later calls return a span over the same
 * storage, so callers copy nothing. The functions share no state and may be called in any order.
 */
#include "engine/shared/interp/SharedOptionNames.h"

#include <array>

std::span<const RefString> DisplayModeNames()
{
    // Position is the contract: index 2 yields "FullScreenWindowed", so inserting a name earlier
    // would renumber those after it.
    static const std::array<RefString, 3> names = {RefString("Windowed"), RefString("FullScreen"),
                                                   RefString("FullScreenWindowed")};
    return names;
}

std::span<const RefString> SoundRenderModeNames()
{
    static const std::array<RefString, 2> names = {RefString("Software"), RefString("Hardware")};
    return names;
}

std::span<const RefString> MusicEngineNames()
{
    static const std::array<RefString, 2> names = {RefString("DirectMusic"), RefString("OpenAL")};
    return names;
}

std::span<const RefString> BackgroundSoundNames()
{
    static const std::array<RefString, 3> names = {RefString("Disable Sound"), RefString("Mute Sound"),
                                                   RefString("Persist Sound")};
    return names;
}

std::span<const RefString> RenderResourceTagNames()
{
    static const std::array<RefString, 8> names = {RefString("??"), RefString("Tx"), RefString("Sr"),
                                                   RefString("Ib"), RefString("Vb"), RefString("Rq"),
                                                   RefString("Sc"), RefString("Sh")};
    return names;
}
