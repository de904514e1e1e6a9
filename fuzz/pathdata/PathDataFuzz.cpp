// Navigation data read from the archives: the first byte chooses what the rest is read as: a
// navigation-mesh blob (then planned across and queried), a path-data descriptor (with the
// "TIBL" version 1 or 2), a path-data blob (then built into a kit database), an id-name table
// or an id-pair table.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/VersionList.h"
#include "engine/shared/navigation/IdTables.h"
#include "engine/shared/navigation/PathData.h"
#include "fuzz/support/FuzzTarget.h"
#include "platform/navkit/NavKit.h"

namespace {

void ExerciseMesh(platform::navkit::BlobDatabase& blob)
{
    namespace kit = platform::navkit;
    kit::PathDatabase db("T:1");
    if (db.AddBlob(&blob) != 0 || blob.Polygons().empty()) return;
    const kit::NavPolygon& first = blob.Polygons().front();
    const kit::NavPolygon& last = blob.Polygons().back();
    std::vector<kit::Vec3f> path;
    (void)kit::PlanPath(db, first.centre, last.centre, path);
    kit::PointQueryResult point;
    (void)db.PointQuery(first.centre, 8.0f, 50.0f, 1, point);
    kit::BoxQueryResult box;
    (void)db.BoxQuery(last.centre, 2.0f, 50.0f, 0.1f, box);
    kit::RayQueryResult ray;
    (void)db.RayQuery(first.centre, {1.0f, 0.5f, 0.0f}, 0.3f, 0, 5.0f, 0.05f, 0.3f, ray);
}

template <class T> void ReadPathObject(Archive& archive)
{
    T* object = T::Create();
    object->Serialize(archive);
    if constexpr (std::is_same_v<T, PathDataBlob>) {
        if (!archive.IsInError() && object->FinishLoad()) ExerciseMesh(*object->GetKitDatabase());
    }
    object->Release();
}

} // namespace

extern "C" int QORIN_FUZZ_ENTRY(pathdata)(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t kind = data[0];
    if (kind % 5 == 0) {
        platform::navkit::BlobDatabase blob;
        if (blob.Load(data + 1, static_cast<std::int64_t>(size - 1)) == 0) ExerciseMesh(blob);
        return 0;
    }
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    VersionList versions;
    versions.Declare(PathDataDescriptor::kTagTIBL, (kind & 0x80) != 0 ? 2 : 1);
    archive.PushVersionFrame(versions);
    switch (kind % 5) {
    case 1: ReadPathObject<PathDataDescriptor>(archive); break;
    case 2: ReadPathObject<PathDataBlob>(archive); break;
    case 3: ReadPathObject<IdNameTable>(archive); break;
    default: ReadPathObject<IdPairTable>(archive); break;
    }
    return 0;
}
