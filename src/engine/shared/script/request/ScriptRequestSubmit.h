// Submitting a run request: the 0xBE message to the server and the offer to the target
// entity's script component, and the script form that fills the request from the calling
// script's value stack first.
#pragma once

#include <cstdint>

#include "engine/shared/script/runtime/ScriptRequestObjects.h"
#include "platform/base/Result.h"

class NetMessage;
class WorldEntity;
struct InterpCallContext;

// Where submitted requests go. Installed by the connection and the script components' owner;
// without one nothing is sent and nothing is offered.
class ScriptRequestSubmitRoute {
public:
    // Takes the message's reference.
    virtual void SendToServer(NetMessage* message) = 0;
    // True when the target's script component took the request for local delivery.
    virtual bool OfferLocal(WorldEntity* target, ScriptRunRequest& request) = 0;

protected:
    ~ScriptRequestSubmitRoute() = default;
};
void SetScriptRequestSubmitRoute(ScriptRequestSubmitRoute* route);
ScriptRequestSubmitRoute* GetScriptRequestSubmitRoute();

// The submit modes that stay on this client: the request is only offered locally.
inline constexpr std::uint32_t kSubmitLocalOnly = 1;
inline constexpr std::uint32_t kSubmitLocalOnlyQuiet = 2;

// Sends the request's submit message unless the mode keeps it local, offers it to the target
// entity (when that is on this client) and marks it submitted, and delivered when the offer
// was taken. E_OUTOFMEMORY when the message cannot be made (nothing is offered then).
HRESULT SubmitScriptRequest(ScriptRunRequest& request, std::uint32_t mode);

// The value-stack types the script form reads.
inline constexpr std::uint32_t kScriptPropertyValueType = 39;
inline constexpr std::uint32_t kScriptRunParamsValueType = 184;

// Pops the argument (a property value) and then the run parameters from the call's value
// stack; a null handle, one that resolves to nothing or to another type leaves its field as
// it was. Then clears issued-by-link and submits with mode 0. E_FAIL, popping nothing, when
// the stack holds fewer than two values.
HRESULT FillFromScript(ScriptRunRequest& request, InterpCallContext* call);

// What a captured run request does when its target has no script host: deliver the run to its
// node instance on this client. Installed with the request delivery; null does nothing.
using ScriptRunRequestFallback = void (*)(WorldEntity* target, ScriptRunRequest& request);
void SetScriptRunRequestFallback(ScriptRunRequestFallback fallback);
bool HasScriptRunRequestFallback();
// The game script function a captured run request calls.
inline constexpr std::uint32_t kScriptRunAnswerFunction = 0x005B0001;
