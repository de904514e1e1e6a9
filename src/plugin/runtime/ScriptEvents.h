// Named script events: the handler a script stored in a field of a script object (a function, a
// table of functions, or a callable table) is called with the object and an argument table.
// Errors of one handler are reported and do not stop the others. A handler function that runs
// past its call's budget kOverrunsBeforeDisabled times in a row is disabled: it is not called
// again for the life of the state, and the plug-in is told through its state's error report.
// A handler call the plug-ins' time of the frame leaves no room for waits for the next frame
// (RunDeferredEvents), in order, unless the event recurs every frame anyway; a state keeps at
// most kDeferredEventLimit such calls and is told when it loses one.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/string/RefString.h"
#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/LuaValue.h"

inline constexpr std::uint32_t kOverrunsBeforeDisabled = 3;
inline constexpr std::uint32_t kDeferredEventLimit = 256;
inline constexpr const char* kDeferredEventLostMessage =
    "An event was dropped: too many events wait for the plug-ins' time of a frame.";

// Whether a handler call the frame's time refuses waits for the next frame.
enum class EventDelivery { KeepForNextFrame, ThisFrameOnly };

class ScriptEngine;
class ScriptState;

// True when a handler was called. The look-up and the calls are the state's event work
// (ScriptState::RunEventWork).
bool FireNamedEvent(const RefString& name, const LuaRef& object, const LuaRef& args,
                    EventDelivery delivery = EventDelivery::KeepForNextFrame);
// The same on the script object a native's weak self-reference holds; false once it is gone.
bool FireScriptEvent(const RefString& name, const WeakLuaRef& self, const LuaRef& args,
                     EventDelivery delivery = EventDelivery::KeepForNextFrame);
// Runs the handler calls earlier frames kept, oldest first, while the frame has time for them;
// the rest wait again. Called once a frame, after the engine's BeginFrame.
void RunDeferredEvents(ScriptEngine& engine);
// The handler calls the state keeps for a later frame.
std::uint32_t CountDeferredEvents(ScriptState* state);
// Whether the state has disabled the function for running too long.
bool IsHandlerDisabled(const LuaRef& handler);
