// The saved form of one running script.
#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/PrimeIndexedMap.h"
#include "core/serialize/SerializeWords.h"
#include "core/string/RefString.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/run/RunningScript.h"
#include "engine/shared/script/runtime/ScriptStateArchive.h"

namespace {

// One routine serves saving and loading, so the outer entries and their nested script maps keep
// the same layout both ways. The last arguments, 6 and 2, are the least bytes a value can take at
// each level.
void SerializeSavedEntries(Archive& archive, RunningScriptSavedMap& map)
{
    // An entry takes its data id and an empty nested map (index byte and count).
    SerializeHashMapPrimeIndexed(
        archive, map,
        [&map](Archive& a, RunningScriptSavedMap::NodeType& node) {
            // While reading, the node is not in the map yet, so finding its key there means the
            // archive holds it twice; the entry is refused.
            if (a.IsReading() && map.Contains(node.key)) return false;
            std::uint32_t table = node.value.table;
            a.SerializeUInt32(table);
            node.value.table = table;
            SerializeHashMapPrimeIndexed(
                a, node.value.scripts,
                [](Archive& inner, DBScriptChannels::ScriptMap::NodeType& script) {
                    script.value.Serialize(inner);
                    return !inner.IsInError();
                },
                2);
            return !a.IsInError();
        },
        4 + 2);
}

} // namespace

// Reads or writes the fields in place and in a fixed order, which is the format. A failure part
// way leaves the earlier fields already replaced, so the caller has to look at the archive's error
// state. The key must come before the instances, because their ids are compared with it.
void RunningScript::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    const bool reading = archive.IsReading();
    SerializeUInt64Field(archive, m_startStamp);
    archive.SerializeUInt32(m_key);
    // The signed status travels as its 32-bit pattern: -1 goes out as 0xFFFFFFFF and comes back as
    // -1.
    std::uint32_t status = static_cast<std::uint32_t>(m_listenerStatus);
    archive.SerializeUInt32(status);
    m_listenerStatus = static_cast<std::int32_t>(status);
    archive.SerializeUInt32(m_scriptId);
    // The name is a local, tied to no member: a default string is written, and what is read is
    // dropped.
    RefString name;
    archive.SerializeString(name);
    if (archive.IsInError()) return;

    SerializeRunContextReference(archive, m_context);
    if (archive.IsInError()) return;

    // No listener class can be saved, so none is read back either.
    bool hasListener = m_listener != nullptr;
    if (archive.SerializeBool(hasListener) == nullptr || archive.IsInError()) return;
    if (hasListener) {
        archive.SetError(E_FAIL);
        return;
    }

    std::uint32_t count = static_cast<std::uint32_t>(m_instances.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (!reading) {
        StampSavedEntries();
        for (ScriptNodeInstance* instance : m_instances) {
            std::uint32_t type = instance->GetArchiveType();
            // Loading recreates an instance from this number and refuses 0, so an instance without
            // a type cannot be saved.
            if (type == 0) {
                archive.SetError(E_FAIL);
                return;
            }
            archive.SerializeUInt32(type);
            instance->Serialize(archive);
            if (archive.IsInError()) return;
        }
    } else {
        // An instance takes at least its type number, its handle and a context number.
        if (std::uint64_t{count} * 16 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        for (ScriptNodeInstance* instance : m_instances)
            instance->Release();
        m_instances.clear();
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t type = 0;
            if (archive.SerializeUInt32(type) == nullptr) return;
            ScriptNodeInstance* instance = nullptr;
            if (type == 0 || !CreateScriptNodeInstance(type, instance) || instance == nullptr) {
                archive.SetError(E_FAIL);
                return;
            }
            instance->archivedType = type;
            instance->Serialize(archive);
            if (archive.IsInError()) {
                // The instance is not in the list yet, so its reference has to be dropped here;
                // those already added stay with the run.
                instance->Release();
                return;
            }
            // The reference the creation gave is the run's.
            m_instances.push_back(instance);
            // Keeps the next id above the run's own loaded ids: with 4 as the next id, a loaded 7
            // moves it to 8. Instances whose idWord is another key do not count.
            if (instance->id >= m_nextInstance && instance->idWord == m_key) m_nextInstance = instance->id + 1;
        }
    }

    SerializeSavedEntries(archive, m_saved);
    archive.SerializeUInt32(m_loadHandle);
    std::uint8_t state = static_cast<std::uint8_t>(m_state);
    if (!SerializeByteField(archive, state)) return;
    if (reading) {
        // The range test relies on kCreated and kDetached being the lowest and highest states.
        if (state < kCreated || state > kDetached) {
            archive.SetError(E_FAIL);
            return;
        }
        m_state = state;
    }
    std::uint32_t flags = m_flags;
    if (archive.SerializeUInt32(flags) == nullptr) return;
    // A loaded run starts without kCounted, even when the bit was set in the saved word.
    if (reading) m_flags = flags & ~kCounted;
}
