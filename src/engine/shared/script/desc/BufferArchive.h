// BufferArchive: a memory archive that carries its own table of section versions. A write
// starts from a table ("Core" at the current core version 2, or a version of the caller's
// choice, or a copy of another archive's table), so what the objects written through it
// declare is checked against that table; a read starts from an empty table, so each object's
// version is what the data says. One archive serves one write or one read at a time; each
// Begin... starts over with a fresh table.
#pragma once

#include <cstdint>

#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"

class BufferArchive : public MemoryArchive {
public:
    static constexpr std::uint32_t kCoreVersion = 2;

    // Ready for writing with ("Core", 2) over an empty growable buffer.
    BufferArchive();
    explicit BufferArchive(const VersionList& versions);

    using MemoryArchive::InitForRead;
    using MemoryArchive::InitForWrite;
    bool InitForWrite(ArchiveInitializer& initializer, const BufferSlice& slice) override;

    // The given table copied as it is (no "Core" added), then a write over slice.
    bool BeginWriteWithVersions(const VersionList& versions, const BufferSlice& slice = BufferSlice());
    // The table holds only ("Core", version).
    bool BeginWriteAtVersion(std::uint32_t version, const BufferSlice& slice = BufferSlice());
    bool BeginWrite(const BufferSlice& slice = BufferSlice());
    // An empty table, then a read of slice.
    bool BeginRead(const BufferSlice& slice);

    // The versions in force: the archive's current frame (with what objects declared so far).
    const VersionList& GetVersionTable() const;
    // Set by construction, cleared by every write start; nothing here reads it.
    bool IsFresh() const { return m_fresh; }

private:
    VersionList m_versions;
    bool m_fresh = true;
};
