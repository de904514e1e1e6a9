// The parameter records of the player and ledge movement controllers. Each field is bound to
// a property id, so the PropertyValidator base fills the record from an entity's properties,
// exports it and applies single changes; the field descriptions are built once, on first use.
#pragma once

#include <cstdint>

#include "core/math/Vec3.h"
#include "core/serialize/Archive.h"
#include "engine/shared/entity/desc/PropertyValidator.h"

class GenericPlayerPhysicsMovementProperties final : public PropertyValidator {
public:
    GenericPlayerPhysicsMovementProperties();
    static const ReflectedClass* GetClassDesc();

    // In field order; the comments give the bound property ids.
    const Vec3& GetVector575() const { return m_vector575; }
    void SetVector575(const Vec3& v) { m_vector575 = v; }
    float GetFloat890() const { return m_float890; }
    void SetFloat890(float v) { m_float890 = v; }
    const Vec3& GetVector740() const { return m_vector740; }
    void SetVector740(const Vec3& v) { m_vector740 = v; }
    float GetFloat(std::uint32_t index) const { return index < kFloatCount ? m_floats[index] : 0.0f; }
    void SetFloat(std::uint32_t index, float v)
    {
        if (index < kFloatCount) m_floats[index] = v;
    }
    bool GetFlag823() const { return m_flag823; }
    void SetFlag823(bool v) { m_flag823 = v; }
    bool GetFlag741() const { return m_flag741; }
    void SetFlag741(bool v) { m_flag741 = v; }

    // Ids 268, 1439, 359, 574, 739, 573, 1752, 1438, 667, 511, 959, in this order.
    static constexpr std::uint32_t kFloatCount = 11;
    static const std::uint32_t kFloatPropertyIds[kFloatCount];

private:
    template <std::uint32_t I> float GetFloatAt() const { return m_floats[I]; }
    template <std::uint32_t I> void SetFloatAt(float v) { m_floats[I] = v; }
    friend struct MovementRecordDescriber;

    Vec3 m_vector575{35.0f, 25.0f, 0.0f};
    float m_float890 = 210.0f;
    Vec3 m_vector740{0.4f, 0.4f, 0.4f};
    float m_floats[kFloatCount] = {50.0f, 4.5f, 4.5f, 4.5f, 4.5f, 0.0f, 0.0f, 40.0f, 0.8f, 0.1f, 0.0f};
    bool m_flag823 = false;
    bool m_flag741 = false;
};

class LedgePlayerPhysicsMovementProperties final : public PropertyValidator {
public:
    static constexpr std::uint32_t kEtherealToProperty = 1868;

    LedgePlayerPhysicsMovementProperties();
    static const ReflectedClass* GetClassDesc();

    std::uint32_t GetEtherealTo() const { return m_etherealTo; }
    void SetEtherealTo(std::uint32_t bits) { m_etherealTo = bits; }
    // The one bitfield word.
    void Serialize(Archive& archive);

private:
    std::uint32_t m_etherealTo = 0;
};
