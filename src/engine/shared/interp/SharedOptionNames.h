// SharedOptionNames: the names of option values, the tags of render resources, and the ids of
// the service engines, shared by every unit that shows or parses them.
//
// Each name table is indexed by the option's integer value. The tables are built on first use
// (never by a static initializer) and live until exit. The service-engine ids are the NameHash
// of fixed texts, so they equal what any other unit computes from the same text.
#pragma once

#include <cstdint>
#include <span>

#include "core/string/RefString.h"

std::span<const RefString> DisplayModeNames();       // "Windowed", "FullScreen", "FullScreenWindowed"
std::span<const RefString> SoundRenderModeNames();   // "Software", "Hardware"
std::span<const RefString> MusicEngineNames();       // "DirectMusic", "OpenAL"
std::span<const RefString> BackgroundSoundNames();   // "Disable Sound", "Mute Sound", "Persist Sound"
std::span<const RefString> RenderResourceTagNames(); // "??", "Tx", "Sr", "Ib", "Vb", "Rq", "Sc", "Sh"

// NameHash, evaluated at compile time (the same ELF-style fold over the signed bytes).
constexpr std::uint32_t ConstNameHash(const char* text) noexcept
{
    std::uint32_t h = 0;
    for (; *text != '\0'; ++text) {
        h = (h << 4) + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*text)));
        const std::uint32_t g = h & 0xF0000000u;
        if (g != 0) {
            h = (h ^ (g >> 24)) & 0x0FFFFFFFu;
        }
    }
    return h == 0xFFFFFFFFu ? 0xFFFFFFFEu : h;
}

inline constexpr std::uint32_t ServiceEngineGLS = ConstNameHash("ServiceEngine::GLS");
inline constexpr std::uint32_t ServiceEnginePatch = ConstNameHash("ServiceEngine::Patch");
inline constexpr std::uint32_t ServiceEngineChat = ConstNameHash("ServiceEngine::Chat");
inline constexpr std::uint32_t ServiceEngineShared = ConstNameHash("ServiceEngine::Shared");
