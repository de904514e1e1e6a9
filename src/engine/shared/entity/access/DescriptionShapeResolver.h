// DescriptionShapeResolver: where the physics component's shapes come from in the program. An
// entity's shape is the description tree of its physics data (the model object, data type 11,
// its model component loads), and a property that names a data id (the cell shape) names such
// an object directly. The model object builds its tree once, from its mesh id and its capsule,
// sphere and box lists, and keeps it; the resolver hands the physics component a source over
// that tree.
//
// Guarantees: an entity without a model component, physics data or shapes in it, and a data id
// that loads nothing, give an empty source (the component then uses its placeholder shape).
// Main thread only.
#pragma once

#include <cstdint>

#include "core/object/InterfaceHolder.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/physics/shape/ShapeDescription.h"

class SkeletonDesc;
class WorldEntity;

class DescriptionShapeResolver final : public ShapeSourceResolver {
public:
    InterfaceHolder<ShapeSource> GetDescriptionShapeSource(WorldEntity* entity) override;
    InterfaceHolder<ShapeSource> GetDataShapeSource(std::uint32_t dataID) override;
};

// The collision record the model object's lists make (mesh id, capsules, spheres, boxes).
CollisionShapeRecord CollisionShapesOf(const SkeletonDesc& physicsData);

// Lets model objects build their description trees and installs the resolver; the client's
// start-up calls it beside the shape description classes.
void InstallDescriptionShapeResolver();
