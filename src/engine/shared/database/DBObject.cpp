/*
 * Gives loaded objects their reference counting, stored header, cloning and dependency reports. An
 * object has two lives: standalone, it counts its own references and deletes itself at zero; once
 * a type cache owns it, both counting calls go through that cache by DID. Reloads and queries also
 * need a registered type cache and a valid DID.
 */
#include "engine/shared/database/DBObject.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/DBCache.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"

HRESULT DBObject::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_Base) return E_NOINTERFACE;
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t DBObject::AddRef()
{
    // For an idle object the cache refuses the reference, so the count returned here stays at 1.
    if (m_owner != nullptr) {
        m_owner->AddRefByDID(m_did);
        return static_cast<std::uint32_t>(m_refCount);
    }
    return static_cast<std::uint32_t>(++m_refCount);
}

std::uint32_t DBObject::Release()
{
    // The cache may delete this object during the call, so no member may be touched afterwards.
    if (m_owner != nullptr) return m_owner->ReleaseByDID(m_did);
    const std::int32_t count = --m_refCount;
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<std::uint32_t>(count);
}

void DBObject::CollectDependencies(DataIDSet&) {}

bool DBObject::CopyTo(DBObject&) const { return false; }

void DBObject::ReportDependencies(DBDependencyVisitor& visitor)
{
    DataIDSet set(32);
    CollectDependencies(set);
    visitor.OnObject(m_did);
    for (std::uint32_t i = 0; i < set.Count(); ++i) {
        const DataIDSetNode& node = set.At(i);
        if (node.did != InvalidDID) visitor.OnDependency(m_did, node.did);
    }
}

bool DBObject::QueryHandler(std::uint32_t argument)
{
    if (m_did == InvalidDID) return false;
    DBTypeCache* cache = GetTypeCacheOf(GetDataType());
    return cache != nullptr && cache->Query(argument, this);
}

bool DBObject::Reload()
{
    if (m_did == InvalidDID) return false;
    DBCacheInterface* cache = GetDBCache();
    if (cache == nullptr || GetTypeCacheOf(GetDataType()) == nullptr) return false;
    return cache->Reload(m_did, GetDataType());
}

void DBObject::SerializeHeader(Archive& archive)
{
    // The field order is the stored format: DID first, then the optional word. Loading sets m_did
    // directly, without going through the virtual SetDID.
    if (std::uint8_t* p = archive.GetBytes(4)) {
        if (archive.IsWriting())
            serialize_detail::StoreLE32(p, m_did);
        else
            m_did = serialize_detail::LoadLE32(p);
    }
    if (DataTypeRegistry::HasHeaderWord(GetDataType())) {
        if (std::uint8_t* p = archive.GetBytes(4)) {
            if (archive.IsWriting())
                serialize_detail::StoreLE32(p, m_headerWord);
            else
                m_headerWord = serialize_detail::LoadLE32(p);
        }
    }
    // This is the length of the whole buffer, not of the header, and type caches add it to their
    // idle byte total.
    m_size = archive.GetBufferSlice().GetLength();
}

DBObject* DBObject::Clone() const
{
    DBObject* copy = CreateNew();
    if (copy == nullptr) return nullptr;
    copy->Reset();
    if (!CopyTo(*copy)) {
        // The copy has no owner yet, so this release takes the standalone path and frees it.
        copy->Release();
        return nullptr;
    }
    return copy;
}

DataErrorRecord::DataErrorRecord(DID id, const char* source, std::int32_t lineNumber)
    : did(id), sourcePath(source != nullptr ? source : ""), line(lineNumber)
{
}

DataErrorRecord::DataErrorRecord(const RefString& text, const char* source, std::int32_t lineNumber)
    : message(text), sourcePath(source != nullptr ? source : ""), line(lineNumber)
{
}
