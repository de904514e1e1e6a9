// Shared set-up of the render tests: the null Direct3D 9 runtime registered, the console and
// every render global reset, neighbours that record message boxes and exits, a texture
// double, and a captured log.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "engine/client/render/core/GraphicsCore.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderDevice.h"
#include "engine/client/render/core/RenderEngine.h"
#include "engine/client/render/core/RenderOptions.h"
#include "engine/client/render/core/vertex/VertexBuffer.h"
#include "engine/client/render/d3d9/RenderD3D.h"
#include "platform/d9/NullRuntime.h"
#include "platform/d9x/D3DX9.h"
#include "platform/kernel/ModuleRegistry.h"
#include "support/FakeClock.h"

namespace rendertest {

// Gives each render test a fresh engine world on the null runtime. RenderFixture's constructor
// clears leftovers with ClearRenderWorld, registers the modules, then installs RecordingNeighbours
// and the FakeTexture factory; its destructor clears everything again. The engine itself starts
// only when the test calls StartEngine, so answers in the neighbours can be changed first. Results
// are then read from the neighbours' lists, from CallsNamed over the runtime's call log, or from a
// CapturedLog. PlainDevice serves tests that need a RenderDevice object without a runtime behind
// it.
struct ShownMessage {
    std::uint32_t id;
    std::string insert1;
    std::string insert2;
    std::uint32_t kind;
    std::uint32_t caption;
};

// Questions are answered from the public fields, which a test may set at any time, and
// notifications are appended or counted. The defaults describe a machine with four processors and
// no world.
class RecordingNeighbours : public RenderNeighbours {
public:
    bool IsDisplayInitialized() override { return displayInitialized; }
    int GetOsClass() override { return osClass; }
    bool AllowsLibraryCores() override { return libraryCores; }
    bool NoPreferencesRead() override { return noPreferences; }
    int ShowMessage(std::uint32_t id, const std::string& insert1, const std::string& insert2, const std::string&,
                    std::uint32_t kind, std::uint32_t caption) override
    {
        // The fourth text argument is not kept. The return value plays the user's choice and is 0
        // unless the test sets answer.
        messages.push_back(ShownMessage{id, insert1, insert2, kind, caption});
        return answer;
    }
    // Only records the code, so control returns to the caller and code after the exit request
    // still runs.
    void ExitProcess(int code) override { exitCodes.push_back(code); }
    bool HasVeryHighTextureContent() override { return veryHighContent; }
    double GetProcessorCyclesPerMillisecond() override { return cyclesPerMs; }
    std::uint32_t GetLogicalProcessorCount() override { return processors; }
    std::uint64_t GetPhysicalMemoryBytes() override { return memory; }
    void SendQualityNotice(int level) override { notices.push_back(level); }
    // One flag answers for both the scene manager and the renderer, so a test cannot have one
    // without the other.
    bool HasWorldSceneManager() override { return world; }
    bool HasWorldRenderer() override { return world; }
    void SetAmbientBoost(float value) override { ambientBoost = value; }
    void ReleaseCombinedMeshes() override { ++meshReleases; }
    void ApplyDisplayOptions() override { ++displayResets; }

    bool displayInitialized = false;
    int osClass = 8;
    bool libraryCores = false;
    bool noPreferences = false;
    bool veryHighContent = true;
    // Three million cycles a millisecond is 3 GHz.
    double cyclesPerMs = 3'000'000.0;
    std::uint32_t processors = 4;
    // 8 GiB. The ull suffix makes the shift 64 bits wide; in a 32-bit int it would overflow.
    std::uint64_t memory = 8ull << 30;
    bool world = false;
    int answer = 0;
    // Negative at the start, so a boost of 0 can be told from no call at all.
    float ambientBoost = -1.0f;
    int meshReleases = 0;
    int displayResets = 0;
    std::vector<ShownMessage> messages;
    std::vector<int> exitCodes;
    std::vector<int> notices;
};

// A texture of the texture unit's shape: counts the live ones.
class FakeTexture final : public TexturePort {
public:
    FakeTexture() { ++Live(); }
    std::uint32_t AddRef() override { return static_cast<std::uint32_t>(++m_references); }
    std::uint32_t Release() override
    {
        // The count is copied to a local because the members are gone after delete this. The
        // private destructor leaves Release as the way for outside code to destroy a texture.
        const int left = --m_references;
        if (left == 0) delete this;
        return static_cast<std::uint32_t>(left);
    }
    bool Init(std::uint32_t w, std::uint32_t h, std::uint32_t levels, std::uint32_t format, std::uint32_t) override
    {
        // The request is stored even when FailInit makes the call report failure, so a test can
        // still see what was asked for.
        width = w, height = h, this->levels = levels, this->format = format;
        return !FailInit();
    }
    bool Upload() override { return true; }
    SurfacePort* GetSurfaceLevel(std::uint32_t) override { return nullptr; }
    // Counts four bytes a texel for the top level only, whatever the format and level count: 256 ×
    // 256 gives 262144.
    std::uint32_t GetMemorySize() const override { return width * height * 4; }

    // Counts over the whole process. The fixture resets Made and FailInit but not this, so compare
    // with a value taken at the start of the test.
    static int& Live()
    {
        static int live = 0;
        return live;
    }
    static bool& FailInit()
    {
        static bool fail = false;
        return fail;
    }
    // Plain pointers without a reference of their own: an entry dangles once its texture has been
    // released for the last time.
    static std::vector<FakeTexture*>& Made()
    {
        static std::vector<FakeTexture*> made;
        return made;
    }
    static TexturePort* Create()
    {
        auto* texture = new FakeTexture();
        Made().push_back(texture);
        return texture;
    }

    std::uint32_t width = 0, height = 0, levels = 0, format = 0;

private:
    ~FakeTexture() override { --Live(); }
    // The creator owns this first reference, so a single Release destroys a texture nobody else
    // has added to.
    int m_references = 1;
};

// Safe to call when no engine was started, since each owner is checked or may be null. The core
// goes down first, while the resource manager, options and neighbours it may use still exist;
// neighbours and factories are unset near the end so that nothing points into a finished fixture.
inline void ClearRenderWorld()
{
    if (GraphicsCore* core = GetActiveGraphicsCore()) {
        core->Shutdown();
        delete core;
        SetActiveGraphicsCore(nullptr);
    }
    delete GetTextureKeepAlive();
    SetTextureKeepAlive(nullptr);
    if (HasFakeTextures()) FakeTextureMemoryCommand(0);
    ShutdownResourceManager();
    Console::ResetForTesting();
    ResetRenderOptionsForTesting();
    ResetRenderEngineForTesting();
    ResetTextureDetailCheckForTesting();
    DeviceFrameCounter() = 1;
    SetRenderNeighbours(nullptr);
    GetRenderResourceFactories() = RenderResourceFactories{};
    RenderDevice::sceneNear = RenderDevice::sceneFar = 0.0f;
}

// A captured default log channel.
class CapturedLog {
public:
    CapturedLog()
    {
        // Remembers whether the log system was made here, so the destructor destroys only its own
        // and leaves one that was already running.
        m_created = LogSystem::Get() == nullptr;
        if (m_created) LogSystem::CreateEmpty();
        m_sink = new Sink(text);
        m_id = LogAddSink(kLogChannelDefault, m_sink);
    }
    ~CapturedLog()
    {
        // The sink writes into text through a reference, so it must leave the channel before text
        // is destroyed.
        LogRemoveSink(m_id);
        m_sink->Release();
        if (m_created) LogSystem::Destroy();
    }
    std::string text;

private:
    class Sink final : public LogSink {
    public:
        explicit Sink(std::string& text) : m_text(text) {}
        std::int32_t Write(std::int32_t, std::uint32_t, const char* line) override
        {
            // Lines are joined exactly as they arrive, with no separator added.
            m_text += line;
            return 1;
        }

    private:
        std::string& m_text;
    };
    Sink* m_sink;
    std::int32_t m_id = 0;
    bool m_created = false;
};

// The null runtime registered, every render global reset, recording neighbours installed.
class RenderFixture : public ::testing::Test {
protected:
    RenderFixture()
    {
        // Clearing comes first because it also empties the resource factories and the neighbours
        // pointer; run later, it would undo the installation below.
        ClearRenderWorld();
        platform::d9::ResetNullRuntime();
        platform::ResetModuleRegistry();
        platform::d9::RegisterD3D9Module();
        platform::d9x::RegisterD3DX9Module();
        RegisterRenderD3D();
        SetRenderNeighbours(&neighbours);
        GetRenderResourceFactories().createTexture = &FakeTexture::Create;
        FakeTexture::Made().clear();
        FakeTexture::FailInit() = false;
    }
    ~RenderFixture() override
    {
        // The neighbours member is still alive in this body, so shutdown code may call it. The
        // runtime and the module registry are reset only after the core has been shut down.
        ClearRenderWorld();
        platform::d9::ResetNullRuntime();
        platform::ResetModuleRegistry();
    }

    // The core chosen and the engine started on a windowed 800 × 600 device.
    bool StartEngine(RenderDisplaySettings settings = Windowed(800, 600), bool checkFit = true)
    {
        // Without a core the engine is not started, and the caller sees the same false as for a
        // failed start.
        if (!CreateGraphicsCore(GraphicsCoreStartup{})) return false;
        return StartRenderEngine(settings, RenderCreationOptions{7, true, false, true}, checkFit);
    }

    static RenderDisplaySettings Windowed(std::uint32_t width, std::uint32_t height)
    {
        RenderDisplaySettings settings;
        settings.window = 7;
        settings.width = width;
        settings.height = height;
        return settings;
    }

    std::vector<std::uint32_t> MessageIds() const
    {
        std::vector<std::uint32_t> ids;
        for (const ShownMessage& m : neighbours.messages)
            ids.push_back(m.id);
        return ids;
    }

    RecordingNeighbours neighbours;
    testsupport::FakeClock clock{1'000'000'000'000ull};
};

inline std::vector<std::string> CallsNamed(const char* prefix)
{
    std::vector<std::string> calls;
    // rfind with position 0 can match only at the start, so this tests for a prefix. Longer names
    // come along too: "Draw" also returns lines that begin with "DrawIndexedPrimitive".
    for (const std::string& line : platform::d9::FormatCallLog())
        if (line.rfind(prefix, 0) == 0) calls.push_back(line);
    return calls;
}

// The base device with every pure operation answered plainly.
class PlainDevice : public RenderDevice {
public:
    int GetCoreType() override { return coreType; }
    std::uint32_t GetAvailableTextureMemory() override { return 0; }
    bool SetRenderTargets(SurfacePort*, SurfacePort*, SurfacePort*) override { return true; }
    void SetFillMode(std::uint32_t mode) override { fillMode = mode; }
    void SetColorWriteMask(std::uint32_t) override {}
    // Draw calls report success and do nothing, so callers go on as if the primitives had been
    // drawn.
    bool DrawPrimitive(std::uint32_t, VertexBuffer&, std::uint32_t, std::uint32_t) override { return true; }
    bool DrawIndexedPrimitive(std::uint32_t, VertexBuffer&, std::uint32_t, std::uint32_t, IndexBuffer&, std::uint32_t,
                              std::uint32_t) override
    {
        return true;
    }
    bool SetDisplayGamma(float, float, float) override { return true; }
    void UnbindTextures() override { ++unbinds; }
    bool IsDirect3D10Or11() override { return false; }
    // The creation calls return null; a test that needs a resource from the device must override
    // the one it uses.
    SurfacePort* CreateSurface() override { return nullptr; }
    TexturePort* CreateTexture() override { return nullptr; }
    IndexBuffer* CreateIndexBuffer() override { return nullptr; }
    VertexBuffer* CreateVertexBuffer() override { return nullptr; }
    Shader* CreateShader() override { return nullptr; }
    bool SupportsQuery(std::uint32_t) override { return false; }
    LibraryBuffer* CreateLibraryBuffer(const LibraryBufferDescription&) override { return nullptr; }
    ShaderDataBlock* CreateShaderDataBlock() override { return nullptr; }
    void Present() override { ++presents; }

    std::uint32_t fillMode = 0;
    int unbinds = 0;
    int presents = 0;
    int coreType = 0;
};

} // namespace rendertest
