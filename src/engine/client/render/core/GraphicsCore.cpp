/*
 * Picks and starts one graphics back end, loads the library behind it, and keeps its shared
 * buffers, monitor data and dial-back option. CreateGraphicsCore turns the saved option into a
 * core type, may try library cores first, and publishes the started core in g_active, which the
 * free functions at the end read. A GraphicsCoreLib start runs the base Startup, loads a library
 * by name, asks its factory for a device interface and converts the display modes it reports.
 * Shutdown followed by UnloadGraphicsCore goes the other way: device, then interface, then
 * library. EndFrame grows shared buffers that a frame overfilled and opens the next frame on them.
 */
#include "engine/client/render/core/GraphicsCore.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/console/Console.h"
#include "engine/client/render/core/corelib/GraphicsCoreLoader.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/corelib/RenderDeviceCoreLib.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "platform/kernel/ModuleRegistry.h"
#include "platform/window/WindowSystem.h"

namespace graphicscore_detail {

// CreateGraphicsCore refuses to run while this is set. Replacing it through SetActiveGraphicsCore
// deletes nothing, so the old core stays the caller's to free.
GraphicsCore* g_active = nullptr;
BuiltInCoreFactory g_builtIn = nullptr;
// Raised by the probe in CreateGraphicsCore when a library core of that level starts. Nothing here
// lowers them again, though the accessors hand out references that a caller may write.
bool g_d3d10 = false;
bool g_d3d11 = false;
// At most one library is held at a time. g_loadedCore is non-null only while this is, because the
// factory lives inside the library.
HMODULE g_library = nullptr;
GraphicsCoreFactory* g_loadedCore = nullptr;
std::uint32_t g_exchangeWord = 0;

// Maps the saved option to a core type: 1 is the built-in core, and 2, 5 and 6 are the types
// GraphicsCoreLib::Startup has a library for. An unknown option gives 0, which that Startup
// refuses.
std::int32_t TypeFromOption(std::uint32_t value)
{
    switch (value) {
    case 0: return 1;
    case 1: return 2;
    case 2: return 5;
    case 3: return 6;
    default: return 0;
    }
}

// Inverse of TypeFromOption, so the two switches must change together: option 2 becomes type 5 and
// type 5 becomes option 2. Types without an option give -1.
std::int32_t OptionFromType(int type)
{
    switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return -1;
    }
}

} // namespace graphicscore_detail

using namespace graphicscore_detail;

// ---------------------------------------------------------------- loader names

GraphicsCoreFactory* LoadGraphicsCore(const char* libraryName)
{
    // Drops the previous library first, so factories and interfaces taken from it must no longer
    // be in use when this is called.
    UnloadGraphicsCore();
    g_library = platform::LoadLibrary(libraryName);
    if (g_library == nullptr) return nullptr;
    // A library that loaded stays loaded until the next load or unload, even when it refuses.
    const auto exchange = platform::ProcAs<GraphicsCoreExchange>(
        platform::GetProcAddress(g_library, "GraphicsCoreDLLInterface_ExchangeData"));
    GraphicsCoreFactory* factory = nullptr;
    // Three refusals count alike: no export, a zero result from the exchange, or a success that
    // left the factory null. g_loadedCore stays null in each case.
    if (exchange == nullptr || exchange(12, &g_exchangeWord, &factory) == 0 || factory == nullptr) return nullptr;
    g_loadedCore = factory;
    return factory;
}

GraphicsCoreFactory* GetLoadedGraphicsCore()
{
    return g_loadedCore;
}

void UnloadGraphicsCore()
{
    if (g_library == nullptr) return;
    // The core belongs to the library: nobody may reach it once the library is gone.
    g_loadedCore = nullptr;
    platform::FreeLibrary(g_library);
    g_library = nullptr;
}

namespace graphicscore_detail {

// Packs the first character into the lowest byte: 'D', 'X', 'T', '1' gives 0x31545844.
constexpr std::uint32_t FourCc(char a, char b, char c, char d)
{
    return static_cast<std::uint32_t>(a) | (static_cast<std::uint32_t>(b) << 8) |
           (static_cast<std::uint32_t>(c) << 16) | (static_cast<std::uint32_t>(d) << 24);
}

// Render format (Direct3D 9 numbers, block FourCCs, the device's own 1000-1013) and the
// libraries' format; the first entry of a core format is the one it converts back to.
constexpr std::pair<std::uint32_t, std::uint32_t> kFormatPairs[] = {
    {0, 0},     {20, 30},   {21, 2},    {22, 28},   {23, 29},   {24, 31},   {25, 32},   {26, 33},
    {28, 4},    {29, 35},   {30, 34},   {32, 1},    {75, 5},    {32, 3},    {240, 3},   {1000, 21},
    {1001, 22}, {1002, 17}, {1003, 18}, {1004, 19}, {1005, 23}, {1006, 24}, {1007, 25}, {1008, 10},
    {1009, 11}, {1010, 26}, {1011, 27}, {1012, 6},  {1013, 20}, {FourCc('D', 'X', 'T', '1'), 7},
    {FourCc('D', 'X', 'T', '2'), 7}, {FourCc('D', 'X', 'T', '3'), 8}, {FourCc('D', 'X', 'T', '4'), 8},
    {FourCc('D', 'X', 'T', '5'), 9}};

} // namespace graphicscore_detail

bool RenderFormatToCoreFormat(std::uint32_t renderFormat, std::uint32_t& coreFormat)
{
    for (const auto& [render, core] : graphicscore_detail::kFormatPairs) {
        // The first entry wins: 32 goes to core 1; {32, 3} only serves the way back from 3.
        if (render == renderFormat) {
            coreFormat = core;
            return true;
        }
    }
    // An unknown format leaves coreFormat as the caller had it, so the result must be tested
    // before the value is used.
    return false;
}

// Searches the same table by its second column, so a round trip can change the number: 240 goes to
// core 3, but 3 comes back as 32 because {32, 3} stands before {240, 3}. In the same way both DXT1
// and DXT2 go to 7, and 7 comes back as DXT1.
bool CoreFormatToRenderFormat(std::uint32_t coreFormat, std::uint32_t& renderFormat)
{
    // The table has no entry for 12 to 16 or above 35, while each other core number has at least
    // one. A new table entry in the refused ranges would have no effect on this direction until
    // this test changes too.
    if ((coreFormat >= 12 && coreFormat <= 16) || coreFormat > 35) return false;
    for (const auto& [render, core] : graphicscore_detail::kFormatPairs) {
        if (core == coreFormat) {
            renderFormat = render;
            return true;
        }
    }
    return false;
}

// Passes 1 to 5 unchanged and turns 0x7FFFFFFF into 0. Anything else, 0 included, gives false and
// leaves converted untouched.
bool ConvertCoreEnum(std::uint32_t value, std::uint32_t& converted)
{
    if (value >= 1 && value <= 5) {
        converted = value;
        return true;
    }
    if (value == 0x7FFFFFFFu) {
        converted = 0;
        return true;
    }
    return false;
}

// Total function: operations outside 2 to 5 fall back to 1, so 0 and 6 both give 1.
std::uint32_t CoreBlendOp(std::uint32_t op)
{
    return op >= 2 && op <= 5 ? op : 1;
}

// Factors 1 and 3 to 11 pass through; everything else becomes 2, so 0 and 12 both give 2.
std::uint32_t CoreBlendFactor(std::uint32_t factor)
{
    return factor == 1 || (factor >= 3 && factor <= 11) ? factor : 2;
}

// ---------------------------------------------------------------- GraphicsCore

GraphicsCore::~GraphicsCore()
{
    delete m_device;
    m_device = nullptr;
    ReleaseSharedBuffers();
}

// Can run more than once on the same object, as the probe in CreateGraphicsCore does with two
// types. That is why the adapter name, modes and monitor of an earlier start are cleared here.
bool GraphicsCore::Startup(const GraphicsCoreStartup& record)
{
    m_record.forceD3D11 = record.forceD3D11;
    m_record.type7 = record.type7;
    m_record.third = record.third;
    m_record.fourth = record.fourth;
    m_record.type = record.type;
    m_adapterName.clear();
    m_displayModes.clear();
    m_monitor = CoreRect{};
    CurrentQualityLevel() = MatchGraphicsQualityLevel();
    // Subscribe cancels an earlier subscription itself, so a repeated start still leaves just one.
    m_dialBack.Subscribe();
    return true;
}

// May be called after a failed start or twice in a row: the pointers are nulled after deletion,
// and Unsubscribe acts only on what is still subscribed or attached.
void GraphicsCore::Shutdown()
{
    m_dialBack.Unsubscribe();
    delete m_device;
    m_device = nullptr;
    m_displayModes.clear();
    ReleaseSharedBuffers();
    m_adapterName.clear();
    m_monitor = CoreRect{};
    m_word = 1;
    m_fillRate = 0.0f;
}

void GraphicsCore::ReleaseSharedBuffers()
{
    delete m_sharedIndexBuffer;
    m_sharedIndexBuffer = nullptr;
    for (auto& entry : m_sharedVertexBuffers)
        delete entry.second;
    m_sharedVertexBuffers.clear();
}

// Finds or makes a pooled buffer for this exact pair of format and requested count. The pool owns
// the result, so callers must not delete it, and the pointer dies with ReleaseSharedBuffers. A
// failed creation returns null and is not remembered, so the next call tries again.
VertexBuffer* GraphicsCore::GetSharedVertexBuffer(std::uint32_t formatFlags, std::uint32_t vertexCount)
{
    const auto key = std::make_pair(formatFlags, vertexCount);
    const auto it = m_sharedVertexBuffers.find(key);
    if (it != m_sharedVertexBuffers.end()) return it->second;
    RenderDevice* device = GetCurrentRenderDevice();
    VertexBuffer* buffer = device != nullptr ? device->CreateVertexBuffer() : new VertexBuffer();
    if (buffer == nullptr) return nullptr;
    // The key keeps the requested count while the capacity is at least 8192. Requests for 100 and
    // 200 vertices in one format therefore get two separate buffers of 8192 each.
    if (!buffer->Init(std::max<std::uint32_t>(vertexCount, 8192), formatFlags, 1)) {
        delete buffer;
        return nullptr;
    }
    m_sharedVertexBuffers.emplace(key, buffer);
    return buffer;
}

IndexBuffer* GraphicsCore::GetSharedIndexBuffer()
{
    if (m_sharedIndexBuffer != nullptr) return m_sharedIndexBuffer;
    RenderDevice* device = GetCurrentRenderDevice();
    IndexBuffer* buffer = device != nullptr ? device->CreateIndexBuffer() : new IndexBuffer();
    if (buffer == nullptr) return nullptr;
    if (!buffer->Init(65535, 1)) {
        delete buffer;
        return nullptr;
    }
    m_sharedIndexBuffer = buffer;
    return buffer;
}

// Grows each shared vertex buffer whose appended count went past its capacity, then starts a new
// frame on all of them. Keys are not changed, so later lookups with the old count find the larger
// buffer. A failed Init returns at once, before NewFrame has run on any buffer.
bool GraphicsCore::EndFrame()
{
    for (auto& entry : m_sharedVertexBuffers) {
        VertexBuffer* buffer = entry.second;
        const std::uint32_t high = std::min<std::uint32_t>(buffer->GetAppendedThisFrame(), 0xFFFF);
        const std::uint32_t capacity = buffer->GetCapacity();
        if (high > capacity) {
            const std::uint32_t excess = high - capacity;
            // Grows by one and a half times the excess but by at least 4096. With capacity 8192
            // and 10000 appended, the excess is 1808, the growth is 4096 rather than 2712, and the
            // new capacity is 14096. Both the count and the result are capped at 65535.
            const std::uint32_t growth = std::max<std::uint32_t>(excess + (excess >> 1), 0x1000);
            const std::uint32_t newCapacity = std::min<std::uint32_t>(high + growth, 0xFFFF);
            // The format is read before Reset because Init needs it again afterwards.
            const std::uint32_t format = buffer->GetFormatFlags();
            buffer->Reset();
            if (!buffer->Init(newCapacity, format, 1)) return false;
        }
    }
    // A second loop, so that the appended counts of the finished frame are all read before any
    // buffer moves on.
    for (auto& entry : m_sharedVertexBuffers)
        entry.second->NewFrame();
    if (m_sharedIndexBuffer != nullptr) m_sharedIndexBuffer->NewFrame();
    return true;
}

// Takes display 0 as the answer first, then replaces it with the adapter's own display if that one
// can be found. Type 7, a zero handle or a failed query keeps the first answer.
void GraphicsCore::UpdateMonitorInfo()
{
    platform::WindowSystem& windows = platform::GetWindowSystem();
    RECT bounds{0, 0, 1024, 768};
    windows.GetDisplayBounds(0, bounds);
    m_monitor = CoreRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    m_workArea = CoreRect{0, 0, bounds.right - bounds.left, bounds.bottom - bounds.top};
    RECT work{};
    if (windows.GetDisplayUsableBounds(0, work)) m_workArea = CoreRect{work.left, work.top, work.right, work.bottom};
    if (m_record.type == 7) return;
    const std::uintptr_t monitor = GetAdapterMonitor();
    if (monitor == 0) return;
    // A monitor handle names display (handle - 1) of the window layer.
    const int display = static_cast<int>(monitor - 1);
    RECT rcMonitor{};
    RECT rcWork{};
    // Both queries must succeed before either member is written, so the two rectangles describe
    // the same display. A display spanning 1920 to 3840 across and 0 to 1080 down is stored as
    // {1920, 0, 1920, 1080}, while its work area keeps right and bottom edges.
    if (display < windows.GetDisplayCount() && windows.GetDisplayBounds(display, rcMonitor) &&
        windows.GetDisplayUsableBounds(display, rcWork)) {
        m_monitor =
            CoreRect{rcMonitor.left, rcMonitor.top, rcMonitor.right - rcMonitor.left, rcMonitor.bottom - rcMonitor.top};
        m_workArea = CoreRect{rcWork.left, rcWork.top, rcWork.right, rcWork.bottom};
    }
}

// ---------------------------------------------------------------- DialBackGraphics

DialBackGraphicsListener::~DialBackGraphicsListener()
{
    Unsubscribe();
}

void DialBackGraphicsListener::Subscribe()
{
    Detach();
    RenderNeighbours& n = GetRenderNeighbours();
    if (m_subscribed) n.SubscribePhysicsNotice3(false);
    n.SubscribePhysicsNotice3(true);
    m_subscribed = true;
}

void DialBackGraphicsListener::Unsubscribe()
{
    Detach();
    if (m_subscribed) GetRenderNeighbours().SubscribePhysicsNotice3(false);
    m_subscribed = false;
}

// Moves the watch to the named entity. Detach comes first, so the old entity's watch ends and the
// option is off before the new value is applied. If the entity does not exist, the listener simply
// stays detached.
void DialBackGraphicsListener::OnPhysicsNotice3(std::uint64_t instance)
{
    Detach();
    RenderNeighbours& n = GetRenderNeighbours();
    if (!n.HasEntity(instance)) return;
    std::uint32_t type = 0, word = 0;
    // The value held now is applied at once, before watching begins; an entity without the
    // property turns the option off.
    if (n.ReadEntityProperty(instance, kProperty, type, word))
        OnPropertyValue(kProperty, type, word);
    else
        SetRenderOption("Render.DialBackGraphics", false);
    n.WatchEntityProperty(instance, kProperty, true);
    m_attached = true;
    m_instance = instance;
}

void DialBackGraphicsListener::OnPropertyValue(std::uint32_t property, std::uint32_t type, std::uint32_t word)
{
    // Values of another property or of a type other than 21 are ignored and leave the option as it
    // is.
    if (property == kProperty && type == 21) SetRenderOption("Render.DialBackGraphics", word != 0);
}

void DialBackGraphicsListener::OnLastNotification()
{
    SetRenderOption("Render.DialBackGraphics", false);
}

// Does nothing when not attached, so the option is then left alone. The watch is removed before
// m_instance is cleared, because that call needs the old entity.
void DialBackGraphicsListener::Detach()
{
    if (!m_attached) return;
    GetRenderNeighbours().WatchEntityProperty(m_instance, kProperty, false);
    SetRenderOption("Render.DialBackGraphics", false);
    m_attached = false;
    m_instance = 0;
}

// ---------------------------------------------------------------- library core

GraphicsCoreLib::~GraphicsCoreLib()
{
    ReleaseDeviceInterface();
}

// A false return can leave work behind, such as the base subscription or a loaded library. The
// caller must then call Shutdown and UnloadGraphicsCore, as CreateGraphicsCore does.
bool GraphicsCoreLib::Startup(const GraphicsCoreStartup& record)
{
    if (!GraphicsCore::Startup(record)) return false;
    const std::uint32_t adapter = RenderOptions().DisplayAdapter;
    // Option 0 means no particular adapter and becomes -1; the others count from one, so 1 becomes
    // index 0 and 3 becomes index 2.
    m_adapterIndex = adapter == 0 ? -1 : static_cast<std::int32_t>(adapter) - 1;
    switch (record.type) {
    case 6: m_libraryName = "OpenGLGraphicsCore.dll"; break;
    case 5: m_libraryName = "D3D11GraphicsCore.dll"; break;
    case 2: m_libraryName = "D3D10GraphicsCore.dll"; break;
    default: m_libraryName = nullptr; return false;
    }
    GraphicsCoreFactory* factory = LoadGraphicsCore(m_libraryName);
    if (factory == nullptr) return false;
    ReleaseDeviceInterface();
    CoreDeviceParameters parameters;
    parameters.forceD3D11 = record.forceD3D11 ? 1 : 0;
    parameters.type7 = record.type7 ? 1 : 0;
    parameters.adapter = m_adapterIndex;
    parameters.window = GetRenderNeighbours().GetMainWindow();
    parameters.third = record.third ? 1 : 0;
    bool flag = false;
    CoreDeviceInterface* library = nullptr;
    if (factory->CreateDeviceInterface(parameters, flag, library) < 0 || library == nullptr) return false;
    m_library = library;
    // From here ReleaseDeviceInterface calls Release on the interface. One passed to
    // SetDeviceInterface is only forgotten.
    m_ownsLibrary = true;
    const char* name = library->GetAdapterName();
    // Building a std::string from a null pointer is undefined, so a missing name becomes an empty
    // one.
    m_adapterName = name != nullptr ? name : "";
    m_displayModes.clear();
    std::vector<std::array<std::uint32_t, 4>> modes;
    library->GetDisplayModes(modes);
    for (const auto& [width, height, coreFormat, refreshRate] : modes) {
        std::uint32_t format = 0;
        // Modes whose format has no render equivalent are left out, so the list can be shorter
        // than the library's.
        if (CoreFormatToRenderFormat(coreFormat, format))
            m_displayModes.push_back({width, height, format, refreshRate});
    }
    // Needs m_library to be set already, since the monitor handle is asked from the interface.
    if (!record.forceD3D11) UpdateMonitorInfo();
    return true;
}

void GraphicsCoreLib::ReleaseDeviceInterface()
{
    if (m_library != nullptr && m_ownsLibrary) m_library->Release();
    m_library = nullptr;
    m_ownsLibrary = false;
}

// The new device keeps using m_library without owning it here, so it has to be deleted before the
// interface is released.
RenderDevice* GraphicsCoreLib::CreateDevice()
{
    return m_library != nullptr ? new RenderDeviceCoreLib(m_library) : nullptr;
}

std::uintptr_t GraphicsCoreLib::GetAdapterMonitor()
{
    return m_library != nullptr ? m_library->GetAdapterMonitor() : 0;
}

bool GraphicsCoreLib::GetAdapterPciIds(std::uint32_t& vendor, std::uint32_t& device)
{
    return m_library != nullptr && m_library->GetAdapterPciIds(vendor, device);
}

int GraphicsCoreLib::GetType()
{
    return m_library != nullptr ? m_library->GetLibraryType() : 0;
}

void GraphicsCoreLib::Shutdown()
{
    ReleaseSharedBuffers();
    m_adapterName.clear();
    // The base deletes m_device, which forwards to the interface, so this must come before
    // ReleaseDeviceInterface. Its own buffer release then finds nothing left.
    GraphicsCore::Shutdown();
    ReleaseDeviceInterface();
}

// ---------------------------------------------------------------- the choice

GraphicsCore* GetActiveGraphicsCore()
{
    return g_active;
}

void SetActiveGraphicsCore(GraphicsCore* core)
{
    g_active = core;
}

int GetGraphicsCoreType()
{
    return g_active != nullptr ? g_active->GetType() : 0;
}

void SetBuiltInCoreFactory(BuiltInCoreFactory factory)
{
    g_builtIn = factory;
}
bool HasBuiltInCoreFactory() noexcept { return g_builtIn != nullptr; }

bool& Direct3D10Available()
{
    return g_d3d10;
}

bool& Direct3D11Available()
{
    return g_d3d11;
}

// Refused until a core is active. The list stores the bare pointer and does not look for
// duplicates, so adding a listener twice enters it twice.
bool AddRenderOptionListener(RenderOptionListener* listener)
{
    if (g_active == nullptr || listener == nullptr) return false;
    RenderOptionListeners().push_back(listener);
    return true;
}

// Works out a wanted type, probes the Direct3D 10 and 11 libraries if allowed, perhaps asks the
// user, and then keeps the probe or starts another core. The record is a copy, so changing its
// type is not seen by the caller. False means that a core was already active or none could be
// started.
bool CreateGraphicsCore(GraphicsCoreStartup record)
{
    if (g_active != nullptr) return false;
    RegisterRenderCommands();
    std::int32_t chosen = TypeFromOption(RenderOptions().GraphicsCore);
    bool forced = false;
    if (record.forceD3D11) {
        chosen = 5;
        forced = true;
    }
    // Tested after forceD3D11, so type7 wins when both are set.
    if (record.type7) chosen = 7;

    std::uint32_t offered = 0;
    if (!GetRenderOption("Render.D3DVersionPromptedForAtStartup", offered)) offered = 0;
    bool prompted10 = false;
    if (!GetRenderOption("Render.HavePromptedForD3D10AtStartup", prompted10)) prompted10 = false;
    if (prompted10) offered = std::max<std::uint32_t>(offered, 10);
    // Missing options count as 0 and the floor is 9, so only level 10 or 11 can lead to a
    // question.
    offered = std::max<std::uint32_t>(offered, 9);
    std::uint32_t best = 9;

    RenderNeighbours& n = GetRenderNeighbours();
    if (n.GetOsClass() >= 5 && n.AllowsLibraryCores() && !record.type7) {
        auto* probe = new GraphicsCoreLib();
        record.type = 2;
        if (probe->Startup(record)) {
            g_d3d10 = true;
            best = 10;
        }
        // Shutdown releases the interface while the library code is still loaded; unloading first
        // would leave that call without its code.
        probe->Shutdown();
        UnloadGraphicsCore();
        record.type = 5;
        bool d3d11 = false;
        if (probe->Startup(record)) {
            g_d3d11 = true;
            d3d11 = true;
            best = 11;
        }
        // Asks only about a level newer than the last one offered. With 10 stored and 11 working
        // the question appears; 11 is then stored whatever the answer, so the next start sees 11 >
        // 11 and stays quiet.
        if (best > offered) {
            const std::string level = std::to_string(best);
            const int answer = n.ShowMessage(134, level, std::string(), std::string(), 3, 135);
            // Only answer 1 changes the choice; any other keeps the type taken from the option or
            // the record.
            if (answer == 1) {
                if (best == 10)
                    chosen = 2;
                else if (best == 11)
                    chosen = 5;
                else {
                    probe->Shutdown();
                    delete probe;
                    return false;
                }
            }
            SetRenderOption("Render.D3DVersionPromptedForAtStartup", best);
        }
        // The probe last started as type 5, so it can be kept as it is instead of loading the same
        // library again.
        if (chosen == 5 && d3d11) {
            g_active = probe;
        } else {
            probe->Shutdown();
            UnloadGraphicsCore();
            delete probe;
        }
    }
    if (g_active == nullptr) {
        record.type = chosen;
        GraphicsCore* core = nullptr;
        if (chosen == 1)
            core = g_builtIn != nullptr ? g_builtIn() : nullptr;
        else
            core = new GraphicsCoreLib();
        if (core != nullptr) {
            if (core->Startup(record)) {
                g_active = core;
            } else {
                // A failed start may already have subscribed or loaded a library, so it is shut
                // down before the library goes and before deletion. The built-in core has no
                // library to unload.
                core->Shutdown();
                if (chosen != 1) UnloadGraphicsCore();
                delete core;
            }
        }
    }
    if (g_active == nullptr) return false;
    // Stores the type that really runs, not the one asked for. A core forced by the record leaves
    // the saved choice alone.
    if (!forced)
        SetRenderOption("Render.GraphicsCore", static_cast<std::uint32_t>(OptionFromType(g_active->GetType())));
    RenderOptions().NearFarSeamBlending = true;
    return true;
}
