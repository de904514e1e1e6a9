// The stored form of a camera description's fields, one handler per field type: float 4
// bytes, bool one byte that must be 0 or 1, data id one word, vector three floats, an instance
// id two words. The first failure records E_FAIL and every later field is skipped.
#pragma once

#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/reziruza/camera/CameraTypes.h"

class CameraFieldArchive {
public:
    explicit CameraFieldArchive(Archive& archive) : m_archive(archive) {}

    bool Ok() const { return !m_archive.IsInError(); }
    void Float(float& v);
    void Bool(bool& v);
    void Word(std::uint32_t& v);
    void Vector(Vec3& v);
    // Two words, low first.
    void Instance(CameraInstanceID& id);

private:
    Archive& m_archive;
};
