// The client's component creator: which components a new entity gets, in the fixed order of
// the client's component sequence, and the creation function of each.
//
// Only the steps whose components exist in this client run; the others are skipped, so an
// entity is built from what there is (property source, linked descriptions, listener hub, message endpoint and,
// for entities described by a script description, the game component). The first step that
// fails ends the sequence with its code; components attached before it stay attached (the
// factory reports the failure and takes the entity apart).
#pragma once

#include <cstdint>

#include "platform/base/Result.h"

class EntityComponent;
class EntityConstructionRequest;

// The sequence (installed with SetEntityComponentCreator).
HRESULT CreateClientEntityComponents(EntityConstructionRequest& request, std::int32_t constructionMode);
// The creation function of component type 18: a game component whose runtime is made for the
// request (one reference for the caller), or the runtime's failure.
HRESULT CreateClientGameComponent(EntityConstructionRequest& request, EntityComponent** out);
// Whether the sequence gives the entity a game component: its description is a script
// description (data type 69) and the process is not in the mode that never runs entity scripts.
bool WantsGameComponent(const EntityConstructionRequest& request);
// Installs the sequence as the factory's component creator (start-up list).
void RegisterClientEntityComponentCreator();
