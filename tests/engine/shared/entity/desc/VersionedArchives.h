// Writing and reading one object through a memory archive carrying the section versions of a
// data version (the newest by default), for readers that ask the archive for versions.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/database/VersionContext.h"
#include "support/Bytes.h"

namespace versionedtest {

inline constexpr std::uint32_t kNewestDataVersion = 38;

template <class T> testsupport::Bytes Write(T& object, std::uint32_t dataVersion = kNewestDataVersion)
{
    MemoryArchive archive;
    PrepareVersionedArchive(archive, dataVersion, BufferSlice(), true);
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    return testsupport::Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// S_OK, or the error the read recorded.
template <class T>
HRESULT Read(const testsupport::Bytes& bytes, T& object, std::uint32_t dataVersion = kNewestDataVersion)
{
    MemoryArchive archive;
    PrepareVersionedArchive(archive, dataVersion, BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())),
                            false);
    object.Serialize(archive);
    return archive.IsInError() ? archive.GetError() : S_OK;
}

} // namespace versionedtest
