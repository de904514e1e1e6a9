// The run of a run-script node's script on one target object, as it travels to the machine that
// holds that object: a copy of the node's fields, the key of the instance that asked, the run's
// parameters and the parameter collection the node gathered. On the holding side Execute stops
// or starts the script through the object's script component.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/entity/access/ScriptRunParams.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/script/node/run/ScriptParameterMap.h"
#include "engine/shared/script/node/run/ScriptRunScriptNode.h"
#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "net/message/NetMessage.h"

class RunScriptNodeRequest final : public NetMessage {
public:
    // No peer id is known for the request, so it takes one outside the byte range of the
    // protocol's own messages and is not registered with the message factory.
    static constexpr std::uint32_t kTypeId = 0x20000005;
    // The requesting object, added to every started script's properties.
    static constexpr PropertyID kRequesterProperty = 235;

    // The node fields the holding side needs.
    struct NodeFields {
        std::uint32_t id = 0;
        bool persistent = true;
        bool unbindOnDeath = false;
        bool stop = false;
        bool exposeAsScriptLink = false;
        std::uint32_t queuingType = 3;
        // The node's own parameter map, built with the node's ids.
        ScriptParameterMap parameters{RunScriptNode::kParameterTargetMember, RunScriptNode::kParameterSourceMember,
                                      RunScriptNode::kParameterArrayProperty};
    };

    RunScriptNodeRequest() : NetMessage(kTypeId) {}
    // Takes the node's fields.
    void SetNode(const RunScriptNode& node);

    // Without the target or its script component only the done flag is set (E_FAIL). A Stop
    // node stops every run of its ID; otherwise the prepared run starts and its instance id
    // lands in scriptHandle.
    HRESULT Execute(MessageTarget* target) override;
    // The full form only (a compact archive records 0x81960005): the target and source
    // objects, the node's fields and parameter map, the instance key, the run mode, the run parameters, the
    // runner word, the no-restart flag, the parameters, the start time, the done and
    // already-running flags and the script handle. Flag bytes other than 0 and 1 are errors.
    void Serialize(Archive& archive) override;
    // The run parameters the holding side starts the script with; false when the target or
    // its script component is missing.
    bool PrepareRunParams(ScriptRunParams& out) const;

    InstanceID targetObject = kInvalidEntityInstanceID;
    InstanceID sourceObject = kInvalidEntityInstanceID;
    NodeFields node;
    ScriptNodeKey key;
    std::uint32_t runMode = 2;
    ScriptRunParams params;
    std::uint32_t runner = 0;
    bool noRestart = false;
    double startTime = -1.0;
    PropertyCollection parameters;
    bool done = false;
    bool alreadyRunning = false;
    std::uint32_t scriptHandle = 0xFFFFFFFFu;

private:
    ~RunScriptNodeRequest() override = default;
};
