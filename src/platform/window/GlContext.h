// An OpenGL context on a window: what the OpenGL back end of the Direct3D 9 layer draws with.
//
// The game window's context comes from the window system (WindowSystem::CreateGlContext);
// tests, benchmarks and tools without a game window take a hidden one
// (CreateHiddenGlContext), on the X display when there is one, else on SDL's offscreen
// driver through EGL. Both ask for a 3.3 core profile. A context is made current when it is
// created and is only used from the thread that created it.
#pragma once

#include <memory>
#include <string>

namespace platform {

class GlContext {
public:
    virtual ~GlContext() = default;
    // An entry point of the driver, or null.
    virtual void* GetProcAddress(const char* name) = 0;
    virtual bool MakeCurrent() = 0;
    // Shows what was drawn into the window's default framebuffer.
    virtual void SwapBuffers() = 0;
    // 0 presents at once, 1 waits for each vertical blank; false when the driver refuses.
    virtual bool SetSwapInterval(int interval) = 0;
    // The size of the window's default framebuffer in pixels.
    virtual void GetDrawableSize(int& width, int& height) = 0;
};

// A context on a hidden window of the given size; null (with the reason in `error`) when no
// display or driver can give a 3.3 core context.
std::unique_ptr<GlContext> CreateHiddenGlContext(int width, int height, std::string* error = nullptr);

} // namespace platform
