// Natives that start engine work whose answer may come later, and the completions that hand
// the answer back to the waiting script call.
//
// A waiting native marks its call with its own NativeId as the wait token and with the
// inside-native flag while it makes the engine request (which keeps the call id). An answer
// that arrives during the request writes its results and pops the native's frame at once, so
// the native returns Done; otherwise the native returns Suspended and the answer, when it
// comes, does the same and schedules the call's resumption. An answer is applied only when
// the call with its id still waits with exactly the expected token: unknown ids, calls that
// wait for something else and calls that already had their answer are refused and unchanged.
//
// The engine requests go through AsyncEngineRequests, a narrow interface. The entity layer's
// implementation serves script runs; movement, activity and query requests wait for their
// components. A request that does not start is answered by the native itself with 0.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/shared/interp/NativeHandler.h"

namespace interp_natives {

// Wait tokens of the natives that complete here.
inline constexpr NativeId kSetPositionWait = 0x00990016;   // 153.22
inline constexpr NativeId kScriptRequestWait = 0x00B90002; // 185.2
inline constexpr NativeId kScriptAnswerWait = 0x00B90003;  // 185.3
inline constexpr NativeId kLoadObjectWait = 0x00D60022;    // 214.34
inline constexpr NativeId kLoadClassObjectWait = 0x00D60023; // 214.35
// The wait of a game-layer callback: member 0 names no native, so it never collides with one.
inline constexpr NativeId kGameCallbackWait = 0x00D60000;

// One request a waiting native hands to the engine.
struct AsyncEngineRequest {
    NativeId native = 0;
    InterpCallId callId;      // names the waiting call to the answer
    bool answerable = true;   // false for the forms that do not wait (the answer goes nowhere)
    void* entity = nullptr;   // the engine object of slot 1
    ScriptHandle objects[3] = {kNullScriptHandle, kNullScriptHandle, kNullScriptHandle};
    std::uint32_t word = 0;
    bool flag = false;
};

class AsyncEngineRequests {
public:
    // Starts the request; false when it could not be started (no component, no service).
    // An implementation may answer through the completions before it returns.
    virtual bool Start(const AsyncEngineRequest& request) = 0;

protected:
    ~AsyncEngineRequests() = default;
};

// Not owned; null uninstalls.
void SetAsyncEngineRequests(AsyncEngineRequests* requests) noexcept;
AsyncEngineRequests* GetAsyncEngineRequests() noexcept;
// Installs the entity layer's requests (script runs through the script component) unless
// others are installed, and has the entity layer wake waiting scripts through the completions.
void InstallEntityLayerRequests() noexcept;

// The native side: sets the token (an earlier token stays), runs start inside the native,
// and returns Suspended while the token is still set, else Done.
NativeStatus RunWaitingNative(InterpCallContext* context, NativeId token,
                              const std::function<void(InterpCallContext*)>& start);

// The completion side shared by every waiting native: finds the call, takes the token, lets
// write put the results where the native's arguments name them (false: a reference that does
// not resolve), pops the native's frame with no result, and resumes the call unless the native
// is still inside its body. False when nothing waited or write failed; a failed write still
// ends the wait so that the call does not hang.
bool CompleteWaitingNative(const InterpCallId& callId, NativeId token,
                           const std::function<bool(InterpCallContext*)>& write);
// The same for waits that return one result slot in place of the native's arguments.
bool CompleteWaitingNativeWithResult(const InterpCallId& callId, NativeId token, InterpValue result);
// Both: write the referenced results, then return the result slot.
bool CompleteWaitingNativeWithResult(const InterpCallId& callId, NativeId token, InterpValue result,
                                     const std::function<bool(InterpCallContext*)>& write);

// 153.22: the integer result goes to the reference in slots 4-5.
bool CompleteNative_0099_0016(const InterpCallId& callId, std::int32_t result);
// 185.3: the integer to the reference in slots 4-5, the bool to the reference in slots 6-7.
bool CompleteNative_00B9_0003(const InterpCallId& callId, std::int32_t result, bool answer);
// 185.2 and the game-layer callback wait: no result.
bool CompleteNative_00B9_0002(const InterpCallId& callId);
bool CompleteGameCallbackWait(const InterpCallId& callId);

} // namespace interp_natives
