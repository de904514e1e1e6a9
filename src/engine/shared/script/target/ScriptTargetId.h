// The id a script target names: the object it is bound to, else the id it stored, else none.
// The target classes keep these fields and answer GetTargetID through them.
#pragma once

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/WorldEntity.h"

struct ScriptTargetIdentity {
    const WorldEntity* boundObject = nullptr;
    bool hasId = false;
    InstanceID storedId = kInvalidEntityInstanceID;

    void GetTargetID(InstanceID& out) const
    {
        if (boundObject != nullptr)
            out = boundObject->instanceID;
        else if (hasId)
            out = storedId;
        else
            out = kInvalidEntityInstanceID;
    }
};
