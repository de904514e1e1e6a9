#include "plugin/bindings/gameplay/GameplayObjects.h"

#include "plugin/runtime/ScriptState.h"

void RaiseDropError(const LuaObject& object, const char* message)
{
    if (ScriptState* state = object.GetScriptState()) state->RaiseError("%s", message);
}

LuaRef ScriptObjectOf(ScriptState* state, LuaObject* object)
{
    if (object == nullptr) return LuaRef();
    // Every gameplay class derives from Object, so Object's release takes any of their blocks.
    return PushNativeObjectAs(state, object, object->GetClassKey(), object->GetClassKey(),
                              &ReleaseScriptObject<plugin_class_keys::kObject>);
}

void HoldNative(LuaObject* object)
{
    if (object == nullptr) return;
    object->AddRef();
    object->PinScriptObject();
}
