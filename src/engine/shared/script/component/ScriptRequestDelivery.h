// How script requests reach the node instance they name, on this client and from the server:
// the stop an instance reference asks for, the two run operations of an entity link, the
// messages' receiver (0x46, 0x5E, 0xBE), the route a submitted run request takes (to the server
// and to the target's script component), and the position requests of the check nodes.
//
// A node instance is named by its key within the script component (type 6) of an entity. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "platform/base/Result.h"

class PropertyValue;
class ScriptComponent;
class ScriptEntityLink;
class ScriptInstanceRef;
class ScriptNodeInstance;
class WorldEntity;
struct InterpCallContext;
struct ScriptRunParams;

// The entity's own script component, or null.
ScriptComponent* GetEntityScriptComponent(WorldEntity* entity);
// The running node instance of the key in the entity's script component, or null.
ScriptNodeInstance* FindScriptNodeInstance(WorldEntity* entity, const ScriptNodeKey& key);

// Asks the instance of the reference's key on the entity to stop (ScriptNodeInstance::
// RequestStop); false when there is no such instance or it was stopped.
bool StopScriptInstance(const ScriptInstanceRef& reference, WorldEntity* entity);

// The run request an entity link stands for: made by the script component of the link's first
// entity for the node instance of the link's key on the second (one reference for the caller);
// null when the first entity or its script component is missing.
ScriptRunRequest* MakeLinkRunRequest(const ScriptEntityLink& link);
// Fills that request from the calling script and submits it; S_FALSE when no request was made.
HRESULT RunLinkFromScript(const ScriptEntityLink& link, InterpCallContext* call);
// Submits it as issued by the link, with its defaults; S_FALSE when no request was made.
HRESULT RunLinkPlain(const ScriptEntityLink& link);

// A run handed to an instance: only signalled when issued by a link, else with the parameters
// and the argument.
void DeliverRunToInstance(ScriptNodeInstance& instance, bool issuedByLink, const ScriptRunParams& params,
                          const PropertyValue& argument);

// What arrived in messages (stops, values, runs, and keys no instance answered), and what
// submitted requests did.
struct ScriptRequestDeliveryCounts {
    std::uint32_t stops = 0;
    std::uint32_t values = 0;
    std::uint32_t runs = 0;
    // Keyed messages no instance answered.
    std::uint32_t unanswered = 0;
    std::uint32_t sent = 0;
    std::uint32_t offeredLocally = 0;
    std::uint32_t positionRequests = 0;
    std::uint32_t positionsCaptured = 0;
};

// Installs the receiver of the script messages, the submit route and the position request
// submitter; the counts start again from zero. Uninstall takes all three away.
void InstallScriptRequestDelivery();
void UninstallScriptRequestDelivery();
bool IsScriptRequestDeliveryInstalled();
ScriptRequestDeliveryCounts GetScriptRequestDeliveryCounts();
