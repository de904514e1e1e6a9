// Image files as the texture loader meets them: loose files in the data folders (TGA, ILBM,
// DDS, JPEG, chosen by the file name) through Surface::LoadFromFile, and surface records of
// the data archives through Surface::Serialize; either way then finished into the surface the
// renderer uses (decoded, converted). The first byte chooses the path (0 TGA, 1 ILBM, 2 DDS,
// 3 JPEG, 4 an archive record); the rest is the file or the record. No size cap of its own:
// the readers must refuse what the bytes cannot hold before they allocate.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/serialize/Archive.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "fuzz/support/FuzzInput.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

void LoadFile(const char* name, std::span<const std::uint8_t> bytes)
{
    static const fuzzsupport::ScratchFolder scratch;
    const std::string path = scratch.Write(name, bytes);
    Surface* surface = new Surface();
    if (surface->LoadFromFile(path.c_str())) surface->FinishLoad();
    surface->Release();
}

void ReadSurfaceRecord(std::span<const std::uint8_t> bytes)
{
    static const bool installed = [] {
        auto registry = std::make_unique<EngineDataTypeRegistry>();
        if (InstallDataTypeRegistry(registry.get())) registry.release();
        return true;
    }();
    static_cast<void>(installed);
    MemoryArchive archive;
    archive.InitForRead(BufferSlice(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
    Surface* surface = new Surface();
    surface->Serialize(archive);
    if (!archive.IsInError()) surface->FinishLoad();
    surface->Release();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(surfacefile)(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > (1u << 24)) return 0;
    const std::span<const std::uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 5) {
    case 0: LoadFile("fuzz.tga", rest); break;
    case 1: LoadFile("fuzz.iff", rest); break;
    case 2: LoadFile("fuzz.dds", rest); break;
    case 3: LoadFile("fuzz.jpg", rest); break;
    default: ReadSurfaceRecord(rest); break;
    }
    return 0;
}
