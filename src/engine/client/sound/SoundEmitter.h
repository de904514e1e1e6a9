// Where a requested sound is: an entity (followed, or its position taken once), the player
// (at the listener), plus an offset in the frame of that position. Reference counted; the
// requests and voices that name an emitter each hold a reference.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/math/Vec3.h"
#include "engine/shared/position/Position.h"
#include "platform/base/Guid.h"
#include "platform/base/Result.h"

namespace sound {

// The two ids an emitter answers, both with itself.
inline constexpr IID IID_SoundEmitterUnknown = MakeGuid(0x00000000, 0x0000, 0x0000, 0xC000, 0x000000000046ull);
inline constexpr IID IID_SoundEmitter = MakeGuid(0x5B0E6F3A, 0x8C21, 0x4D7E, 0x9A43, 0x2F61C0D8E7B5ull);

// The world the emitters look into (the world manager and the entity lookup in the program).
class SoundEmitterWorld {
public:
    // False without a world manager or without its player object.
    virtual bool GetPlayerPosition(Position& out) = 0;
    // False when the entity does not exist; usable as the entity's state flags say.
    virtual bool GetEntityPosition(std::uint64_t id, Position& out, bool& usable) = 0;
    // False when the entity does not exist.
    virtual bool GetEntityVelocity(std::uint64_t id, Vec3& out) = 0;

    // The process's world for emitters, or null.
    static SoundEmitterWorld* Get();
    static void Set(SoundEmitterWorld* world);

protected:
    ~SoundEmitterWorld() = default;
};

class SoundEmitter {
public:
    // Count 1. An emitter that does not follow its entity takes its position now.
    SoundEmitter(std::uint64_t entity, bool followEntity, bool atListener, const Vec3& offset);
    SoundEmitter(const SoundEmitter&) = delete;
    SoundEmitter& operator=(const SoundEmitter&) = delete;

    void AddRef() noexcept { m_refs.fetch_add(1, std::memory_order_relaxed); }
    void Release() noexcept;
    // S_OK with a reference added for the two emitter ids; E_NOINTERFACE (out null) otherwise.
    HRESULT QueryInterface(REFIID iid, void** out) noexcept;

    std::uint64_t GetInstanceID() const noexcept { return m_entity; }
    // The position with the offset applied; ok false when the entity is gone or unusable.
    void GetPosition(Position& out, bool& ok) const;
    Vec3 GetVelocity() const;

private:
    ~SoundEmitter() = default;
    void CurrentPosition(Position& out, bool& ok) const;

    std::atomic<std::uint32_t> m_refs{1};
    std::uint64_t m_entity;
    Vec3 m_offset;
    bool m_follow;
    bool m_atListener;
    Position m_snapshot;
    bool m_snapshotOk = false;
};

} // namespace sound
