// A movie library for tests: it opens every movie (unless told to fail), plays a fixed number
// of frames of one colour and records what the player asked of it. Registered under the
// library's module name for the lifetime of a FakeBinkModule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/client/movie/BinkLibrary.h"
#include "support/FakeModule.h"

// A movie library that plays a fixed number of frames of one colour.
struct FakeBinkState {
    std::uint32_t openFlags = 0;
    std::uint32_t soundTrackCalls = 0;
    std::uint32_t width = 2, height = 2, frames = 3;
    bool failOpen = false;
    std::int32_t waitAnswer = 0;
    std::vector<std::uint32_t> copyFlags;
    std::uint32_t nextFrames = 0;
    bool closed = false;
};
inline FakeBinkState g_bink;
inline int g_handle = 0;

inline void FakeSetMemory(BinkAllocRoutine, BinkFreeRoutine) {}
inline void* FakeOpenWaveOut(std::uintptr_t)
{
    return nullptr;
}
inline void FakeSetSoundSystem(BinkSoundOpenRoutine, std::uintptr_t) {}
inline void FakeSetSoundTrack(std::uint32_t, const std::uint32_t*)
{
    ++g_bink.soundTrackCalls;
}
inline BinkHandle FakeOpen(const void*, std::uint32_t flags)
{
    g_bink.openFlags = flags;
    return g_bink.failOpen ? nullptr : &g_handle;
}
inline void FakeGetSummary(BinkHandle, BinkSummary* s)
{
    *s = {g_bink.width, g_bink.height, g_bink.frames};
}
inline void FakeInt(BinkHandle, std::int32_t) {}
inline std::int32_t FakeWait(BinkHandle)
{
    return g_bink.waitAnswer;
}
inline std::int32_t FakeDoFrame(BinkHandle)
{
    return 0;
}
inline std::int32_t FakeCopy(BinkHandle, void* bits, std::int32_t pitch, std::uint32_t height, std::uint32_t,
                             std::uint32_t, std::uint32_t flags)
{
    g_bink.copyFlags.push_back(flags);
    for (std::uint32_t y = 0; y < height; ++y)
        std::memset(static_cast<std::uint8_t*>(bits) + static_cast<std::ptrdiff_t>(y) * pitch, 0x5A, g_bink.width * 4);
    return 0;
}
inline void FakeNextFrame(BinkHandle)
{
    ++g_bink.nextFrames;
}
inline void FakeClose(BinkHandle)
{
    g_bink.closed = true;
}

struct FakeBinkModule {
    testsupport::FakeModule module{kBinkModuleName,
                                   {{"BinkSetMemory", &FakeSetMemory},
                                    {"BinkSetSoundSystem", &FakeSetSoundSystem},
                                    {"BinkOpenWaveOut", &FakeOpenWaveOut},
                                    {"BinkSetSoundTrack", &FakeSetSoundTrack},
                                    {"BinkOpen", &FakeOpen},
                                    {"BinkGetSummary", &FakeGetSummary},
                                    {"BinkPause", &FakeInt},
                                    {"BinkSetVideoOnOff", &FakeInt},
                                    {"BinkWait", &FakeWait},
                                    {"BinkDoFrame", &FakeDoFrame},
                                    {"BinkCopyToBuffer", &FakeCopy},
                                    {"BinkNextFrame", &FakeNextFrame},
                                    {"BinkClose", &FakeClose}}};
};
