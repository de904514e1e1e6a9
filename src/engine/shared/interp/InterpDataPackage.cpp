#include "engine/shared/interp/InterpDataPackage.h"

#include <algorithm>
#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/interp/SavedState.h"

namespace {


void TakeRoot(ScriptHandle handle)
{
    if (handle != kNullScriptHandle) ReferenceTable::Instance().AddGlobalRoot(handle);
}

void DropRoot(ScriptHandle handle)
{
    if (handle != kNullScriptHandle) ReferenceTable::Instance().ReleaseGlobalRoot(handle);
}

} // namespace

void InterpDataPackage::Serialize(Archive& archive)
{
    std::uint32_t length = static_cast<std::uint32_t>(m_bytes.size());
    if (archive.SerializeUInt32(length) == nullptr) return;
    if (archive.IsReading()) {
        if (length > archive.GetBytesLeft()) {
            archive.SetError(E_FAIL);
            return;
        }
        const std::uint8_t* bytes = archive.GetBytes(length);
        if (bytes == nullptr) return;
        m_bytes.assign(bytes, bytes + length);
        return;
    }
    std::uint8_t* out = archive.GetBytes(length);
    if (out != nullptr && length != 0) std::memcpy(out, m_bytes.data(), length);
}

ScriptStateBlob* MakeScriptBlobFromPackage(const InterpDataPackage& package)
{
    // Both forms are a 32-bit length and the bytes: the blob reads the package's form.
    MemoryArchive form;
    form.InitForWrite(BufferSlice());
    const_cast<InterpDataPackage&>(package).Serialize(form);
    MemoryArchive reader(form.GetWrittenSlice());
    auto* blob = new ScriptStateBlob();
    blob->Serialize(reader);
    if (reader.IsInError()) {
        blob->Release();
        return nullptr;
    }
    return blob;
}

InterpDataPackage* MakePackageFromScriptBlob(ScriptStateBlob& blob)
{
    MemoryArchive form;
    form.InitForWrite(BufferSlice());
    blob.Serialize(form);
    MemoryArchive reader(form.GetWrittenSlice());
    auto* package = new InterpDataPackage();
    package->Serialize(reader);
    if (reader.IsInError()) {
        package->Release();
        return nullptr;
    }
    return package;
}



InterpKeyValueMap::InterpKeyValueMap(const InterpKeyValueMap& other) : m_entries(other.m_entries)
{
    for (const Entry& entry : m_entries) TakeRoot(entry.value);
}

InterpKeyValueMap& InterpKeyValueMap::operator=(const InterpKeyValueMap& other)
{
    if (this != &other) {
        for (const Entry& entry : other.m_entries) TakeRoot(entry.value);
        for (const Entry& entry : m_entries) DropRoot(entry.value);
        m_entries = other.m_entries;
    }
    return *this;
}

InterpKeyValueMap::~InterpKeyValueMap()
{
    Clear();
}

void InterpKeyValueMap::Clear()
{
    for (const Entry& entry : m_entries) DropRoot(entry.value);
    m_entries.clear();
}

const InterpKeyValueMap::Entry* InterpKeyValueMap::Find(std::uint32_t key) const noexcept
{
    for (const Entry& entry : m_entries) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

ScriptHandle InterpKeyValueMap::Lookup(std::uint32_t key) const noexcept
{
    const Entry* entry = Find(key);
    return entry != nullptr ? entry->value : kNullScriptHandle;
}

void InterpKeyValueMap::Set(std::uint32_t key, ScriptHandle value, std::uint8_t flag)
{
    TakeRoot(value);
    for (Entry& entry : m_entries) {
        if (entry.key == key) {
            DropRoot(entry.value);
            entry.value = value;
            entry.flag = flag;
            return;
        }
    }
    m_entries.push_back({key, value, flag});
}

bool InterpKeyValueMap::Remove(std::uint32_t key)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.key == key; });
    if (it == m_entries.end()) return false;
    DropRoot(it->value);
    m_entries.erase(it);
    return true;
}

void InterpKeyValueMap::Serialize(Archive& archive)
{
    const bool flaggedOnly = archive.HasFlag4000();
    if (archive.IsWriting()) {
        std::uint32_t count = 0;
        for (const Entry& entry : m_entries) count += (!flaggedOnly || entry.flag != 0) ? 1 : 0;
        archive.SerializeUInt32(count);
        for (Entry& entry : m_entries) {
            if (flaggedOnly && entry.flag == 0) continue;
            std::uint32_t value = static_cast<std::uint32_t>(entry.value);
            archive.SerializeUInt32(entry.key);
            archive.SerializeUInt32(value);
            SerializeByteField(archive, entry.flag);
            if (entry.value != kNullScriptHandle) SaveObjectGraph(entry.value, archive);
            if (archive.IsInError()) return;
        }
        return;
    }
    Clear();
    std::uint32_t count = 0;
    if (archive.SerializeUInt32(count) == nullptr) return;
    // Every entry takes at least nine bytes.
    if (std::uint64_t{count} * 9 > archive.GetBytesLeft()) {
        archive.SetError(E_FAIL);
        return;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t key = 0;
        std::uint32_t value = 0;
        std::uint8_t flag = 0;
        archive.SerializeUInt32(key);
        archive.SerializeUInt32(value);
        SerializeByteField(archive, flag);
        if (archive.IsInError()) return;
        if (flag > 1) {
            archive.SetError(E_FAIL);
            return;
        }
        // The handle read names the sender's object: what stands here is the object loaded from
        // the graph that follows it.
        ScriptHandle handle = kNullScriptHandle;
        if (static_cast<ScriptHandle>(value) != kNullScriptHandle) handle = LoadObjectGraph(archive);
        if (archive.IsInError()) return;
        Set(key, handle, flag);
    }
}
