// The effect and look nodes make their effect first and then the instance that ends it when
// the node stops. Without that instance nothing would ever end the effect, so an activation
// that cannot make it takes the effect away again.
#pragma once

#include <new>
#include <utility>

#include "engine/shared/script/runtime/ScriptNodeInstance.h"
#include "platform/base/Result.h"

namespace scriptnode {

// Makes the instance that holds an effect just made: S_OK and the new instance, or, when it
// cannot be made, `undo` runs, the answer is E_OUTOFMEMORY and the instance is null.
template <class Instance, class Undo, class... Args>
Instance* HoldEffect(HRESULT& result, ScriptNodeInstance*& instance, Undo&& undo, Args&&... args)
{
    auto* made = new (std::nothrow) Instance(std::forward<Args>(args)...);
    instance = made;
    if (made == nullptr) {
        undo();
        result = E_OUTOFMEMORY;
        return nullptr;
    }
    result = S_OK;
    return made;
}

} // namespace scriptnode
