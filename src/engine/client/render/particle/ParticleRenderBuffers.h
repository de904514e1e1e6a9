// ParticleRenderBuffers: the render resources every description particle system draws
// through — one dynamic vertex buffer refilled by each system drawn, and three static index
// buffers that turn its vertices into quads, reversed quads or ribbons — and the scene's
// particle passes that collect the systems placed this frame, sort them by priority and draw
// them.
//
// Systems never hold these buffers: they ask for them at each draw, so tearing the buffers
// down leaves every holder's system valid (it then simply draws nothing). Main thread only
// (the scene's draw).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

class IndexBuffer;
class MaterialInstance;
class VertexBuffer;
class ParticleSystem;

// One indexed triangle list of a placement: the quads from index 0, or the plain triangles
// from the sequential part of the quad index buffer.
struct ParticleBatch {
    VertexBuffer* vertices = nullptr;
    IndexBuffer* indices = nullptr;
    std::uint32_t startIndex = 0;
    std::uint32_t primitiveCount = 0;
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t material = 0;
    std::array<float, 4> tint{1.0f, 1.0f, 1.0f, 1.0f};
    std::array<float, 4> constant{0.0f, 0.0f, 0.0f, 1.0f};
    double frameTime = 0.0;
};

// Where batches go; the default draws them on the current render device.
class ParticleDrawTarget {
public:
    virtual ~ParticleDrawTarget() = default;
    virtual bool DrawBatch(const ParticleBatch& batch) = 0;
};

// Draws the batch on the current device once per pass of the instance's material (at most
// three), or once as it is without an instance or passes; false when nothing was drawn.
bool DrawParticleBatchWithMaterial(const ParticleBatch& batch, MaterialInstance* instance);

class ParticleRenderBuffers {
public:
    static constexpr std::uint32_t kVertices = 32768;
    static constexpr std::uint32_t kQuads = 8192;
    static constexpr std::uint32_t kQuadIndices = 73728;
    static constexpr std::uint32_t kTriangleStart = 49152;
    static constexpr std::uint32_t kPatternIndices = 49152;

    // Sets the resources up (false, doing nothing, when they already are). A failure leaves
    // what was made until Shutdown.
    static bool Init();
    // Releases the resources; the systems stay with their holders and the die-out list's
    // handed-over systems are destroyed.
    static void Shutdown();
    static bool IsSetUp() { return State().setupCounter != 0; }

    static VertexBuffer* GetVertexBuffer() { return State().vertices; }
    static IndexBuffer* GetQuadIndices() { return State().quads; }
    static IndexBuffer* GetReversedQuadIndices() { return State().reversed; }
    static IndexBuffer* GetStripIndices() { return State().strips; }

    // Null restores the device target.
    static void SetDrawTarget(ParticleDrawTarget* target) { State().target = target; }
    static ParticleDrawTarget& GetDrawTarget();

    // The patterns the index buffers hold.
    static void WriteQuadPattern(std::uint16_t* out);
    static void WriteReversedQuadPattern(std::uint16_t* out);
    static void WriteStripPattern(std::uint16_t* out);

    struct Counts {
        std::uint64_t passes = 0;
        std::uint64_t systemsDrawn = 0;
        std::uint64_t drawCalls = 0;
        std::uint64_t primitives = 0;
        std::uint64_t fills = 0;
    };
    static Counts& GetCounts() { return State().counts; }

private:
    struct Resources {
        std::uint32_t setupCounter = 0;
        VertexBuffer* vertices = nullptr;
        IndexBuffer* quads = nullptr;
        IndexBuffer* reversed = nullptr;
        IndexBuffer* strips = nullptr;
        // The static buffers keep their source for a lost device: it lives as long as they do.
        std::vector<std::uint16_t> quadSource, reversedSource, stripSource;
        ParticleDrawTarget* target = nullptr;
        Counts counts;
        bool coreStarted = false;
    };
    static Resources& State();
};

// Draws every system placed this frame whose UsesVideoPost equals videoPost: the live systems
// and the handed-over ones still eligible, stable-sorted by priority, the highest first.
// Answers the number of systems drawn.
std::uint32_t DrawParticlePass(bool videoPost);
// The pass's collection and order alone (last entry drawn first).
void CollectParticlePass(bool videoPost, std::uint32_t frame, double now, std::vector<ParticleSystem*>& out);
