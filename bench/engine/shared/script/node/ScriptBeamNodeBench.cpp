// Serialize plus CopyTo of a beam node (its 41 described fields through the description),
// against copying the same 41 members one by one.
#include <benchmark/benchmark.h>

#include "engine/shared/script/desc/BufferArchive.h"
#include "engine/shared/script/node/effects/ScriptBeamNode.h"

namespace {

// Two benchmarks copy one prepared beam node into a local one. The first goes through Serialize,
// which fills a fresh archive, and then through CopyTo; the second goes through CopyMembers, which
// assigns the members by name. Source supplies the same filled node to both, so they read
// identical values. Each loop ends with a memory barrier so that the copy's writes count as work.
BeamScriptNode& Source()
{
    // The lambda runs once, on the first call, and the node is never deleted, so the returned
    // reference stays valid until the process ends. Six members are set here; the other 35 of the
    // 41 keep what the constructor gave them.
    static BeamScriptNode* node = [] {
        auto* made = new BeamScriptNode();
        made->persistent = true;
        made->useTargetPosition = true;
        made->bodyMaterial = 0x16000003;
        made->beamWidth = 0.5f;
        made->sourceBoneOffset = Vec3(1.0f, 2.0f, 3.0f);
        made->headEntityScaleSource = 3;
        return made;
    }();
    return *node;
}

// Each assignment reads from one object and writes the other, so their order does not matter. A
// field that joins the node's description needs a line here too, or the two benchmarks stop
// copying the same set.
void CopyMembers(const BeamScriptNode& from, BeamScriptNode& to)
{
    to.persistent = from.persistent;
    to.colorAndOpacity = from.colorAndOpacity;
    to.targetPosition = from.targetPosition;
    to.useTargetPosition = from.useTargetPosition;
    to.headMaterial = from.headMaterial;
    to.bodyMaterial = from.bodyMaterial;
    to.tailMaterial = from.tailMaterial;
    to.beamWidth = from.beamWidth;
    to.untargetedBeamLength = from.untargetedBeamLength;
    to.segmentSize = from.segmentSize;
    to.numHeadSegments = from.numHeadSegments;
    to.numTailSegments = from.numTailSegments;
    to.textureUScale = from.textureUScale;
    to.headStartPos = from.headStartPos;
    to.headAnimStartTime = from.headAnimStartTime;
    to.headAnimSpeed = from.headAnimSpeed;
    to.tailStartPos = from.tailStartPos;
    to.tailAnimStartTime = from.tailAnimStartTime;
    to.tailAnimSpeed = from.tailAnimSpeed;
    to.rampInTime = from.rampInTime;
    to.sustainTime = from.sustainTime;
    to.rampOutTime = from.rampOutTime;
    to.sourceHoldingLocation = from.sourceHoldingLocation;
    to.sourceBoneType = from.sourceBoneType;
    to.sourceBoneOffset = from.sourceBoneOffset;
    to.sourceUseBoundingBoxCenter = from.sourceUseBoundingBoxCenter;
    to.targetHoldingLocation = from.targetHoldingLocation;
    to.targetBoneType = from.targetBoneType;
    to.targetBoneOffset = from.targetBoneOffset;
    to.targetUseBoundingBoxCenter = from.targetUseBoundingBoxCenter;
    to.detachBeforeRampingOut = from.detachBeforeRampingOut;
    to.sourceDetachTime = from.sourceDetachTime;
    to.targetDetachTime = from.targetDetachTime;
    to.randomStartRadius = from.randomStartRadius;
    to.randomImpactRadius = from.randomImpactRadius;
    to.beamParticleSystem = from.beamParticleSystem;
    to.headParticleSystem = from.headParticleSystem;
    to.beamSegmentParticlesPerSecond = from.beamSegmentParticlesPerSecond;
    to.headParticlesPerSecond = from.headParticlesPerSecond;
    to.headEntity = from.headEntity;
    to.headEntityScaleSource = from.headEntityScaleSource;
}

void BM_BeamSerializeAndCopyTo(benchmark::State& state)
{
    BeamScriptNode& source = Source();
    BeamScriptNode copy;
    for (auto _ : state) {
        // A new archive per iteration keeps the output from growing across iterations and puts the
        // cost of its buffer into the measurement.
        BufferArchive archive;
        source.Serialize(archive);
        benchmark::DoNotOptimize(archive.GetWrittenSlice().GetLength());
        // The same copy object is overwritten each time, so its construction stays outside the
        // timed loop.
        benchmark::DoNotOptimize(source.CopyTo(&copy));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BeamSerializeAndCopyTo);

void BM_BeamMemberWiseCopy(benchmark::State& state)
{
    BeamScriptNode& source = Source();
    BeamScriptNode copy;
    for (auto _ : state) {
        CopyMembers(source, copy);
        benchmark::DoNotOptimize(copy.beamWidth);
        // Tells the compiler that memory may be read here, so it cannot treat the stores of one
        // iteration as replaced by the next.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BeamMemberWiseCopy);

} // namespace
