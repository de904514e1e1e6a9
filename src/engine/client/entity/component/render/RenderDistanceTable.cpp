/*
 * Loads, saves and looks up render distances by key. One serialize path runs in both directions,
 * with the archive either filling the passed variables or storing them. Code that acquires the
 * table holds a reference it must release, and record pointers lead into the table's own map.
 */
#include "engine/client/entity/component/render/RenderDistanceTable.h"

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"

namespace {

// The stored float order: d0 to d5, then d7 before d6.
constexpr std::array<std::size_t, 8> kStoredOrder = {0, 1, 2, 3, 4, 5, 7, 6};

bool SerializeRecord(Archive& archive, std::uint32_t& key, RenderDistances& record)
{
    if (archive.SerializeUInt32(key) == nullptr) return false;
    for (std::size_t index : kStoredOrder)
        if (!SerializeFloatField(archive, record.d[index])) return false;
    return true;
}

} // namespace

void RenderDistanceTable::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (auto& [key, record] : records) {
            // Map keys are const and the archive takes a mutable reference, so a copy is passed.
            std::uint32_t stored = key;
            if (!SerializeRecord(archive, stored, record)) return;
        }
        return;
    }
    // The 64-bit product keeps a large count from wrapping: 119304648 records need 4294967328
    // bytes, which would shrink to 32 in 32 bits.
    if (std::uint64_t{count} * kRecordBytes > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        RenderDistances record;
        if (!SerializeRecord(archive, key, record)) return;
        // A repeated key replaces the earlier record; entries present before the load stay unless
        // their key is read.
        records[key] = record;
    }
}

const RenderDistances* RenderDistanceTable::Find(std::uint32_t key) const
{
    const auto it = records.find(key);
    return it != records.end() ? &it->second : nullptr;
}

bool RegisterRenderDistanceTableType()
{
    return RegisterDefaultTypeCache<RenderDistanceTable>();
}

RenderDistanceTable* AcquireRenderDistanceTable()
{
    DBObject* object = GetMappedDBObject(RenderDistanceTable::kMapKey, RenderDistanceTable::kMapSelector,
                                         RenderDistanceTable::kDataType);
    auto* table = dynamic_cast<RenderDistanceTable*>(object);
    // An object of another type still carries a reference, which is dropped before null is
    // returned.
    if (table == nullptr && object != nullptr) object->Release();
    return table;
}

bool LookUpLodDistance(std::uint32_t lodClass, float& out)
{
    RenderDistanceTable* table = AcquireRenderDistanceTable();
    if (table == nullptr) return false;
    const RenderDistances* record = table->Find(lodClass);
    // Copied before Release, since record points into the table's map. On a miss, out keeps the
    // caller's value.
    if (record != nullptr) out = record->d[0];
    table->Release();
    return record != nullptr;
}
