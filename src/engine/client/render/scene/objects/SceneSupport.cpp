/*
 * Chooses what the scene pick gathers, orders translucent objects and gives the scene passes small
 * helpers for terrain, clears, shuffling and clipping. The gather filter and the sort both read
 * the current view from the shared cull stamps, so the stamps must describe the pass at hand
 * before either runs. Terrain lookups go from Sample through Height, where one scale shared by all
 * grids is applied. The other functions work on their arguments, except that the shuffle also
 * draws from the random generator.
 */
#include "engine/client/render/scene/objects/SceneSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/scene/ScenePick.h"
#include "engine/client/render/scene/SceneObject.h"
#include "engine/client/render/scene/objects/SceneObjectOwners.h"
#include "engine/shared/random/Random.h"

namespace {

constexpr float kGatherTolerance = 0.0002f;

float GatherFade(const SceneObject& object)
{
    return object.views[GetSceneCullStamps().viewIndex & 3u].fade;
}

} // namespace

std::uint32_t SceneGatherFilter(SceneObject& object)
{
    const SceneCullStamps& stamps = GetSceneCullStamps();
    const SceneObjectView& view = object.views[stamps.viewIndex & 3u];
    if (object.hidden || object.culledStamp == stamps.drawFrame || !view.visible ||
        (object.flags & SceneObject::FlagNeverDrawn) != 0)
        return 0;
    const ScenePickState& pick = ScenePick::State();
    // Excluded identifier 0 excludes nothing: objects whose owner gives no key have key 0.
    if (pick.excludedId != 0 && (object.GetOwnerKey() == pick.excludedId ||
                                 (object.root != nullptr && object.root->GetOwnerKey() == pick.excludedId)))
        return 0;
    // An object whose view was not handled in the current visibility pass is skipped, since its
    // view state dates from another pass.
    if (view.lastHandledStamp != stamps.visibility) return 0;
    if (object.kind == SceneObject::KindEntity || object.kind == SceneObject::KindImposterGroup) {
        // Negated so that a NaN fade is refused along with one at or below the tolerance.
        if (!(GatherFade(object) > kGatherTolerance)) return 0;
        const bool opaque = (object.flags & 0x100u) == 0 && !object.IsTranslucent();
        // An entity that is not opaque still gets through when its 0x80 bit is set or the pick's
        // include flag is on.
        if (!(opaque || (object.flags & 0x80u) != 0 || pick.includeFlag)) return 0;
        if (object.parent == nullptr) {
            // Tested before bit 0x200, so the object with the special id is picked by mesh even
            // when that bit would choose the shape.
            if (object.GetOwnerKey() == pick.specialId) return 2;
            return (object.flags & 0x200u) != 0 ? 3 : 2;
        }
        // An attached object counts only near the view: a distance of 19.9 gives 2, a distance of
        // 20 gives 0.
        return object.ViewDistance(stamps.viewIndex & 3u) < 20.0f ? 2 : 0;
    }
    if (object.kind == SceneObject::KindCell || object.kind == SceneObject::KindLandscape) return 2;
    return 0;
}

bool TranslucentSortLess(const SceneObject* a, const SceneObject* b)
{
    const bool aGroup = (a->flags & SceneObject::FlagSortGroup) != 0;
    const bool bGroup = (b->flags & SceneObject::FlagSortGroup) != 0;
    if (aGroup != bGroup) return !aGroup;
    const std::uint32_t v = GetSceneCullStamps().viewIndex & 3u;
    // Depths 5 and 9 sort as 9, 5 inside the group and as 5, 9 outside it. Both comparisons are
    // strict, so equal depths order neither way, as a standard sort requires.
    if (aGroup) return a->SortDepth(v) > b->SortDepth(v);
    return b->SortDepth(v) > a->SortDepth(v);
}

float& SceneHeightGrid::HeightScale()
{
    static float scale = 1.0f;
    return scale;
}

float SceneHeightGrid::Height(std::uint32_t x, std::uint32_t y) const
{
    // A size of 0 would wrap to the largest index here, so the caller must rule out an empty grid
    // first, as Sample does.
    const std::uint32_t last = m_size - 1;
    x = std::min(x, last);
    y = std::min(y, last);
    return static_cast<float>(m_samples[static_cast<std::size_t>(y) * m_size + x]) * 2000.0f * HeightScale();
}

float SceneHeightGrid::Sample(float x, float y) const
{
    if (m_size == 0 || m_samples.size() < static_cast<std::size_t>(m_size) * m_size) return 0.0f;
    // The negated tests also turn away NaN, which must not reach the integer casts below.
    if (!(x >= 0.0f) || !(y >= 0.0f) || x >= static_cast<float>(m_size) || y >= static_cast<float>(m_size)) return 0.0f;
    const auto x0 = static_cast<std::uint32_t>(x);
    const auto y0 = static_cast<std::uint32_t>(y);
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    const float h00 = Height(x0, y0);
    // In the last column or row Height clamps the + 1 neighbour to the edge: with size 4, x = 3.5
    // reads column 3 twice and the height stays flat there.
    const float h10 = Height(x0 + 1, y0);
    const float h01 = Height(x0, y0 + 1);
    const float h11 = Height(x0 + 1, y0 + 1);
    const float top = h00 + (h10 - h00) * fx;
    const float bottom = h01 + (h11 - h01) * fx;
    return top + (bottom - top) * fy;
}

void ClearSceneTargets(RenderDevice& device, const SceneClearRequest& request)
{
    if (!request.colour && !request.depth) return;
    std::uint32_t clearFlags = 0;
    if (request.colour) clearFlags |= 1u;
    // A depth clear takes along bit 4, the stencil bit that ClearStencilIfPending clears by
    // itself.
    if (request.depth) clearFlags |= 4u | 8u;
    std::array<float, 4> colour = request.overrideActive ? request.overrideColour : request.clearColour;
    colour[3] = 0.0f;
    device.Clear(clearFlags, colour, 1.0f, 0, request.wholeTarget, true);
}

void ClearStencilIfPending(RenderDevice& device, bool& stencilDirty, bool wholeTarget)
{
    if (!stencilDirty) return;
    device.Clear(4u, {0.0f, 0.0f, 0.0f, 0.0f}, 1.0f, 0, wholeTarget, true);
    stencilDirty = false;
}

void ShuffleIndices(Buffer<std::uint32_t>& indices)
{
    const std::uint32_t count = indices.Count();
    // A single element would make last 0 and the division below 0 / 0, and it has no partner to
    // swap with.
    if (count < 2) return;
    const std::uint32_t last = count - 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        const float chance = static_cast<float>(i) / static_cast<float>(last);
        std::uint32_t j;
        // The first element can only look later and the last only earlier, so the chosen range is
        // never empty and j never equals i. With 5 elements, index 1 looks back with probability
        // 0.25 and index 3 with 0.75. Neither end draws a uniform number, which affects the
        // generator's sequence.
        if (i > 0 && (i == last || RandomUniform() < chance)) {
            j = static_cast<std::uint32_t>(RandomIntInRange(0, static_cast<std::int32_t>(i) - 1));
        } else {
            j = static_cast<std::uint32_t>(RandomIntInRange(static_cast<std::int32_t>(i) + 1, static_cast<std::int32_t>(last)));
        }
        std::swap(indices[i], indices[j]);
    }
}

// Narrows the parameter range from enter to leave axis by axis. For x running from -5 to 15
// through a box from 0 to 10, the range becomes 0.25 to 0.75 and the ends move to 0 and 10. On a
// miss neither end is changed.
bool ClipSegmentToBox(const BoundingBox& box, Vec3& start, Vec3& end)
{
    const Vec3 direction = end - start;
    float enter = 0.0f;
    float leave = 1.0f;
    const float from[3] = {start.x, start.y, start.z};
    const float delta[3] = {direction.x, direction.y, direction.z};
    const float low[3] = {box.min.x, box.min.y, box.min.z};
    const float high[3] = {box.max.x, box.max.y, box.max.z};
    for (int axis = 0; axis < 3; ++axis) {
        // A segment parallel to these two faces would divide by zero; it misses unless it already
        // lies between them.
        if (delta[axis] == 0.0f) {
            if (from[axis] < low[axis] || from[axis] > high[axis]) return false;
            continue;
        }
        float t0 = (low[axis] - from[axis]) / delta[axis];
        float t1 = (high[axis] - from[axis]) / delta[axis];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    // Both ends are measured from the old start, which the next line may overwrite.
    const Vec3 origin = start;
    if (enter > 0.0f) start = origin + direction * enter;
    if (leave < 1.0f) end = origin + direction * leave;
    return true;
}

bool SceneObjectIsNearPosition(const CellLocation& object, const CellLocation& position, std::int32_t blocks)
{
    if (object.region != position.region || object.instance != position.instance) return false;
    // Made signed before subtracting, so that a lower neighbour gives -1 and not a huge unsigned
    // number.
    const std::int32_t dx = static_cast<std::int32_t>(object.blockX) - static_cast<std::int32_t>(position.blockX);
    const std::int32_t dy = static_cast<std::int32_t>(object.blockY) - static_cast<std::int32_t>(position.blockY);
    return std::abs(dx) <= blocks && std::abs(dy) <= blocks;
}

void SetFlagBits(EntityRenderDescription& description, std::uint32_t bits, bool on)
{
    description.flags = on ? (description.flags | bits) : (description.flags & ~bits);
}
