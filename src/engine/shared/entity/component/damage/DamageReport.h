// DamageReport: signed amounts of damage per vital (numbered from 1) and per damage type
// (single-bit values), plus the OR of every type the report ever held. Combat feedback reads
// the dominant type and the most affected vital; scripts fill and query reports through
// natives; reports travel inside property values and interpreter images in their stored form.
//
// A report is a value: copying deep-copies. Reads answer 0 or false for anything absent. A
// write to a vital above kMaxDamageVital does nothing and reports failure, so a script can
// never ask for billions of slots. The stored form is read defensively: every count is
// checked against the bytes left before anything is allocated.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/container/HashMap.h"
#include "core/string/RefString.h"

class Archive;

// The highest vital a write accepts (the game data uses a handful).
inline constexpr std::uint32_t kMaxDamageVital = 1024;

// Rounds half away from zero to a 32-bit integer (2.5 -> 3, -2.5 -> -3).
std::int32_t RoundHalfAwayFromZero(float value) noexcept;

class DamageReport {
public:
    using VitalMap = HashTable<HashMapNode<std::uint32_t, float>>;

    DamageReport() = default;
    DamageReport(const DamageReport& other);
    DamageReport& operator=(const DamageReport& other);
    DamageReport(DamageReport&&) noexcept = default;
    DamageReport& operator=(DamageReport&&) noexcept = default;
    ~DamageReport() = default;

    // Writes; false when the vital is out of bounds or memory ran out (nothing changed).
    bool AddDamage(std::uint32_t vital, std::uint32_t type, float amount);
    bool AddDamageInt(std::uint32_t vital, std::uint32_t type, std::int32_t amount)
    {
        return AddDamage(vital, type, static_cast<float>(amount));
    }
    bool SubtractDamage(std::uint32_t vital, std::uint32_t type, float amount) { return AddDamage(vital, type, -amount); }
    bool SubtractDamageInt(std::uint32_t vital, std::uint32_t type, std::int32_t amount)
    {
        return AddDamage(vital, type, -static_cast<float>(amount));
    }
    bool SetDamage(std::uint32_t vital, std::uint32_t type, float amount);
    bool SetDamageInt(std::uint32_t vital, std::uint32_t type, std::int32_t amount)
    {
        return SetDamage(vital, type, static_cast<float>(amount));
    }
    // Adds every amount of the other report, then ORs its represented types in.
    void Merge(const DamageReport& other);

    bool IsEmpty() const noexcept { return !m_vitals; }
    bool HasVital(std::uint32_t vital) const noexcept;
    bool HasDamageType(std::uint32_t vital, std::uint32_t type) const noexcept;
    float GetDamage(std::uint32_t vital, std::uint32_t type) const noexcept;
    float GetNegatedDamage(std::uint32_t vital, std::uint32_t type) const noexcept { return -GetDamage(vital, type); }
    std::int32_t GetDamageRounded(std::uint32_t vital, std::uint32_t type) const noexcept
    {
        return RoundHalfAwayFromZero(GetDamage(vital, type));
    }
    std::int32_t GetNegatedDamageRounded(std::uint32_t vital, std::uint32_t type) const noexcept
    {
        return -GetDamageRounded(vital, type);
    }
    float GetVitalTotal(std::uint32_t vital) const noexcept;
    float GetNegatedVitalTotal(std::uint32_t vital) const noexcept { return -GetVitalTotal(vital); }
    std::int32_t GetVitalTotalRounded(std::uint32_t vital) const noexcept
    {
        return RoundHalfAwayFromZero(GetVitalTotal(vital));
    }
    std::int32_t GetNegatedVitalTotalRounded(std::uint32_t vital) const noexcept { return -GetVitalTotalRounded(vital); }
    bool HasPositiveTotal(std::uint32_t vital) const noexcept { return GetVitalTotal(vital) > 0.0f; }
    std::uint32_t GetDominantTypeOfVital(std::uint32_t vital) const noexcept;
    std::uint32_t GetDominantType() const noexcept;
    std::uint32_t GetMostAffectedVital() const noexcept;
    // Appends the text dump.
    void Describe(RefWString& out) const;

    std::uint32_t GetRepresentedTypes() const noexcept { return m_representedTypes; }
    // Number of vital slots (0 when the report never held a vital).
    std::uint32_t GetSlotCount() const noexcept { return m_vitals ? static_cast<std::uint32_t>(m_vitals->size()) : 0; }

    // Either direction by the archive's flag; reading records E_FAIL for bad bytes.
    void Serialize(Archive& archive);

private:
    using Slots = std::vector<std::unique_ptr<VitalMap>>;

    const VitalMap* FindVital(std::uint32_t vital) const noexcept;
    // The map of a vital for writing (0 addresses vital 1), created as needed; null when out
    // of bounds or memory ran out.
    VitalMap* VitalForWrite(std::uint32_t vital);
    template <class Measure> std::uint32_t DominantBy(Measure&& measure) const noexcept;

    std::unique_ptr<Slots> m_vitals;
    std::uint32_t m_representedTypes = 0;
};
