// VersionContext: the section versions ("Core", "DLSV", ...) that files of one data version
// were written with, and the deserialization of database objects from stored files.
//
// GetVersionContext builds the context of a data version from the data-version table (the
// newest value of each tag at or below the version wins, plus "DObj" and "BlPk") and keeps
// the last few in a process-wide cache guarded by a recursive spin lock. Contexts are
// shared-owned: the caller gets its own reference, and trimming the cache only drops the
// cache's reference, so a context in use on another thread stays valid. A built context is
// never changed; each archive reads through its own view of it.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "core/serialize/ArchiveContext.h"
#include "core/serialize/VersionList.h"
#include "engine/shared/database/DBFileSource.h"

class Archive;
class DBObject;
class DIDSubstitutionTable;

inline constexpr std::uint32_t kDataVersionCount = 39;

class VersionContext : public ArchiveContext {
public:
    static constexpr std::uint32_t kInlinePairs = 8;

    VersionContext() = default;

    // The value of the first pair with the tag; 0 (absent) when none.
    std::uint32_t Get(std::uint32_t tag) const noexcept;
    // Appends when absent (true); when present answers whether the value is equal.
    bool Set(std::uint32_t tag, std::uint32_t value);
    std::uint32_t PairCount() const noexcept { return m_count; }

    std::uint32_t GetVersion(std::uint32_t tag) override { return Get(tag); }

private:
    struct Pair {
        std::uint32_t tag;
        std::uint32_t value;
    };
    Pair m_inline[kInlinePairs] = {};
    Pair* m_pairs = m_inline;
    std::uint32_t m_count = 0;
    std::uint32_t m_capacity = kInlinePairs;

protected:
    ~VersionContext() override;
};

// The pack version of a data version: 0..9 by the pack table, 10 above 32.
std::uint32_t PackVersionOf(std::uint32_t dataVersion) noexcept;

// Never null: the shared empty context when the version has none (0 is a valid data version
// with few values; 39 and above have none). The caller holds its own reference.
InterfaceHolder<VersionContext> GetVersionContext(std::uint32_t dataVersion);
// Entries the cache holds; for tests.
std::uint32_t VersionContextCacheCount();
void ResetVersionContextCacheForTesting();

bool DeserializeObject(DBObject& object, const DBFileData& data);
// DeserializeObject, then the stored DID must be the requested one or, through the
// substitution table, its substitute (then the object takes the requested DID).
bool DeserializeObjectChecked(DBObject& object, const DBFileData& data, DID requested,
                              const DIDSubstitutionTable* substitutions);

// Prepares an archive to read or write with the context of a data version (each archive
// gets its own view of the shared context). False when the archive refuses to start.
bool PrepareVersionedArchive(Archive& archive, std::uint32_t dataVersion, const BufferSlice& slice, bool forWriting);
