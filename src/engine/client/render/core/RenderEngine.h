// The render engine's start-up, shutdown, device reset and per-frame device handling.
//
// StartRenderEngine starts the resource manager's commands, the keep-alive set, the font
// cache, the device (through the active core) and the UI render objects, in that order; any
// failure destroys the active core. A reset to new display settings falls back to the
// previous ones and tells the device listeners; a lost device that cannot be reset is fatal
// (message 128, exit code 1). Each frame, HandleLostDevice and ApplyChangedRenderOptions
// run before anything is drawn. RenderEngineFrame is the frame bracket the client runs until
// the scene renderer draws its own frames. Main thread only.
#pragma once

#include "engine/client/render/core/RenderPorts.h"

bool StartRenderEngine(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit);
void ShutdownRenderEngine();
bool ResetDevice(RenderDisplaySettings& settings);
bool ResetDeviceWithFallback(RenderDisplaySettings& settings, bool checkFit);
bool ResetDeviceWithCurrentSettings();
bool ReloadDeviceResources(bool keepData);
void HandleLostDevice();
void ApplyChangedRenderOptions();
// The texture-filter-changed pulse: true for exactly one ApplyChangedRenderOptions after
// the flag was raised.
bool TextureFilterChangedPulse();
// Forgets the remembered option values (tests).
void ResetRenderEngineForTesting();

// One frame with nothing to draw: begin, clear, end and present (the frame's graphics tick,
// with lost-device handling and option changes, runs before it). False when no device
// exists or it is lost.
bool RenderEngineFrame();
