/*
 * Wraps a reference-counted pixel surface as a UI picture, which can be loaded, composed from
 * other pictures, tinted and drawn into another image. The constructors obtain a surface by id, by
 * path or from the caller, and most fall back to a drawn placeholder. MakeTintedCopy and
 * MakeLayered build a private surface, so the database pictures they read stay unchanged.
 * TiledBlit splits an area into pieces that BlitRegion composites one by one. The surface can be
 * null at any time, so each operation checks for it, and rectangles have inclusive edges
 * throughout.
 */
#include "engine/client/render/ui/image/UIImage.h"

#include <algorithm>
#include <cmath>

#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/core/texture/SurfaceDevice.h"
#include "engine/client/render/core/texture/SurfaceFiles.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"

namespace uiimage_detail {

bool IsPictureId(DID id)
{
    // The invalid id passes too; LoadPicture then loads nothing for it.
    return id == InvalidDID || DataTypeRegistry::GetTypeOfDID(id) == Surface::kDataType;
}

bool TintsApproxEqual(const UITint& a, const UITint& b)
{
    return std::fabs(a.r - b.r) <= 0.0002f && std::fabs(a.g - b.g) <= 0.0002f && std::fabs(a.b - b.b) <= 0.0002f &&
           std::fabs(a.a - b.a) <= 0.0002f;
}

std::uint32_t ToByte(float v)
{
    const float scaled = v * 255.0f;
    // Written as a negated test so that NaN also gives 0. The range is settled before the cast,
    // because converting an out-of-range float is undefined. The fraction is cut off: 0.5 becomes
    // 127.
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 255.0f) return 255;
    return static_cast<std::uint32_t>(scaled);
}

// Modulo into 0..m-1 (m > 0).
std::int32_t Wrap(std::int64_t value, std::int32_t m)
{
    // The remainder takes the sign of the value, so -3 with m = 10 gives -3 and is moved up to 7.
    std::int64_t r = value % m;
    if (r < 0) r += m;
    return static_cast<std::int32_t>(r);
}

} // namespace uiimage_detail

using namespace uiimage_detail;

// --- PixelRect ---

void PixelRect::Set(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height)
{
    left = x;
    top = y;
    // Edges are inclusive: x = 10 with width 5 ends at 14. A width of 0 puts right one below left,
    // which IsValid rejects.
    right = x + width - 1;
    bottom = y + height - 1;
}

bool PixelRect::IsValid() const
{
    // In unsigned arithmetic a right edge just below the left wraps to a huge number and fails.
    // The limit also keeps the width, right - left + 1, within a signed 32-bit integer.
    return static_cast<std::uint32_t>(right) - static_cast<std::uint32_t>(left) <= 0x7FFFFFFEu &&
           static_cast<std::uint32_t>(bottom) - static_cast<std::uint32_t>(top) <= 0x7FFFFFFEu;
}

bool PixelRect::Intersect(const PixelRect& other, PixelRect& out) const
{
    // The result is written even when the rectangles do not meet: 0..9 and 20..29 give left 20 and
    // right 9, which is invalid. Sharing a single column is enough to intersect.
    out.left = std::max(left, other.left);
    out.top = std::max(top, other.top);
    out.right = std::min(right, other.right);
    out.bottom = std::min(bottom, other.bottom);
    return out.IsValid();
}

// --- UIImage ---

UIImage::UIImage(const UIImage& other) : m_imageId(other.m_imageId), m_surface(other.m_surface), m_tint(other.m_tint)
{
    // Copies share one surface, so drawing into either image changes both.
    if (m_surface != nullptr) m_surface->AddRef();
}

UIImage::UIImage(Surface* surface) : m_surface(surface)
{
    if (m_surface != nullptr) {
        m_surface->AddRef();
        m_imageId = m_surface->GetDID();
    } else {
        CreatePlaceholder();
    }
}

UIImage::UIImage(DID imageId) : m_imageId(imageId)
{
    if (IsPictureId(imageId)) LoadPicture(imageId);
    // Also covers an id of another type and a failed load; m_imageId keeps the id that was asked
    // for.
    if (m_surface == nullptr) CreatePlaceholder();
}

UIImage::UIImage(DID imageId, const UITint& tint) : m_imageId(imageId), m_tint(tint)
{
    // No placeholder here: without a surface, a tinted BlitRegion fills the target with the tint
    // colour alone.
    if (IsPictureId(imageId)) LoadPicture(imageId);
}

UIImage::UIImage(DID identityId, DID pictureId) : m_imageId(identityId)
{
    // The image reports identityId but shows the pixels of pictureId, and both must pass the type
    // check before anything is loaded.
    if (IsPictureId(identityId) && IsPictureId(pictureId)) LoadPicture(pictureId);
    if (m_surface == nullptr) CreatePlaceholder();
}

UIImage::UIImage(DID imageId, const char* cachePath) : m_imageId(imageId)
{
    if (IsPictureId(imageId)) m_surface = SurfaceNameCache::Instance().GetSurface(imageId, cachePath);
    if (m_surface == nullptr) CreatePlaceholder();
}

UIImage::~UIImage()
{
    if (m_surface != nullptr) {
        // The name cache is told first, while this image's reference still keeps the surface
        // alive.
        SurfaceNameCache::Instance().Remove(m_surface);
        m_surface->Release();
        m_surface = nullptr;
    }
    m_imageId = InvalidDID;
}

std::uint32_t UIImage::GetFormatFlags() const
{
    if (m_surface == nullptr) return 0;
    const PixelFormatDescriptor& format = m_surface->GetFormatDescriptor();
    // The conditional applies to the whole "or": a block-compressed format or one without a pixel
    // size is unsupported. An image without a surface reports 0.
    return format.IsBlockCompressed() || format.bitsPerPixel == 0 ? kUnsupportedFormat : 0;
}

void UIImage::LoadPicture(DID pictureId)
{
    if (pictureId == InvalidDID) return;
    // Overwrites m_surface without releasing it, so call this only while it is null. The reference
    // obtained here is the one the destructor gives back.
    m_surface = GetDBObjectAs<Surface>(pictureId);
}

void UIImage::CreatePlaceholder()
{
    // Draws a grey-blue square with white strips on two sides. The surface is stored only once
    // complete; if creation fails m_surface stays null, so callers cannot rely on having one. The
    // strip coordinates are fixed numbers and do not follow kPlaceholderSize.
    Surface* surface = GetSurfaceDevice().CreatePlainSurface();
    if (surface == nullptr) return;
    if (!surface->Init(kPlaceholderSize, kPlaceholderSize, GetSurfaceDevice().UiFormat(), 0)) {
        surface->Release();
        return;
    }
    SurfaceRegion& whole = surface->GetWholeRegion();
    whole.FillRect({0.3f, 0.3f, 0.4f, 1.0f});
    const SurfaceRect right{29, 0, 32, 32}, bottom{0, 29, 32, 32};
    whole.FillRect({1, 1, 1, 1}, &right);
    whole.FillRect({1, 1, 1, 1}, &bottom);
    m_surface = surface;
}

std::uint32_t UIImage::GetWidth() const
{
    return m_surface != nullptr ? m_surface->GetWidth() : 0;
}

std::uint32_t UIImage::GetHeight() const
{
    return m_surface != nullptr ? m_surface->GetHeight() : 0;
}

bool UIImage::HasColorAt(std::int32_t x, std::int32_t y) const
{
    if (m_surface == nullptr) return false;
    return m_surface->GetWholeRegion().IsPixelSet(x, y);
}

bool UIImage::IsOpaqueAt(std::int32_t x, std::int32_t y, std::uint8_t threshold) const
{
    if (m_surface == nullptr) return false;
    // Negative coordinates are ruled out before the unsigned comparison with the size. Inside the
    // picture a threshold of 0 accepts every pixel.
    if (x < 0 || y < 0 || static_cast<std::uint32_t>(x) >= GetWidth() || static_cast<std::uint32_t>(y) >= GetHeight())
        return false;
    return m_surface->GetWholeRegion().GetPixelAlpha(x, y) >= threshold;
}

std::uint32_t UIImage::PackTint(const UITint& tint)
{
    // Packs as alpha, red, green, blue from the highest byte down: opaque red 1, green 0.5, blue 0
    // gives 0xFFFF7F00.
    return ToByte(tint.a) << 24 | ToByte(tint.r) << 16 | ToByte(tint.g) << 8 | ToByte(tint.b);
}

std::uint32_t UIImage::ImageBlendOperation(std::uint32_t uiMode)
{
    // Translates a UI blend mode into the number the surface compositing takes. Modes without a
    // case, such as 0 and 2, become 0. MakeTintedCopy needs this step, whereas MakeLayered and
    // CopyImageFrom pass on operation numbers as they are.
    switch (uiMode) {
    case 1: return 3;
    case 3: return 4;
    case 4: return 2;
    case 5: return 1;
    case 6: return 6;
    case 7: return 5;
    case 8: return 7;
    default: return 0;
    }
}

bool UIImage::CopyImageFrom(const UIImage& other, std::uint32_t blendMode)
{
    if (m_surface == nullptr || other.m_surface == nullptr) return false;
    // The pixels are about to differ from the stored picture, so the id no longer describes them.
    // It is cleared even if the compositing then fails.
    m_imageId = InvalidDID;
    ImageBlitParams source;
    source.region = &other.m_surface->GetWholeRegion();
    source.mode = blendMode;
    source.opacity = 1.0f;
    return SurfaceRegion::CompositeSource(m_surface->GetWholeRegion(), source);
}

bool UIImage::MakeTintedCopy(const UIImageDesc& desc, const Surface& sizeTemplate)
{
    // The old surface goes first, so any failure below leaves the image without one.
    if (m_surface != nullptr) {
        m_surface->Release();
        m_surface = nullptr;
    }
    if (desc.pictureId == InvalidDID) return false;
    m_imageId = InvalidDID;
    Surface* copy = GetSurfaceDevice().CreatePlainSurface();
    if (copy == nullptr) return false;
    // Size and format come from the template, not from the picture being copied.
    if (!copy->Init(sizeTemplate.GetWidth(), sizeTemplate.GetHeight(), sizeTemplate.GetFormat(), 0)) {
        copy->Release();
        return false;
    }
    Surface* picture = GetDBObjectAs<Surface>(desc.pictureId);
    bool ok = picture != nullptr && SurfaceRegion::CopyRegion(copy->GetWholeRegion(), picture->GetWholeRegion());
    // A tint within 0.0002 of the default in each channel counts as no tint and skips the pass.
    if (ok && !TintsApproxEqual(desc.tint, UITint{})) {
        ImageBlitParams tint;
        tint.region = nullptr;
        tint.mode = ImageBlendOperation(desc.blendMode);
        tint.colour = PackTint(desc.tint);
        ok = SurfaceRegion::CompositeMask(copy->GetWholeRegion(), tint);
    }
    // The picture is only a source, so its reference is returned whether or not the copy
    // succeeded.
    if (picture != nullptr) picture->Release();
    if (!ok) {
        copy->Release();
        return false;
    }
    m_surface = copy;
    return true;
}

bool UIImage::MakeLayered(const std::vector<UIImageLayer>& layers)
{
    if (m_surface != nullptr) {
        m_surface->Release();
        m_surface = nullptr;
    }
    m_imageId = InvalidDID;
    // The first layer fixes size and format and must load. Later layers are composited over it in
    // list order, and one that cannot be loaded is skipped without failing the rest.
    if (layers.empty()) return false;
    Surface* base = GetDBObjectAs<Surface>(layers.front().pictureId);
    if (base == nullptr) return false;
    Surface* copy = GetSurfaceDevice().CreatePlainSurface();
    bool ok = copy != nullptr && copy->Init(base->GetWidth(), base->GetHeight(), base->GetFormat(), 0) &&
              SurfaceRegion::CopyRegion(copy->GetWholeRegion(), base->GetWholeRegion());
    // The pixels are already in the copy, so the base is not needed for the other layers.
    base->Release();
    for (std::size_t i = 1; ok && i < layers.size(); ++i) {
        Surface* layer = GetDBObjectAs<Surface>(layers[i].pictureId);
        if (layer == nullptr) continue;
        ImageBlitParams source;
        source.region = &layer->GetWholeRegion();
        source.mode = layers[i].blendOperation;
        source.opacity = 1.0f;
        ok = SurfaceRegion::CompositeSource(copy->GetWholeRegion(), source);
        layer->Release();
    }
    if (!ok) {
        if (copy != nullptr) copy->Release();
        return false;
    }
    m_surface = copy;
    return true;
}

void UIImage::BlitRegion(bool tinted, std::uint32_t blendMode, float alpha, const PixelRect& source,
                         const PixelRect& dest, UIImage* destination) const
{
    if (destination == nullptr || destination->m_surface == nullptr) return;
    SurfaceRegion target;
    target.SetRectInclusive(destination->m_surface, dest.left, dest.top, dest.right, dest.bottom);
    if (m_surface != nullptr) {
        SurfaceRegion view;
        view.SetRectInclusive(m_surface, source.left, source.top, source.right, source.bottom);
        ImageBlitParams params;
        params.region = &view;
        params.mode = blendMode;
        if (tinted) {
            ImageBlitParams tint;
            tint.mode = blendMode;
            tint.colour = PackTint(m_tint);
            // A tinted blit always uses full opacity and ignores the alpha argument; any
            // translucency comes from the tint's own alpha.
            params.opacity = 1.0f;
            SurfaceRegion::Composite(target, params, tint);
        } else {
            params.opacity = alpha;
            SurfaceRegion::CompositeSource(target, params);
        }
    } else if (tinted) {
        // Without a surface the tint is laid over the target as a plain colour; an untinted call
        // draws nothing.
        ImageBlitParams tint;
        tint.mode = blendMode;
        tint.colour = PackTint(m_tint);
        SurfaceRegion::CompositeMask(target, tint);
    }
}

void UIImage::TiledBlit(bool tinted, std::uint32_t blendMode, float alpha, const PixelRect& area, const PixelRect& clip,
                        const PixelRect& source, std::int32_t offsetX, std::int32_t offsetY, UIImage* destination) const
{
    if (!area.IsValid() || !clip.IsValid() || !source.IsValid() || destination == nullptr) return;
    const auto w = static_cast<std::int32_t>(GetWidth());
    const auto h = static_cast<std::int32_t>(GetHeight());
    // Tiling is needed only when the picture is shifted or smaller than the area. Otherwise one
    // blit maps source onto clip. When tiling, source is only checked for validity and the pieces
    // come from the whole surface.
    const bool tile = m_surface != nullptr && (offsetX != 0 || offsetY != 0 || w < area.right - area.left + 1 ||
                                               h < area.bottom - area.top + 1);
    if (!tile) {
        BlitRegion(tinted, blendMode, alpha, source, clip, destination);
        return;
    }
    // Wrap divides by these sizes.
    if (w == 0 || h == 0) return;
    PixelRect p;
    if (!clip.Intersect(area, p)) return;
    // Finds the picture column under the first visible pixel, so clipping does not move the
    // pattern. With offset 5, a clip starting 10 pixels into the area and a width of 8, that is 15
    // modulo 8, or 7. The sum is 64-bit so that large offsets cannot overflow.
    const std::int32_t firstColumn = Wrap(std::int64_t{offsetX} + p.left - area.left, w);
    std::int32_t sourceRow = Wrap(std::int64_t{offsetY} + p.top - area.top, h);
    for (std::int32_t y = p.top; y <= p.bottom;) {
        const std::int32_t band = std::min(p.bottom - y + 1, h - sourceRow);
        std::int32_t sourceColumn = firstColumn;
        for (std::int32_t x = p.left; x <= p.right;) {
            // A piece ends at the clip edge or the picture edge, whichever comes first. A 32-pixel
            // picture starting at column 30 fills 40 pixels as 2, 32 and 6. Each piece is at least
            // one pixel, so the loop always advances.
            const std::int32_t piece = std::min(p.right - x + 1, w - sourceColumn);
            const PixelRect from{sourceColumn, sourceRow, sourceColumn + piece - 1, sourceRow + band - 1};
            const PixelRect to{x, y, x + piece - 1, y + band - 1};
            BlitRegion(tinted, blendMode, alpha, from, to, destination);
            x += piece;
            sourceColumn = 0;
        }
        y += band;
        // Only the first band can start partway down the picture; later ones begin at its top row.
        sourceRow = 0;
    }
}
