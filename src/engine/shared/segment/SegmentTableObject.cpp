/*
 * Loads and stores the segment table as a database object and connects the table's static lookups
 * to the database.
 */
#include "engine/shared/segment/SegmentTableObject.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"

void SegmentTableObject::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // Empties the table so that a repeated read starts without the earlier entries.
    if (archive.IsReading()) m_table->Clear();
    m_table->Serialize(archive);
}

SegmentTable* LoadSegmentTable()
{
    DBObject* object = GetMappedDBObject(SegmentTable::kMappedKey, SegmentTable::kMapTable, SegmentTable::kDataType);
    auto* segments = dynamic_cast<SegmentTableObject*>(object);
    SegmentTable* table = segments != nullptr ? &segments->Table() : nullptr;
    // The table outlives the object's stay in the cache for as long as the caller holds it.
    if (table != nullptr) table->AddRef();
    // Destroying the object releases its table, so the caller's reference has to be taken before
    // this line.
    if (object != nullptr) object->Release();
    return table;
}

bool RegisterSegmentTableType()
{
    // A repeated call finds the type cache already there and creates no second one.
    bool ok = GetTypeCacheOf(SegmentTable::kDataType) != nullptr;
    if (!ok) {
        auto* cache = new DBTypeCache(&SegmentTableObject::Create, SegmentTable::kDataType);
        ok = RegisterTypeCache(cache);
        if (!ok) delete cache;
    }
    SegmentTable::SetSource(&LoadSegmentTable);
    return ok;
}
