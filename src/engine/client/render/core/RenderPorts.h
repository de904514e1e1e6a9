// The records the render engine is started with, and the services of other subsystems it
// uses, each reduced to the few operations the render code calls.
//
// Surfaces and textures belong to the texture unit; the shell (display layer, message
// boxes, console line executor, preferences), the scene's UI render objects and shared
// render objects, the font cache, the fill-rate and processor-clock measurement, the world
// manager, the model components and the client notices are built elsewhere. Until their
// owners install real objects, RenderNeighbours' defaults stand in: they do nothing, find
// nothing, and answer the way the render code's callers expect of a missing service.
// Everything here runs on the main thread.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "engine/client/render/core/DisplaySettings.h"

// The display settings record the device keeps is DisplaySettings: window, width, height,
// full screen, refresh rate, bits per pixel, the extra back buffer (tripleBuffering), vertical
// sync (syncToRefresh), the multisample level (antialiasing) and a last word (outputScaling).
using RenderDisplaySettings = DisplaySettings;

// How the device is created: the focus window and three switches.
struct RenderCreationOptions {
    std::uint32_t focusWindow = 0;
    bool stencilWanted = true;
    bool forceSoftwareVertexProcessing = false;
    bool pureDeviceAllowed = true;
    std::uint8_t fourth = 0;
};

// A surface of the texture unit, as far as the device binds it as a target.
class SurfacePort {
public:
    // Reference counting shaped like the database objects' (the count after the call).
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;

protected:
    virtual ~SurfacePort() = default;
};

// A texture of the texture unit, as far as the device, the keep-alive set and the fake
// texture command use it.
class TexturePort {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    // A 2D texture of width × height with the given levels, format and usage.
    virtual bool Init(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t format,
                      std::uint32_t usage) = 0;
    virtual bool Upload() = 0;
    // Level 0's surface with a reference for the caller, or null.
    virtual SurfacePort* GetSurfaceLevel(std::uint32_t level) = 0;
    // Bytes of all mip levels.
    virtual std::uint32_t GetMemorySize() const = 0;

    // Keep-alive bookkeeping of the texture (kept here so the set needs no map of its own).
    bool keepAlive = true;
    std::int32_t useCount = 0;
    double lastReleaseTime = 0.0;

protected:
    virtual ~TexturePort() = default;
};

// The services around the render engine. Every operation has a harmless default.
class RenderNeighbours {
public:
    virtual ~RenderNeighbours() = default;

    // ---- the shell's display layer
    virtual bool IsDisplayInitialized() { return false; }
    virtual bool IsApplicationActive() { return true; }
    virtual bool IsWindowMinimized() { return false; }
    virtual bool IsFakeFullScreen() { return false; }
    // Operating-system class: 3 XP, 5 Vista, above for later kinds.
    virtual int GetOsClass() { return 8; }
    // Whether the display layer allows library graphics cores to be probed.
    virtual bool AllowsLibraryCores() { return false; }
    virtual std::uint32_t GetMainWindow() { return 0; }
    // Whether no user preferences were read at start-up.
    virtual bool NoPreferencesRead() { return false; }
    virtual void UpdateCursorClip() {}
    virtual void ApplyDisplayOptions() {}
    // The localised message box: 1 yes, 2 no, 0 otherwise.
    virtual int ShowMessage(std::uint32_t id, const std::string& insert1, const std::string& insert2,
                            const std::string& insert3, std::uint32_t kind, std::uint32_t caption)
    {
        (void)id, (void)insert1, (void)insert2, (void)insert3, (void)kind, (void)caption;
        return 0;
    }
    // Ends the process (a lost device that cannot be reset). Tests record it instead.
    virtual void ExitProcess(int code);
    // Whether the process's virtual address space is below the very-high texture limit.
    virtual bool HasSmallAddressSpace() { return false; }

    // ---- the data archive layer: the very-high-detail texture content (key 0x01080000)
    virtual bool HasVeryHighTextureContent() { return false; }

    // ---- the database objects of the depth-bias presets (mapped keys 355 and 356): fills the
    // entries they name and leaves the others as they are
    virtual void ReadDepthBiasPresets(std::array<std::array<float, 3>, 16>& presets) { (void)presets; }

    // ---- system facts for the quality detection
    // Processor clock in cycles per millisecond (0 when unmeasured) and logical processors.
    virtual double GetProcessorCyclesPerMillisecond() { return 0.0; }
    virtual std::uint32_t GetLogicalProcessorCount() { return 1; }
    virtual std::uint64_t GetPhysicalMemoryBytes();
    virtual std::uint64_t GetAddressSpaceBytes() { return 0x7FFFFFFFFFFFull; }
    // The fill-rate measurement (0 or below when it failed).
    virtual float MeasureFillRate() { return 0.0f; }

    // ---- the scene: shared render objects around the measurement, UI render objects
    virtual void SetupSharedRenderObjects() {}
    virtual void TeardownSharedRenderObjects() {}
    virtual bool StartUIRenderObjects() { return true; }
    virtual void StopUIRenderObjects() {}

    // ---- the font cache
    virtual void StartFontCache() {}
    virtual void StopFontCache() {}

    // ---- the world manager (may be absent)
    virtual bool HasWorldSceneManager() { return false; }
    virtual bool HasWorldRenderer() { return false; }
    virtual void RefreshWorldSettings() {}
    virtual void RefreshFrills() {}
    virtual void RefreshPostEffects() {}
    virtual void SetAmbientBoost(float value) { (void)value; }

    // ---- the scene renderer's shadow reference position: region word, landblock x and y
    // bytes and cell word; false when the scene has none
    virtual bool GetShadowReferencePosition(std::uint32_t& region, std::uint8_t& landblockX, std::uint8_t& landblockY,
                                            std::uint16_t& cell)
    {
        (void)region, (void)landblockX, (void)landblockY, (void)cell;
        return false;
    }

    // ---- the scene renderer's shared off-screen set: its main (0) or secondary (1) colour
    // target, null while the set is unavailable
    virtual TexturePort* GetSharedTargetTexture(std::uint32_t index)
    {
        (void)index;
        return nullptr;
    }

    // ---- the model components: release every combined mesh
    virtual void ReleaseCombinedMeshes() {}

    // ---- events and world entities behind "Render.DialBackGraphics": the ECM_Physics
    // notice 3 subscription, the entity service's lookup, property reads and property
    // change subscriptions (flags word 1) with the listener's second interface registered.
    virtual void SubscribePhysicsNotice3(bool subscribe) { (void)subscribe; }
    virtual bool HasEntity(std::uint64_t instance)
    {
        (void)instance;
        return false;
    }
    virtual bool ReadEntityProperty(std::uint64_t instance, std::uint32_t property, std::uint32_t& type,
                                    std::uint32_t& word)
    {
        (void)instance, (void)property, (void)type, (void)word;
        return false;
    }
    virtual void WatchEntityProperty(std::uint64_t instance, std::uint32_t property, bool watch)
    {
        (void)instance, (void)property, (void)watch;
    }

    // ---- client notice 0xC3 with the detected quality level
    virtual void SendQualityNotice(int level) { (void)level; }
};

// The installed neighbours (never null; the defaults when none is installed).
RenderNeighbours& GetRenderNeighbours();
// Installs neighbours (null restores the defaults). The caller keeps ownership.
void SetRenderNeighbours(RenderNeighbours* neighbours);

// The texture-based font the device draws its debug text with, as the device uses it.
class DebugTextFont {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual void SetCellSize(std::uint32_t width, std::uint32_t height) = 0;
    virtual void BeginText() = 0;
    virtual void DrawText(float x, float y, float scale, const char* text, std::uint32_t colour,
                          std::uint32_t flags) = 0;
    virtual void DrawTextAt(std::int32_t x, std::int32_t y, const char* text, std::uint32_t colour,
                            std::uint32_t flags) = 0;
    virtual void Flush() = 0;

protected:
    virtual ~DebugTextFont() = default;
};

// Makes textures and surfaces for the devices. The texture unit installs the plain surface
// (RegisterTextureTypes); the other slots stay empty so that the devices make their own
// classes, unless a test installs stand-ins. A null plain-surface slot makes CreatePlainSurface
// fail as an allocation failure does.
struct RenderResourceFactories {
    TexturePort* (*createTexture)() = nullptr;
    SurfacePort* (*createSurface)() = nullptr;
    SurfacePort* (*createPlainSurface)() = nullptr;
    // Stands in for the plain program of the devices that keep the table's own (may answer null).
    struct ShaderProgram* (*createShaderProgram)() = nullptr;
    // The texture-based font of the device's debug text, by mapped font key (the font unit
    // installs it); null: no debug font.
    class DebugTextFont* (*createDebugFont)(std::uint32_t fontKey) = nullptr;
};
RenderResourceFactories& GetRenderResourceFactories();
