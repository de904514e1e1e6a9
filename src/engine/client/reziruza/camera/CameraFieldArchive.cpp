/*
 * Moves one field at a time between memory and the archive in either direction, turning a failed
 * transfer into an archive error unless one is already recorded, so the first cause is kept.
 */
#include "engine/client/reziruza/camera/CameraFieldArchive.h"

#include "core/math/FloatSerialize.h"

void CameraFieldArchive::Float(float& v)
{
    if (Ok() && SerializeFloat32(m_archive, v) == nullptr && Ok()) m_archive.SetError(E_FAIL);
}

void CameraFieldArchive::Bool(bool& v)
{
    if (!Ok()) return;
    std::uint8_t* p = m_archive.GetBytes(1);
    if (p == nullptr) {
        if (Ok()) m_archive.SetError(E_FAIL);
        return;
    }
    if (m_archive.IsWriting()) {
        *p = v ? 1 : 0;
        return;
    }
    if (*p > 1) {
        m_archive.SetError(E_FAIL);
        return;
    }
    v = *p == 1;
}

void CameraFieldArchive::Word(std::uint32_t& v)
{
    if (!Ok()) return;
    if (m_archive.SerializeUInt32(v) == nullptr && Ok()) m_archive.SetError(E_FAIL);
}

void CameraFieldArchive::Vector(Vec3& v)
{
    Float(v.x);
    Float(v.y);
    Float(v.z);
}

// When writing, both halves pass through unchanged and rebuild the same id; when reading, the id
// stays untouched unless both words arrived.
void CameraFieldArchive::Instance(CameraInstanceID& id)
{
    std::uint32_t low = static_cast<std::uint32_t>(id);
    std::uint32_t high = static_cast<std::uint32_t>(id >> 32);
    Word(low);
    Word(high);
    if (Ok()) id = (CameraInstanceID{high} << 32) | low;
}
