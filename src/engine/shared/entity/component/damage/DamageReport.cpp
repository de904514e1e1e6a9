/*
 * Keeps signed damage amounts by vital and damage type, and answers which type or vital dominates.
 * Vitals are numbered from 1 and map to a slot vector in which untouched slots stay null; each
 * filled slot owns a map from type to amount. A separate mask collects the type bits seen, and the
 * dominance queries walk that mask rather than the maps. Writes go through VitalForWrite, which
 * creates storage on demand, while queries go through FindVital, which creates nothing.
 * Serialization keeps the empty slots, so vital numbers survive a round trip.
 */
#include "engine/shared/entity/component/damage/DamageReport.h"

#include <cfloat>
#include <climits>
#include <cmath>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "core/serialize/VarUInt.h"

// Gives 3 for 2.5 and -3 for -2.5. The sum is made in double because 0.49999997 + 0.5 would round
// up to 1 in float.
std::int32_t RoundHalfAwayFromZero(float value) noexcept
{
    const double shifted = value >= 0.0f ? double{value} + 0.5 : double{value} - 0.5;
    // Values beyond the 32-bit range saturate instead of overflowing the conversion.
    if (!(shifted > -2147483649.0)) return INT32_MIN;
    // The comparisons are negated so that NaN, which fails every comparison, is caught by the
    // first one and gives INT32_MIN instead of reaching the cast.
    if (!(shifted < 2147483648.0)) return INT32_MAX;
    return static_cast<std::int32_t>(shifted);
}

DamageReport::DamageReport(const DamageReport& other) : m_representedTypes(other.m_representedTypes)
{
    if (!other.m_vitals) return;
    m_vitals = std::make_unique<Slots>();
    m_vitals->reserve(other.m_vitals->size());
    for (const auto& slot : *other.m_vitals) {
        // Null slots are copied as null, because a slot's position is its vital number.
        m_vitals->push_back(slot ? std::make_unique<VitalMap>(*slot) : nullptr);
    }
}

DamageReport& DamageReport::operator=(const DamageReport& other)
{
    if (this != &other) {
        // The deep copy is finished before anything here is replaced, so an allocation that throws
        // leaves this report unchanged.
        DamageReport copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Vital 3 lives in slot 2. Vital 0 finds nothing here, although writes accept it as vital 1.
const DamageReport::VitalMap* DamageReport::FindVital(std::uint32_t vital) const noexcept
{
    if (vital == 0 || !m_vitals || vital > m_vitals->size()) return nullptr;
    return (*m_vitals)[vital - 1].get();
}

DamageReport::VitalMap* DamageReport::VitalForWrite(std::uint32_t vital)
{
    if (vital == 0) vital = 1;
    if (vital > kMaxDamageVital) return nullptr;
    if (!m_vitals) m_vitals = std::make_unique<Slots>();
    // Writing vital 4 first makes four slots, of which 1 to 3 stay null. Growth moves only the
    // owning pointers, so maps already created keep their addresses.
    if (m_vitals->size() < vital) m_vitals->resize(vital);
    auto& slot = (*m_vitals)[vital - 1];
    if (!slot) slot = std::make_unique<VitalMap>(23);
    return slot.get();
}

bool DamageReport::AddDamage(std::uint32_t vital, std::uint32_t type, float amount)
{
    VitalMap* map = VitalForWrite(vital);
    if (map == nullptr) return false;
    float* value = map->FindOrInsert(type);
    if (value == nullptr) return false;
    *value += amount;
    // The bit is set even for an amount of 0: the mask tells which types were recorded, not which
    // have an effect.
    m_representedTypes |= type;
    return true;
}

bool DamageReport::SetDamage(std::uint32_t vital, std::uint32_t type, float amount)
{
    VitalMap* map = VitalForWrite(vital);
    if (map == nullptr || !map->Set(type, amount)) return false;
    m_representedTypes |= type;
    return true;
}

void DamageReport::Merge(const DamageReport& other)
{
    if (other.m_vitals) {
        const std::uint32_t slots = static_cast<std::uint32_t>(other.m_vitals->size());
        for (std::uint32_t i = 0; i < slots; ++i) {
            const VitalMap* map = (*other.m_vitals)[i].get();
            if (map == nullptr) continue;
            // Amounts are added to those already here. A vital beyond the limit is skipped, since
            // the result of AddDamage is ignored.
            for (auto it = map->Begin(); it != map->End(); ++it) AddDamage(i + 1, it->key, it->value);
        }
    }
    // Merged separately because a report can carry type bits without any stored amounts.
    m_representedTypes |= other.m_representedTypes;
}

bool DamageReport::HasVital(std::uint32_t vital) const noexcept
{
    const VitalMap* map = FindVital(vital);
    // An entry with amount 0 still counts.
    return map != nullptr && !map->IsEmpty();
}

bool DamageReport::HasDamageType(std::uint32_t vital, std::uint32_t type) const noexcept
{
    const VitalMap* map = FindVital(vital);
    return map != nullptr && map->Contains(type);
}

// Returns 0 both for a missing entry and for a stored 0; HasDamageType tells them apart.
float DamageReport::GetDamage(std::uint32_t vital, std::uint32_t type) const noexcept
{
    const VitalMap* map = FindVital(vital);
    if (map == nullptr) return 0.0f;
    const float* value = map->FindValue(type);
    return value != nullptr ? *value : 0.0f;
}

// Amounts keep their signs, so -10 and 4 total -6 and opposite amounts can cancel.
float DamageReport::GetVitalTotal(std::uint32_t vital) const noexcept
{
    const VitalMap* map = FindVital(vital);
    float total = 0.0f;
    if (map != nullptr) {
        for (auto it = map->Begin(); it != map->End(); ++it) total += it->value;
    }
    return total;
}

template <class Measure> std::uint32_t DamageReport::DominantBy(Measure&& measure) const noexcept
{
    std::uint32_t best = 0;
    // The smallest positive normal float: a type measuring 0 never wins, and the result is 0 when
    // nothing exceeds this.
    float bestValue = FLT_MIN;
    // The walk ends once no higher bit is left, and the limit of 32 keeps the shift defined. A
    // mask of 0x5 asks for types 1 and 4 only.
    for (std::uint32_t bit = 0; bit < 32 && (m_representedTypes >> bit) != 0; ++bit) {
        const std::uint32_t type = 1u << bit;
        if ((m_representedTypes & type) == 0) continue;
        const float value = measure(type);
        // Strictly greater, so the lowest bit wins a tie.
        if (value > bestValue) {
            bestValue = value;
            best = type;
        }
    }
    return best;
}

std::uint32_t DamageReport::GetDominantTypeOfVital(std::uint32_t vital) const noexcept
{
    return DominantBy([&](std::uint32_t type) { return std::fabs(GetDamage(vital, type)); });
}

std::uint32_t DamageReport::GetDominantType() const noexcept
{
    const std::uint32_t slots = GetSlotCount();
    return DominantBy([&](std::uint32_t type) {
        float sum = 0.0f;
        // Magnitudes are summed, so 5 on one vital and -5 on another count as 10 rather than
        // cancelling.
        for (std::uint32_t vital = 1; vital <= slots; ++vital) sum += std::fabs(GetDamage(vital, type));
        return sum;
    });
}

// Picks the vital with the lowest rounded total: with -10 on vital 1 and -25 on vital 3 the scores
// are 10 and 25, so 3 is returned. A tie goes to the lower number, and 0 means no vital has
// entries.
std::uint32_t DamageReport::GetMostAffectedVital() const noexcept
{
    const std::uint32_t slots = GetSlotCount();
    std::uint32_t best = 0;
    // Below every possible score, the lowest being -2147483647, so the first vital with entries is
    // always taken.
    std::int64_t bestScore = INT32_MIN;
    for (std::uint32_t vital = 1; vital <= slots; ++vital) {
        if (!HasVital(vital)) continue;
        // Computed in 64 bits: negating the smallest rounded total must not overflow.
        const std::int64_t score = -std::int64_t{GetVitalTotalRounded(vital)};
        if (score > bestScore) {
            bestScore = score;
            best = vital;
        }
    }
    return best;
}

void DamageReport::Describe(RefWString& out) const
{
    RefString text(" -- DamageReport contains: --\n");
    for (std::uint32_t i = 0; i < GetSlotCount(); ++i) {
        const VitalMap* map = (*m_vitals)[i].get();
        if (map == nullptr) continue;
        for (auto it = map->Begin(); it != map->End(); ++it) {
            text.AppendFormat("  (Vital: %u) Damage of type (0x%08X): %f.\n", i + 1, it->key, double{it->value});
        }
    }
    text.AppendFormat("    Represented damage types: 0x%08X\n", m_representedTypes);
    out.AppendFromNarrow(text, 65001);
}

namespace {

void SerializeVitalMap(Archive& archive, DamageReport::VitalMap& map)
{
    using Node = DamageReport::VitalMap::NodeType;
    // Despite its name, WriteVarUInt also reads: it fills the key when the archive is being read.
    SerializePrimeIndexedMap(
        archive, map, [](Archive& a, Node& node) { WriteVarUInt(node.key, a); },
        [](Archive& a, Node& node) { return SerializeFloatField(a, node.value); }, 5);
}

} // namespace

// A presence byte announces the type mask (1) and the slots (2), so a default report takes one
// byte. Parts that are absent are not cleared on reading, so the caller must pass a fresh report,
// as DamageEntry::Serialize does by resetting itself first.
void DamageReport::Serialize(Archive& archive)
{
    std::uint8_t presence = 0;
    if (archive.IsWriting()) presence = static_cast<std::uint8_t>((m_representedTypes != 0 ? 1 : 0) | (m_vitals ? 2 : 0));
    if (!SerializeByteField(archive, presence)) return;
    if ((presence & 1) != 0) WriteVarUInt(m_representedTypes, archive);
    if ((presence & 2) == 0 || archive.IsInError()) return;

    bool present = archive.IsWriting() ? true : false;
    if (archive.SerializeBool(present) == nullptr || !present) return;
    std::uint32_t count = GetSlotCount();
    WriteVarUInt(count, archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) {
        // Every slot takes at least its presence byte.
        if (count > archive.GetBytesLeft() || count > kMaxDamageVital) {
            // Rejected before the resize, so a damaged count cannot cause a huge allocation.
            archive.SetError(E_FAIL);
            return;
        }
        if (!m_vitals) m_vitals = std::make_unique<Slots>();
        m_vitals->clear();
        m_vitals->resize(count);
    }
    for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
        auto& slot = (*m_vitals)[i];
        bool slotPresent = slot != nullptr;
        if (archive.SerializeBool(slotPresent) == nullptr) break;
        // An empty slot costs only its flag, yet must be stored so that later slots keep their
        // vital numbers.
        if (!slotPresent) {
            slot.reset();
            continue;
        }
        if (archive.IsReading()) slot = std::make_unique<VitalMap>(23);
        SerializeVitalMap(archive, *slot);
    }
    // A failed read leaves no half-filled slots behind; the type mask already read stays.
    if (archive.IsReading() && archive.IsInError()) m_vitals->clear();
}
