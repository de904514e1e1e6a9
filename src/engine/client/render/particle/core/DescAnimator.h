// PDescAnimator: plays an emitter description's keyframe set for one emitter. It keeps a
// private copy of the description head, which the emitter reads while the animator is bound,
// and at each advance fills it from the two keys around the current time, interpolating the
// parameters the set marks as animated; on the way it delivers the set's events whose time has
// passed. PKeyTimeline is the clock that walks the keys. Sets come checked from the emitter
// description reader; a set of one key, or whose last key is at time 0, holds its first key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/client/render/particle/core/EmitterDescData.h"

struct PDescAnimator;

// Called with the event context and the offset of an event's data in its block.
using PKeyEventCallback = void (*)(void* context, std::size_t eventData);

struct PKeyTimeline {
    static constexpr std::uint32_t kLoop = 0x1, kLoopAtEnd = 0x2, kAtEnd = 0x4;
    static constexpr std::uint32_t kBound = 0x2;

    std::uint32_t flags = 0;
    const EmitterKeySet* set = nullptr;
    float speed = 1.0f;
    float direction = 1.0f;
    float start = 0.0f;
    float end = 0.0f;
    std::int32_t keyA = 0;
    std::int32_t keyB = 1;
    float fraction = 0.0f;
    float current = 0.0f;
    float previous = 0.0f;
    float span = 0.0f;
    float rate = 0.0f;
    std::uint32_t bindFlags = 0;
    PDescAnimator* owner = nullptr;
    PKeyEventCallback callback = nullptr;
    void* context = nullptr;
    std::int32_t nextEvent = 0;

    static void Init(PKeyTimeline& timeline, const EmitterKeySet& set);
    static void Advance(PKeyTimeline& timeline, float dt);
    static void FireEvents(PKeyTimeline& timeline);
};

struct PDescAnimator {
    // The parameters the set's animated word may name.
    static constexpr std::uint32_t kAnimatedMask = 0xFFFF00;

    std::array<std::uint8_t, EmitterDescHead::kBytes> copy{};
    // The emitter whose description is animated; its arrays (path, slots) stay its own.
    const PEmitterDescData* emitter = nullptr;
    // The head the emitter reads: the copy, or a key's own head when nothing is animated.
    const std::uint8_t* description = nullptr;
    PKeyTimeline timeline;

    static std::size_t Size() { return sizeof(PDescAnimator); }
    static void Init(PDescAnimator& animator, const PEmitterDescData& emitter);
    static void Bind(PDescAnimator& animator, const EmitterKeySet& set);
    static void SetLoop(PDescAnimator& animator, bool on);
    static bool IsAtEnd(const PDescAnimator& animator) { return (animator.timeline.flags & PKeyTimeline::kAtEnd) != 0; }
    static void Advance(PDescAnimator& animator, float dt);
    // The fields of the head the emitter reads now.
    static EmitterDescHead CurrentHead(const PDescAnimator& animator);
};
