/*
 * Wraps a sound id in a request and passes it to the current sink, by default the one that
 * forwards to the sound manager. g_sink is never null, so the play functions use it without a
 * test. Fire-and-forget calls drop the handle; PlayUISoundWithHandle gives it to the caller.
 */
#include "game/client/ui/blocks/services/UISounds.h"

#include "engine/client/sound/SoundManager.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"

namespace {

class ManagerSoundSink final : public UISoundSink {
public:
    bool IsAvailable() const override { return sound::SoundManager::Get() != nullptr; }
    std::uint32_t Play(const UISoundRequest& request) override
    {
        // Fetched on each call instead of being kept, so a manager that comes or goes later is
        // noticed.
        sound::SoundManager* manager = sound::SoundManager::Get();
        if (manager == nullptr) return 0;
        sound::SoundPlayRequest play;
        play.description = request.sound;
        play.voice.category = kGameUISoundCategory;
        play.voice.volume = request.volume;
        play.voice.minFade = request.factor;
        // The request's flags word: 2 asks for a voice the caller stops, 3 for one it forgets.
        play.voice.startKind = request.flags;
        std::uint32_t handle = 0;
        // On failure the result is 0, whatever PlaySound left in handle.
        return manager->PlaySound(play, handle) ? handle : 0;
    }
};

ManagerSoundSink g_managerSink;
UISoundSink* g_sink = &g_managerSink;

} // namespace

void SetUISoundSink(UISoundSink* sink)
{
    // The sink is not owned: install another or null before destroying it.
    g_sink = sink != nullptr ? sink : &g_managerSink;
}

bool IsBuiltInUISoundSink()
{
    return g_sink == &g_managerSink;
}

void PlayUISoundAtVolume(DID sound, float volume)
{
    if (sound == InvalidDID || !g_sink->IsAvailable()) return;
    UISoundRequest request;
    request.sound = sound;
    request.volume = volume;
    request.flags = 3;
    g_sink->Play(request);
}

void PlayUISound(DID sound)
{
    PlayUISoundAtVolume(sound, 1.0f);
}

std::uint32_t& PlayUISoundWithHandle(std::uint32_t& out, DID sound, float volume, std::int32_t factor)
{
    // Cleared before the first exit, so a handle from an earlier sound cannot survive a call that
    // plays nothing.
    out = 0;
    if (sound == InvalidDID || !g_sink->IsAvailable()) return out;
    UISoundRequest request;
    request.sound = sound;
    request.volume = volume;
    request.factor = static_cast<float>(factor);
    request.flags = 2;
    out = g_sink->Play(request);
    return out;
}

DID PlayKeyedUISound(std::uint64_t key)
{
    DID sound = InvalidDID;
    if (!GetKeyedSoundTable().Lookup(key, sound)) return InvalidDID;
    PlayUISoundAtVolume(sound, 1.0f);
    // The id comes back even when no sound manager was there to play it.
    return sound;
}
