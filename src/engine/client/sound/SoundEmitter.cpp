/*
 * Answers where a sound comes from and how fast its source moves, by asking the process-wide
 * SoundEmitterWorld. Without a world, or when the entity cannot be used, the position is reported
 * as not ok and the velocity as zero.
 */
#include "engine/client/sound/SoundEmitter.h"

#include <cmath>

namespace sound {

namespace {
std::atomic<SoundEmitterWorld*> g_world{nullptr};
}

SoundEmitterWorld* SoundEmitterWorld::Get()
{
    return g_world.load(std::memory_order_acquire);
}

void SoundEmitterWorld::Set(SoundEmitterWorld* world)
{
    g_world.store(world, std::memory_order_release);
}

SoundEmitter::SoundEmitter(std::uint64_t entity, bool followEntity, bool atListener, const Vec3& offset)
    : m_entity(entity), m_offset(offset), m_follow(followEntity), m_atListener(atListener)
{
    if (!m_follow) CurrentPosition(m_snapshot, m_snapshotOk);
}

void SoundEmitter::Release() noexcept
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

HRESULT SoundEmitter::QueryInterface(REFIID iid, void** out) noexcept
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_SoundEmitterUnknown && iid != IID_SoundEmitter) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = this;
    return S_OK;
}

void SoundEmitter::CurrentPosition(Position& out, bool& ok) const
{
    ok = true;
    SoundEmitterWorld* world = SoundEmitterWorld::Get();
    // The player's position comes first. If it cannot be had, an emitter at the listener falls
    // back to its entity.
    if (m_atListener && world != nullptr && world->GetPlayerPosition(out)) return;
    bool usable = false;
    if (world != nullptr && world->GetEntityPosition(m_entity, out, usable) && usable) return;
    ok = false;
    out = Position();
}

void SoundEmitter::GetPosition(Position& out, bool& ok) const
{
    if (m_follow || m_atListener) {
        CurrentPosition(out, ok);
    } else {
        out = m_snapshot;
        ok = m_snapshotOk;
    }
    if (!ok) return;
    // The offset is turned from the position's frame into global axes. It is added to the caller's
    // copy, so it does not build up in the snapshot over repeated calls. Offsets within 0.0002 on
    // each axis count as none.
    if (std::fabs(m_offset.x) > 0.0002f || std::fabs(m_offset.y) > 0.0002f || std::fabs(m_offset.z) > 0.0002f) {
        out.frame.origin += out.frame.LocalToGlobalVector(m_offset);
        out.Normalize(false);
    }
}

Vec3 SoundEmitter::GetVelocity() const
{
    Vec3 v{0.0f, 0.0f, 0.0f};
    SoundEmitterWorld* world = SoundEmitterWorld::Get();
    // Emitters that do not follow their entity stand still.
    if (m_follow && world != nullptr && !world->GetEntityVelocity(m_entity, v)) return Vec3{0.0f, 0.0f, 0.0f};
    return v;
}

} // namespace sound
