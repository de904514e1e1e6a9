// A started render engine on an 800 × 600 window of the null Direct3D 9 runtime (calls not
// recorded), for one benchmark; shut down when it goes.
#pragma once

#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"

class NullRenderEngine {
public:
    NullRenderEngine()
    {
        platform::d9::ResetNullRuntime();
        platform::d9::GetNullConfig().recordCalls = false;
        platform::d9::RegisterD3D9Module();
        platform::d9x::RegisterD3DX9Module();
        RegisterRenderD3D();
        RenderDisplaySettings settings;
        settings.window = 1;
        settings.width = 800;
        settings.height = 600;
        started =
            CreateGraphicsCore(GraphicsCoreStartup{}) && StartRenderEngine(settings, RenderCreationOptions{}, false);
    }
    ~NullRenderEngine()
    {
        if (GetActiveGraphicsCore() != nullptr) ShutdownRenderEngine();
    }
    NullRenderEngine(const NullRenderEngine&) = delete;
    NullRenderEngine& operator=(const NullRenderEngine&) = delete;

    bool started = false;
};
