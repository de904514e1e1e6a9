// The game callback node hands a decision to the game's own script code: it sends a request
// described by a callback package to one object, waits for the game script to answer, and
// continues with the port whose value equals the answer, or with its default port.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/shared/database/DIDMap.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/script/node/control/ScriptCallbackNode.h"
#include "engine/shared/script/node/ScriptTreeActivation.h"
#include "engine/shared/script/runtime/ScriptRef.h"

// What the node reads of a callback package (data type 69): the ids of its call properties
// and its own properties, one of which names the result property.
class GameCallbackPackage {
public:
    static constexpr std::uint32_t kDataType = 69;
    virtual const Buffer<PropertyID>& GetCallPropertyIds() const = 0;
    virtual const PropertyCollection& GetPackageProperties() const = 0;

protected:
    ~GameCallbackPackage() = default;
};

class GameCallbackNodeInstance;

// One request to the game script: the package, the call properties and copies of the run
// context's parameters, for the receiving object; the instance waits for its answer.
struct GameCallbackRequest {
    ScriptRunContext::Holder run;
    DID package = InvalidDID;
    PropertyCollection callProperties;
    ScriptRunParams params;
    InstanceID receiver = kInvalidEntityInstanceID;
    ScriptRef<GameCallbackNodeInstance> instance;
};

// Where requests go: the receiving object's script host runs the package's game script and
// later calls the instance's ReturnFromCallback once. A stop before that withdraws it.
class GameCallbackRequestSink {
public:
    // False when the receiver cannot take the request (it has no script host): the request is
    // cancelled at once.
    virtual bool Post(const GameCallbackRequest& request) = 0;
    virtual void Withdraw(GameCallbackNodeInstance& instance, InstanceID receiver) = 0;

protected:
    ~GameCallbackRequestSink() = default;
};
// Not owned; null (the default) cancels every request.
void SetGameCallbackRequestSink(GameCallbackRequestSink* sink);
GameCallbackRequestSink* GetGameCallbackRequestSink();

class GameCallbackScriptNode : public CallbackScriptNode {
public:
    static constexpr std::uint32_t kTypeId = 27;
    static constexpr PropertyID kPackageProperty = 1785;
    // The package property naming the result property.
    static constexpr PropertyID kResultPropertyProperty = 981;

    static ReflectedClass* GetDescription();
    const ReflectedClass* GetClassDescription() const override { return GetDescription(); }
    std::uint32_t GetTypeId() const override { return kTypeId; }
    void Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                  ScriptNodeInstance*& instance) override;
    bool ApplyProperty(const PropertyValue& value) override;
    // The package first: it decides which call properties the others are.
    bool ApplyProperties(const PropertyCollection& values) override;

    // The package's setter: the call properties become the package's, with default values,
    // and its property 981 names the result property. A package equal to the current one
    // changes nothing; false, with the node unchanged, when a valid package does not load or
    // a value port refuses the new result property.
    bool SetPackage(DID package);
    // The data ids the call properties and the default value refer to, then the node's own.
    void CollectDataIds(DataIDSet& out) const override;

    // What a request carries and where it goes: the call properties for the script's own
    // object. A conversation fills its own.
    virtual void FillRequest(GameCallbackRequest& request, ScriptNodeInstance& instance) const;
    // The port the game script's answer continues with.
    virtual const ScriptTreeNode::ChildPort* ChooseAnswerPort(const ScriptTreeNode& node,
                                                              const PropertyValue& result) const
    {
        return ChooseResultPort(node, result);
    }

    DID package = InvalidDID;
};

// Waits for the game script's answer; the receiving object is its pending work meanwhile.
class GameCallbackNodeInstance : public ScriptParentInstance {
public:
    using ScriptParentInstance::ScriptParentInstance;
    // Sends the request of the node; S_OK also when the request was cancelled.
    HRESULT Start(const GameCallbackScriptNode& node);
    // The game script answered: the children of the result's port run with the returned
    // parameters; then the instance ends unless they keep it. Ignored once stopping.
    void ReturnFromCallback(const ScriptRunParams& params, const PropertyValue& result);
    InstanceID GetReceiver() const { return m_receiver; }
    bool IsWaiting() const { return m_waiting; }

protected:
    void OnStop(std::int32_t& result, std::uint32_t reason) override;

private:
    InstanceID m_receiver = kInvalidEntityInstanceID;
    bool m_waiting = false;
};

// The counts the program logs: requests sent, answers taken, requests cancelled.
struct GameCallbackNodeCounts {
    std::uint32_t sent = 0;
    std::uint32_t returned = 0;
    std::uint32_t cancelled = 0;
};
GameCallbackNodeCounts GetGameCallbackNodeCounts();
