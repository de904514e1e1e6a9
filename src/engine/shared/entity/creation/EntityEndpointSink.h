// The part of the global message sink that the entity factory uses: registering and removing
// an entity's message endpoint (the {2D20768B-D0AE-4122-803A-79330CC0A05B} interface of its
// type-17 component). The network layer's sink installs itself here when it exists; until
// then no sink is installed and endpoint registration has nothing to do (it succeeds).
#pragma once

#include "core/object/Interface.h"

// {2D20768B-D0AE-4122-803A-79330CC0A05B}
inline constexpr IID IID_EntityMessageEndpoint = MakeGuid(0x2D20768B, 0xD0AE, 0x4122, 0x803A, 0x79330CC0A05Bull);

class EntityEndpointSink {
public:
    virtual ~EntityEndpointSink() = default;
    virtual HRESULT RegisterEndpoint(IUnknown* endpoint) = 0;
    virtual HRESULT RemoveEndpoint(IUnknown* endpoint) = 0;
};

// Not owned; null uninstalls. Returns the previous sink.
EntityEndpointSink* SetEntityEndpointSink(EntityEndpointSink* sink);
bool HasEntityEndpointSink();
EntityEndpointSink* GetEntityEndpointSink();
