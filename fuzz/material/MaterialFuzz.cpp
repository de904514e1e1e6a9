// Material archives through their readers. The first byte chooses the object (0 material,
// 1 property set, 2 material instance) and, in its bit 7, the pass format version (1 or 2);
// the rest is the archive. A material read without error is prepared and copied as a
// material instance would.
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/client/render/material/MaterialInstance.h"
#include "fuzz/support/FuzzTarget.h"

namespace {

template <class T> T* ReadObject(const uint8_t* data, size_t size, std::uint32_t version, bool& ok)
{
    T* object = new T();
    MemoryArchive archive(BufferSlice(data, static_cast<std::uint32_t>(size)));
    archive.DeclareVersion(Material::kFormatKey, version);
    object->Serialize(archive);
    ok = !archive.IsInError();
    return object;
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(material)(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 0x100000) return 0;
    const std::uint32_t version = (data[0] & 0x80) != 0 ? 1 : 2;
    bool ok = false;
    switch (data[0] & 0x7F) {
    case 0: {
        Material* material = ReadObject<Material>(data + 1, size - 1, version, ok);
        if (ok) {
            material->OnLoad();
            MaterialInstance* instance = new MaterialInstance();
            instance->SetMaterial(material);
            instance->Rebuild();
            if (instance->runtimeMaterial != nullptr) instance->runtimeMaterial->AreTexturesReady(1, material);
            instance->Release();
        }
        material->Release();
        break;
    }
    case 1: ReadObject<MaterialPropertySet>(data + 1, size - 1, version, ok)->Release(); break;
    case 2: ReadObject<MaterialInstance>(data + 1, size - 1, version, ok)->Release(); break;
    default: break;
    }
    return 0;
}
