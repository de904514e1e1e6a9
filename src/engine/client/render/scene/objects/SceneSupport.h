// Support routines of the scene passes: the scene pick's gather filter, the translucent sort
// order, the terrain height grid, the clears of the scene's render targets and the index
// shuffle driven by the program's random generator.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "engine/shared/geometry/BoundingBox.h"
#include "engine/shared/position/Position.h"

struct EntityRenderDescription;
class RenderDevice;
class SceneObject;

// 0 skip, 2 pick by mesh, 3 pick by shape.
std::uint32_t SceneGatherFilter(SceneObject& object);
// Objects without the sort group come first; within a group the larger sort depth of the
// current view first, else the smaller.
bool TranslucentSortLess(const SceneObject* a, const SceneObject* b);

// A square grid of n x n 16-bit terrain samples; a height is sample x 2000 x the global
// height scale.
class SceneHeightGrid {
public:
    SceneHeightGrid() = default;
    SceneHeightGrid(std::uint32_t size, std::vector<std::uint16_t> samples)
        : m_size(size), m_samples(std::move(samples))
    {
    }
    // 0 outside the grid (x or y at least n); else bilinear between the four samples around.
    float Sample(float x, float y) const;
    std::uint32_t Size() const { return m_size; }
    static float& HeightScale();

private:
    float Height(std::uint32_t x, std::uint32_t y) const;
    std::uint32_t m_size = 0;
    std::vector<std::uint16_t> m_samples;
};

// What the scene render parameters ask of the target clears.
struct SceneClearRequest {
    bool colour = false;
    bool depth = false;
    std::array<float, 4> clearColour = {0.0f, 0.0f, 0.0f, 0.0f};
    bool overrideActive = false;
    std::array<float, 4> overrideColour = {0.0f, 0.0f, 0.0f, 0.0f};
    bool wholeTarget = false;
};
void ClearSceneTargets(RenderDevice& device, const SceneClearRequest& request);
// Clears the stencil alone when the scene render marked it dirty, and clears the mark.
void ClearStencilIfPending(RenderDevice& device, bool& stencilDirty, bool wholeTarget);

// Moves the ends of a segment that lie outside the box onto it, keeping its direction; false
// when the segment misses the box.
bool ClipSegmentToBox(const BoundingBox& box, Vec3& start, Vec3& end);
// Same region and instance, and landblocks within the given number on both axes.
bool SceneObjectIsNearPosition(const CellLocation& object, const CellLocation& position, std::int32_t blocks);

// Swaps each element with a random earlier (probability i / last) or later element.
void ShuffleIndices(Buffer<std::uint32_t>& indices);

// Sets (on) or clears the bits in the flag word of a render component's description.
void SetFlagBits(EntityRenderDescription& description, std::uint32_t bits, bool on);
