/*
 * Turns the entries of a database array into icon-set records and puts their images on a panel's
 * icon elements. Load walks the array and hands each entry to ReadRecord, which fills a record of
 * its own and gives it out complete or not at all, so the map holds whole records. Lookups go
 * through Find, and each caller has its own fallback for an unknown key: an invalid DataID, or one
 * shared default record. Apply restyles the elements even from that default, in another image
 * mode.
 */
#include "game/client/ui/map/notes/MapSetTable.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/property/PropertyValue.h"

namespace {

// The nested collection of the entry; null when absent or of another type.
const PropertyCollection* Nested(const PropertyCollection& entry, PropertyID id, PropertyValue& holder)
{
    // The caller supplies the holder because the returned pointer is taken from it; keep the
    // holder alive while the collection is read.
    if (!entry.Get(id, holder) || holder.GetType() != PropertyType::Struct) return nullptr;
    return holder.GetSubCollection();
}

// All three DataIDs of a triple, each valid.
bool ReadTriple(const PropertyCollection& triple, std::array<DID, 3>& out)
{
    // Read into a local first, so a triple that breaks off at its second or third member leaves
    // the caller's array as it was.
    std::array<DID, 3> read{};
    for (std::size_t i = 0; i < read.size(); ++i)
        if (!triple.GetUInt(MapSetTable::kTriple[i], read[i]) || read[i] == InvalidDID) return false;
    out = read;
    return true;
}

void StyleIcon(UIElement* element, const std::array<DID, 3>& images, std::uint32_t mode, std::int32_t drawOrder)
{
    UIElement* icon = element->FindDescendant(MapSetTable::kIconChild);
    if (icon == nullptr) return;
    // The icon draws anew from its new images.
    icon->Invalidate();
    for (std::size_t i = 0; i < images.size(); ++i) icon->SetStateImage(images[i], mode, MapSetTable::kStates[i]);
    // The order goes on the element, not on its icon child; an element without that child has
    // already returned and keeps its old order.
    element->SetDrawOrder(drawOrder);
}

} // namespace

bool MapSetTable::ReadRecord(const PropertyCollection& entry, MapSetRecord& out)
{
    MapSetRecord record;
    PropertyValue holder;
    const PropertyCollection* first = Nested(entry, kFirst, holder);
    if (first == nullptr || !ReadTriple(*first, record.first)) return false;
    PropertyValue secondHolder;
    if (const PropertyCollection* second = Nested(entry, kSecond, secondHolder)) {
        // A second triple that names all three members must be whole; a partial one is not read.
        bool named = true;
        for (PropertyID id : kTriple) named = named && second->Contains(id);
        if (named && !ReadTriple(*second, record.second)) return false;
    }
    if (!entry.GetUInt(kSingle, record.single)) return false;
    // The offset is optional: its result is not tested, so an entry without one still makes a
    // record.
    entry.GetInt(kValue, record.value);
    out = record;
    return true;
}

std::size_t MapSetTable::Load(const PropertyCollection& source)
{
    PropertyValue entries;
    std::uint32_t count = 0;
    if (!source.Get(kEntries, entries) || entries.GetType() != PropertyType::Array || !entries.GetArraySize(count))
        return 0;
    std::size_t added = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        if (!entries.GetArrayElement(i, element) || element.GetType() != PropertyType::Struct) continue;
        const PropertyCollection* entry = element.GetSubCollection();
        if (entry == nullptr) continue;
        std::uint64_t key = 0;
        // Key 0 is stored like another, but GetRecord and Apply treat it as no key and use the
        // default record.
        entry->GetBitfield64(kKey, key);
        MapSetRecord record;
        if (!ReadRecord(*entry, record)) continue;
        if (m_records.emplace(key, record).second) ++added;
    }
    return added;
}

const MapSetRecord* MapSetTable::Find(std::uint64_t key) const
{
    const auto found = m_records.find(key);
    return found != m_records.end() ? &found->second : nullptr;
}

DID MapSetTable::GetDataID(std::uint64_t key) const
{
    const MapSetRecord* record = Find(key);
    return record != nullptr ? record->single : InvalidDID;
}

const MapSetRecord& MapSetTable::DefaultRecord()
{
    static const MapSetRecord record;
    return record;
}

const MapSetRecord& MapSetTable::GetRecord(std::uint64_t key) const
{
    const MapSetRecord* record = key != 0 ? Find(key) : nullptr;
    return record != nullptr ? *record : DefaultRecord();
}

void MapSetTable::Apply(std::uint64_t key, UIElement* first, std::int32_t firstBase, UIElement* second,
                        std::int32_t secondBase) const
{
    if (first == nullptr) return;
    const MapSetRecord* found = key != 0 ? Find(key) : nullptr;
    const MapSetRecord& record = found != nullptr ? *found : DefaultRecord();
    const std::uint32_t mode = found != nullptr ? kFoundMode : kDefaultMode;
    // With a base of 10 and a record value of 3 the element is drawn at 13.
    StyleIcon(first, record.first, mode, firstBase + record.value);
    if (second != nullptr) StyleIcon(second, record.second, mode, secondBase + record.value);
}
