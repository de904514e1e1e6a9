// Writing and reading one object through a memory archive, for the stored-form tests of the
// object descriptions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/objdesc/appearance/AppearanceInfo.h"
#include "support/Bytes.h"

namespace objdesctest {

using testsupport::Bytes;

template <class T> Bytes Write(T& object)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    object.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// True when the whole read succeeded.
template <class T> bool Read(const Bytes& bytes, T& object, std::uint32_t flags = 0)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.SetFlags(flags);
    object.Serialize(archive);
    return !archive.IsInError();
}

inline AppearanceInfo Info(std::initializer_list<std::pair<std::uint32_t, float>> values)
{
    AppearanceInfo info;
    for (const auto& [key, value] : values)
        info.Set(key, value);
    return info;
}

} // namespace objdesctest
