/*
 * Answers game callback requests by running the callback script on the receiving entity and
 * handing its parameters and result to the node instance that asked. Post does this before it
 * returns, through one process-wide receiver installed as the request sink.
 */
#include "engine/shared/script/component/GameCallbackReceiver.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/stubs/EngineScriptStubs.h"
#include "engine/shared/interp/stubs/ScriptCallHost.h"

namespace {

GameCallbackReceiver g_receiver;

} // namespace

// The script works on copies, so params and result change only when the run finishes. A null
// entity, one without a call host or an unfinished run gives false.
bool RunGameCallbackScript(const WorldEntity* entity, const GameCallbackRequest& request, ScriptRunParams& params,
                           PropertyValue& result)
{
    if (entity == nullptr || FindScriptCallHost(entity) == nullptr) return false;
    ScriptRunParams returned = request.params;
    PropertyValue answer;
    const RunStatus status =
        InvokeScript_005B_0001(entity, returned, request.callProperties, request.receiver, request.package, answer);
    if (status != RunStatus::Finished) return false;
    params = returned;
    result = answer;
    return true;
}

bool GameCallbackReceiver::Post(const GameCallbackRequest& request)
{
    ++asked;
    ScriptRunParams params;
    PropertyValue result;
    if (!RunGameCallbackScript(GetLiveEntityByInstanceID(request.receiver), request, params, result)) return false;
    ++answered;
    // The asking instance may be gone by now; the request still counts as answered.
    if (GameCallbackNodeInstance* instance = request.instance.Get()) instance->ReturnFromCallback(params, result);
    return true;
}

void GameCallbackReceiver::Withdraw(GameCallbackNodeInstance& instance, InstanceID receiver)
{
    (void)instance;
    (void)receiver;
}

void InstallGameCallbackReceiver()
{
    SetGameCallbackRequestSink(&g_receiver);
}

void UninstallGameCallbackReceiver()
{
    SetGameCallbackRequestSink(nullptr);
}

const GameCallbackReceiver& GetGameCallbackReceiver()
{
    return g_receiver;
}
