// Placing things on an entity: typed holders of an entity's components, and the position of
// something bound to a holding location, a bone type or a bone index of the carrier's model,
// in world coordinates through the carrier's render position and scale. Main thread only.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/client/entity/component/animation/CAnimationComponent.h"
#include "engine/client/entity/component/model/CModelComponent.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/geometry/Frame.h"
#include "engine/shared/geometry/Matrix4.h"
#include "engine/shared/physics/component/PhysicsComponent.h"
#include "engine/shared/position/Position.h"

class RenderComponent;

// Holds an entity's component of one type as T, with a reference; empty for a null entity,
// a missing component or one of another class.
template <class T, std::uint32_t Type> class EntityComponentRef {
public:
    EntityComponentRef() = default;
    explicit EntityComponentRef(const WorldEntity* entity)
    {
        if (entity != nullptr) Take(dynamic_cast<T*>(entity->GetComponent(Type)));
    }
    // The component behind another interface pointer of it.
    explicit EntityComponentRef(EntityComponent* component) { Take(dynamic_cast<T*>(component)); }
    EntityComponentRef(const EntityComponentRef&) = delete;
    EntityComponentRef& operator=(const EntityComponentRef&) = delete;
    ~EntityComponentRef()
    {
        if (m_component != nullptr) m_component->Release();
    }
    T* Get() const noexcept { return m_component; }
    T* operator->() const noexcept { return m_component; }
    explicit operator bool() const noexcept { return m_component != nullptr; }

private:
    void Take(T* component)
    {
        if (component == nullptr) return;
        component->AddRef();
        m_component = component;
    }
    T* m_component = nullptr;
};

using ModelComponentRef = EntityComponentRef<CModelComponent, CModelComponent::kComponentType>;
using AnimationComponentRef = EntityComponentRef<CAnimationComponent, CAnimationComponent::kComponentType>;
using PhysicsComponentRef = EntityComponentRef<PhysicsComponent, kComponentPhysics>;
using PropertySourceComponentRef = EntityComponentRef<EntityComponent, 24>;

// What something is attached to on its carrier.
struct AttachmentBinding {
    static constexpr std::uint32_t kHoldingLocation = 1, kBoneType = 2, kBoneIndex = 3;
    // The holding location that names none: the carrier's own frame.
    static constexpr std::uint32_t kNoHoldingLocation = 6;
    std::uint32_t value = 0;
    std::uint32_t kind = 0;
    Frame offset;
    bool translationOnly = false;
};

// The world position of a binding on the carrier (the entity of carrier), drawn at
// carrierPosition: the model's frame for the binding (an override matrix stands in for the
// bone's), its translation only when the binding asks, composed with the binding's offset,
// then placed in the carrier's frame with the carrier's scale. scaleOut (optional) receives
// the composed frame with its rows scaled by the attached component's scale. False without a
// model on the carrier.
bool ComputeBindingPosition(const RenderComponent& carrier, const Position& carrierPosition,
                            const RenderComponent* attached, const AttachmentBinding& binding,
                            const Matrix4* overrideMatrix, Matrix4* scaleOut, Position& out);

// The drawn frame of the component as a matrix, its rows scaled by the final scale when asked.
Matrix4 GetRenderMatrix(const RenderComponent& render, bool withScale);
// The model's current box (its visible bounds, refreshed first) and its stored box, each corner
// scaled per axis by the final scale; false without a model.
bool GetModelBox(const RenderComponent& render, BoundingBox& out);
bool GetModelBoxDirect(const RenderComponent& render, BoundingBox& out);
// The model's stored box, unscaled; null without a model.
const BoundingBox* GetModelBoxStored(const RenderComponent& render);

// Where something hangs on the model in model space: at a bone of the type, else at a holding
// location (its frame, the offset added to its translation), else at the offset (moved by the
// box centre when asked); then by the bone's model-space matrix when the animation has bones.
// False without a model or its setup, or when the bone type or holding location is missing.
struct AttachmentPoint {
    std::optional<std::uint32_t> boneType;
    std::optional<std::uint32_t> holdingLocation;
    Vec3 offset{0.0f, 0.0f, 0.0f};
    bool translationOnly = false;
    bool useBoxCentre = false;
};
bool ComputeAttachmentMatrix(const RenderComponent& render, const AttachmentPoint& point, Matrix4& out);
// The same point in the world: through the scaled render matrix, in the render cell.
bool ComputeAttachmentPosition(const RenderComponent& render, const AttachmentPoint& point, Position& out);

// Places a child's render component by its binding on the carrier (its parent entity's render
// component, at the carrier's render position); false without a carrier or its model.
bool AttachToParent(RenderComponent& child, const AttachmentBinding& binding, Matrix4* scaleOut);

// The location part of the entity's position (region, block, cell, instance), without the frame.
CellLocation GetCellLocationOfEntity(WorldEntity* entity);

// Bool property 580, then 1679, each overriding the previous when present; true without both.
bool IsEntityShown(WorldEntity* entity);
