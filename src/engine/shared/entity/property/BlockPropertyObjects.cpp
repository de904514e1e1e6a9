/*
 * Fills, changes, archives and prints the two property stores of a landblock. Both keep their
 * values in the collection of a shared base, which also answers lookups and counts references. The
 * class store merges the results of two loader functions, and a free lookup function uses the same
 * loaders without needing a store. The instance store starts from a creation record and then takes
 * single writes, which reach observers once the collection has changed. Seeding, whole replacement
 * and archive reading go straight to the collection, so observers hear nothing of them.
 */
#include "engine/shared/entity/property/BlockPropertyObjects.h"

#include <new>

#include "core/object/ClassFactory.h"
#include "core/object/SerializableClassRegistry.h"
#include "core/serialize/Archive.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyDump.h"
#include "engine/shared/region/LBI.h"
#include "engine/shared/region/Region.h"
#include "engine/shared/region/RegionPropertyTable.h"

namespace block_property_objects_detail {

constexpr std::uint32_t kClassKeyMapSelector = 9;

RefString CollectionText(const PropertyCollection& collection)
{
    RefString text;
    DumpCollection(collection, text);
    return text;
}

// A value bound to the id holding the word (DataID-like properties of either word type).
bool SetWordProperty(PropertyCollection& collection, PropertyID id, std::uint32_t word)
{
    // The id decides the value's type, so either step can fail; the collection is then left as it
    // was.
    PropertyValue value;
    if (!value.InitForProperty(id) || !value.SetInlineWord(word)) return false;
    return collection.Set(value);
}

} // namespace block_property_objects_detail

using namespace block_property_objects_detail;

// --- Common part ------------------------------------------------------------------------------

HRESULT BlockPropertySource::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid == InterfaceId || iid == IID_Base) {
        *out = static_cast<BlockPropertySource*>(this);
    } else if (iid == SerializableObject::InterfaceId) {
        *out = static_cast<SerializableObject*>(this);
    } else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

std::uint32_t BlockPropertySource::Release()
{
    // The count is kept in a local because the member is gone after the delete. A new object
    // starts at 1, the creator's reference.
    const std::uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

bool BlockPropertySource::Inq(PropertyID id, PropertyValue& out)
{
    const PropertyValue* found = m_properties.Find(id);
    if (found == nullptr) return false;
    out.Assign(*found);
    return true;
}

bool BlockPropertySource::GetAll(PropertyCollection& out)
{
    out.Assign(m_properties);
    return true;
}

bool BlockPropertySource::AddListener(PropertyID id, PropertyObserver* observer)
{
    m_listeners.AddListener(id, observer);
    return true;
}

bool BlockPropertySource::RemoveAllListeners(PropertyObserver* observer)
{
    m_listeners.RemoveListenerFromAll(observer);
    return true;
}

// --- Instance object --------------------------------------------------------------------------

void BlockInstanceProperties::SerializeProperties(Archive& archive)
{
    m_location.SerializeCompact(archive);
    // An archive error in the location stops here, before the property collection is touched.
    if (archive.IsInError()) return;
    m_properties.Serialize(archive);
}

RefString& BlockInstanceProperties::Describe(RefString& out)
{
    const RefString where = m_location.ToString();
    const RefString lines = IndentDumpLines(CollectionText(m_properties));
    out.Format("Block instance properties for %s:\n%s\n", where.CStr(), lines.CStr());
    return out;
}

bool BlockInstanceProperties::Remove(PropertyID id)
{
    // The value is taken out before the notice, so an observer that looks the id up finds it gone.
    // An absent id gives false and no notice.
    PropertyValue removed;
    if (!m_properties.Take(id, removed)) return false;
    m_listeners.NotifyRemoved(nullptr, removed);
    return true;
}

bool BlockInstanceProperties::Set(const PropertyValue& value)
{
    // The old value is copied out before the write because the change notice needs both. Writing 5
    // to an absent id reports added with 5; writing 7 next reports changed from 5 to 7. Observers
    // run after the store and read the new value.
    PropertyValue previous;
    const bool had = Inq(value.GetPropertyID(), previous);
    m_properties.Set(value);
    if (!had) {
        m_listeners.NotifyAdded(nullptr, value);
    } else if (!PropertyValueWrapper::Equals(previous, value)) {
        m_listeners.NotifyChanged(nullptr, previous, value);
    }
    return true;
}

bool BlockInstanceProperties::SetAll(const PropertyCollection& values)
{
    m_properties.Assign(values);
    return true;
}

bool BlockInstanceProperties::AddMissingFrom(const PropertyCollection& values)
{
    return m_properties.AddMissingFrom(values);
}

bool BlockInstanceProperties::GetListenedIDs(PropertyObserver* observer, Buffer<PropertyID>& out) const
{
    return m_listeners.GetListenedIDs(observer, out);
}

bool BlockInstanceProperties::GetListeners(PropertyID id, Buffer<PropertyObserver*>& out) const
{
    return m_listeners.GetObservers(id, out);
}

bool BlockInstanceProperties::InitBlockInstanceProperties(const CellLocation& location,
                                                          const BlockCreationRecord& record)
{
    m_location.CopyLocation(location);
    // The record's values go in before the class defaults below, which fill only absent ids, so
    // the record wins.
    if (record.properties != nullptr) m_properties.CopyValuesFrom(*record.properties, true);

    // The stored flag, or the id's initial value when none is stored, is compared with the
    // record's and written only if they differ. With an initial value of false, a record flag of
    // false leaves the id absent and true adds it. A value that is not a Bool is left alone.
    PropertyValue flag;
    if (!m_properties.Get(kBlockFlagProperty, flag)) flag.InitForProperty(kBlockFlagProperty);
    bool truth = false;
    if (flag.GetType() == PropertyType::Bool && flag.GetBool(truth) && truth != record.flag)
        m_properties.SetBool(kBlockFlagProperty, record.flag);

    if (record.classDID != InvalidDID) {
        SetWordProperty(m_properties, kBlockClassKeyProperty, record.classDID);
        DID setDID = InvalidDID;
        // setDID starts invalid and alone decides what follows, so without a mapping the block
        // keeps its class key but gets no defaults.
        LookupMappedDID(setDID, record.classDID, kClassKeyMapSelector);
        if (setDID != InvalidDID) {
            if (DBProperties* set = GetDBObjectAs<DBProperties>(setDID)) {
                m_properties.AddMissingFrom(*set);
                set->Release();
            }
        }
    }
    if (record.secondaryDID != InvalidDID)
        SetWordProperty(m_properties, kBlockSecondaryDIDProperty, record.secondaryDID);
    return true;
}

// --- Class object -----------------------------------------------------------------------------

void BlockClassProperties::SerializeProperties(Archive& archive)
{
    m_location.SerializeCompact(archive);
    // After an archive error the rebuild is skipped and the properties held before stay.
    if (archive.IsReading() && !archive.IsInError()) Load(m_location);
}

RefString& BlockClassProperties::Describe(RefString& out)
{
    // Both sources are loaded afresh and printed before merging, so the text shows which one
    // supplies a value, not what m_properties holds.
    PropertyCollection lbi;
    PropertyCollection desc;
    const RefString where = m_location.ToString();
    const RefString lbiLines = IndentDumpLines(IndentDumpLines(CollectionText(LoadLBIProperties(m_location, lbi))));
    const RefString descLines =
        IndentDumpLines(IndentDumpLines(CollectionText(LoadPropertyDescProperties(m_location, desc))));
    out.Format("Block class properties for %s:\n  LBI properties:\n%s\n  PropertyDesc properties:\n%s\n", where.CStr(),
               lbiLines.CStr(), descLines.CStr());
    return out;
}

bool BlockClassProperties::Load(const CellLocation& location)
{
    const CellLocation copy = location; // location may be our own field
    m_location.CopyLocation(copy);
    // The loader clears m_properties first, so nothing lingers from an earlier location. The
    // landblock's values follow so that they win: 1 from the region and 2 from the landblock for
    // one id leave 2.
    LoadPropertyDescProperties(copy, m_properties);
    PropertyCollection lbi;
    m_properties.CopyValuesFrom(LoadLBIProperties(copy, lbi), true);
    return true;
}

// --- Free functions ---------------------------------------------------------------------------

void CreateBlockInstanceProperties(BlockInstanceProperties** out)
{
    if (out != nullptr) *out = new (std::nothrow) BlockInstanceProperties();
}

void CreateBlockClassProperties(BlockClassProperties** out)
{
    if (out != nullptr) *out = new (std::nothrow) BlockClassProperties();
}

PropertyCollection& LoadLBIProperties(const CellLocation& location, PropertyCollection& out)
{
    // Clearing first means that a failed id or an absent object yields an empty collection, not
    // the caller's old values.
    out.Clear();
    DID did = InvalidDID;
    if (!WorldCell::MakeCellDataID(LBI::kDataType, location, did)) return out;
    if (LBI* lbi = GetDBObjectAs<LBI>(did)) {
        out.Assign(lbi->properties);
        lbi->Release();
    }
    return out;
}

PropertyCollection& LoadPropertyDescProperties(const CellLocation& location, PropertyCollection& out)
{
    out.Clear();
    DID did = InvalidDID;
    // The sign is tested before the cast, which would turn a negative region into a huge id.
    if (location.region <= 0 || !GetRegionPropertyTableID(static_cast<std::uint32_t>(location.region), did) ||
        did == InvalidDID)
        return out;
    if (RegionPropertyTable* table = GetDBObjectAs<RegionPropertyTable>(did)) {
        Position at;
        at.CopyLocation(location);
        table->GetAllValuesAt(at, out);
        table->Release();
    }
    return out;
}

bool InqBlockClassProperty(const CellLocation& location, PropertyID id, PropertyValue& out)
{
    // One collection serves both lookups because each loader clears it. Asking the landblock first
    // matches the precedence in Load.
    PropertyCollection collection;
    if (LoadLBIProperties(location, collection).Get(id, out)) return true;
    return LoadPropertyDescProperties(location, collection).Get(id, out);
}

void RegisterBlockPropertyClasses()
{
    RegisterClassFactoryOnce<BlockInstanceProperties>(BlockInstanceProperties::ClassId);
    RegisterClassFactoryOnce<BlockClassProperties>(BlockClassProperties::ClassId);
    SerializableClassRegistry::Register(BlockInstanceProperties::ClassId);
    SerializableClassRegistry::Register(BlockClassProperties::ClassId);
}
