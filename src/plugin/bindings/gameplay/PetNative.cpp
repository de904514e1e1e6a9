/*
 * Ties a pet's vitals to its instance id, unbinding it on destruction.
 */
#include "plugin/bindings/gameplay/PetNative.h"

PetNative::PetNative(InstanceID id)
{
    SetInstanceID(id);
    RefreshVitals();
}

PetNative::~PetNative()
{
    SetInstanceID(kInvalidEntityInstanceID);
    RefreshVitals();
    UpdateEffectList();
}
