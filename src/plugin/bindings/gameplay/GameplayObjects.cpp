#include "plugin/bindings/gameplay/GameplayObjects.h"

#include "plugin/runtime/ScriptState.h"

void RaiseDropError(const LuaObject& object, const char* message)
{
    if (ScriptState* state = object.GetScriptState()) state->RaiseError("%s", message);
}

namespace {

// The release of a block made for the object's own class: a test against Object would refuse
// the plain classes (ProfessionInfo, Recipe, RecipeIngredient), whose objects then never went.
int ReleaseOwnClassScriptObject(lua_State* L)
{
    const ScriptObjectBlock* block = GetObjectBlockAt(L, -1);
    return block != nullptr ? ReleaseScriptObjectBlock(L, block->classKey) : 0;
}

} // namespace

LuaRef ScriptObjectOf(ScriptState* state, LuaObject* object)
{
    if (object == nullptr) return LuaRef();
    return PushNativeObjectAs(state, object, object->GetClassKey(), object->GetClassKey(), &ReleaseOwnClassScriptObject);
}

void HoldNative(LuaObject* object)
{
    if (object == nullptr) return;
    object->AddRef();
    object->PinScriptObject();
}
