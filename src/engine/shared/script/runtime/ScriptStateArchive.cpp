/*
 * Saves and restores running script state through routines that serve both directions, the
 * archive's mode deciding whether a field is written or filled in. A node instance passes its
 * handle, run context, node context and flags, then its children by recursion, so a tree travels
 * depth first. Run contexts go through a table attached to the archive: the first meeting carries
 * the full form, later ones only the number. The order of the calls is the stored layout. Errors
 * are kept in the archive, which is where callers must look for them.
 */
#include "engine/shared/script/runtime/ScriptStateArchive.h"

#include <new>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeContainers.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"

ScriptSharedObjectTable::ScriptSharedObjectTable()
{
    m_objects.reserve(23);
}

ScriptSharedObjectTable::~ScriptSharedObjectTable()
{
    for (auto& entry : m_objects)
        if (entry.second != nullptr) entry.second->Release();
}

ScriptSharedObjectTable* ScriptSharedObjectTable::ForArchive(Archive& archive)
{
    if (auto* table = dynamic_cast<ScriptSharedObjectTable*>(archive.GetAttachedObject(kArchiveScriptSharedObjects)))
        return table;
    auto* table = new (std::nothrow) ScriptSharedObjectTable();
    if (table == nullptr) return nullptr;
    archive.AttachObject(kArchiveScriptSharedObjects, table);
    // The archive's reference keeps the table alive; this drops the one from creation, so the
    // returned pointer is borrowed and lasts as long as the archive keeps the table.
    table->Release();
    return table;
}

std::uint32_t ScriptSharedObjectTable::NumberFor(const void* object, bool& isNew)
{
    const auto found = m_numbers.find(object);
    if (found != m_numbers.end()) {
        isNew = false;
        return found->second;
    }
    isNew = true;
    // Incrementing first makes the first number 1, which leaves 0 free to mean no context in
    // SerializeRunContextReference.
    const std::uint32_t number = ++m_lastNumber;
    m_numbers.emplace(object, number);
    return number;
}

SimpleRefCounted* ScriptSharedObjectTable::Find(std::uint32_t number) const
{
    const auto found = m_objects.find(number);
    return found != m_objects.end() ? found->second : nullptr;
}

bool ScriptSharedObjectTable::Set(std::uint32_t number, SimpleRefCounted* object)
{
    // The new reference is taken before the old one is released, so setting the same object again
    // under its number cannot destroy it in between.
    if (object != nullptr) object->AddRef();
    SimpleRefCounted*& slot = m_objects[number];
    if (slot != nullptr) slot->Release();
    slot = object;
    return true;
}

void SerializeRunContext(Archive& archive, ScriptRunContext& context)
{
    InstanceID entity = context.GetEntity();
    SerializeScriptInstanceId(archive, entity);
    context.GetParams().Serialize(archive);
    std::uint32_t kind = context.GetRunKind();
    archive.SerializeUInt32(kind);
    bool follower = context.IsFollower();
    archive.SerializeBool(follower);
    // Entity, kind and follower flag reach the context only after a read without error, while the
    // parameters are read straight into it. The phase is not saved, so a context newly made for
    // reading keeps phase 0.
    if (archive.IsReading() && !archive.IsInError()) {
        context.SetEntity(entity);
        context.SetRunKind(kind);
        context.SetFollower(follower);
    }
}

void SerializeRunContextReference(Archive& archive, ScriptRunContext::Holder& context)
{
    if (archive.IsInError()) return;
    ScriptSharedObjectTable* table = ScriptSharedObjectTable::ForArchive(archive);
    if (table == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    if (archive.IsWriting()) {
        bool isNew = false;
        // An empty holder writes 0 and leaves isNew false, so nothing follows the number. Two
        // instances sharing the first context write 1 with the full form, then just 1.
        std::uint32_t number = context ? table->NumberFor(context.Get(), isNew) : 0;
        archive.SerializeUInt32(number);
        if (isNew) SerializeRunContext(archive, *context);
        return;
    }
    std::uint32_t number = 0;
    if (archive.SerializeUInt32(number) == nullptr) return;
    if (number == 0) {
        context.Reset();
        return;
    }
    if (auto* known = dynamic_cast<ScriptRunContext*>(table->Find(number))) {
        context = ScriptRunContext::Holder(known);
        return;
    }
    ScriptRunContext::Holder fresh;
    ScriptRunContext::CreateDefault(fresh);
    if (!fresh) {
        archive.SetError(E_FAIL);
        return;
    }
    SerializeRunContext(archive, *fresh);
    if (archive.IsInError()) return;
    // Registered only once fully read, so a failed read leaves neither the table nor the caller's
    // holder with a half-filled context.
    table->Set(number, fresh.Get());
    context = fresh;
}

void SerializeOptionalNodeGroup(Archive& archive, std::unique_ptr<ScriptNodeGroup>& group)
{
    if (archive.IsInError()) return;
    bool present = group != nullptr;
    if (archive.SerializeBool(present) == nullptr || archive.IsInError()) return;
    if (!present) {
        group.reset();
        return;
    }
    if (archive.IsReading()) group = ScriptNodeGroup::Create();
    if (group == nullptr) {
        archive.SetError(E_FAIL);
        return;
    }
    group->Serialize(archive);
}

// Once the count passes the size check, reading replaces the whole list. Ten records need at least
// 170 bytes left, and the 64-bit product keeps a count such as 0xFFFFFFFF from wrapping to a small
// size.
void SerializeBitsRecords(Archive& archive, std::vector<ScriptBitsRecord>& records)
{
    std::uint32_t count = static_cast<std::uint32_t>(records.size());
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsReading()) {
        // Each record takes its two words, a one-byte bit count and its value.
        if (std::uint64_t{count} * 17 > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        records.clear();
        records.resize(count);
    }
    for (ScriptBitsRecord& record : records) {
        archive.SerializeUInt32(record.first);
        archive.SerializeUInt32(record.second);
        SerializeBitSet(archive, record.bits);
        SerializeUInt64Field(archive, record.value);
        if (archive.IsInError()) return;
    }
}

namespace {

// The node context as saved: the word, the presence of a tree entry with its data-id pair,
// and the flag byte. Reading first resets the pair to the invalid one.
void SerializeNodeContext(Archive& archive, ScriptNodeContext& node)
{
    archive.SerializeUInt32(node.word);
    if (archive.IsReading()) {
        node.ownDataId = ScriptNodeContext::kInvalidDataId;
        node.ownWord = 0xFFFFFFFFu;
    }
    bool hasEntry = archive.IsWriting() ? (node.ownDataId != ScriptNodeContext::kInvalidDataId) : false;
    if (archive.SerializeBool(hasEntry) == nullptr || archive.IsInError()) return;
    if (hasEntry) {
        std::uint32_t dataId = node.ownDataId;
        std::uint32_t word = node.ownWord;
        archive.SerializeUInt32(dataId);
        archive.SerializeUInt32(word);
        if (archive.IsReading() && !archive.IsInError()) {
            node.ownDataId = dataId;
            node.ownWord = word;
            // The entry read replaces the one held; the re-attaching walk finds it again.
            node.treeNode.Reset();
        }
    }
    bool flag = node.flag != 0;
    archive.SerializeBool(flag);
    if (archive.IsReading() && !archive.IsInError()) node.flag = flag ? 1 : 0;
}

constexpr bool IsInvalidHandle(std::uint32_t id, std::uint32_t word)
{
    // Both words must match: id 0xFFFFFFFF with word 0 is the unset handle, while 0xFFFFFFFF with
    // word 1 is accepted.
    return id == 0xFFFFFFFFu && word == 0;
}

} // namespace

std::uint32_t ScriptNodeInstance::GetArchiveType() const
{
    // The definition decides the type when there is one; archivedType, set when a child is read,
    // keeps the number for an instance without a definition, so that it can be saved again.
    const ScriptNodeDefinition* description = GetDescription();
    return description != nullptr ? description->GetTypeId() : archivedType;
}

void ScriptNodeInstance::Serialize(Archive& archive)
{
    if (archive.IsInError()) return;
    archive.SerializeUInt32(id);
    archive.SerializeUInt32(idWord);
    if (archive.IsInError()) return;
    // The test runs in both directions, so an unset handle stops a save as well as a load.
    if (IsInvalidHandle(id, idWord)) {
        archive.SetError(E_FAIL);
        return;
    }
    SerializeRunContextReference(archive, m_run);
    if (archive.IsInError()) return;
    SerializeNodeContext(archive, m_node);
    std::uint8_t flags = m_flags;
    if (!SerializeByteField(archive, flags)) return;
    if (archive.IsReading()) m_flags = flags;

    std::uint32_t count = m_children.Count();
    if (archive.SerializeUInt32(count) == nullptr) return;
    if (archive.IsWriting()) {
        for (std::uint32_t i = 0; i < count && !archive.IsInError(); ++i) {
            ScriptNodeInstance* child = m_children[i];
            std::uint32_t type = child->GetArchiveType();
            // Type 0 is refused here because the reading loop below refuses it too, so such a tree
            // could not be loaded.
            if (type == 0) {
                archive.SetError(E_FAIL);
                return;
            }
            archive.SerializeUInt32(type);
            child->Serialize(archive);
        }
        return;
    }
    // A child takes at least its type number, its handle and a context number.
    if (std::uint64_t{count} * 16 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0;
        if (archive.SerializeUInt32(type) == nullptr) return;
        ScriptNodeInstance* child = nullptr;
        if (type == 0 || !CreateScriptNodeInstance(type, child) || child == nullptr) {
            archive.SetError(E_FAIL);
            return;
        }
        child->archivedType = type;
        child->Serialize(archive);
        // The child passes to m_children only when Add succeeds; until then this function holds
        // the creation reference and must drop it on failure. Children added earlier stay in the
        // list.
        if (archive.IsInError() || !m_children.Add(child)) {
            child->Release();
            if (!archive.IsInError()) archive.SetError(E_FAIL);
            return;
        }
        // The parent link is set after the child's whole subtree has been read, so
        // child->Serialize cannot rely on it.
        child->m_parent = this;
    }
}
