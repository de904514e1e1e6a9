// The calls the movie player makes into the movie library ("binkw32.dll"), found through the
// module registry. No library is registered on Linux, so Load fails and every movie open
// takes its failed-open path; tests register a fake module under the same name.
#pragma once

#include <cstddef>
#include <cstdint>

using BinkHandle = void*;

struct BinkSummary {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t totalFrames = 0;
};

using BinkAllocRoutine = void* (*)(std::size_t);
using BinkFreeRoutine = void (*)(void*);
using BinkSoundOpenRoutine = void* (*)(std::uintptr_t);

struct BinkLibrary {
    void (*SetMemory)(BinkAllocRoutine, BinkFreeRoutine) = nullptr;
    void (*SetSoundSystem)(BinkSoundOpenRoutine, std::uintptr_t) = nullptr;
    BinkSoundOpenRoutine OpenWaveOut = nullptr;
    void (*SetSoundTrack)(std::uint32_t, const std::uint32_t*) = nullptr;
    BinkHandle (*Open)(const void*, std::uint32_t) = nullptr;
    void (*GetSummary)(BinkHandle, BinkSummary*) = nullptr;
    void (*Pause)(BinkHandle, std::int32_t) = nullptr;
    void (*SetVideoOnOff)(BinkHandle, std::int32_t) = nullptr;
    std::int32_t (*Wait)(BinkHandle) = nullptr;
    std::int32_t (*DoFrame)(BinkHandle) = nullptr;
    std::int32_t (*CopyToBuffer)(BinkHandle, void*, std::int32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                 std::uint32_t) = nullptr;
    void (*NextFrame)(BinkHandle) = nullptr;
    void (*Close)(BinkHandle) = nullptr;

    // Loads "binkw32.dll" and looks every export up; false when the library or an export is
    // missing. The library stays loaded for the process.
    bool Load();
};

inline constexpr const char* kBinkModuleName = "binkw32.dll";
