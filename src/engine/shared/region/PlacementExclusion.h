// Records the landblock scenery placement keeps while it scatters objects: the exclusion
// shapes of one placed entity (boxes and vertical cylinders in the entity's own frame, built
// from its description's properties 519 and 1231), and one object already put down with the
// radius later candidates must keep from it.
//
// Neither record holds global state; the placement code creates, fills and frees them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/shared/entity/desc/EntityDesc.h"
#include "engine/shared/geometry/Frame.h"

class PropertyValue;

struct ExclusionBox {
    float min[3] = {0.0f, 0.0f, 0.0f};
    float max[3] = {0.0f, 0.0f, 0.0f};
};

struct ExclusionCylinder {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float height = 0.0f;
    float radius = 0.0f;
};

inline constexpr PropertyID kExclusionBoxesProperty = 519;
inline constexpr PropertyID kExclusionCylindersProperty = 1231;

class PlacementExclusion {
public:
    void Set(const EntityDesc& desc, const std::vector<ExclusionBox>& boxList,
             const std::vector<ExclusionCylinder>& cylinderList, std::uint32_t type, bool enable);
    void SetWithFrame(const Frame& frame, const EntityDesc& desc, const std::vector<ExclusionBox>& boxList,
                      const std::vector<ExclusionCylinder>& cylinderList);
    // Any box or cylinder (last to first) holding the world point within margin.
    bool Contains(const Vec3& point, float margin, bool use3D) const;
    // Back to the state of a new record (kept storage aside), for reuse from a free list.
    void Clear();

    std::uint32_t creationType = 0;
    bool enabled = true;
    EntityDesc entity;
    std::vector<ExclusionBox> boxes;
    std::vector<ExclusionCylinder> cylinders;
};

// Appends the shapes one property value describes; always true.
bool BuildExclusionShapes(const PropertyValue& value, std::vector<ExclusionBox>& boxes,
                          std::vector<ExclusionCylinder>& cylinders);

class PlacedSceneObject {
public:
    void Init(DID id, const Frame& where, const Vec3& objectScale, std::uint32_t type, std::uint32_t sharing);
    void SetFrame(const Frame& where)
    {
        frame = where;
        hasFrame = true;
        assigned = false;
    }
    void SetSlot(std::uint32_t index)
    {
        slot = index;
        assigned = true;
    }
    bool IsUnassigned() const { return !assigned; }
    void SetSpacing(float r, bool threeD, bool enable)
    {
        radius = r;
        use3D = threeD;
        enabled = enable;
    }
    bool Overlaps(const Vec3& point, float margin, bool threeD) const;

    DID objectId = InvalidDID;
    Frame frame;
    Vec3 scale{1.0f, 1.0f, 1.0f};
    bool hasFrame = false;
    std::uint32_t creationType = 0;
    std::uint32_t sharingClass = 0;
    std::uint32_t slot = 0;
    float radius = 0.0f;
    bool use3D = false;
    bool enabled = true;
    bool assigned = false;
};
