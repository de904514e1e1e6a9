/*
 * Sends a run request along two paths, to the server as a message and to the target entity on this
 * client, both through one installed route. FillFromScript loads the request from the
 * interpreter's stack and ends in SubmitScriptRequest, which records progress in the request's
 * state bits. The route is kept as a bare pointer, so it must outlive its installation.
 */
#include "engine/shared/script/request/ScriptRequestSubmit.h"

#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/interp/InterpCallContext.h"
#include "engine/shared/interp/ReferenceTable.h"
#include "engine/shared/script/request/ScriptMessages.h"
#include "net/message/NetMessage.h"

namespace {

ScriptRequestSubmitRoute* g_submitRoute = nullptr;

// The payload of the handle's object when it is of the value type.
template <class T> const T* ResolveValue(const InterpValue& slot, std::uint32_t typeId)
{
    // A handle of -1 is null and never reaches the table; the type id check below is what makes
    // the payload cast valid.
    if (slot.Tag() != InterpTag::Handle || slot.AsInt() == -1) return nullptr;
    const ScriptObject* object = ReferenceTable::Instance().Lookup(slot.AsInt());
    if (object == nullptr || object->typeId != typeId) return nullptr;
    return static_cast<const T*>(object->payload);
}

} // namespace

void SetScriptRequestSubmitRoute(ScriptRequestSubmitRoute* route)
{
    g_submitRoute = route;
}

ScriptRequestSubmitRoute* GetScriptRequestSubmitRoute()
{
    return g_submitRoute;
}

HRESULT SubmitScriptRequest(ScriptRunRequest& request, std::uint32_t mode)
{
    // The offer may hand the last other reference on; keep the request alive until the end.
    request.AddRef();
    HRESULT result = S_OK;
    if (mode != kSubmitLocalOnly && mode != kSubmitLocalOnlyQuiet) {
        NetMessage* message = MakeSubmitMessage(request);
        if (message == nullptr) {
            result = E_OUTOFMEMORY;
        } else if (g_submitRoute != nullptr) {
            g_submitRoute->SendToServer(message);
        } else {
            // SendToServer would have taken this reference; with no route it is dropped here.
            message->Release();
        }
    }
    if (SUCCEEDED(result)) {
        // Set before the offer, so OfferLocal already sees the request as submitted.
        request.request.state |= ScriptRequestFields::kStateSubmitted;
        WorldEntity* target = GetEntityByInstanceID(request.request.target);
        if (target != nullptr && g_submitRoute != nullptr && g_submitRoute->OfferLocal(target, request))
            request.request.state |= ScriptRequestFields::kStateDelivered;
    }
    request.Release();
    return result;
}

HRESULT FillFromScript(ScriptRunRequest& request, InterpCallContext* call)
{
    // Covers both pops below: with one value the difference is 1, and sp stays where it was.
    if (call == nullptr || call->base == nullptr || call->sp == nullptr || call->sp - call->base->values < 2)
        return E_FAIL;
    const InterpValue argument = *--call->sp;
    const InterpValue params = *--call->sp;
    if (const auto* value = ResolveValue<PropertyValue>(argument, kScriptPropertyValueType)) request.argument = *value;
    if (const auto* run = ResolveValue<ScriptRunParams>(params, kScriptRunParamsValueType)) request.params = *run;
    request.issuedByLink = false;
    return SubmitScriptRequest(request, 0);
}
