// Kit object records stored in the program's data: the mesh tree code holder (with and
// without the build-type context value), the bounds block and whole stored kit objects
// (packfiles). The first byte chooses the record kind (0xF0 and above a packfile, else its
// value modulo 3); the rest is the record. Tree code that reads is then checked against a small
// mesh (a 4 x 4 square of two triangles, the mesh the seeds' code was built for) and, when it
// fits, walked by a ray and cleaned at two scales.
#include <cstddef>
#include <cstdint>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/kit/KitObjectSerialize.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/physkit/PhysKit.h"

namespace {

void WalkTreeCode(platform::physkit::KitTreeCode* code)
{
    namespace kit = platform::physkit;
    static const float positions[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0};
    static const std::uint16_t indices[] = {0, 1, 2, 0, 2, 3};
    kit::KitMeshPart part;
    part.vertexBase = reinterpret_cast<const std::uint8_t*>(positions);
    part.vertexCount = 4;
    part.indices = indices;
    part.triangleCount = 2;
    kit::KitShape* mesh = kit::KitShape::CreateMesh({part}, 0.05f, nullptr);
    for (float scale : {1.0f, 2.0f}) {
        kit::KitShape* tree = kit::KitShape::CreateMeshTree(mesh, code, kit::KitVector{scale, scale, scale});
        if (tree == nullptr) break;
        kit::KitRayHit hit;
        (void)kit::RayCastShape(*tree, kit::KitTransform{}, kit::KitVector{1, 3, 5}, kit::KitVector{1, 3, -5}, hit);
        (void)kit::RemoveDegenerateTriangles(*tree);
        tree->RemoveReference();
    }
    mesh->RemoveReference();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(kitobjects)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if (data[0] >= 0xF0) {
        platform::physkit::KitReferencedObject* object = LoadKitPackfile(archive, kKitPackfileTreeCodeClass);
        if (auto* code = dynamic_cast<platform::physkit::KitTreeCode*>(object)) WalkTreeCode(code);
        if (object != nullptr) object->RemoveReference();
        return 0;
    }
    switch (data[0] % 3) {
    case 0:
    case 1: {
        if (data[0] % 3 == 1) archive.DeclareVersion(kArchiveContextKitBuildType, 1);
        KitObjectHolder holder;
        holder.Serialize(archive);
        if (holder.Get() != nullptr) WalkTreeCode(holder.Get());
        break;
    }
    default: {
        KitBoundsBlock block;
        block.Serialize(archive);
        break;
    }
    }
    return 0;
}
