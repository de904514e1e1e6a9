/*
 * Asks the game's script code for a decision and continues the tree with its answer. Activating a
 * node creates an instance whose Start fills a request and posts it to the one registered sink. If
 * the sink accepts it, the instance waits until ReturnFromCallback delivers the answer or a stop
 * withdraws the request. The answer picks a port of the node, and that port's children run under
 * the same instance. The sink pointer and the counts are shared by all nodes, so the sink has to
 * be set before an activation for its request to be sent.
 */
#include "engine/shared/script/node/control/ScriptGameCallbackNode.h"

#include <new>

#include "core/reflect/ReflectStorageKind.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/script/desc/ScriptContainerFields.h"
#include "engine/shared/script/desc/ScriptFieldAccessors.h"
#include "engine/shared/script/node/ScriptNodeBuilders.h"
#include "engine/shared/script/node/ScriptNodeTexts.h"
#include "engine/shared/script/runtime/ScriptActivity.h"
#include "engine/shared/script/runtime/ScriptPort.h"

namespace {

GameCallbackRequestSink* g_callbackSink = nullptr;
GameCallbackNodeCounts g_callbackCounts;

} // namespace

void SetGameCallbackRequestSink(GameCallbackRequestSink* sink)
{
    g_callbackSink = sink;
}

GameCallbackRequestSink* GetGameCallbackRequestSink()
{
    return g_callbackSink;
}

GameCallbackNodeCounts GetGameCallbackNodeCounts()
{
    return g_callbackCounts;
}

ReflectedClass* GameCallbackScriptNode::GetDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "GameCallbackScriptNode");
        scriptnode::AddNodeBase<GameCallbackScriptNode>(builder);
        scriptnode::AddField(builder, ReflectStorageKind::kDataId, &GameCallbackScriptNode::package,
                             &SetNoTextFieldAccessors, "Package", kPackageProperty,
                             static_cast<std::uint32_t>(PropertyType::UInt32), false);
        AddCallFields<GameCallbackScriptNode>(builder);
        builder.Finish();
    }
    return &description;
}

// SetPackage replaces the whole set of call properties, so a call property applied before the
// package would lose its value.
bool GameCallbackScriptNode::ApplyProperties(const PropertyCollection& values)
{
    return ApplyPropertiesFirst(*this, values, kPackageProperty);
}

// A package value goes through SetPackage instead of a plain field write, so the call properties
// follow it. If GetUInt cannot read the value, it is offered to the call properties and then to
// the base like any other.
bool GameCallbackScriptNode::ApplyProperty(const PropertyValue& value)
{
    std::uint32_t word = 0;
    if (value.GetPropertyID() == kPackageProperty && value.GetUInt(word)) return SetPackage(word);
    bool applied = false;
    if (ApplyCallProperty(value, applied)) return applied;
    return ScriptNode::ApplyProperty(value);
}

void GameCallbackScriptNode::CollectDataIds(DataIDSet& out) const
{
    callProperties.CollectDependencies(out);
    if (defaultValue.GetDefinition() != nullptr) defaultValue.CollectDependencies(out);
    ScriptNode::CollectDataIds(out);
}

bool GameCallbackScriptNode::SetPackage(DID id)
{
    if (id == package) return true;
    PropertyCollection calls;
    PropertyID result = 0;
    // InvalidDID skips the load, so the node is left with no call properties and asks for result
    // property 0.
    if (id != InvalidDID) {
        DBObject* object = GetDBObject(id, GameCallbackPackage::kDataType);
        // This is a second view of the same object, not a second reference, so everything needed
        // is copied out before the single Release below.
        const auto* loaded = dynamic_cast<const GameCallbackPackage*>(object);
        if (loaded == nullptr) {
            if (object != nullptr) object->Release();
            RecordScriptDataError(id, "ScriptGameCallbackNode", __LINE__);
            return false;
        }
        for (const PropertyID call : loaded->GetCallPropertyIds())
            calls.Set(PropertyValue(call));
        if (const PropertyValue* named = loaded->GetPackageProperties().Find(kResultPropertyProperty)) {
            std::uint32_t word = 0;
            // With enum value 500 in property 981 the result property becomes 500; if the property
            // is absent or not readable as an enum it stays 0.
            if (named->GetEnum(word)) result = word;
        }
        object->Release();
    }
    callProperties.Assign(calls);
    package = id;
    return SetResultProperty(result);
}

void GameCallbackScriptNode::FillRequest(GameCallbackRequest& request, ScriptNodeInstance& instance) const
{
    // The target arrays are added to the request's copy, so the node's own call properties stay as
    // configured for later activations.
    request.callProperties.Assign(callProperties);
    AddTargetArrays(instance.GetRunContext().Get(), instance.GetNodeContext(), &instance, request.callProperties);
    // The first target of the run-on port; without one, the script's own object.
    request.receiver = instance.GetRunOnEntityId();
}

// Success does not imply an instance. Without a sink, for example, Start clears m_waiting and
// still returns S_OK, the activation is marked finished, and if that stops the instance it is
// released here and the caller gets S_OK with a null instance.
void GameCallbackScriptNode::Activate(HRESULT& result, ScriptRunContext::Holder& run, const ScriptNodeContext& context,
                                      ScriptNodeInstance*& instance)
{
    instance = nullptr;
    if (!run || GetContextTreeNode(context) == nullptr) {
        result = E_INVALIDARG;
        return;
    }
    auto* own = new (std::nothrow) GameCallbackNodeInstance(run, context);
    if (own == nullptr) {
        result = E_OUTOFMEMORY;
        return;
    }
    result = own->Start(*this);
    if (FAILED(result)) {
        StopAndReleaseInstance(own);
        return;
    }
    // A request in flight keeps the instance running with no children (its receiver may be
    // no object at all); with the request cancelled it ends here.
    if (!own->IsWaiting()) own->MarkActivationFinished(true);
    if (own->IsStopped()) {
        StopAndReleaseInstance(own);
        return;
    }
    instance = own;
}

HRESULT GameCallbackNodeInstance::Start(const GameCallbackScriptNode& node)
{
    const ScriptActivityFrame frame(ScriptActivityKind::GameCallback, GetRunContext().Get(), &GetNodeContext());
    GameCallbackRequest request;
    request.run = GetRunContext();
    request.package = node.package;
    request.params = GetRunContext()->GetParams();
    node.FillRequest(request, *this);
    request.instance = ScriptRef<GameCallbackNodeInstance>(this);
    m_receiver = request.receiver;
    AddOutstandingObject(m_receiver);
    // Set before Post, because ReturnFromCallback drops an answer that arrives while m_waiting is
    // false, even one delivered from inside Post.
    m_waiting = true;
    if (g_callbackSink == nullptr || !g_callbackSink->Post(request)) {
        m_waiting = false;
        RemoveOutstandingObject(m_receiver);
        ++g_callbackCounts.cancelled;
        return S_OK;
    }
    ++g_callbackCounts.sent;
    return S_OK;
}

void GameCallbackNodeInstance::ReturnFromCallback(const ScriptRunParams& params, const PropertyValue& result)
{
    if (IsStopped() || !m_waiting) return;
    // Keeps this instance alive up to the last IsStopped check, even if running the children drops
    // the other references to it.
    const ScriptRef<GameCallbackNodeInstance> hold(this);
    const ScriptActivityFrame frame(ScriptActivityKind::ReturnFromGameCallback, GetRunContext().Get(),
                                    &GetNodeContext());
    // Cleared before any child runs, so a second answer is ignored and a stop caused by a child
    // does not withdraw a request that was already answered.
    m_waiting = false;
    ++g_callbackCounts.returned;
    RemoveOutstandingObject(m_receiver);
    const ScriptTreeNode* tree = GetContextTreeNode(GetNodeContext());
    if (tree != nullptr && result.GetPropertyID() != 0) {
        // Going through the node lets a derived class choose the port its own way; the static
        // choice serves when the definition is not of this type.
        const auto* node = dynamic_cast<const GameCallbackScriptNode*>(GetDescription());
        const ScriptTreeNode::ChildPort* port = node != nullptr
                                                    ? node->ChooseAnswerPort(*tree, result)
                                                    : GameCallbackScriptNode::ChooseResultPort(*tree, result);
        if (port != nullptr) {
            ScriptRunContext::Holder own = GetRunContext();
            // The returned parameters overwrite those of the context, so it must not be shared:
            // other holders keep their own values.
            ScriptRunContext::MakeUnique(own);
            if (own) {
                own->GetParams() = params;
                // Has to follow the assignment, which would otherwise overwrite the result stored
                // for the children.
                CallbackScriptNode::PassResultToChildren(result, own->GetParams());
                HRESULT portResult = S_OK;
                StartPortChildren(*port, portResult, own, *this, nullptr, false);
            }
        }
    }
    if (!IsStopped()) MarkActivationFinished(true);
}

void GameCallbackNodeInstance::OnStop(std::int32_t& result, std::uint32_t reason)
{
    // A stop with kReasonKeepChanges leaves the request posted and the instance waiting. For other
    // reasons the flag is cleared first, so an answer arriving during Withdraw is ignored.
    if (m_waiting && reason != kReasonKeepChanges) {
        m_waiting = false;
        if (g_callbackSink != nullptr) g_callbackSink->Withdraw(*this, m_receiver);
    }
    ScriptParentInstance::OnStop(result, reason);
}
