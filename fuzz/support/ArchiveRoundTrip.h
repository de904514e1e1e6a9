// Reading a saved form into a fresh object, and the round trip every reader target checks: what
// reads through is written back and read again into a second fresh object.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "core/serialize/Archive.h"

namespace fuzzsupport {

using ArchiveBytes = std::span<const std::uint8_t>;

inline MemoryArchive ReaderOf(ArchiveBytes bytes)
{
    return MemoryArchive(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
}

// Objects made with new and released through their reference count.
template <class T> void ReadCounted(ArchiveBytes bytes)
{
    T* object = new T();
    MemoryArchive archive = ReaderOf(bytes);
    object->Serialize(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite();
        object->Serialize(out);
        if (!out.IsInError()) {
            T* again = new T();
            MemoryArchive back(out.GetWrittenSlice());
            again->Serialize(back);
            again->Release();
        }
    }
    object->Release();
}

// Plain objects owned by their holder, read by the given member.
template <class T, void (T::*Read)(Archive&)> void ReadPlain(ArchiveBytes bytes)
{
    auto object = std::make_unique<T>();
    MemoryArchive archive = ReaderOf(bytes);
    (object.get()->*Read)(archive);
    if (!archive.IsInError()) {
        MemoryArchive out;
        out.InitForWrite();
        (object.get()->*Read)(out);
        if (!out.IsInError()) {
            auto again = std::make_unique<T>();
            MemoryArchive back(out.GetWrittenSlice());
            (again.get()->*Read)(back);
        }
    }
}

template <class T> void ReadPlain(ArchiveBytes bytes) { ReadPlain<T, &T::Serialize>(bytes); }

} // namespace fuzzsupport
