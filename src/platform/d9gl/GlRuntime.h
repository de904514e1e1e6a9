// The OpenGL 3.3 back end of the Direct3D 9 layer.
//
// It is the null runtime's CPU objects (CpuRuntime.h) with a pixel back end joined to each
// device: resources keep their CPU copy and are uploaded when dirty before use; clears,
// draws and presents happen in OpenGL. Everything is drawn into the back end's own
// framebuffer objects kept in Direct3D orientation (row 0 at the top; ARB_clip_control with
// an upper-left origin and depth 0..1); Present draws the back buffer, flipped, through the
// gamma lookup (the top 8 bits of each ramp entry) into a window of its size, keeping a plain
// copy as the front copy that GetFrontBufferData reads through the same lookup; into a window
// of another size it draws the front copy through the lookup and scales that into the window. The fixed-function pipeline becomes generated GLSL cached by state key.
// Device loss never happens. Draws whose ranges leave their buffers, or whose indices leave
// the vertex range they name, are refused with D3DERR_INVALIDCALL before OpenGL sees them.
//
// Shaders: shader model 3. Byte code is validated and translated to GLSL at creation (code the
// translator cannot express fails creation); a vertex/pixel pair is linked per set of the
// draw states its translation depends on and cached. Single-threaded, on the thread that owns
// the context.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/d9/D3D9.h"
#include "platform/window/GlContext.h"

namespace platform::d9gl {

using DWORD = std::uint32_t;

struct GlRuntimeConfig {
    // Texture memory reported and enforced; Direct3D's field is 32 bits, so larger figures
    // are clamped (Mesa reports far more than 4 GiB).
    std::uint64_t textureMemoryBytes = 512ull << 20;
};

// The runtime over an OpenGL context (current on this thread). Display facts come from the
// current window system, never from the driver. Null (with the reason) when the context
// lacks what the back end needs.
platform::d9::IDirect3D9* CreateGlDirect3D9(std::shared_ptr<GlContext> context, const GlRuntimeConfig& config,
                                            std::string* error = nullptr);

// The runtime for the game: each device gets a context of its own on its device window
// (the focus window when the parameters name none) from the current window system; the
// adapter's facts come from a hidden probe context. CreateDevice answers
// D3DERR_NOTAVAILABLE when the window system cannot give the window a context.
platform::d9::IDirect3D9* CreateGlDirect3D9ForWindows(const GlRuntimeConfig& config, std::string* error = nullptr);

// Registers "d3d9.dll" exporting Direct3DCreate9 backed by this runtime on `context`, or (the
// second form) by CreateGlDirect3D9ForWindows. False when the name was already registered
// (the null runtime, a fake) or no fit context can be made.
bool RegisterGlD3D9Module(std::shared_ptr<GlContext> context, const GlRuntimeConfig& config,
                          std::string* error = nullptr);
bool RegisterGlD3D9ModuleForWindows(const GlRuntimeConfig& config, std::string* error = nullptr);

// Statistics for tests and benchmarks.
struct GlDeviceStats {
    std::uint64_t draws = 0;            // draws that reached OpenGL
    std::uint64_t repeatedDraws = 0;    // of them, draws that repeated the last one's set-up
    std::uint64_t programsCompiled = 0; // fixed-function programs generated
    std::uint64_t shaderProgramsLinked = 0; // translated vertex/pixel pairs linked
    std::uint64_t bufferUploads = 0;    // buffer upload calls
    std::uint64_t bufferBytesUploaded = 0;
    std::uint64_t textureUploads = 0; // texture levels uploaded
    std::uint64_t attributeCalls = 0; // vertex attribute pointers specified, arrays enabled or disabled
    std::uint64_t bufferBinds = 0;    // vertex and index buffer bindings
    std::uint64_t gammaPasses = 0;    // presents drawn through the gamma lookup (the others copy)
};
// Null for a device of another runtime.
const GlDeviceStats* GetGlDeviceStats(platform::d9::IDirect3DDevice9* device);

} // namespace platform::d9gl
