// Byte helpers for the container tests, and a hand-built reference table whose objects are
// small integers hashed and compared by value (for handle keys and iterator attachment).
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeDescriptor.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/containers/InterpContainerTypes.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"
#include "support/script/SavedValueSeed.h"

namespace container_test {

using Bytes = std::vector<std::uint8_t>;

template <class T> Bytes Save(T& value)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    value.Serialize(archive);
    EXPECT_FALSE(archive.IsInError());
    const BufferSlice written = archive.GetWrittenSlice();
    return Bytes(written.GetData(), written.GetData() + written.GetLength());
}

// True when the read left the archive without error.
template <class T> bool Load(T& value, const Bytes& bytes, std::uint32_t flags = 0)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.empty() ? nullptr : bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    archive.SetFlags(flags);
    value.Serialize(archive);
    return !archive.IsInError();
}

inline void Word(Bytes& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes Words(std::initializer_list<std::uint32_t> words)
{
    Bytes out;
    for (std::uint32_t w : words)
        Word(out, w);
    return out;
}

inline Bytes Cat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A seed of the container fuzz target: the 16-bit type id, then the saved form.
inline void WriteFuzzSeed(const char* folder, const char* name, std::uint32_t typeId, const Bytes& body)
{
    WriteSavedValueSeed(folder, name, typeId, body);
}

class CollectingVisitor final : public ReferenceVisitor {
public:
    void Visit(ScriptHandle handle) override { seen.push_back(handle); }
    std::vector<ScriptHandle> seen;
};

// Objects of value type 900 hold one int; their hash is the int modulo the bucket count.
class IntObjectTable {
public:
    static constexpr std::uint32_t kIntType = 900;

    IntObjectTable()
    {
        m_descriptor.typeId = kIntType;
        m_descriptor.Hash = [](const void* p, std::uint32_t buckets) {
            return static_cast<std::uint32_t>(*static_cast<const int*>(p)) % buckets;
        };
        m_descriptor.Equals = [](const void* a, const void* b) {
            return *static_cast<const int*>(a) == *static_cast<const int*>(b);
        };
        m_objects.reserve(64);
        m_entries.assign(64, nullptr);
        ReferenceTable::Instance().AttachEntries(m_entries.data(), 64);
    }
    ~IntObjectTable() { ReferenceTable::Instance().AttachEntries(nullptr, 0); }

    // Puts an int object at handle h.
    ScriptHandle AddInt(ScriptHandle h, int value)
    {
        m_values[h] = value;
        return Place(h, kIntType, &m_descriptor, &m_values[h]);
    }
    // Puts an arbitrary payload of the given type at handle h.
    ScriptHandle Place(ScriptHandle h, std::uint32_t typeId, const ValueTypeDescriptor* d, void* payload)
    {
        m_objects.push_back(ScriptObject{});
        ScriptObject& o = m_objects.back();
        o.typeId = typeId;
        o.descriptor = d;
        o.payload = payload;
        m_entries[static_cast<std::size_t>(h)] = &o;
        return h;
    }

private:
    ValueTypeDescriptor m_descriptor;
    std::vector<ScriptObject> m_objects;
    std::vector<ScriptObject*> m_entries;
    int m_values[64] = {};
};

// The engine's value types and the containers registered, with a reference table of its own,
// for tests that make real objects.
class RegisteredContainerTypes : public ::testing::Test {
protected:
    RegisteredContainerTypes()
    {
        EngineValueTypeContributions().ResetForTesting();
        RegisterEngineValueDescriptors();
        RegisterContainerValueDescriptors();
        TypeRegistry::Initialize(m_registrar);
        ReferenceTable::Instance().Create(64, 0);
    }
    ~RegisteredContainerTypes() override
    {
        ReferenceTable::Instance().Destroy();
        TypeRegistry::Shutdown();
        EngineValueTypeContributions().ResetForTesting();
    }

private:
    EngineValueTypeRegistrar m_registrar;
};

} // namespace container_test
