// ClientWorldEntityFactory: the client's entity factory, the service registered under
// {6EE2C7F0-44B8-439D-9FFE-047D6C56E4FD}.
//
// The engine factory runs the construction pipeline; the client supplies the components.
// Which components an entity gets is decided by the client entity components' unit, which
// installs its creator here (SetEntityComponentCreator); until it does, component creation
// fails with E_NOTIMPL and no entity is constructed.
#pragma once

#include "engine/shared/entity/WorldEntityFactory.h"

// Creates and attaches the components of request.entity.
using EntityComponentCreator = HRESULT (*)(EntityConstructionRequest& request, std::int32_t constructionMode);
void SetEntityComponentCreator(EntityComponentCreator creator);

class ClientWorldEntityFactory final : public WorldEntityFactory {
public:
    ClientWorldEntityFactory() = default;

protected:
    HRESULT CreateComponents(EntityConstructionRequest& request, std::int32_t constructionMode) override;
};

// Creates the factory and registers it (the first registration wins); the start-up list
// calls it once.
bool RegisterClientEntityFactory();
// Destroys every entity (shutdown, before the registry releases the factory).
void DestroyAllClientEntities();
