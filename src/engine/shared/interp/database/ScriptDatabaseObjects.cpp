/*
 * Reads and writes the compiled program and the saved script objects, and lets the interpreter
 * core reach both without depending on the database. A program is filled by Serialize, names the
 * class data it needs in CollectDependencies and takes a reference on each object in Activate;
 * ReleaseClassData gives those references back on Deactivate, Reset, a new read or destruction.
 * ScriptProgramLookup wraps a fetched program in a counted handle, while DatabaseInterpServices
 * takes the class index and saved state from a data object and releases it at once. Both check the
 * object's data type before casting it.
 */
#include "engine/shared/interp/database/ScriptDatabaseObjects.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/VarUInt.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DBTypeCache.h"
#include "engine/shared/database/DataIDSet.h"
#include "engine/shared/database/DataTypeRegistry.h"

namespace script_db_detail {

// A presence byte, then the part in its own form; reading makes the part when the byte is set.
template <class T, class F> void SerializeOptional(Archive& archive, std::unique_ptr<T>& part, F&& serializePart)
{
    // When writing, a null part costs just the false presence byte; when reading, the value from
    // the archive replaces this one and decides whether a part follows.
    bool present = part != nullptr;
    if (archive.SerializeBool(present) == nullptr) return;
    if (archive.IsReading()) {
        // The old part goes first, so an absent part in the archive leaves null and not stale
        // data.
        part.reset();
        if (!present) return;
        part.reset(new (std::nothrow) T());
        if (part == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
    }
    if (present) serializePart(*part);
    // A part that failed midway is dropped here, so the caller finds either a whole part or null.
    if (archive.IsReading() && archive.IsInError()) part.reset();
}

// The reference the resolver holds is a reference on the database object itself.
class ProgramImageHandle final : public ScriptImageObject {
public:
    // Takes over the caller's reference on object without adding one. However often the handle
    // itself is shared, that one reference is given back once, when m_refs falls to zero.
    explicit ProgramImageHandle(ScriptProgramObject* object) noexcept : m_object(object) {}
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0) {
            m_object->Release();
            delete this;
        }
    }
    // The image belongs to the program object, so the pointer is good only while the handle is
    // held.
    ScriptImage* GetScriptImage() override { return m_object->GetImage(); }

private:
    ~ProgramImageHandle() = default;
    ScriptProgramObject* m_object;
    std::uint32_t m_refs = 1;
};

} // namespace script_db_detail

DID ScriptClassDataDID(std::uint32_t classIndex)
{
    // Without a registered base the answer must stay InvalidDID, since adding the offset to it
    // would give a number that looks like a real id. Otherwise class index 5 maps to base +
    // 0x6000005.
    const DID base = DataTypeRegistry::GetBaseDID(kScriptDataType);
    return base == InvalidDID ? InvalidDID : base + kClassDataOffset + classIndex;
}

// --- ScriptProgramObject ------------------------------------------------------------------

ScriptProgramObject::~ScriptProgramObject()
{
    ReleaseClassData();
}

void ScriptProgramObject::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // The image about to be read may list other classes, so references fetched for the old one
    // must not outlive it.
    if (archive.IsReading()) ReleaseClassData();
    SerializeScriptImageObjectFields(archive, m_image, m_flag);
}

// Only names the ids and loads nothing; Activate later fetches the same ids, derived from the same
// key set. A program without an image or without key set 0 has no dependencies.
void ScriptProgramObject::CollectDependencies(DataIDSet& set)
{
    const ScriptKeySet* classes = m_image != nullptr ? m_image->GetKeySet(0) : nullptr;
    if (classes == nullptr) return;
    for (auto it = classes->Begin(); it != classes->End(); ++it) {
        const DID did = ScriptClassDataDID(it->key);
        if (did != InvalidDID) set.Add(DataID::Raw(did, kScriptDataType), kClassDataRequestFlag);
    }
}

bool ScriptProgramObject::Activate()
{
    // Dropping earlier references first makes a repeated call start from an empty list instead of
    // holding objects twice.
    ReleaseClassData();
    const ScriptKeySet* classes = m_image != nullptr ? m_image->GetKeySet(0) : nullptr;
    if (classes == nullptr) return true;
    // Room for the whole list is reserved before the first fetch, so a failed allocation returns
    // while no reference is held.
    if (!m_classData.SetCapacity(classes->Count())) return false;
    bool all = true;
    for (auto it = classes->Begin(); it != classes->End(); ++it) {
        DBObject* object = GetDBObject(ScriptClassDataDID(it->key), kScriptDataType);
        if (object == nullptr) {
            // A missing object makes the result false but does not end the loop; the objects that
            // were found stay held until ReleaseClassData runs.
            all = false;
            continue;
        }
        m_classData.Add(object);
    }
    return all;
}

bool ScriptProgramObject::Deactivate()
{
    ReleaseClassData();
    return true;
}

void ScriptProgramObject::Reset()
{
    ReleaseClassData();
    m_image.reset();
    m_flag = false;
}

void ScriptProgramObject::ReleaseClassData() noexcept
{
    // Each entry owns one reference. Clearing the list afterwards is what lets this run again, for
    // example from the destructor after Reset, without releasing an object twice.
    for (std::uint32_t i = 0; i < m_classData.Count(); ++i)
        m_classData[i]->Release();
    m_classData.Clear();
}

// --- ScriptDataObject ---------------------------------------------------------------------

void ScriptDataRecord::Serialize(Archive& archive)
{
    for (std::uint32_t& word : words)
        archive.SerializeUInt32(word);
}

void ScriptDataObject::Serialize(Archive& archive)
{
    SerializeHeader(archive);
    if (archive.IsInError()) return;
    // The signed index travels as its 32-bit pattern: the unset value -1 is written as 0xFFFFFFFF
    // and the cast on reading brings -1 back.
    std::uint32_t index = static_cast<std::uint32_t>(classIndex);
    archive.SerializeUInt32(index);
    if (archive.IsReading()) classIndex = static_cast<std::int32_t>(index);

    // Key, flags, then the extra as a variable-length integer (at least one byte).
    SerializeHashMapPrimeIndexed(
        archive, dependencies,
        [](Archive& a, DependencyTable::NodeType& node) {
            a.SerializeUInt32(node.value.flags);
            WriteVarUInt(node.value.extra, a);
            return !a.IsInError();
        },
        5);
    for (std::uint32_t& setting : dependencySettings)
        WriteVarUInt(setting, archive);

    archive.SerializeBool(flag);
    // Read into a fresh block: the old one may be shared with views handed out earlier.
    if (archive.IsReading()) savedState = BufferSlice();
    savedState.Serialize(archive);
    script_db_detail::SerializeOptional(archive, records,
                                        [&](Buffer<ScriptDataRecord>& r) { SerializeBuffer(archive, r); });
    script_db_detail::SerializeOptional(archive, table, [&](WordTable& t) {
        SerializeHashMapPrimeIndexed(
            archive, t,
            [](Archive& a, WordTable::NodeType& node) {
                a.SerializeUInt32(node.value);
                return !a.IsInError();
            },
            4);
    });
    // An error in any field after the header empties the whole object, so a valid class index is
    // never left beside half a dependency table.
    if (archive.IsReading() && archive.IsInError()) Reset();
}

void ScriptDataObject::CollectDependencies(DataIDSet& set)
{
    for (auto it = dependencies.Begin(); it != dependencies.End(); ++it)
        set.Add(it->key, it->value.flags);
}

void ScriptDataObject::Reset()
{
    // These are the values of a newly constructed object, including the settings 16 and 8; keep
    // them in step with the member initializers in the header.
    classIndex = -1;
    dependencies.Clear();
    dependencySettings[0] = 16;
    dependencySettings[1] = 8;
    flag = false;
    savedState = BufferSlice();
    records.reset();
    table.reset();
}

// --- Registration and adapters ------------------------------------------------------------

bool RegisterScriptDatabaseTypes()
{
    bool ok = true;
    for (auto [factory, type] :
         {std::pair<DBObjectFactory, std::uint32_t>{&ScriptProgramObject::Create, ScriptProgramObject::kDataType},
          std::pair<DBObjectFactory, std::uint32_t>{&ScriptDataObject::Create, ScriptDataObject::kDataType}}) {
        // A refusal of one type does not stop the loop, so the other is still tried and may be
        // registered even when the result is false.
        DBTypeCache* cache = new DBTypeCache(factory, type);
        if (!RegisterTypeCache(cache)) {
            // Deleted only on refusal; an accepted cache stays with the registry.
            delete cache;
            ok = false;
        }
    }
    return ok;
}

ScriptImageObject* ScriptProgramLookup::GetDBObject(std::uint32_t id, std::uint32_t dataType)
{
    if (dataType != kScriptProgramDataType) return nullptr;
    // The leading :: is needed because this member function has the same name and would hide the
    // global one.
    DBObject* object = ::GetDBObject(id, kScriptProgramDataType);
    if (object == nullptr) return nullptr;
    // The cast below relies on this check, and the reference just fetched must be given back on
    // this path because no handle will own it.
    if (object->GetDataType() != kScriptProgramDataType) {
        object->Release();
        return nullptr;
    }
    return new script_db_detail::ProgramImageHandle(static_cast<ScriptProgramObject*>(object));
}

std::uint32_t DatabaseInterpServices::TypeOfDID(std::uint32_t did)
{
    return DataTypeRegistry::GetTypeOfDID(did);
}

std::uint32_t DatabaseInterpServices::BaseDIDOfType(std::uint32_t dataType)
{
    return DataTypeRegistry::GetBaseDID(dataType);
}

bool DatabaseInterpServices::GetScriptDataObject(std::uint32_t did, ScriptDataObjectView& out)
{
    DBObject* object = ::GetDBObject(did, kScriptDataType);
    if (object == nullptr) return false;
    bool ok = false;
    if (object->GetDataType() == kScriptDataType) {
        const auto* data = static_cast<const ScriptDataObject*>(object);
        // Both fields are taken before the reference is released, and out is left untouched when
        // the function answers false.
        out.classIndex = data->classIndex;
        out.savedState = data->savedState;
        ok = true;
    }
    object->Release();
    return ok;
}
