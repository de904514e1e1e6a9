/*
 * Starts archive reads and writes with a version table held in the object itself. All write starts
 * end in InitForWrite, and the read start goes to InitForRead with an empty table. While a context
 * frame exists its table is the one in force; m_versions is the fallback.
 */
#include "engine/shared/script/desc/BufferArchive.h"

#include "core/serialize/ArchiveContext.h"

BufferArchive::BufferArchive()
{
    BeginWrite();
    // Has to come after BeginWrite, whose path through InitForWrite clears the flag.
    m_fresh = true;
}

BufferArchive::BufferArchive(const VersionList& versions)
{
    BeginWriteWithVersions(versions);
    m_fresh = true;
}

bool BufferArchive::InitForWrite(ArchiveInitializer& initializer, const BufferSlice& slice)
{
    m_fresh = false;
    return MemoryArchive::InitForWrite(initializer, slice);
}

bool BufferArchive::BeginWriteWithVersions(const VersionList& versions, const BufferSlice& slice)
{
    m_versions = versions;
    PresetVersionInitializer initializer(m_versions);
    return InitForWrite(initializer, slice);
}

bool BufferArchive::BeginWriteAtVersion(std::uint32_t version, const BufferSlice& slice)
{
    m_versions = VersionList();
    m_versions.Declare(kVersionTagCore, version);
    PresetVersionInitializer initializer(m_versions);
    return InitForWrite(initializer, slice);
}

bool BufferArchive::BeginWrite(const BufferSlice& slice)
{
    return BeginWriteAtVersion(kCoreVersion, slice);
}

bool BufferArchive::BeginRead(const BufferSlice& slice)
{
    // Drops versions left by an earlier write; m_fresh keeps whatever value it had.
    m_versions = VersionList();
    PresetVersionInitializer initializer(m_versions);
    return InitForRead(initializer, slice);
}

const VersionList& BufferArchive::GetVersionTable() const
{
    ArchiveContext* context = GetContext();
    if (context != nullptr) {
        const VersionList* current = context->FindFrame(context->GetCurrentFrameId());
        if (current != nullptr) return *current;
    }
    return m_versions;
}
