#include "engine/shared/script/runtime/ScriptRunContext.h"

#include <new>

void ScriptRunContext::Create(Holder& out, InstanceID entity, const ScriptRunParams& params)
{
    out.Adopt(new (std::nothrow) ScriptRunContext(entity, params));
}

void ScriptRunContext::CreateDefault(Holder& out)
{
    Create(out, kInvalidEntityInstanceID, ScriptRunParams());
}

void ScriptRunContext::MakeUnique(Holder& holder)
{
    if (!holder || holder->GetRefCount() < 2) return;
    ScriptRunContext* copy = new (std::nothrow) ScriptRunContext(*holder);
    if (copy == nullptr) return;
    holder.Adopt(copy);
}
