// ScriptCallHost: what a script call stub needs of the component that hosts an entity's script
// (the entity's GameComponent, component type 18): the runtime its scripts run on, the handle
// of the entity's script object, and the end of a call made on that runtime.
//
// The game component implements this interface beside EntityComponent; FindScriptCallHost
// finds it in the entity's slot 18. An entity without that component, or with a component
// that does not host scripts, has no host, and the stubs then make no call.
#pragma once

#include "engine/shared/interp/InterpRuntime.h"

class WorldEntity;

inline constexpr std::uint32_t kGameComponentType = 18;

class ScriptCallHost {
public:
    // Null while the component has no runtime.
    virtual InterpRuntime* GetScriptRuntime() = 0;
    // The entity's script object on that runtime; -1 when there is none.
    virtual ScriptHandle GetScriptHandle() = 0;
    // Closes (or, for status 2, keeps) a call opened on the runtime and settles what the
    // component waited for.
    virtual void EndScriptCall(RunStatus status, InterpCallContext* context) = 0;

protected:
    ~ScriptCallHost() = default;
};

// The script host of the entity; null for a null entity or one without it.
ScriptCallHost* FindScriptCallHost(const WorldEntity* entity) noexcept;
// The handle a stub pushes for an entity: its script object, -1 without a host.
ScriptHandle EntityScriptHandle(const WorldEntity* entity) noexcept;
