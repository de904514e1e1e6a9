/*
 * Plays a keyframe set by moving a clock between neighbouring keys and blending their stored head
 * bytes into one head. Initialising ties the animator to a description, binding attaches a set and
 * rewinds the clock, and advancing then runs clock, events and blend in that order, so an event
 * callback sees the head of the step before. Readers reach the head through one pointer, which
 * moves between the emitter's bytes, the private copy and a key's own bytes. Emitter and set are
 * held by pointer and must outlive their use here.
 */
#include "engine/client/render/particle/core/DescAnimator.h"

#include <cmath>
#include <cstring>

namespace {

struct AnimatedFields {
    std::uint32_t bit;
    std::size_t offset;
    std::size_t count;
};

// Offsets must agree with those EmitterDescHead::FromBytes reads: the row for 0x400 covers three
// floats from byte 212, which is the shape vector.
constexpr AnimatedFields kAnimated[] = {
    {0x100, 224, 1},  {0x200, 208, 1},  {0x400, 212, 3},   {0x800, 204, 1},   {0x1000, 88, 2},   {0x2000, 124, 2},
    {0x4000, 132, 1}, {0x8000, 228, 1}, {0x10000, 152, 3}, {0x20000, 136, 3}, {0x40000, 168, 4},
};

// Assembles the value from single bytes, lowest first, so neither alignment nor the host's byte
// order matters.
float ReadFloat(const std::uint8_t* head, std::size_t offset)
{
    std::uint32_t bits = static_cast<std::uint32_t>(head[offset]) | static_cast<std::uint32_t>(head[offset + 1]) << 8 |
                         static_cast<std::uint32_t>(head[offset + 2]) << 16 |
                         static_cast<std::uint32_t>(head[offset + 3]) << 24;
    float f = 0.0f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void WriteFloat(std::uint8_t* head, std::size_t offset, float f)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    for (int i = 0; i < 4; ++i)
        head[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(bits >> (8 * i));
}

std::int32_t KeyCount(const PKeyTimeline& t)
{
    return t.set != nullptr ? static_cast<std::int32_t>(t.set->keys.size()) : 0;
}

float KeyTime(const PKeyTimeline& t, std::int32_t index)
{
    return static_cast<float>(t.set->keys[static_cast<std::size_t>(index)].time);
}

} // namespace

// Clears the flags, kLoop among them, so looping has to be chosen after binding. The callback and
// its context are left as they were.
void PKeyTimeline::Init(PKeyTimeline& t, const EmitterKeySet& set)
{
    t.flags = 0;
    t.set = &set;
    t.speed = 1.0f;
    t.direction = 1.0f;
    t.start = 0.0f;
    t.end = t.span = set.keys.empty() ? 0.0f : static_cast<float>(set.keys.back().time);
    t.keyA = 0;
    // A single key is both ends of the pair.
    t.keyB = set.keys.size() > 1 ? 1 : 0;
    t.fraction = 0.0f;
    t.current = t.previous = 0.0f;
    // A set spanning no time stands still on its first key.
    t.rate = t.span > 0.0f ? set.timeScale / t.span : 0.0f;
    t.nextEvent = 0;
}

void PKeyTimeline::Advance(PKeyTimeline& t, float dt)
{
    const std::int32_t keys = KeyCount(t);
    if (keys == 0) return;
    t.previous = t.current;
    // Span cancels against rate, leaving timeScale units per unit of dt: span 200 and timeScale 50
    // give rate 0.25, so dt 0.1 moves 200 * 0.25 * 0.1 = 5.
    t.current += t.span * t.speed * t.direction * dt * t.rate;
    bool hit = false;
    if (t.current <= t.start) {
        t.current = t.start;
        hit = true;
    } else if (t.current >= t.end) {
        t.current = t.end;
        hit = true;
    }
    if (!hit && keys > 1) {
        const float whole = std::trunc(t.current);
        if (t.direction < 0.0f) {
            while (t.keyA > 0 && whole < KeyTime(t, t.keyA)) {
                --t.keyA;
                --t.keyB;
            }
        } else {
            // One step may pass several keys. With keys at 0, 10 and 30, a current of 12 moves the
            // pair to 10 and 30, and the fraction becomes 2 / 20 = 0.1.
            while (t.keyB < keys - 1 && KeyTime(t, t.keyB) <= whole) {
                ++t.keyA;
                ++t.keyB;
            }
        }
        const float width = KeyTime(t, t.keyB) - KeyTime(t, t.keyA);
        // Neighbouring keys may share a time, so a zero width must not reach the division.
        t.fraction = width > 0.0f ? (t.current - KeyTime(t, t.keyA)) / width : 0.0f;
    }
    if (!hit) {
        t.flags &= ~kAtEnd;
        return;
    }
    // A step without time leaves kAtEnd as it was, so a first advance by 0, which sits on the
    // start, does not report an end.
    if (dt <= 0.0f) return;
    if ((t.flags & kLoop) != 0) {
        t.current = (t.flags & kLoopAtEnd) != 0 ? t.end : t.start;
        t.keyA = 0;
        t.keyB = keys > 1 ? 1 : 0;
        t.fraction = 0.0f;
    } else {
        t.fraction = keys > 1 ? 1.0f : 0.0f;
    }
    t.flags |= kAtEnd;
}

void PKeyTimeline::FireEvents(PKeyTimeline& t)
{
    if (t.set == nullptr) return;
    const auto& events = t.set->events;
    // The comparison is strict: an event at 10 waits while current is exactly 10. Events go in
    // stored order, so a later one at the front holds back those behind it.
    while (t.nextEvent >= 0 && static_cast<std::size_t>(t.nextEvent) < events.size() &&
           t.current > static_cast<float>(events[static_cast<std::size_t>(t.nextEvent)].time)) {
        // Without a callback the events pass undelivered.
        if (t.callback != nullptr) t.callback(t.context, events[static_cast<std::size_t>(t.nextEvent)].dataOffset);
        ++t.nextEvent;
    }
    if ((t.flags & kAtEnd) != 0) t.nextEvent = 0;
}

void PDescAnimator::Init(PDescAnimator& a, const PEmitterDescData& emitter)
{
    a.emitter = &emitter;
    a.description = emitter.storedHead.data();
    a.timeline = PKeyTimeline{};
}

void PDescAnimator::Bind(PDescAnimator& a, const EmitterKeySet& set)
{
    a.timeline.bindFlags |= PKeyTimeline::kBound;
    a.timeline.owner = &a;
    PKeyTimeline::Init(a.timeline, set);
    std::memcpy(a.copy.data(), a.description != nullptr ? a.description : a.emitter->storedHead.data(),
                EmitterDescHead::kBytes);
    a.description = a.copy.data();
}

void PDescAnimator::SetLoop(PDescAnimator& a, bool on)
{
    if (on)
        a.timeline.flags |= PKeyTimeline::kLoop;
    else
        a.timeline.flags &= ~PKeyTimeline::kLoop;
}

void PDescAnimator::Advance(PDescAnimator& a, float dt)
{
    PKeyTimeline& t = a.timeline;
    if (t.set == nullptr || t.set->keys.empty()) return;
    PKeyTimeline::Advance(t, dt);
    PKeyTimeline::FireEvents(t);
    const std::uint8_t* keyA = t.set->keys[static_cast<std::size_t>(t.keyA)].head.data();
    const std::uint8_t* keyB = t.set->keys[static_cast<std::size_t>(t.keyB)].head.data();
    // The head then changes in steps, pointing straight into the set, whose keys must not be
    // reallocated while it is read.
    if ((t.set->animated & kAnimatedMask) == 0) {
        a.description = keyA;
        return;
    }
    // Starting from key A each time gives parameters that are not animated its values and keeps
    // blends from piling up.
    std::memcpy(a.copy.data(), keyA, EmitterDescHead::kBytes);
    for (const AnimatedFields& f : kAnimated) {
        if ((t.set->animated & f.bit) == 0) continue;
        for (std::size_t i = 0; i < f.count; ++i) {
            const std::size_t at = f.offset + 4 * i;
            const float from = ReadFloat(keyA, at);
            WriteFloat(a.copy.data(), at, from + (ReadFloat(keyB, at) - from) * t.fraction);
        }
    }
    a.description = a.copy.data();
}

EmitterDescHead PDescAnimator::CurrentHead(const PDescAnimator& a)
{
    return EmitterDescHead::FromBytes(a.description != nullptr ? a.description : a.emitter->storedHead.data());
}
