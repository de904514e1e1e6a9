/*
 * Formats the entity behind a script call as one diagnostic line, or a fixed text when there is
 * none. The text goes into the caller's string, which is also returned so the call can stand
 * inside an expression.
 */
#include "engine/shared/entity/component/game/CallEntityDescription.h"

#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "engine/shared/entity/component/game/GameComponent.h"
#include "engine/shared/position/Position.h"

RefString& DescribeCallEntity(RefString& out, const InterpCallContext* call)
{
    const WorldEntity* entity = GetCallEntity(call);
    if (entity == nullptr) {
        out.Assign("<no entity>");
        return out;
    }
    const Position position = GetEntityPosition(const_cast<WorldEntity*>(entity));
    const DID did = entity->GetDataID();
    RefString positionText;
    position.ToString(positionText);
    // A valid data id leaves the name slot empty; the raw number is printed in both cases.
    out.Format("[IID: 0x%016I64X, WBID: 0x%016I64X, DID: %s [0x%08X], POS: %s]",
               static_cast<unsigned long long>(entity->instanceID),
               static_cast<unsigned long long>(entity->GetTemplateInstanceID()), did == InvalidDID ? "<INVALID_DID>" : "",
               did, positionText.CStr());
    return out;
}
