// Where an object is and how big it is, for range checks between game objects.
//
// A PlacedObject is a position with an upright cylinder standing on it: the centre offset
// moves the cylinder's foot from the position, radius and height size it.
// ComputeObjectDistance measures between two positions or, with volumes, between the two
// cylinders' surfaces (0 when they overlap). Both refuse objects in different spaces.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "core/math/Vec3.h"
#include "core/string/RefString.h"
#include "engine/shared/position/Position.h"

class Archive;
class Heading;
class WorldEntity;

struct PlacedObject {
    static constexpr float kRadiusPad = 0.05f;
    static constexpr float kHeightPad = 0.1f;

    PlacedObject() = default;
    explicit PlacedObject(const CellLocation& location) { position.AssignLocation(location); }

    // Describes an entity (with useRoot, its topmost ancestor) at a time (-1.0: now). An entity
    // without a physics or a model component gets the default position, the padded zero
    // radius and height and no centre offset; with useRoot and no root, the default record.
    static PlacedObject FromEntity(WorldEntity* entity, bool useRoot, double time);

    void Serialize(Archive& archive);

    Position position;
    Vec3 centreOffset;
    float radius = 0.0f;
    float height = 0.0f;
    std::uint32_t word = 0;
};

bool ComputeObjectDistance(const PlacedObject& a, const PlacedObject& b, bool volumes, float& out);
// The gap between the two cylinders; a's radius counts only with useRadiusOfA. 10,000 when the
// objects lie in different spaces.
float ComputeVolumeDistance(const PlacedObject& a, const PlacedObject& b, bool useRadiusOfA);
// The heading from a to b in a's own frame; false unless they lie in the same space.
bool GetHeadingTo(const Position& a, const Position& b, Heading& out);

// The weight of one animation layer, as the client's animation code keeps them: a growable
// buffer whose new and dropped slots hold the default record.
struct LayerWeight {
    std::uint32_t word = 0;
    std::int32_t layer = -1;
    float weight = 1.0f;
    float rate = 1.0f;
};
using LayerWeightBuffer = Buffer<LayerWeight>;

// The name an entity-backed property object reports: the shared empty text.
void GetEmptyName(RefString& out, const void* object);
