// Archive helpers the static world data tests share: write an object or record with a set of
// section versions, read bytes back with the same.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "core/serialize/Archive.h"
#include "support/Bytes.h"

namespace regiontest {

using testsupport::Bytes;
using testsupport::HexBytes;
using Versions = std::initializer_list<std::pair<std::uint32_t, std::uint32_t>>;

template <class T> Bytes Write(T& object, Versions versions = {}, bool* failed = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    for (const auto& [tag, version] : versions) archive.DeclareVersion(tag, version);
    object.Serialize(archive);
    if (failed != nullptr) *failed = archive.IsInError();
    const BufferSlice slice = archive.GetWrittenSlice();
    return Bytes(slice.GetData(), slice.GetData() + slice.GetLength());
}

// Whether the whole read went without an archive error.
template <class T> bool Read(const Bytes& bytes, T& object, Versions versions = {}, std::uint32_t* left = nullptr)
{
    MemoryArchive archive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    for (const auto& [tag, version] : versions) archive.DeclareVersion(tag, version);
    object.Serialize(archive);
    if (left != nullptr) *left = archive.GetBytesLeft();
    return !archive.IsInError();
}

inline Bytes Join(std::initializer_list<const char*> parts)
{
    Bytes out;
    for (const char* part : parts) {
        const Bytes b = HexBytes(part);
        out.insert(out.end(), b.begin(), b.end());
    }
    return out;
}

} // namespace regiontest
