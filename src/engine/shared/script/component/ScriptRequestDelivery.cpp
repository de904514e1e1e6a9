/*
 * Connects script requests to the node instances that live on this client. One static Delivery
 * object serves as receiver for incoming stop, value and run messages and as submit route for
 * outgoing requests, while two free functions take position requests and run requests without a
 * script host. All of them find the instance by entity and node key through the entity's
 * ScriptComponent, and runs end in DeliverRunToInstance. Link runs start at the other end: a
 * request is built from the link, filled or marked, submitted and released.
 * InstallScriptRequestDelivery must run before any of the hooks lead here.
 */
#include "engine/shared/script/component/ScriptRequestDelivery.h"

#include <new>

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/component/game/EntityScriptMessages.h"
#include "engine/shared/script/component/ScriptComponent.h"
#include "engine/shared/script/registry/ScriptTypeRows.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "engine/shared/script/request/ScriptRequestSubmit.h"
#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "engine/shared/script/runtime/ScriptNodeKinds.h"
#include "engine/shared/script/runtime/ScriptStateObjects.h"
#include "net/message/NetMessage.h"

namespace {

ScriptRequestDeliveryCounts g_counts;

// A stop asked for by a reference held on this client comes from no other object: nothing
// leaves the restore list by it.
constexpr InstanceID kNoSender = kInvalidEntityInstanceID;

// Holds no data of its own; what it counts goes to g_counts. The single static instance outlives
// every installation, so the hooks can keep a plain pointer to it.
class Delivery final : public ScriptRequestReceiver, public ScriptRequestSubmitRoute {
public:
    HRESULT StopInstance(WorldEntity* entity, const ScriptNodeKey& key) override
    {
        ScriptNodeInstance* instance = Find(entity, key);
        if (instance == nullptr) return E_FAIL;
        ++g_counts.stops;
        // The object that sent the stop has put back what it held for the instance.
        instance->RequestStop(ScriptMessageSender());
        return S_OK;
    }

    HRESULT DeliverValue(WorldEntity* entity, const ScriptPropertyValueMessage& message) override
    {
        ScriptNodeInstance* instance = Find(entity, message.key);
        if (instance == nullptr) return E_FAIL;
        ++g_counts.values;
        // The instance may stop while it takes the value.
        instance->AddRef();
        instance->GetTargetEntityId();
        instance->OnRequestedValue(message.value);
        // Asked only after the value was handed over, because that call may have stopped the
        // instance, and a stopped one must not be resumed.
        if (!instance->IsStopped()) instance->Resume();
        instance->Release();
        return S_OK;
    }

    HRESULT RunInstance(WorldEntity* entity, const ScriptRunRequestMessage& message) override
    {
        ScriptNodeInstance* instance = Find(entity, message.key);
        if (instance == nullptr) return E_FAIL;
        ++g_counts.runs;
        // The sender leaves the restore list before the run is delivered, so code started by the
        // run already sees the list without it.
        instance->RemoveRestoreId(ScriptMessageSender());
        DeliverRunToInstance(*instance, message.issuedByLink, message.params, message.argument);
        return S_OK;
    }

    void SendToServer(NetMessage* message) override
    {
        ++g_counts.sent;
        SendScriptMessageToServer(message);
    }

    bool OfferLocal(WorldEntity* target, ScriptRunRequest& request) override
    {
        // Uses the plain lookup instead of Find: a miss here is a declined offer and does not
        // raise the unanswered count.
        ScriptNodeInstance* instance = FindScriptNodeInstance(target, request.request.key);
        // False leaves the request untouched, with done not set, so the caller can still handle it
        // another way.
        if (instance == nullptr || instance->IsStopped()) return false;
        // The requesting run's entity no longer needs putting back by this instance.
        instance->RemoveRestoreId(request.request.context);
        ++g_counts.offeredLocally;
        DeliverRunToInstance(*instance, request.issuedByLink, request.params, request.argument);
        request.request.done = true;
        return true;
    }

private:
    static ScriptNodeInstance* Find(WorldEntity* entity, const ScriptNodeKey& key)
    {
        // A missing entity, a missing script component and an unknown key all end as null here and
        // count once as unanswered.
        ScriptNodeInstance* instance = FindScriptNodeInstance(entity, key);
        if (instance == nullptr) ++g_counts.unanswered;
        return instance;
    }
};

Delivery g_delivery;
bool g_installed = false;

// A run request whose target has no script host runs its node instance here, as a local offer.
void DeliverCapturedRun(WorldEntity* target, ScriptRunRequest& request)
{
    if (target != nullptr) g_delivery.OfferLocal(target, request);
}

// The result tells whether the object is of the Request type, not whether a position was captured;
// that is in request.done. The key is written only on a match.
template <class Request> bool CapturePosition(ScriptStateObject* object, ScriptNodeKey& key)
{
    auto* request = dynamic_cast<Request*>(object);
    if (request == nullptr) return false;
    key = request->key;
    request->request.bound = true;
    request->request.done = request->Capture();
    if (request->request.done) ++g_counts.positionsCaptured;
    return true;
}

// The request is answered at once: captured when its entity is on this client. A target that
// is not here gets no later capture, so the check is told it was answered and asks again after
// its interval instead of waiting for ever.
void SubmitPositionRequest(ScriptStateObject* request, InstanceID, InstanceID runEntity)
{
    ++g_counts.positionRequests;
    ScriptNodeKey key;
    // The two request types are tried in turn, and the second cast is skipped once the first
    // matches. An object of neither type is counted above and then dropped without an answer.
    if (!CapturePosition<ScriptPositionRef>(request, key) && !CapturePosition<ScriptPhysicsPositionRef>(request, key))
        return;
    // A dynamic cast of null yields null, so a run entity that is gone, a missing instance and an
    // instance of another class all fall through to the same test.
    auto* check =
        dynamic_cast<PositionCheckNodeInstance*>(FindScriptNodeInstance(GetEntityByInstanceID(runEntity), key));
    if (check != nullptr) check->OnPositionAnswered();
}

} // namespace

ScriptComponent* GetEntityScriptComponent(WorldEntity* entity)
{
    if (entity == nullptr) return nullptr;
    return dynamic_cast<ScriptComponent*>(entity->GetComponent(ScriptComponent::kComponentType));
}

ScriptNodeInstance* FindScriptNodeInstance(WorldEntity* entity, const ScriptNodeKey& key)
{
    const ScriptComponent* component = GetEntityScriptComponent(entity);
    return component != nullptr ? component->FindNodeInstance(key.first, key.second) : nullptr;
}

bool StopScriptInstance(const ScriptInstanceRef& reference, WorldEntity* entity)
{
    ScriptNodeInstance* instance = FindScriptNodeInstance(entity, {reference.keyA, reference.keyB});
    // True needs both a found instance and its acceptance of the stop, so false does not tell
    // which of the two failed.
    return instance != nullptr && instance->RequestStop(kNoSender);
}

ScriptRunRequest* MakeLinkRunRequest(const ScriptEntityLink& link)
{
    // The link's first entity is the one the run is made for, and without a script component on it
    // no request is built. The callers turn this null, like a failed allocation, into S_FALSE,
    // which still passes a SUCCEEDED test.
    if (GetEntityScriptComponent(GetEntityByInstanceID(link.first)) == nullptr) return nullptr;
    auto* request = new (std::nothrow) ScriptRunRequest();
    if (request == nullptr) return nullptr;
    // The link's ends swap order: for a link from A to B the target is B, where the node instance
    // is looked up, and the context is A, the id that OfferLocal takes off that instance's restore
    // list.
    request->request.target = link.second;
    request->request.context = link.first;
    request->request.key = {link.keyA, link.keyB};
    return request;
}

HRESULT RunLinkFromScript(const ScriptEntityLink& link, InterpCallContext* call)
{
    ScriptRunRequest* request = MakeLinkRunRequest(link);
    if (request == nullptr) return S_FALSE;
    const HRESULT result = FillFromScript(*request, call);
    // Gives up this function's own reference whether or not the fill succeeded; the result is
    // saved first because the request may be gone afterwards.
    request->Release();
    return result;
}

HRESULT RunLinkPlain(const ScriptEntityLink& link)
{
    ScriptRunRequest* request = MakeLinkRunRequest(link);
    if (request == nullptr) return S_FALSE;
    // Must be set before submitting: it makes DeliverRunToInstance signal a linked run, which
    // passes on neither parameters nor argument.
    request->issuedByLink = true;
    const HRESULT result = SubmitScriptRequest(*request, 0);
    request->Release();
    return result;
}

void DeliverRunToInstance(ScriptNodeInstance& instance, bool issuedByLink, const ScriptRunParams& params,
                          const PropertyValue& argument)
{
    // The handlers may stop the instance and drop the other references to it; this one keeps the
    // object alive until the call has returned.
    instance.AddRef();
    if (issuedByLink)
        instance.OnLinkedRunSignalled();
    else
        instance.OnRunRequested(params, argument);
    instance.Release();
}

void InstallScriptRequestDelivery()
{
    // Counting starts afresh with each installation. Uninstalling leaves the numbers alone, so
    // they can still be read afterwards.
    g_counts = {};
    SetScriptRequestReceiver(&g_delivery);
    SetScriptRequestSubmitRoute(&g_delivery);
    SetScriptPositionRequestSubmitter(&SubmitPositionRequest);
    SetScriptRunRequestFallback(&DeliverCapturedRun);
    g_installed = true;
}

void UninstallScriptRequestDelivery()
{
    // Clears the same four hooks that the installation sets; a hook added there needs its
    // counterpart here, or it would go on calling into this code.
    SetScriptRequestReceiver(nullptr);
    SetScriptRequestSubmitRoute(nullptr);
    SetScriptPositionRequestSubmitter(nullptr);
    SetScriptRunRequestFallback(nullptr);
    g_installed = false;
}

bool IsScriptRequestDeliveryInstalled()
{
    return g_installed;
}

ScriptRequestDeliveryCounts GetScriptRequestDeliveryCounts()
{
    return g_counts;
}
