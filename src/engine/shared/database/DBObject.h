// DBObject: the base of every object loaded from the data archives by DID.
//
// Supplies what the database cache needs of every type: the COM-like interface whose
// reference counting defers to the owning DBTypeCache while the object is registered there
// (an idle object, held only by its cache, is revived through the cache, never by AddRef),
// the stored header (DID, an optional second word for types with the header-word flag),
// activation around use, dependency reporting, identity and a factory. Reference counts are
// plain: objects belong to the main thread, except while the data-file worker builds an
// object nobody else can see yet.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "engine/shared/database/DataID.h"

class Archive;
class DataIDSet;
class DBTypeCache;

// Told about an object and the DIDs it depends on (ReportDependencies).
class DBDependencyVisitor {
public:
    virtual ~DBDependencyVisitor() = default;
    virtual void OnObject(DID object) = 0;
    virtual void OnDependency(DID object, DID dependency) = 0;
};

class DBObject : public IUnknown {
public:
    explicit DBObject(DID did = InvalidDID) noexcept : m_did(did) {}
    DBObject(const DBObject&) = delete;
    DBObject& operator=(const DBObject&) = delete;

    // Answers IID_Base only.
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    virtual void Serialize(Archive& archive) = 0;
    virtual void CollectDependencies(DataIDSet& set);
    virtual bool ShouldCache() { return true; }
    virtual bool Activate() { return true; }
    virtual bool Deactivate() { return true; }
    virtual bool IsUsable() { return true; }
    virtual bool CopyTo(DBObject& target) const;
    virtual void Reset() {}
    virtual void ReportDependencies(DBDependencyVisitor& visitor);
    virtual void SetDID(DID did) { m_did = did; }
    virtual std::uint32_t GetDataType() const { return 0; }
    virtual DBObject* CreateNew() const { return nullptr; }
    virtual bool QueryHandler(std::uint32_t argument);
    virtual bool Reload();

    // Reads or writes the DID, the header word when the type has one, and records the size
    // of the archive's buffer. A short archive leaves the fields unchanged.
    void SerializeHeader(Archive& archive);
    // CreateNew, Reset, CopyTo; null when CopyTo refuses.
    DBObject* Clone() const;

    DID GetDID() const noexcept { return m_did; }
    DataID GetDataID() const { return DataID::Raw(m_did, GetDataType()); }
    std::uint32_t GetHeaderWord() const noexcept { return m_headerWord; }
    void SetHeaderWord(std::uint32_t word) noexcept { m_headerWord = word; }
    std::uint32_t GetSize() const noexcept { return m_size; }
    void SetSize(std::uint32_t size) noexcept { m_size = size; }
    bool IsActivated() const noexcept { return m_activated; }
    void SetActivated(bool on) noexcept { m_activated = on; }
    bool IsCacheable() const noexcept { return m_cacheable; }
    void SetCacheable(bool on) noexcept { m_cacheable = on; }
    DBTypeCache* GetOwner() const noexcept { return m_owner; }
    std::int32_t GetRefCount() const noexcept { return m_refCount; }

protected:
    ~DBObject() override = default;

private:
    friend class DBTypeCache;

    std::uint32_t m_headerWord = 0;
    bool m_activated = false;
    double m_idleSince = 0.0;
    DBObject* m_nextIdle = nullptr; // newer
    DBObject* m_prevIdle = nullptr; // older
    DBTypeCache* m_owner = nullptr;
    std::int32_t m_refCount = 1;
    DID m_did = InvalidDID;
    std::uint32_t m_size = 0;
    bool m_cacheable = true;
};

// Built where a database lookup fails; the DID or the message, and where.
struct DataErrorRecord {
    DID did = InvalidDID;
    RefString message;
    std::int32_t reserved[4] = {-1, -1, -1, -1};
    RefString sourcePath;
    std::int32_t line = 0;

    DataErrorRecord(DID id, const char* source, std::int32_t lineNumber);
    DataErrorRecord(const RefString& text, const char* source, std::int32_t lineNumber);
};
