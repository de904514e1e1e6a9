/*
 * Binds the actor to the given id on construction and unbinds it on destruction.
 */
#include "plugin/bindings/gameplay/actors/PetNative.h"

PetNative::PetNative(InstanceID id)
{
    SetInstanceID(id);
}

PetNative::~PetNative()
{
    SetInstanceID(kInvalidEntityInstanceID);
}
