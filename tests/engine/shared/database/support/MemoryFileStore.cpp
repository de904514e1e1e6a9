/*
 * Serves stored objects out of memory and turns live objects into such bytes through a writing
 * archive.
 */
#include "MemoryFileStore.h"

#include "core/serialize/Archive.h"
#include "engine/shared/database/VersionContext.h"

namespace dbtest {

bool MemoryFileStore::ReadFile(DID did, DBFileData& out)
{
    auto it = m_files.find(did);
    if (it == m_files.end()) return false;
    // Misses have returned before this, so ReadCount gives successful reads and leaves HasFile
    // out.
    ++m_reads;
    const Bytes& bytes = it->second.bytes;
    out.dataVersion = it->second.version;
    out.data = BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())).Clone();
    return true;
}

Bytes WriteObject(DBObject& object, std::uint32_t dataVersion)
{
    MemoryArchive archive;
    if (dataVersion != 0)
        PrepareVersionedArchive(archive, dataVersion, BufferSlice(), true);
    else
        archive.InitForWrite(BufferSlice());
    object.Serialize(archive);
    const BufferSlice written = archive.GetWrittenSlice();
    // An archive error or a missing buffer gives an empty result, so callers never see a partial
    // form.
    if (archive.IsInError() || written.GetData() == nullptr) return {};
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

} // namespace dbtest

#include "engine/shared/database/DataTypeRegistry.h"

namespace dbtest {
void EnsureEngineRegistry()
{
    // A registry already in place stays, so fixtures may call this repeatedly.
    if (GetInstalledDataTypeRegistry() == nullptr) InstallDataTypeRegistry(new EngineDataTypeRegistry());
}
} // namespace dbtest
