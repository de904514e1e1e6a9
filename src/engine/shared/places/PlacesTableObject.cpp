/*
 * Ties the places table to the database: reads it behind the object header, loads it by its mapped
 * key and installs that loader as the table's source.
 */
#include "engine/shared/places/PlacesTableObject.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"

void PlacesTableObject::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    if (archive.IsReading()) m_table->Clear();
    m_table->Serialize(archive);
}

PlacesTable* LoadPlacesTable()
{
    DBObject* object = GetMappedDBObject(PlacesTable::kMappedKey, PlacesTable::kMapTable, PlacesTable::kDataType);
    auto* places = dynamic_cast<PlacesTableObject*>(object);
    PlacesTable* table = places != nullptr ? &places->Table() : nullptr;
    // The table outlives the object's stay in the cache for as long as the caller holds it.
    if (table != nullptr) table->AddRef();
    // Released only after AddRef, since dropping the last reference destroys the object and with
    // it the object's own hold on the table. An object of another type is released too.
    if (object != nullptr) object->Release();
    return table;
}

bool RegisterPlacesTableType()
{
    // A cache already registered counts as success, so a repeated call creates no second one.
    bool ok = GetTypeCacheOf(PlacesTable::kDataType) != nullptr;
    if (!ok) {
        auto* cache = new DBTypeCache(&PlacesTableObject::Create, PlacesTable::kDataType);
        ok = RegisterTypeCache(cache);
        if (!ok) delete cache;
    }
    PlacesTable::SetSource(&LoadPlacesTable);
    PlacesTable::RegisterPlaceLookup();
    return ok;
}
