/*
 * Registers itself as the entity model metrics while it lives and answers queries from the two
 * floats of an entity's ModelComponent.
 */
#include "game/client/program/ProgramModelMetrics.h"

#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/model/ModelComponent.h"

ProgramModelMetrics::ProgramModelMetrics()
{
    SetEntityModelMetrics(this);
}

ProgramModelMetrics::~ProgramModelMetrics()
{
    // Another object registered since then keeps its place.
    if (GetEntityModelMetrics() == this) SetEntityModelMetrics(nullptr);
}

bool ProgramModelMetrics::GetRadiusAndHeight(WorldEntity* entity, float& radius, float& height)
{
    // Zeroed first, so a false return leaves 0 in both.
    radius = height = 0.0f;
    const auto* model =
        entity != nullptr ? dynamic_cast<const ModelComponent*>(entity->GetComponent(ModelComponent::kComponentType))
                          : nullptr;
    if (model == nullptr) return false;
    radius = model->GetFirstFloat();
    height = model->GetSecondFloat();
    return true;
}
