// Query records read from archives that arrive in messages: the first byte picks the record
// (a query, a ray-hit list, a closest-hit result, a hit list handler, a detect-hit list, a
// detect flag, a detected-entity list, a detect or ray completion message, a detect request); a query that was
// read is also judged usable or not and its rays are built. A first byte of 0xFA reads a
// detect node's detection job in its stored form.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/serialize/Archive.h"
#include "engine/shared/physics/query/PhysicsQueryService.h"
#include "engine/shared/physics/query/QueryCompletionMessages.h"
#include "engine/shared/physics/shape/ShapeDescription.h"
#include "engine/shared/physics/support/PhysicsTestWorld.h"
#include "engine/shared/script/node/action/ScriptDetectNode.h"
#include "fuzz/support/FuzzTarget.h"

constexpr std::uint8_t kDetectionJobByte = 0xFA;

extern "C" int QORIN_FUZZ_ENTRY(physicsquery)(const std::uint8_t* data, std::size_t size)
{
    static physicstest::PhysicsTestWorld* world = new physicstest::PhysicsTestWorld();
    (void)world;
    static const bool registered = (RegisterObjectFilterClasses(), RegisterQueryCompletionClasses(), RegisterShapeDescriptionClasses(), true);
    (void)registered;
    if (size == 0) return 0;
    MemoryArchive archive(BufferSlice(data + 1, static_cast<std::uint32_t>(size - 1)));
    if (data[0] == kDetectionJobByte) {
        auto* job = new DetectionJob(kInvalidEntityInstanceID, kInvalidEntityInstanceID, kInvalidEntityInstanceID,
                                     ScriptRunParams(), DetectRequestSettings(), 0);
        job->Serialize(archive);
        job->Release();
        return 0;
    }
    switch (data[0] % 10) {
    case 0: {
        PhysicsQuery query;
        query.Serialize(archive);
        if (!archive.IsInError() && query.IsUsable()) {
            std::vector<Ray> rays;
            BuildQueryRays(query, query.ReferencePosition(), rays);
        }
        break;
    }
    case 1: {
        Buffer<RaycastHit> hits;
        SerializeRaycastHits(archive, hits);
        break;
    }
    case 2: {
        auto* result = new PhysicsQueryResult();
        result->Serialize(archive);
        result->Release();
        break;
    }
    case 4: {
        DetectHitList detected;
        detected.Serialize(archive);
        for (std::uint32_t i = 0; i < detected.hits.Count(); ++i)
            (void)DescribeDetectHit(detected.hits[i]);
        break;
    }
    case 5: {
        DetectFlag flag;
        flag.Serialize(archive);
        break;
    }
    case 6: {
        DetectedEntityInfoList entities;
        entities.Serialize(archive);
        break;
    }
    case 3: {
        RaycastHitList list;
        list.Serialize(archive);
        break;
    }
    case 7: {
        auto* message = new DetectCompletionMessage();
        message->Serialize(archive);
        message->Release();
        break;
    }
    case 9: {
        DetectRequest request;
        request.Serialize(archive);
        break;
    }
    case 8: {
        auto* message = new RaycastCompletionMessage();
        message->Serialize(archive);
        message->Release();
        break;
    }
    default:
        break;
    }
    return 0;
}
