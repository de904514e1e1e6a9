// An entity with a model setup of one holding location, a render component drawn at a fixed
// position and an effects component: the world the effects tests place their effects in.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "../ComponentWorld.h"
#include "engine/client/entity/component/effects/EffectsComponent.h"
#include "engine/shared/entity/creation/EntityConstructionRequest.h"
#include "engine/shared/entity/WorldEntity.h"

namespace effectstest {

class EffectsEntityWorld : public componenttest::ComponentWorld {
protected:
    // Builds the entity over a setup whose holding location lies `height` above its origin;
    // the setup, for further parts, in `out` (null when the components were not made).
    void BuildEntity(DID setupId, std::uint32_t holdingKey, float height, SkeletonDesc*& out)
    {
        out = nullptr;
        SkeletonDesc* setup = AddSetup(setupId, 2);
        setup->transformsA = std::make_unique<SkeletonDesc::TransformMapA>(23);
        SkeletonTransformA* holding = setup->transformsA->FindOrInsert(holdingKey);
        holding->last = -1;
        holding->transform.translation = Vec3{0.0f, 0.0f, height};
        EntityConstructionRequest request;
        EntityComponent* made = nullptr;
        ASSERT_EQ(S_OK, CreateClientRenderComponent(request, &made));
        render = static_cast<RenderComponent*>(made);
        ASSERT_EQ(S_OK, CreateClientEffectsComponent(request, &made));
        effects = static_cast<EffectsComponent*>(made);
        model = new CModelComponent();
        HRESULT result = E_FAIL;
        model->LoadPhysicsData(result, setupId);
        ASSERT_EQ(S_OK, result);
        entity.AttachComponent(render);
        entity.AttachComponent(model);
        entity.AttachComponent(effects);
        render->SetEntity(&entity);
        effects->SetEntity(&entity);
        Position drawn;
        drawn.SetOutside(1, 10, 20, 0);
        drawn.frame.origin = Vec3{5.0f, 6.0f, 7.0f};
        render->PushRenderPosition(drawn);
        out = setup;
    }
    // Gives the components up (the effects are removed first, by the caller).
    void ReleaseEntity()
    {
        entity.DetachAllComponents();
        for (EntityComponent* component : {static_cast<EntityComponent*>(effects),
                                           static_cast<EntityComponent*>(render), static_cast<EntityComponent*>(model)})
            if (component != nullptr) component->Release();
        effects = nullptr;
        render = nullptr;
        model = nullptr;
    }

    WorldEntity entity;
    RenderComponent* render = nullptr;
    CModelComponent* model = nullptr;
    EffectsComponent* effects = nullptr;
};

} // namespace effectstest
