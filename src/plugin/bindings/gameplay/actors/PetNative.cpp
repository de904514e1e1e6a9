#include "plugin/bindings/gameplay/PetNative.h"

PetNative::PetNative(InstanceID id)
{
    SetInstanceID(id);
}

PetNative::~PetNative()
{
    SetInstanceID(kInvalidEntityInstanceID);
}
