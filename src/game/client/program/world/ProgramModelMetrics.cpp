/*
 * Answers size queries about an entity from two floats and a vector held by its model component.
 * Both queries reset their outputs before the shared component lookup, so a false return leaves no
 * stale values behind.
 */
#include "game/client/program/world/ProgramModelMetrics.h"

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/model/ModelComponent.h"

ProgramModelMetrics::ProgramModelMetrics()
{
    SetEntityModelMetrics(this);
}

ProgramModelMetrics::~ProgramModelMetrics()
{
    // If another measure was installed in the meantime, it stays.
    if (GetEntityModelMetrics() == this) SetEntityModelMetrics(nullptr);
}

namespace {

const ModelComponent* MeasuredModelOf(WorldEntity* entity)
{
    // The cast passes a null component through as null, so a missing entity, a missing component
    // and a wrong type all reach callers as one null check.
    return entity != nullptr
               ? dynamic_cast<const ModelComponent*>(entity->GetComponent(ModelComponent::kComponentType))
               : nullptr;
}

} // namespace

bool ProgramModelMetrics::GetRadiusAndHeight(WorldEntity* entity, float& radius, float& height)
{
    radius = height = 0.0f;
    const ModelComponent* model = MeasuredModelOf(entity);
    if (model == nullptr) return false;
    radius = model->GetFirstFloat();
    height = model->GetSecondFloat();
    return true;
}

bool ProgramModelMetrics::GetViewExtent(WorldEntity* entity, Vec3& extent, float& firstFactor, float& secondFactor)
{
    extent = Vec3();
    firstFactor = secondFactor = 0.0f;
    const ModelComponent* model = MeasuredModelOf(entity);
    if (model == nullptr) return false;
    extent = model->GetFirstVector();
    firstFactor = model->GetFirstFloat();
    secondFactor = model->GetSecondFloat();
    return true;
}
