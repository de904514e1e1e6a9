// The engine's value types registered as at start-up, for tests of single values and of
// saved images: the contributed engine rows in a registry sized for the engine ids.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/interp/TypeRegistry.h"
#include "engine/shared/interp/ValueTypeRegistrar.h"
#include "engine/shared/interp/ValueTypeTable.h"
#include "engine/shared/interp/values/EngineValueDescriptors.h"

namespace engine_values_test {

using EngineTypes = EngineValueTypeRegistrar;

// An interface whose count the test reads; never deletes itself.
class CountingUnknown final : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    std::uint32_t AddRef() override { return ++refs; }
    std::uint32_t Release() override { return --refs; }
    std::uint32_t refs = 1;
};


inline void RegisterEngineTypesForTest(EngineTypes& types)
{
    EngineValueTypeContributions().ResetForTesting();
    RegisterEngineValueDescriptors();
    TypeRegistry::Initialize(types);
}

inline void UnregisterEngineTypesForTest()
{
    TypeRegistry::Shutdown();
    EngineValueTypeContributions().ResetForTesting();
}

// Writes a payload through its type's Serialize; the bytes written.
inline std::vector<std::uint8_t> Save(std::uint32_t typeId, void* payload, bool* ok = nullptr)
{
    MemoryArchive archive;
    archive.InitForWrite(BufferSlice());
    const bool result = TypeRegistry::Get(typeId)->Serialize(&payload, archive);
    if (ok != nullptr) *ok = result;
    const BufferSlice written = archive.GetWrittenSlice();
    return std::vector<std::uint8_t>(written.GetData(), written.GetData() + written.GetLength());
}

// Reads bytes into a payload through its type's Serialize; the archive's error flag after.
struct LoadResult {
    bool ok = false;
    bool archiveError = false;
    std::uint32_t bytesLeft = 0;
};
inline LoadResult Load(std::uint32_t typeId, void** payload, const std::vector<std::uint8_t>& bytes)
{
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.empty() ? nullptr : bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    LoadResult r;
    r.ok = TypeRegistry::Get(typeId)->Serialize(payload, archive);
    r.archiveError = archive.IsInError();
    r.bytesLeft = archive.GetBytesLeft();
    return r;
}

} // namespace engine_values_test
