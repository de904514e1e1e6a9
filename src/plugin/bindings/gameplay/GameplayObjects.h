// Small pieces every gameplay native shares: the script object of a native in a state, under
// the class key the native answers (so a per-class attributes object is pushed as its own
// class, not as the class its getter names), and holding another native (one reference, pinned
// so its script object lives as long as the holder keeps it). Main thread only.
#pragma once

#include "plugin/runtime/LuaObject.h"
#include "plugin/runtime/PluginClasses.h"

class ScriptState;

// The live script object of object in state, else a new one of object's own class; empty for
// a null state or object, or a class the state has not registered.
LuaRef ScriptObjectOf(ScriptState* state, LuaObject* object);

// Raises message as a script error in object's state while it has its script object (which
// ends the calling script's call); without one it returns and the caller stops quietly. Keep
// nothing with a destructor alive in the frames it leaves.
void RaiseDropError(const LuaObject& object, const char* message);

// Takes one reference and a pin on object (null: nothing).
void HoldNative(LuaObject* object);
// Unpins and releases what slot holds and clears it.
template <class T> void ReleaseHeld(T*& slot)
{
    T* object = slot;
    slot = nullptr;
    if (object == nullptr) return;
    object->UnpinScriptObject();
    object->Release();
}
