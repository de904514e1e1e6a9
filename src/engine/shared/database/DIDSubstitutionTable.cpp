/*
 * Keeps pairs sorted by DID so that a lookup can halve the range. Both ways into the buffer,
 * reading and Set, sort after adding, and writing sorts once more before the pairs go out.
 * Serialize can therefore reorder the object even when it writes.
 */
#include "engine/shared/database/DIDSubstitutionTable.h"

#include <algorithm>

#include "core/serialize/Archive.h"

namespace substitution_detail {

// A stable sort keeps pairs with equal DIDs in their previous order. The early return also keeps
// &pairs[0] from touching an empty buffer.
void SortPairs(Buffer<DIDSubstitutionTable::Pair>& pairs)
{
    if (pairs.Count() < 2) return;
    std::stable_sort(&pairs[0], &pairs[0] + pairs.Count(),
                     [](const DIDSubstitutionTable::Pair& a, const DIDSubstitutionTable::Pair& b) { return a.did < b.did; });
}

} // namespace substitution_detail

void DIDSubstitutionTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsWriting()) {
        substitution_detail::SortPairs(m_pairs);
        std::uint32_t count = m_pairs.Count();
        archive.SerializeUInt32(count);
        archive.SerializeUInt32(count);
        for (std::uint32_t i = 0; i < m_pairs.Count() && !archive.IsInError(); ++i) {
            archive.SerializeUInt32(m_pairs[i].did);
            archive.SerializeUInt32(m_pairs[i].substitute);
        }
        return;
    }
    std::uint32_t reserveCount = 0;
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(reserveCount) == nullptr || archive.SerializeUInt32(count) == nullptr) return;
    // Both counts must agree and the pairs must fit before anything is reserved.
    if (reserveCount != count || std::uint64_t{count} * 8 > archive.GetBytesLeft()) {
        // The size test multiplies in 64 bits: 0x20000000 pairs times 8 would wrap to 0 in 32 bits
        // and pass.
        archive.SetError(E_FAIL);
        return;
    }
    m_pairs.Clear();
    if (!m_pairs.SetCapacity(count)) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        Pair pair;
        if (archive.SerializeUInt32(pair.did) == nullptr || archive.SerializeUInt32(pair.substitute) == nullptr) return;
        m_pairs.Add(pair);
    }
    substitution_detail::SortPairs(m_pairs); // lookups halve; keep them right whatever the file says
}

// Searches the half-open range from low up to high. With DIDs 10, 20 and 30, asking for 25 tries
// index 1, then 2, and ends with low and high both 2, so the answer is InvalidDID.
DID DIDSubstitutionTable::Lookup(DID did) const noexcept
{
    std::uint32_t low = 0;
    std::uint32_t high = m_pairs.Count();
    while (low < high) {
        const std::uint32_t mid = low + (high - low) / 2;
        if (m_pairs[mid].did < did)
            low = mid + 1;
        else if (did < m_pairs[mid].did)
            high = mid;
        else
            return m_pairs[mid].substitute;
    }
    return InvalidDID;
}

bool DIDSubstitutionTable::Set(DID did, DID substitute)
{
    for (std::uint32_t i = 0; i < m_pairs.Count(); ++i) {
        if (m_pairs[i].did == did) {
            // The DID stays the same, so the order holds and no sort is needed.
            m_pairs[i].substitute = substitute;
            return true;
        }
    }
    Pair pair;
    pair.did = did;
    pair.substitute = substitute;
    if (!m_pairs.Add(pair)) return false;
    substitution_detail::SortPairs(m_pairs);
    return true;
}
