// GraphicsCore: the one active graphics back end. It owns the graphics API, knows the
// display adapter, its monitor and display modes, creates and owns the render device and
// keeps the pool of shared dynamic buffers that draws from user memory go through.
//
// CreateGraphicsCore chooses the core from "Render.GraphicsCore" (and the start-up record),
// probes library cores where the operating system allows it, and makes one core active or
// none. The built-in Direct3D 9 core registers its constructor here (SetBuiltInCoreFactory)
// so that this library does not depend on it. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/client/render/core/RenderPorts.h"
#include "platform/base/WinTypes.h"

class RenderDevice;
class VertexBuffer;
class IndexBuffer;

struct GraphicsCoreStartup {
    bool forceD3D11 = false;
    bool type7 = false;
    bool third = false;
    std::uint8_t fourth = 0;
    std::int32_t type = 0;
};

struct CoreDisplayMode {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t format = 0;
    std::uint32_t refreshRate = 0;
};

// The monitor rectangle is kept as {left, top, width, height}, the work area as
// {left, top, right, bottom}.
using CoreRect = RECT;

// Drives "Render.DialBackGraphics" from property 0xAE1 of the entity the last ECM_Physics
// notice 3 named. Detaching always turns the option off first.
class DialBackGraphicsListener {
public:
    static constexpr std::uint32_t kProperty = 0xAE1;
    ~DialBackGraphicsListener();
    // Core start-up: a fresh subscription to the notice.
    void Subscribe();
    // Core shutdown: detached and unsubscribed.
    void Unsubscribe();
    void OnPhysicsNotice3(std::uint64_t instance);
    void OnPropertyValue(std::uint32_t property, std::uint32_t type, std::uint32_t word);
    void OnLastNotification();
    void Detach();
    bool IsAttached() const { return m_attached; }
    bool IsSubscribed() const { return m_subscribed; }

private:
    bool m_attached = false;
    std::uint64_t m_instance = 0;
    bool m_subscribed = false;
};

class CoreDeviceInterface;

class GraphicsCore {
public:
    GraphicsCore() = default;
    virtual ~GraphicsCore();
    GraphicsCore(const GraphicsCore&) = delete;
    GraphicsCore& operator=(const GraphicsCore&) = delete;

    virtual bool Startup(const GraphicsCoreStartup& record);
    virtual void Shutdown();
    virtual RenderDevice* CreateDevice() = 0;
    virtual std::uintptr_t GetAdapterMonitor() = 0;
    virtual bool IsLowEndAdapter() { return false; }
    virtual bool GetAdapterPciIds(std::uint32_t& vendor, std::uint32_t& device)
    {
        (void)vendor, (void)device;
        return false;
    }
    virtual int GetType() = 0;

    VertexBuffer* GetSharedVertexBuffer(std::uint32_t formatFlags, std::uint32_t vertexCount);
    IndexBuffer* GetSharedIndexBuffer();
    bool EndFrame();
    void UpdateMonitorInfo();
    void ReleaseSharedBuffers();

    // The render engine's device start and stop (Part of the engine, kept on the core).
    bool StartDevice(const RenderDisplaySettings& settings, const RenderCreationOptions& options, bool checkFit);
    void StopDevice();
    float ProbeFillRate(std::uint32_t window);

    RenderDevice* GetDevice() const { return m_device; }
    const std::string& GetAdapterName() const { return m_adapterName; }
    const std::vector<CoreDisplayMode>& GetDisplayModes() const { return m_displayModes; }
    const CoreRect& GetMonitorRect() const { return m_monitor; } // left, top, width, height
    const CoreRect& GetWorkArea() const { return m_workArea; }
    float GetFillRate() const { return m_fillRate; }
    const GraphicsCoreStartup& GetRecord() const { return m_record; }
    std::size_t SharedVertexBufferCount() const { return m_sharedVertexBuffers.size(); }
    DialBackGraphicsListener& DialBackListener() { return m_dialBack; }

protected:
    RenderDevice* m_device = nullptr;
    GraphicsCoreStartup m_record;
    std::string m_adapterName;
    std::vector<CoreDisplayMode> m_displayModes;
    CoreRect m_monitor;
    CoreRect m_workArea;
    std::uint32_t m_word = 1;
    std::map<std::pair<std::uint32_t, std::uint32_t>, VertexBuffer*> m_sharedVertexBuffers;
    IndexBuffer* m_sharedIndexBuffer = nullptr;
    float m_fillRate = 0.0f;
    DialBackGraphicsListener m_dialBack;
};

// A core served by a graphics-core library ("D3D10GraphicsCore.dll", ...).
class GraphicsCoreLib final : public GraphicsCore {
public:
    ~GraphicsCoreLib() override;
    bool Startup(const GraphicsCoreStartup& record) override;
    void Shutdown() override;
    // A device forwarding to the library's interface; none without one.
    RenderDevice* CreateDevice() override;
    std::uintptr_t GetAdapterMonitor() override;
    bool GetAdapterPciIds(std::uint32_t& vendor, std::uint32_t& device) override;
    // The library's type; 0 without an interface.
    int GetType() override;
    // The device interface the library handed out (the loader sets it; tests set a fake).
    // The caller keeps it alive while the core runs.
    void SetDeviceInterface(CoreDeviceInterface* library)
    {
        ReleaseDeviceInterface();
        m_library = library;
    }
    CoreDeviceInterface* GetDeviceInterface() const { return m_library; }
    // The parameters the last start-up would hand to the library (tests).
    std::int32_t GetLastAdapterIndex() const { return m_adapterIndex; }
    const char* GetLastLibraryName() const { return m_libraryName; }

private:
    std::int32_t m_adapterIndex = -1;
    const char* m_libraryName = nullptr;
    void ReleaseDeviceInterface();

    CoreDeviceInterface* m_library = nullptr;
    // Made by the library's factory (released at shutdown), not set by a caller.
    bool m_ownsLibrary = false;
};

bool CreateGraphicsCore(GraphicsCoreStartup record);
int GetGraphicsCoreType();
GraphicsCore* GetActiveGraphicsCore();
// Clears the active core without deleting it (the engine's shutdown deletes it first).
void SetActiveGraphicsCore(GraphicsCore* core);
bool AddRenderOptionListener(class RenderOptionListener* listener);

// The constructor of the built-in Direct3D 9 core (installed at start-up).
using BuiltInCoreFactory = GraphicsCore* (*)();
void SetBuiltInCoreFactory(BuiltInCoreFactory factory);
bool HasBuiltInCoreFactory() noexcept;

// The flags the probe sets when a library level works.
bool& Direct3D10Available();
bool& Direct3D11Available();
