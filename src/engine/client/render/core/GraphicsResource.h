// GraphicsResource: the base of every object that holds graphics memory, and the resource
// manager that keeps the registry of all live resources.
//
// Resources register at construction and leave at destruction. The registry orders them by
// recency of use, releases device objects (ThrashVideoMemory, FreeVideoMemory) or system
// copies (FreeSystemMemory) of idle resources, discards everything when the device is lost
// or stops and restores what was lost after a reset. Freed slots stay null until the next
// compaction, so a walk never sees a dangling pointer. The keep-alive set holds textures
// loaded from the archives past their last user. Main thread only; no locks.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/string/RefString.h"

class TexturePort;

// The base fields, copied out by GetInfo.
struct GraphicsResourceInfo {
    bool contentsLost = false;
    double lastUseTime = 0.0;
    std::uint32_t useSerial = 0;
    bool placement = false;
    bool restore = false;
    std::uint32_t videoBytes = 0;
    std::uint32_t systemBytes = 0;
    std::int32_t registryIndex = -1;
};

class GraphicsResource {
public:
    // Kinds returned by GetKind.
    enum Kind : std::uint32_t {
        None = 0,
        Texture = 1,
        Surface = 2,
        IndexBuffer = 3,
        VertexBuffer = 4,
        Query = 5,
        ShaderProgram = 6,
        Shader = 7
    };

    GraphicsResource();
    virtual ~GraphicsResource();
    GraphicsResource(const GraphicsResource&) = delete;
    GraphicsResource& operator=(const GraphicsResource&) = delete;

    virtual bool GetInfo(GraphicsResourceInfo& info) const;
    virtual std::uint32_t GetKind() const { return None; }
    virtual void Describe(RefString& text) const { text = RefString(); }
    // Releases the device object; true when it is gone.
    virtual bool Release(bool force, bool keepData);
    // Re-creates the device object; the base answers the contents-lost flag.
    virtual bool Restore(std::uint32_t ignored);
    // Frees the system-memory copy; bytes freed.
    virtual std::uint32_t FreeSystemCopy() { return 0; }
    // Tells texture resources apart for FreeSystemMemory's age bonus (source kept and
    // upload pending).
    virtual bool HasPendingUploadFromSource() const { return false; }

    // Marks a use now (the subclasses call it).
    void Touch();
    void AddVideoBytes(std::uint32_t bytes) { m_videoBytes += bytes; }
    void SubtractVideoBytes(std::uint32_t bytes) { m_videoBytes = bytes > m_videoBytes ? 0 : m_videoBytes - bytes; }
    void SetVideoBytes(std::uint32_t bytes) { m_videoBytes = bytes; }
    void AddSystemBytes(std::uint32_t bytes) { m_systemBytes += bytes; }
    void SubtractSystemBytes(std::uint32_t bytes) { m_systemBytes = bytes > m_systemBytes ? 0 : m_systemBytes - bytes; }
    void SetSystemBytes(std::uint32_t bytes) { m_systemBytes = bytes; }

    bool contentsLost = false;
    double lastUseTime = 0.0;
    std::uint32_t useSerial = 0;
    bool placement = false;
    bool restore = false;
    std::int32_t registryIndex = -1;

    std::uint32_t GetVideoBytes() const { return m_videoBytes; }
    std::uint32_t GetSystemBytes() const { return m_systemBytes; }

private:
    std::uint32_t m_videoBytes = 0;
    std::uint32_t m_systemBytes = 0;
};

// The clock the ages are measured with: the client clock's frame time (seconds), the same for
// every use within a frame. Tests may replace it.
double GraphicsResourceClock();
void SetGraphicsResourceClockForTesting(double (*clock)());

// ---- registry
void RegisterResource(GraphicsResource* resource);
void UnregisterResource(GraphicsResource* resource);
void CompactRegistry();
void SortRegistry();
// The registry's list (may hold null slots until compaction).
const std::vector<GraphicsResource*>& GetRegisteredResources();
bool IsRegistryChanged();
// Makes the next registration fail as a list that cannot grow does (tests).
void FailNextRegistrationForTesting();

void ReleaseAllResources(bool force, bool keepData);
void RestoreAllResources();
std::uint32_t ThrashVideoMemory(double minIdle, std::uint32_t maxCount, std::uint32_t maxBytes, bool& limitReached);
std::uint32_t FreeSystemMemory(double minIdle, std::uint32_t maxCount, std::uint32_t maxBytes, bool& limitReached);
std::uint32_t FreeAllSystemMemory();
bool FreeVideoMemory(std::uint32_t bytes);
// What the device runs first when it needs memory: the scene's memory governor, forced past
// its wait (null: nothing; FreeVideoMemory then only thrashes and releases).
using ForcedMemoryBalancer = void (*)();
void SetForcedMemoryBalancer(ForcedMemoryBalancer balancer);
bool HasForcedMemoryBalancer() noexcept;
// Registers "DumpGraphicsResources" and "GraphicsResourceManager.FreeSystemMemory".
void RegisterResourceManagerCommands();
void ShutdownResourceManager();

// ---- commands that the quality commands register and this unit handles
bool PurgeGraphicsResourcesCommand();
bool FakeTextureMemoryCommand(std::uint32_t megabytes);
bool HasFakeTextures();
// Uploads every fake texture again (each frame's option step).
void UploadFakeTextures();

// ---- keep-alive set of archive textures
class TextureKeepAlive {
public:
    TextureKeepAlive() = default;
    ~TextureKeepAlive();
    TextureKeepAlive(const TextureKeepAlive&) = delete;
    TextureKeepAlive& operator=(const TextureKeepAlive&) = delete;

    static void AddUse(TexturePort* texture);
    // Releases the caller's reference and nulls it.
    static void ReleaseReference(TexturePort*& reference);
    static void PurgeIdle(float minIdle, std::uint32_t bytes);

    bool enabled = true;
    // The database cache's client flag (the set only works in the client).
    static bool clientFlag;

    bool Contains(TexturePort* texture) const { return m_textures.count(texture) != 0; }
    std::size_t Size() const { return m_textures.size(); }

private:
    std::unordered_map<TexturePort*, bool> m_textures;
};
TextureKeepAlive* GetTextureKeepAlive();
void SetTextureKeepAlive(TextureKeepAlive* set);
