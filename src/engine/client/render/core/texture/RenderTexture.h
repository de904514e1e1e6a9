// The texture resource: a database object (data type 10) naming one surface per mip level
// and cube face, or a texture created by code.
//
// This class holds what does not depend on the graphics core: the stored record, the level
// tables and their reduction by the texture-detail option, dependencies, building from the
// loaded surfaces (formats must agree, or are converted to the device's choice), sizes and
// descriptions, and the upload of a source texture into the hardware texture. It is a graphics
// resource of kind 1 and the texture port the render device binds. Hardware operations are
// virtual and fail here; the device's texture class (reached through
// SurfaceDevice::CreateTexture) implements them.
#pragma once

#include "core/string/RefString.h"
#include "engine/client/render/core/GraphicsResource.h"
#include "engine/client/render/core/RenderPorts.h"
#include "engine/shared/database/DBObject.h"
#include "platform/base/Result.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class Surface;
class SurfaceRegion;

// What a movie texture needs of an open movie; the movie player's movies implement it.
class MovieFrameSource {
public:
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;
    virtual std::uint32_t Width() const = 0;
    virtual std::uint32_t Height() const = 0;
    // Decodes the next frame into the surface; copied tells whether a new frame arrived.
    virtual void DecodeFrame(Surface& target, bool paced, bool* copied) = 0;

protected:
    ~MovieFrameSource() = default;
};

// Opens the movie database object of a movie texture with the given movie flags; null when
// it cannot be opened. The movie player installs its opener at start-up.
using TextureMovieOpener = MovieFrameSource* (*)(DID movieId, std::uint32_t flags);
void SetTextureMovieOpener(TextureMovieOpener opener);
bool HasTextureMovieOpener() noexcept;

class RenderTexture : public DBObject, public GraphicsResource, public TexturePort {
public:
    // The surface class, not the resource kind of the same name.
    using Surface = ::Surface;
    static constexpr std::uint32_t kDataType = 10;
    enum Kind : std::uint8_t {
        kKindNone = 1,
        kKind2D = 2,
        kKindUnsupported = 3,
        kKindCube = 4,
        kKindMovie = 5,
        kKindArray = 6
    };
    static constexpr std::uint32_t kNoFormat = 0xFFFFFFFF;
    // Usage flags.
    static constexpr std::uint32_t kUsageRenderTarget = 1;
    static constexpr std::uint32_t kUsageSystemMemory = 2;
    static constexpr std::uint32_t kUsageGenerateMips = 4;
    static constexpr std::uint32_t kUsageDynamic = 8;
    // Load flags.
    static constexpr std::uint8_t kLoadNeverReduce = 1;
    static constexpr std::uint8_t kLoadDirect = 2;

    struct LevelEntry {
        DID surfaceId = InvalidDID;
        Surface* surface = nullptr;
    };
    using Level = std::array<LevelEntry, 6>;

    RenderTexture() = default;

    // One reference count serves the database object and the device's texture port.
    std::uint32_t AddRef() override { return DBObject::AddRef(); }
    std::uint32_t Release() override { return DBObject::Release(); }
    // The graphics resource: a system-memory texture keeps its device object unless forced.
    bool Release(bool force, bool keepData) override;
    // Uploads on first use (device object made, pending source copied).
    bool Restore(std::uint32_t ignored) override;
    std::uint32_t GetKind() const override { return GraphicsResource::Texture; }
    void Describe(RefString& text) const override { text = Describe(); }
    bool HasPendingUploadFromSource() const override { return m_source != nullptr && m_uploadPending; }

    // The texture port: a 2D texture, the upload, level 0's surface, the mip chain's bytes.
    bool Init(std::uint32_t width, std::uint32_t height, std::uint32_t levels, std::uint32_t format,
              std::uint32_t usage) override
    {
        return Init2D(width, height, levels, format, usage);
    }
    bool Upload() override;
    SurfacePort* GetSurfaceLevel(std::uint32_t level) override;
    std::uint32_t GetMemorySize() const override;

    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new RenderTexture(); }
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // A texture read from the archives builds itself from its surfaces once loaded; one that cannot
    // stays filed (its stages then show their other argument).
    bool Activate() override;

    // Drops top levels by the texture-detail option; once per texture.
    void ReduceResolution();
    // Builds from the loaded surfaces (fetching them when missing). False on a missing
    // surface, an unsupported kind, a format mismatch (data-error report) or a conversion.
    virtual bool Build();
    void ReleaseSurfaces();
    // Hands a loaded surface to a level entry (the texture takes a reference); false when the
    // level or face is outside the table.
    bool AttachLevelSurface(std::uint32_t level, std::uint32_t face, Surface* surface);

    virtual bool Init2D(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format,
                        std::uint32_t usage);
    virtual bool InitArray(std::uint32_t width, std::uint32_t height, std::uint32_t layers, std::uint32_t mips,
                           std::uint32_t format, std::uint32_t usage);
    virtual bool InitCube(std::uint32_t edge, std::uint32_t mips, std::uint32_t format, std::uint32_t usage);

    // Hardware operations: the base has no hardware.
    virtual HRESULT CreateDeviceObject() { return E_FAIL; }
    virtual void ReleaseDeviceObject() {}
    virtual bool HasDeviceObject() const { return false; }
    virtual HRESULT CopyFrom(RenderTexture&) { return E_FAIL; }
    // Level by level through the two textures' level surfaces (whatever copy those make).
    virtual HRESULT CopyRegionFrom(RenderTexture& source);
    virtual HRESULT GetSurfaceLevel(std::uint32_t face, std::uint32_t level, Surface** surface);
    virtual HRESULT GenerateMips() { return E_FAIL; }
    virtual void MarkDirty() {}
    virtual bool SaveToFile(const char*) { return false; }

    // Replaces the source texture (the texture takes the caller's reference); re-shapes the
    // texture when the source differs in size or format. False for kinds without a shape.
    bool AttachSourceTexture(RenderTexture* source);
    bool IsUploadPending() const { return m_uploadPending; }
    // Asks for automatic mips on upload when the source has one level.
    void SetAutoMips(bool on) { m_autoMips = on; }

    HRESULT SetLevelFromRegion(SurfaceRegion& region, std::uint32_t face, std::uint32_t level);
    HRESULT SetLevelsFromSurfaces(const std::vector<Surface*>& surfaces);

    RefString Describe() const;

    // A movie texture on use: decodes a due frame into the staging texture and copies a new
    // frame into the display texture, which it returns (null before the first frame or for
    // other kinds). Not paced by the movie: the texture's frame rate decides.
    RenderTexture* UpdateMovieFrame();
    MovieFrameSource* GetMovie() const { return m_movie; }

    std::uint8_t GetTextureKind() const { return m_kind; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint32_t GetMips() const { return m_mips; }
    std::uint32_t GetLayers() const { return m_layers; }
    std::uint32_t GetEdge() const { return m_edge; }
    std::uint32_t GetFormat() const { return m_format; }
    std::uint32_t GetUsage() const { return m_usage; }
    bool IsInitialized() const { return m_initialized; }
    const std::vector<Level>& GetLevels() const { return m_levels; }
    const std::vector<Level>& GetFullLevels() const { return m_fullLevels; }
    DID GetMovieId() const { return m_movieId; }
    std::uint32_t GetMovieFrameRate() const { return m_movieFrameRate; }
    std::uint8_t GetLoadFlags() const { return m_loadFlags; }
    RenderTexture* GetSourceTexture() const { return m_source; }
    void SetFormatOverride(std::uint32_t format) { m_formatOverride = format; }
    // The text of the last data-error report (format mismatch).
    const std::string& GetLastDataError() const { return m_lastDataError; }

protected:
    ~RenderTexture() override;
    // Device textures that make their own mips keep one level.
    void SetMipCount(std::uint32_t mips) { m_mips = static_cast<std::uint8_t>(mips); }
    // The device object's bytes, counted as system or video memory of the resource and in
    // GraphicsMemoryStats until uncounted (once per object).
    void CountDeviceObject(bool system, std::uint32_t bytes);
    void UncountDeviceObject();

private:
    std::uint32_t FacesOfKind() const { return m_kind == kKindCube ? 6 : 1; }
    bool LoadSurfaces();
    bool OpenMovieOfTexture();
    void ReleaseMovie();

    std::uint8_t m_kind = kKindNone;
    std::vector<Level> m_levels;
    std::vector<Level> m_fullLevels;
    DID m_movieId = InvalidDID;
    std::uint32_t m_movieFrameRate = 15;
    std::uint8_t m_loadFlags = 0;
    RenderTexture* m_source = nullptr;
    bool m_initialized = false;
    std::uint8_t m_layers = 0;
    std::uint8_t m_mips = 0;
    std::uint32_t m_format = kNoFormat;
    std::uint32_t m_usage = 0;
    Surface* m_level0Surface = nullptr;
    bool m_reduced = false;
    std::uint32_t m_formatOverride = kNoFormat;
    std::uint32_t m_width = 0, m_height = 0, m_edge = 0;
    bool m_uploadPending = false;
    bool m_rebuilding = false; // Upload is building the texture again from its surfaces
    bool m_autoMips = false;
    std::string m_lastDataError;
    MovieFrameSource* m_movie = nullptr;
    double m_lastMovieFrameTime = 0.0;
    RenderTexture* m_movieStaging = nullptr;
    RenderTexture* m_movieDisplay = nullptr;
    std::uint32_t m_deviceCategory = 0;
    std::uint32_t m_deviceBytes = 0;
};

// Bytes of a texture's mip chain: bits per pixel × width × height / 8 per level, halving
// width and height (integer division) per level.
std::uint64_t TextureMemorySize(std::uint32_t width, std::uint32_t height, std::uint32_t mips, std::uint32_t format);
// The format the device wants for a surface format (unchanged unless it substitutes).
std::uint32_t ChooseDeviceFormat(std::uint32_t format);
// Mip levels CreateTextureFromSurface makes for a surface size.
std::uint32_t MipCountForSurface(std::uint32_t width, std::uint32_t height, bool makeMips);

struct TextureFromSurfaceRequest {
    Surface* surface = nullptr;
    bool makeMips = false;
    bool withAlpha = false;
    bool compress = false;
    RenderTexture* texture = nullptr; // out
};
// Builds a texture from one surface through the device's textures; E_FAIL without them.
HRESULT CreateTextureFromSurface(TextureFromSurfaceRequest& request);
