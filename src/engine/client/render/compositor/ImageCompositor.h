// Textures composed from layered source images: a base level of full-size alternatives and
// further levels pasted at an offset with a weight, each layer tintable through masks.
//
// An ImageCompositor (data type 38) describes the layers; a CompositorSelection picks one
// layer per level with a weight and tint colours; equal requests share one ComposedImage
// through the process-wide ComposedImageCache. Composition runs on the main thread on CPU
// surfaces through the pixel-operation kernels; the device texture of a composed image is
// made through the render device's textures (SurfaceDevice).
#pragma once

#include "engine/shared/database/DBObject.h"
#include "platform/base/Result.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class RenderTexture;
class Surface;

struct ImageCompositorSubLayer {
    std::uint32_t id = 0;
    DID unusedId = InvalidDID;
    DID maskId = InvalidDID;
    Surface* unusedTexture = nullptr;
    Surface* maskTexture = nullptr;
};

struct ImageCompositorLayer {
    std::uint32_t id = 0;
    DID unusedId = InvalidDID;
    DID textureId = InvalidDID;
    Surface* unusedTexture = nullptr;
    Surface* texture = nullptr;
    std::int32_t x = 0, y = 0;
    std::vector<ImageCompositorSubLayer> subLayers;
};

struct ImageCompositorLevel {
    std::uint32_t id = 0;
    std::vector<ImageCompositorLayer> layers;
};

using TintColour = std::array<float, 4>;

struct CompositorSelection {
    struct Pair {
        std::uint32_t layerId = 0;
        float weight = 1.0f;
    };
    std::vector<Pair> pairs;
    std::map<std::uint32_t, TintColour> tints;
    bool operator==(const CompositorSelection& other) const;
};

class ImageCompositor : public DBObject {
public:
    static constexpr std::uint32_t kDataType = 38;
    // Levels other than the first are left out at or below this weight.
    static constexpr float kMinimumWeight = 0.0002f;

    std::uint32_t GetDataType() const override { return kDataType; }
    DBObject* CreateNew() const override { return new ImageCompositor(); }
    void Serialize(Archive& archive) override;
    void CollectDependencies(DataIDSet& set) override;
    // Loads every valid texture and mask id as a surface; always true.
    bool LoadTextures();
    void Unload();
    void Clear();

    std::uint32_t GetLayerCount(std::uint32_t levelId) const;
    // Builds the composition into a new surface (null with no levels); E_FAIL on any check.
    HRESULT Compose(const CompositorSelection& selection, bool useDeviceFormat, Surface** target);

    // Levels drawn by the last successful Compose (diagnostics and tests).
    std::uint32_t GetLastComposedLevelCount() const { return m_lastComposedLevels; }
    bool IsComplete() const { return m_complete; }
    bool IsLoaded() const { return m_loaded; }
    bool GetFlag() const { return m_flag; }
    std::vector<ImageCompositorLevel>& Levels() { return m_levels; }

    // Where textures come from (tests replace it); default: the database cache.
    static void SetTextureLoader(std::function<Surface*(DID)> loader);

protected:
    ~ImageCompositor() override;

private:
    std::vector<ImageCompositorLevel> m_levels;
    bool m_flag = false;
    bool m_loaded = false;
    bool m_complete = false;
    std::uint32_t m_lastComposedLevels = 0;
};

class ComposedImage {
public:
    ComposedImage(ImageCompositor* compositor, const CompositorSelection& selection);
    virtual ~ComposedImage();
    ComposedImage(const ComposedImage&) = delete;
    ComposedImage& operator=(const ComposedImage&) = delete;

    // Composes and makes the device texture; false when either fails.
    bool Build();

    ImageCompositor* compositor = nullptr;
    CompositorSelection selection;
    Surface* composed = nullptr;
    RenderTexture* deviceTexture = nullptr;
    std::uint32_t useCount = 0;
};

class ComposedImageCache {
public:
    // The scene renderer's start-up and shutdown make and destroy the process-wide cache.
    static HRESULT Startup();
    static void Shutdown();
    static ComposedImageCache* Instance();

    HRESULT Acquire(ImageCompositor* compositor, const CompositorSelection& selection, ComposedImage** entry);
    void Release(ComposedImage* entry);
    std::size_t Size() const { return m_entries.size(); }

private:
    std::vector<ComposedImage*> m_entries;
};

class CompositorRequest {
public:
    CompositorRequest(ImageCompositor* compositor, std::uint32_t word1, std::uint32_t word2);
    virtual ~CompositorRequest();
    CompositorRequest(const CompositorRequest&) = delete;
    CompositorRequest& operator=(const CompositorRequest&) = delete;

    void Refresh();
    void Release();
    RenderTexture* GetTexture() const;
    // The two words the creator gave.
    std::uint32_t GetWord1() const { return m_word1; }
    std::uint32_t GetWord2() const { return m_word2; }

    CompositorSelection selection;
    bool dirty = true;
    ComposedImage* current = nullptr;

private:
    ImageCompositor* m_compositor = nullptr;
    std::uint32_t m_word1 = 0, m_word2 = 0;
};

// Files the database type cache of image compositors (type 38); true when one is filed.
bool RegisterImageCompositorType();
