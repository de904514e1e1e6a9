// The short sounds game panels play on clicks, openings and notices: a play request for the
// sound manager built from a sound's data id, a volume and, for sounds the caller stops later,
// a second factor and the handle. No error is reported: sound 0, no sound manager or an
// unknown key plays nothing. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/database/DataID.h"

// What a play request carries.
struct UISoundRequest {
    DID sound = InvalidDID;
    float volume = 1.0f;
    float factor = 0.0f;     // the second factor, 0.0 unless the caller keeps the handle
    std::uint32_t flags = 0; // 3 for fire-and-forget sounds, 2 for sounds with a handle
};

// Where requests go: the sound manager, unless a test installs another (null restores it).
class UISoundSink {
public:
    virtual ~UISoundSink() = default;
    // False without a sound manager.
    virtual bool IsAvailable() const = 0;
    // The handle the manager gave, 0 when it refused the request.
    virtual std::uint32_t Play(const UISoundRequest& request) = 0;
};
void SetUISoundSink(UISoundSink* sink);
// Whether the built-in one (the sound manager's) is installed.
bool IsBuiltInUISoundSink();

// The category the sound manager plays game-UI sounds in.
inline constexpr std::uint32_t kGameUISoundCategory = 3;

void PlayUISoundAtVolume(DID sound, float volume);
void PlayUISound(DID sound);
// The handle the caller stops the sound by; 0 for sound 0 or without a sound manager.
std::uint32_t& PlayUISoundWithHandle(std::uint32_t& out, DID sound, float volume, std::int32_t factor);
// The sound stored under key in the keyed sound table, at volume 1.0; the sound, or InvalidDID
// when the table has none under key.
DID PlayKeyedUISound(std::uint64_t key);
