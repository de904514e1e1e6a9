// ScriptRunParams: the parameters one script run travels with — handed to the call that
// starts a script on an object, kept by the run context, carried in messages and saved with
// script state. The channel override (channelId with its scheduling info) is owned alone and
// deep-copied; when channelId is non-zero the info is present.
//
// `flags` is the run flag word (default 0x2 | 0x8: bit 0x1 makes the caller wait for the
// run, 0x2 is cleared for autonomous starts, 0x8 lets persistent nodes activate) and
// `target` the first object of the run; `properties` are handed to the script.
#pragma once

#include <cstdint>
#include <memory>

#include "core/time/Clock.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyCollection.h"

class Archive;

// Scheduling of a run on a channel chosen by the caller.
struct ScriptChannelInfo {
    std::int32_t priority = 0;
    bool interruptable = false;
    bool operator==(const ScriptChannelInfo&) const = default;
};

struct ScriptRunParams {
    static constexpr std::uint32_t kDefaultFlags = 0x2 | 0x8;
    static constexpr std::int32_t kDefaultMode = 3;
    static constexpr std::uint32_t kNoTag = 0xFFFFFFFF;

    // startTime is the global clock's current frame time.
    ScriptRunParams() : startTime(CurrentTime()) {}
    ScriptRunParams(const ScriptRunParams& other) { *this = other; }
    ScriptRunParams& operator=(const ScriptRunParams& other)
    {
        if (this == &other) return *this;
        startTime = other.startTime;
        intensity = other.intensity;
        properties.Assign(other.properties);
        scriptInfo.reset();
        if (other.scriptInfo) scriptInfo = std::make_unique<ScriptChannelInfo>(*other.scriptInfo);
        delay = other.delay;
        mode = other.mode;
        channelId = other.channelId;
        target = other.target;
        secondObject = other.secondObject;
        flags = other.flags;
        tag = other.tag;
        return *this;
    }
    ~ScriptRunParams() = default;

    float intensity = 1.0f;
    std::uint32_t channelId = 0;
    std::unique_ptr<ScriptChannelInfo> scriptInfo;
    double startTime = 0.0;
    float delay = 0.0f;
    InstanceID target = kInvalidEntityInstanceID;
    InstanceID secondObject = kInvalidEntityInstanceID;
    std::uint32_t flags = kDefaultFlags;
    PropertyCollection properties;
    std::int32_t mode = kDefaultMode;
    std::uint32_t tag = kNoTag;

    // The channel override: channelId into the out value and its info, or null without one.
    const ScriptChannelInfo* GetChannelOverride(std::uint32_t& channel) const
    {
        channel = channelId;
        return channelId != 0 ? scriptInfo.get() : nullptr;
    }
    // Replaces the channel override; channel 0 removes it.
    void SetChannelOverride(std::uint32_t channel, std::int32_t priority, bool interruptable)
    {
        channelId = channel;
        scriptInfo.reset();
        if (channel != 0) scriptInfo = std::make_unique<ScriptChannelInfo>(ScriptChannelInfo{priority, interruptable});
    }
    // Prepares a copy for a further run: mode 3, start time now, bit 0x4 cleared, no tag.
    void Reset()
    {
        mode = kDefaultMode;
        startTime = CurrentTime();
        flags &= ~0x4u;
        tag = kNoTag;
    }
    // Presence-masked byte form; a compact archive shortens the flag word, the channel, the
    // mode and the tag. A short read leaves the members it could not read unchanged.
    void Serialize(Archive& archive);

private:
    // The construction and copies are header-only so that records embedding the parameters
    // need no link to the entity layer.
    static double CurrentTime() noexcept { return FrameTimeSeconds.load(std::memory_order_relaxed); }
};
