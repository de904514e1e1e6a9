// UIImage: the small image handle UI elements draw their pictures through.
//
// It names a picture by data id (a Surface, data type 5), holds one reference to the surface
// that shows it and carries a tint. A picture that cannot be found, or an id of another data
// type, gives a 32×32 placeholder (grey-blue with a white right and bottom border) so that a
// missing image never leaves a hole. Blits copy a rectangle of the picture into another
// image once, or tiled with wrap-around over an area and clipped; the pixel work is done by
// the surface region operations. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/shared/database/DataID.h"

class Surface;

// Inclusive on all sides: a one-pixel rectangle has left == right.
struct PixelRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;

    void Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height);
    // Both extents, as unsigned 32-bit values, at most 0x7FFFFFFE.
    bool IsValid() const;
    bool Intersect(const PixelRect& other, PixelRect& out) const;
    std::int32_t Width() const { return right - left + 1; }
    std::int32_t Height() const { return bottom - top + 1; }
};

struct UITint {
    float r = 0, g = 0, b = 0, a = 0;
};

// What MakeTintedCopy builds from: a picture, a tint and a UI blend mode.
struct UIImageDesc {
    DID pictureId = InvalidDID;
    UITint tint;
    std::uint32_t blendMode = 0;
};

// One layer of a layered picture: a picture and the blend operation that adds it.
struct UIImageLayer {
    DID pictureId = InvalidDID;
    std::uint32_t blendOperation = 0;
};

class UIImage {
public:
    static constexpr std::uint32_t kPlaceholderSize = 32;
    // The bit of the format flag word that marks a picture the UI cannot compose.
    static constexpr std::uint32_t kUnsupportedFormat = 4;

    UIImage() = default;
    UIImage(const UIImage& other);
    explicit UIImage(Surface* surface);
    explicit UIImage(DID imageId);
    UIImage(DID imageId, const UITint& tint);
    UIImage(DID identityId, DID pictureId);
    // The surface comes from the surface cache by (id, path).
    UIImage(DID imageId, const char* cachePath);
    virtual ~UIImage();
    UIImage& operator=(const UIImage&) = delete;

    std::uint32_t GetWidth() const;
    std::uint32_t GetHeight() const;
    bool HasColorAt(std::int32_t x, std::int32_t y) const;
    bool IsOpaqueAt(std::int32_t x, std::int32_t y, std::uint8_t threshold) const;

    bool CopyImageFrom(const UIImage& other, std::uint32_t blendMode);
    bool MakeTintedCopy(const UIImageDesc& desc, const Surface& sizeTemplate);
    // A private picture of the first layer's size: the first layer's picture (its operation is
    // not used), then every further layer composited over it with its own operation. A missing
    // further picture is left out; a missing first one fails and leaves no surface. The cached
    // pictures are never drawn into.
    bool MakeLayered(const std::vector<UIImageLayer>& layers);
    void BlitRegion(bool tinted, std::uint32_t blendMode, float alpha, const PixelRect& source, const PixelRect& dest,
                    UIImage* destination) const;
    void TiledBlit(bool tinted, std::uint32_t blendMode, float alpha, const PixelRect& area, const PixelRect& clip,
                   const PixelRect& source, std::int32_t offsetX, std::int32_t offsetY, UIImage* destination) const;

    // The picture's format flag word: kUnsupportedFormat for a picture that UI elements cannot
    // draw from (block-compressed pixels, which the CPU composition does not read, or a format of
    // no known layout); 0 otherwise and without a picture.
    std::uint32_t GetFormatFlags() const;

    DID GetImageId() const { return m_imageId; }
    Surface* GetSurface() const { return m_surface; }
    const UITint& GetTint() const { return m_tint; }
    void SetTint(const UITint& tint) { m_tint = tint; }

    // Alpha on top, then red, green, blue; each component × 255, truncated.
    static std::uint32_t PackTint(const UITint& tint);
    // UI blend mode to the image blend operation of the composite.
    static std::uint32_t ImageBlendOperation(std::uint32_t uiMode);

private:
    void CreatePlaceholder();
    void LoadPicture(DID pictureId);

    DID m_imageId = InvalidDID;
    Surface* m_surface = nullptr;
    UITint m_tint;
};
