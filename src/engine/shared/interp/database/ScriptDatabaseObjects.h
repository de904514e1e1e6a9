// The interpreter's database objects: the compiled program (data type 62) and the script
// data objects (data type 69), with the adapters through which the interpreter core, which
// does not depend on the database, reaches them.
//
// ScriptProgramObject holds the program image and, once loaded, a reference to the class
// data object of every data class the image lists; releasing the program releases them.
// ScriptDataObject holds one saved script object (its class index and its saved graph in the
// name-based form) with the ids it depends on. Both read outside data: every count is checked
// against the bytes left, and a damaged object leaves the archive in error with nothing kept
// half-read. Main thread only, like the database cache.
#pragma once

#include <cstdint>
#include <memory>

#include "core/container/Buffer.h"
#include "core/container/HashMap.h"
#include "core/serialize/DBResolver.h"
#include "core/serialize/ScriptImage.h"
#include "core/serialize/SharedBuffer.h"
#include "engine/shared/database/DBObject.h"
#include "engine/shared/interp/InterpEngineServices.h"

class Archive;

inline constexpr std::uint32_t kScriptProgramDataType = 62;
// The flag with which the program asks for its class data objects.
inline constexpr std::uint32_t kClassDataRequestFlag = 16;

// The type-69 id of a class index's data object (first id of type 69 + 0x6000000 + index),
// from the installed data type registry; InvalidDID without one.
DID ScriptClassDataDID(std::uint32_t classIndex);

class ScriptDataObject;

class ScriptProgramObject : public DBObject {
public:
    static constexpr std::uint32_t kDataType = kScriptProgramDataType;

    explicit ScriptProgramObject(DID did = InvalidDID) noexcept : DBObject(did) {}
    static DBObject* Create() { return new ScriptProgramObject(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // Fetches every class data object the image lists; false when one is missing (the
    // program is then not ready).
    bool Activate() override;
    bool Deactivate() override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new ScriptProgramObject(); }

    ScriptImage* GetImage() const noexcept { return m_image.get(); }
    // Takes the image (tests and tools that build programs in memory).
    void SetImage(std::unique_ptr<ScriptImage> image) noexcept { m_image = std::move(image); }
    bool GetFlag() const noexcept { return m_flag; }
    void SetFlag(bool on) noexcept { m_flag = on; }
    std::uint32_t HeldClassDataCount() const noexcept { return m_classData.Count(); }

protected:
    ~ScriptProgramObject() override;

private:
    void ReleaseClassData() noexcept;

    Buffer<DBObject*> m_classData;
    std::unique_ptr<ScriptImage> m_image;
    bool m_flag = false;
};

// One entry of a script data object's dependency table: the id's flags and its extra word.
struct ScriptDataDependency {
    std::uint32_t flags = 0;
    std::uint32_t extra = 0;
};

// A 12-byte record of a script data object (kept as read; nothing here interprets it).
struct ScriptDataRecord {
    std::uint32_t words[3] = {0, 0, 0};
    void Serialize(Archive& archive);
};

class ScriptDataObject : public DBObject {
public:
    static constexpr std::uint32_t kDataType = kScriptDataType;
    using DependencyTable = HashTable<HashMapNode<std::uint32_t, ScriptDataDependency>>;
    using WordTable = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

    explicit ScriptDataObject(DID did = InvalidDID) noexcept : DBObject(did) {}
    static DBObject* Create() { return new ScriptDataObject(); }

    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    void Reset() override;
    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new ScriptDataObject(); }

    std::int32_t classIndex = -1;
    DependencyTable dependencies{32};
    std::uint32_t dependencySettings[2] = {16, 8};
    bool flag = false;
    BufferSlice savedState;
    std::unique_ptr<Buffer<ScriptDataRecord>> records;
    std::unique_ptr<WordTable> table;

protected:
    ~ScriptDataObject() override = default;
};

// Registers the type caches of data types 62 and 69; false when either is refused.
bool RegisterScriptDatabaseTypes();

// GetDBObject for the program, as DBResolver asks for it.
class ScriptProgramLookup final : public ScriptImageLookup {
public:
    ScriptImageObject* GetDBObject(std::uint32_t id, std::uint32_t dataType) override;
};

// The database half of InterpEngineServices: ids through the data type registry and script
// data objects through the cache. The entity half answers "no entity" until the entity layer
// supplies its own services (it derives from this class and overrides them).
class DatabaseInterpServices : public InterpEngineServices {
public:
    std::uint32_t TypeOfDID(std::uint32_t did) override;
    std::uint32_t BaseDIDOfType(std::uint32_t dataType) override;
    // The view's saved state shares the object's counted block of bytes, so it stays valid
    // after the object has left the cache.
    bool GetScriptDataObject(std::uint32_t did, ScriptDataObjectView& out) override;

    void* GetEntityByInstanceID(std::uint64_t) override { return nullptr; }
    ScriptHandle GetScriptHandle(void*) override { return -1; }
    std::uint64_t GetInstanceID(void*) override { return 0; }
    std::uint32_t GetScriptDataDID(void*) override { return InvalidDID; }
    void ReleaseBinding(void*) override {}

    DatabaseInterpServices() = default;
    DatabaseInterpServices(const DatabaseInterpServices&) = delete;
    DatabaseInterpServices& operator=(const DatabaseInterpServices&) = delete;
    virtual ~DatabaseInterpServices() = default;
};
