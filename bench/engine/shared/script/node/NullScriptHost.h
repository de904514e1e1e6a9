// A running script that takes every call and keeps nothing, for node activations measured
// without a script around them.
#pragma once

#include <cstdint>

#include "engine/shared/script/runtime/ScriptNodeInstance.h"

struct NullScriptHost final : ScriptNodeHost {
    std::int32_t AddRef() override { return 1; }
    std::int32_t Release() override { return 1; }
    void RegisterInstance(ScriptNodeInstance*) override {}
    void Schedule(ScriptNodeInstance*) override {}
    void Unschedule(ScriptNodeInstance*) override {}
    void ReleaseClaim(std::uint32_t) override {}
    void OnInstanceStopped(std::int32_t& result, ScriptNodeInstance*, std::uint32_t) override { result = 0; }
    void OnInstanceDestroyed(ScriptNodeInstance*) override {}
};
