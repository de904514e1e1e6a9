/*
 * Draws on rectangles of surfaces: fills, lines, copies, pixel queries, blends and glyphs. A
 * SurfaceRegion is a rectangle clamped to its surface, and a child region reaches the surface's
 * bits through its parent's lock. Drawing code takes the lock through a guard and then addresses
 * pixels relative to the region. Composite hands formats known to the pixel kernels to
 * ApplyPixelOps and the rest to the per-pixel loop in GeneralComposite; CopyRegion falls back on
 * it when no raw or alpha copy fits. DrawGlyph clips rectangles of the font pages and sends them
 * through the same paths.
 */
#include "engine/client/render/core/texture/SurfaceRegion.h"

#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/kernel/PixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Alpha-only format with one byte per pixel. It goes through the mask and alpha kernels, since
// KernelFormatIndex has no colour index for it.
constexpr std::uint32_t kA8 = 28;
// Rows wider than this are filled once into the scratch row and copied.
constexpr std::int32_t kScratchFillWidth = 256;

// Shared by all FillRect calls and only ever grown, so wide fills have to run one at a time.
std::vector<std::uint8_t> g_fillScratchRow;
// The colour CopyRegion puts under alpha taken from an A8 source; opaque black until
// SetDefaultFillColour changes it.
FloatColour g_defaultFillColour{0, 0, 0, 1};

// Truncates, so 0.5 gives 127 and 1.0 gives 255. The input has to lie in 0 to 1: 1.01 would come
// out as 257 and wrap to 1, which is why Composite clamps its opacity first.
std::uint32_t ToByte(float v)
{
    return static_cast<std::uint32_t>(v * 255.0f) & 0xFF;
}

// Maps Composite's blend modes onto the kernels' modes; a source mode 7 is a plain copy.
std::uint32_t SourceKernelMode(std::uint32_t mode)
{
    return mode == 7 ? kPixelOpNormal : mode;
}

struct ChannelBytes {
    // Signed, because the blends subtract channels and can pass 0 or 255 on the way; WriteChannels
    // clamps the result.
    std::int32_t a, r, g, b;
};

// A pixel's channels as 8-bit values, scaled from the descriptor's widths; a missing alpha is
// opaque.
ChannelBytes ReadChannels(const PixelFormatDescriptor& f, std::uint32_t v)
{
    auto scale = [v](std::uint32_t mask, std::uint8_t shift, std::uint32_t max) -> std::int32_t {
        if (mask == 0 || max == 0) return 0;
        // A 5-bit channel holding 16 becomes 16 * 255 / 31 = 131, and its largest value, 31,
        // becomes exactly 255.
        return static_cast<std::int32_t>(((v & mask) >> shift) * 255 / max);
    };
    return {f.alphaMask != 0 ? scale(f.alphaMask, f.alphaShift, f.alphaMax) : 255,
            scale(f.redMask, f.redShift, f.redMax), scale(f.greenMask, f.greenShift, f.greenMax),
            scale(f.blueMask, f.blueShift, f.blueMax)};
}

std::uint32_t WriteChannels(const PixelFormatDescriptor& f, const ChannelBytes& c)
{
    auto put = [](std::int32_t value, std::uint32_t mask, std::uint8_t shift, std::uint32_t max) -> std::uint32_t {
        if (mask == 0) return 0;
        // Clamping comes before scaling, or a blend that overshoots to 257 would wrap under the
        // mask to a very dark value.
        return ((static_cast<std::uint32_t>(std::clamp(value, 0, 255)) * max / 255) << shift) & mask;
    };
    return put(c.a, f.alphaMask, f.alphaShift, f.alphaMax) | put(c.r, f.redMask, f.redShift, f.redMax) |
           put(c.g, f.greenMask, f.greenShift, f.greenMax) | put(c.b, f.blueMask, f.blueShift, f.blueMax);
}

// Takes the lowest byte first, the order the channel masks refer to. A 3-byte pixel leaves bits 24
// to 31 at zero.
std::uint32_t LoadPixel(const std::uint8_t* p, std::uint32_t bytes)
{
    std::uint32_t v = 0;
    for (std::uint32_t i = 0; i < bytes; ++i)
        v |= std::uint32_t{p[i]} << (8 * i);
    return v;
}

void StorePixelBytes(std::uint8_t* p, std::uint32_t bytes, std::uint32_t v)
{
    for (std::uint32_t i = 0; i < bytes; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace

// Red 1, green 0.5, blue 0 and alpha 1 give 0xFFFF7F00 in formats 21 and 22, and 0xFF007FFF in 32
// and 33, where red and blue change places. Other formats give 0.
std::uint32_t PackSurfaceColour(std::uint32_t format, const FloatColour& c)
{
    if (format == 21 || format == 22) return ToByte(c.a) << 24 | ToByte(c.r) << 16 | ToByte(c.g) << 8 | ToByte(c.b);
    if (format == 32 || format == 33) return ToByte(c.a) << 24 | ToByte(c.b) << 16 | ToByte(c.g) << 8 | ToByte(c.r);
    return 0;
}

// Here x and y are the bytes at bits 16 and 0: red and blue in formats 21 and 22, blue and red in
// 32 and 33. For other formats c is left untouched.
bool UnpackSurfaceColour(std::uint32_t format, std::uint32_t v, FloatColour& c)
{
    const float a = static_cast<float>(v >> 24) / 255.0f, x = static_cast<float>((v >> 16) & 0xFF) / 255.0f,
                g = static_cast<float>((v >> 8) & 0xFF) / 255.0f, y = static_cast<float>(v & 0xFF) / 255.0f;
    if (format == 21 || format == 22)
        c = {x, g, y, a};
    else if (format == 32 || format == 33)
        c = {y, g, x, a};
    else
        return false;
    return true;
}

// Translates surface formats to the kernels' own numbering. A result of -1 sends Composite to
// GeneralComposite, while PlainKernelCopy fails on it.
int KernelFormatIndex(std::uint32_t format)
{
    switch (format) {
    case 21: return 0;
    case 22: return 1;
    case 20: return 2;
    case 32: return 3;
    default: return -1;
    }
}

// Tells how a format can serve as an alpha source: 1 for a single alpha byte, 2 for 32-bit pixels
// with alpha in the top byte. Format 22 gives -1, as its top byte is not treated as alpha.
int MaskFormatIndex(std::uint32_t format)
{
    if (format == 21 || format == 32) return 2;
    return format == kA8 ? 1 : -1;
}

// --- glyph fonts ---

const GlyphRecord* GlyphFont::FindGlyph(std::uint16_t character) const
{
    auto find = [this](std::uint16_t c) -> const GlyphRecord* {
        // With an index the lookup is a single array access; a font whose index was not built is
        // searched record by record. The entry 0xFFFF marks a character without a glyph, and the
        // size test covers an index that is older than the glyph list.
        if (!index.empty()) {
            if (c < lowest || c > highest) return nullptr;
            const std::uint16_t i = index[c - lowest];
            return i == 0xFFFF || i >= glyphs.size() ? nullptr : &glyphs[i];
        }
        for (const GlyphRecord& g : glyphs)
            if (g.character == c) return &g;
        return nullptr;
    };
    const GlyphRecord* glyph = find(character);
    // A missing character is shown as a question mark; the result is null only if the font has no
    // glyph for that either.
    return glyph != nullptr ? glyph : find('?');
}

// Must run again after the glyph list changes, because the index stores positions in it.
void GlyphFont::BuildGlyphIndex()
{
    index.clear();
    if (glyphs.empty()) return;
    lowest = highest = glyphs.front().character;
    for (const GlyphRecord& g : glyphs) {
        lowest = std::min(lowest, g.character);
        highest = std::max(highest, g.character);
    }
    // One slot for each character from lowest to highest: a font with glyphs for 65 to 90 gets 26
    // slots. Widening to size_t lets the full 16-bit range give 65536 instead of wrapping to 0.
    index.assign(std::size_t{highest} - lowest + 1, 0xFFFF);
    // Position 0xFFFF is left out since that value means no glyph.
    for (std::size_t i = 0; i < glyphs.size() && i < 0xFFFF; ++i)
        index[glyphs[i].character - lowest] = static_cast<std::uint16_t>(i);
}

// Locks both pages read-only, or neither: if the outline page fails, the glyph page is unlocked
// again. While they are held, the locks DrawGlyph takes on areas of these pages only raise the
// count.
bool GlyphFont::LockPages()
{
    if (page == nullptr || !page->GetWholeRegion().Lock(true)) return false;
    if (outlinePage != nullptr && !outlinePage->GetWholeRegion().Lock(true)) {
        page->GetWholeRegion().Unlock();
        return false;
    }
    return true;
}

void GlyphFont::UnlockPages()
{
    if (page != nullptr) page->GetWholeRegion().Unlock();
    if (outlinePage != nullptr) outlinePage->GetWholeRegion().Unlock();
}

// --- regions ---

SurfaceRegion::~SurfaceRegion()
{
    while (m_lockCount > 0)
        Unlock();
}

// The result covers at least one pixel, whatever is passed in. On a surface 64 wide, left 100 and
// right 200 become 63 and 64. Callers for whom an empty area means no drawing must test for it
// beforehand, as DrawGlyph does.
void SurfaceRegion::Clamp(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
{
    const std::int32_t width = m_surface != nullptr ? static_cast<std::int32_t>(m_surface->GetWidth()) : 0;
    const std::int32_t height = m_surface != nullptr ? static_cast<std::int32_t>(m_surface->GetHeight()) : 0;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::max(std::min(right, width), 1);
    bottom = std::max(std::min(bottom, height), 1);
    m_left = std::min(left, right - 1);
    m_top = std::min(top, bottom - 1);
    m_right = right;
    m_bottom = bottom;
}

void SurfaceRegion::SetRect(Surface* surface, const SurfaceRect& rect)
{
    m_surface = surface;
    m_parent = nullptr;
    Clamp(rect.left, rect.top, rect.right, rect.bottom);
}

void SurfaceRegion::SetRectInclusive(Surface* surface, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                                     std::int32_t y1)
{
    // Adding 1 turns the last pixel into an exclusive edge: 0 to 9 becomes a width of 10.
    SetRect(surface, {x0, y0, x1 + 1, y1 + 1});
}

// The rectangle is relative to the parent: left 5 in a parent that starts at 10 becomes 15 on the
// surface. Clamp cuts to the surface and not to the parent. The parent is kept as a pointer and
// must outlive this region's use.
void SurfaceRegion::SetSubRect(SurfaceRegion* parent, const SurfaceRect& rect)
{
    m_surface = parent->m_surface;
    m_parent = parent;
    Clamp(rect.left + parent->m_left, rect.top + parent->m_top, rect.right + parent->m_left,
          rect.bottom + parent->m_top);
}

// Gives 0 without a surface and for formats below 8 bits per pixel, so callers that divide pixels
// into bytes have to handle 0.
std::uint32_t SurfaceRegion::BytesPerPixel() const
{
    return m_surface != nullptr ? m_surface->GetFormatDescriptor().bitsPerPixel / 8 : 0;
}

bool SurfaceRegion::Lock(bool readOnly)
{
    if (m_surface == nullptr) return false;
    if (m_lockCount > 0) {
        // A nested lock must be of the same kind as the first, so a region locked for writing
        // refuses a read lock as well. Each success needs its own Unlock.
        if (m_writeLock != !readOnly) return false;
        ++m_lockCount;
        return true;
    }
    if (m_parent != nullptr) {
        if (!m_parent->Lock(readOnly)) return false;
        const std::uint32_t bits = m_surface->GetFormatDescriptor().bitsPerPixel;
        m_pitch = m_parent->m_pitch;
        // The child's bits are the parent's plus the distance between their corners. The
        // multiplication by bits comes before the division by 8: 5 pixels of 24 bits are 15 bytes.
        m_bits = m_parent->m_bits + static_cast<std::ptrdiff_t>(m_left - m_parent->m_left) * bits / 8 +
                 static_cast<std::ptrdiff_t>(m_top - m_parent->m_top) * m_pitch;
    } else {
        // Only a region without a parent locks the surface itself, and it refuses one that is
        // already locked. Two areas of one surface can therefore be locked together only through a
        // common parent and in the same mode.
        if (m_surface->IsLocked()) return false;
        const SurfaceRect rect = GetRect();
        if (!m_surface->Lock(&rect, readOnly ? Surface::kLockReadOnly : 0, &m_pitch, &m_bits)) return false;
    }
    m_lockCount = 1;
    m_writeLock = !readOnly;
    return true;
}

void SurfaceRegion::Unlock()
{
    if (m_lockCount <= 0 || m_surface == nullptr || (m_parent == nullptr && !m_surface->IsLocked())) return;
    // Only the last Unlock passes on to the parent or the surface, matching the single lock that
    // the first Lock took there.
    if (--m_lockCount > 0) return;
    if (m_parent != nullptr)
        m_parent->Unlock();
    else
        m_surface->Unlock();
    m_bits = nullptr;
    m_pitch = 0;
    m_writeLock = false;
}

// Coordinates are relative to the region and are not checked. The region must be locked, since
// m_bits is null otherwise.
std::uint8_t* SurfaceRegion::PixelAt(std::int32_t x, std::int32_t y) const
{
    return m_bits + static_cast<std::ptrdiff_t>(y) * m_pitch + static_cast<std::ptrdiff_t>(x) * BytesPerPixel();
}

std::uint32_t SurfaceRegion::ReadPixel(std::int32_t x, std::int32_t y) const
{
    const std::uint32_t bytes = std::min<std::uint32_t>(BytesPerPixel(), 4);
    const std::uint8_t* at = PixelAt(x, y);
    // A surface kept in its stored form (block-compressed or otherwise packed) holds fewer bytes
    // than its rows of pixels would: a pixel past its data reads as 0 instead of beyond it.
    if (const std::uint8_t* pixels = m_surface->GetPixels(); pixels != nullptr) {
        // The addresses are compared as integers because a pixel past the data does not belong to
        // the same array, where pointer comparison has no defined meaning.
        const auto offset = reinterpret_cast<std::uintptr_t>(at) - reinterpret_cast<std::uintptr_t>(pixels);
        if (reinterpret_cast<std::uintptr_t>(at) < reinterpret_cast<std::uintptr_t>(pixels) ||
            offset + bytes > m_surface->GetByteSize())
            return 0;
    }
    return LoadPixel(at, bytes);
}

void SurfaceRegion::WritePixel(std::uint8_t* at, std::uint32_t value) const
{
    StorePixelBytes(at, std::min<std::uint32_t>(BytesPerPixel(), 4), value);
}

bool SurfaceRegion::FillRect(const FloatColour& colour, const SurfaceRect* rect)
{
    if (m_surface == nullptr || m_surface->GetFormatDescriptor().IsBlockCompressed()) return false;
    SurfaceRect area{0, 0, Width(), Height()};
    // The rectangle is relative to the region and is cut to it. An area that ends up empty counts
    // as success and takes no lock.
    if (rect != nullptr)
        area = {std::max(rect->left, 0), std::max(rect->top, 0), std::min(rect->right, Width()),
                std::min(rect->bottom, Height())};
    if (area.right <= area.left || area.bottom <= area.top) return true;
    RegionLockGuard guard(*this);
    if (!guard.Lock(false)) return false;
    const std::uint32_t format = m_surface->GetFormat();
    const std::uint32_t value = (format == 21 || format == 22 || format == 32 || format == 33)
                                    ? PackSurfaceColour(format, colour)
                                    : ToByte(colour.a);
    const std::uint32_t bytes = std::min<std::uint32_t>(BytesPerPixel(), 4);
    if (bytes == 0) return false;
    const std::int32_t width = area.right - area.left;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * bytes;
    if (width > kScratchFillWidth) {
        if (g_fillScratchRow.size() < rowBytes) g_fillScratchRow.resize(rowBytes);
        // The pattern is built once and then copied into each row: 300 pixels of 4 bytes give a
        // 1200-byte scratch row. Narrower fills write their pixels directly.
        for (std::int32_t x = 0; x < width; ++x)
            StorePixelBytes(g_fillScratchRow.data() + static_cast<std::size_t>(x) * bytes, bytes, value);
        for (std::int32_t y = area.top; y < area.bottom; ++y)
            std::memcpy(PixelAt(area.left, y), g_fillScratchRow.data(), rowBytes);
        return true;
    }
    for (std::int32_t y = area.top; y < area.bottom; ++y) {
        std::uint8_t* at = PixelAt(area.left, y);
        for (std::int32_t x = 0; x < width; ++x, at += bytes)
            StorePixelBytes(at, bytes, value);
    }
    return true;
}

bool SurfaceRegion::DrawLine(const FloatColour& colour, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                             std::int32_t y1)
{
    const std::int32_t w = Width(), h = Height();
    // A line with both ends beyond the same edge cannot touch the region and is refused. Other
    // lines may still leave it, so the loop tests each pixel before writing.
    if ((x0 >= w && x1 >= w) || (x0 < 0 && x1 < 0) || (y0 >= h && y1 >= h) || (y0 < 0 && y1 < 0)) return false;
    if (m_surface == nullptr) return false;
    const std::uint32_t value = PackSurfaceColour(m_surface->GetFormat(), colour);
    RegionLockGuard guard(*this);
    if (!guard.Lock(false)) return false;
    // Bresenham's algorithm with dy kept negative, in 64 bits so that doubling the error cannot
    // overflow. From (0,0) to (3,1) dx is 3, dy is -1 and the error starts at 2; the pixels are
    // (0,0), (1,0), (2,1) and (3,1), both ends included.
    const std::int64_t dx = std::abs(std::int64_t{x1} - x0), dy = -std::abs(std::int64_t{y1} - y0);
    const std::int32_t sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    std::int64_t err = dx + dy;
    std::int32_t x = x0, y = y0;
    for (;;) {
        if (x >= 0 && x < w && y >= 0 && y < h) WritePixel(PixelAt(x, y), value);
        if (x == x1 && y == y1) break;
        // Taken once for both tests, because the first one changes err; a diagonal step needs both
        // to see the same value.
        const std::int64_t e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
    return true;
}

// The corners are inclusive, so 0, 0, 9, 9 outlines an area of 10 by 10 pixels.
bool SurfaceRegion::DrawRect(const FloatColour& colour, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                             std::int32_t y1)
{
    return DrawLine(colour, x0, y0, x1, y0) && DrawLine(colour, x0, y1, x1, y1) && DrawLine(colour, x0, y0, x0, y1) &&
           DrawLine(colour, x1, y0, x1, y1);
}

bool SurfaceRegion::IsPixelSet(std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    RegionLockGuard guard(*this);
    if (!guard.Lock(true)) return false;
    // Only the bits outside the alpha mask count, so an opaque black pixel is not set, while a
    // coloured pixel with zero alpha is.
    return (ReadPixel(x, y) & ~m_surface->GetFormatDescriptor().alphaMask) != 0;
}

std::uint32_t SurfaceRegion::GetPixelAlpha(std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return 0;
    RegionLockGuard guard(*this);
    if (!guard.Lock(true)) return 0;
    const PixelFormatDescriptor& f = m_surface->GetFormatDescriptor();
    // The raw channel value from 0 to the format's alphaMax, not scaled to 255; a format without
    // alpha gives 0.
    return (ReadPixel(x, y) & f.alphaMask) >> f.alphaShift;
}

bool SurfaceRegion::GetPixel(FloatColour& colour, std::int32_t x, std::int32_t y)
{
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) return false;
    RegionLockGuard guard(*this);
    if (!guard.Lock(true)) return false;
    UnpackSurfaceColour(m_surface->GetFormat(), ReadPixel(x, y), colour);
    return true;
}

bool SurfaceRegion::FindColour(std::int32_t& outX, std::int32_t& outY, const FloatColour& colour, bool nearest)
{
    if (m_surface == nullptr) return false;
    const std::uint32_t format = m_surface->GetFormat();
    if (format != 21 && format != 22 && format != 32 && format != 33) return false;
    RegionLockGuard guard(*this);
    if (!guard.Lock(true)) return false;
    // Alpha is left out of the comparison. An exact match, the first in reading order, ends the
    // search even if a near colour was noted earlier.
    const std::uint32_t wanted = PackSurfaceColour(format, colour) & 0xFFFFFF;
    float best = 3.0f;
    bool haveNearest = false;
    for (std::int32_t y = 0; y < Height(); ++y) {
        for (std::int32_t x = 0; x < Width(); ++x) {
            const std::uint32_t v = ReadPixel(x, y);
            if ((v & 0xFFFFFF) == wanted) {
                outX = x;
                outY = y;
                return true;
            }
            if (nearest) {
                FloatColour c;
                UnpackSurfaceColour(format, v, c);
                // The distance is the sum of the three channel differences: red 1 against a pixel
                // of 0.75, 0.25, 0 gives 0.5. On a tie the earlier pixel stays, because only a
                // smaller distance replaces it.
                const float d = std::fabs(c.r - colour.r) + std::fabs(c.g - colour.g) + std::fabs(c.b - colour.b);
                if (d < best) {
                    best = d;
                    outX = x;
                    outY = y;
                    haveNearest = true;
                }
            }
        }
    }
    return haveNearest;
}

void SurfaceRegion::GetOpaqueBounds(SurfaceRect& bounds)
{
    bounds = GetRect();
    if (m_surface == nullptr || (m_surface->GetFormat() != 21 && m_surface->GetFormat() != 32)) return;
    RegionLockGuard guard(*this);
    if (!guard.Lock(true)) return;
    // Starts inside out, so the first opaque pixel sets all four edges. Opaque pixels at (2,3) and
    // (5,4) give 2, 3, 6, 5 with exclusive right and bottom edges. If there is none, right stays
    // -1 and bounds keeps the full rectangle.
    SurfaceRect box{Width(), Height(), -1, -1};
    for (std::int32_t y = 0; y < Height(); ++y)
        for (std::int32_t x = 0; x < Width(); ++x)
            if ((ReadPixel(x, y) >> 24) != 0) {
                box.left = std::min(box.left, x);
                box.top = std::min(box.top, y);
                box.right = std::max(box.right, x + 1);
                box.bottom = std::max(box.bottom, y + 1);
            }
    if (box.right > 0) bounds = box;
}

bool SurfaceRegion::InvertColours(const SurfaceRect& rect)
{
    if (m_surface == nullptr) return false;
    const PixelFormatDescriptor& f = m_surface->GetFormatDescriptor();
    if (f.IsBlockCompressed() || f.bitsPerPixel != 32) return false;
    // Unlike FillRect, this takes the rectangle in surface coordinates, so the region's corner is
    // subtracted after cutting.
    const SurfaceRect area{std::max(rect.left, m_left) - m_left, std::max(rect.top, m_top) - m_top,
                           std::min(rect.right, m_right) - m_left, std::min(rect.bottom, m_bottom) - m_top};
    if (area.right <= area.left || area.bottom <= area.top) return true;
    RegionLockGuard guard(*this);
    if (!guard.Lock(false)) return false;
    const std::uint32_t colourBits = ~f.alphaMask;
    for (std::int32_t y = area.top; y < area.bottom; ++y)
        for (std::int32_t x = area.left; x < area.right; ++x) {
            std::uint8_t* at = PixelAt(x, y);
            // Flips every bit outside the alpha mask: 0xFF102030 becomes 0xFFEFDFCF in format 21.
            // A second call on the same area restores it.
            StorePixelBytes(at, 4, LoadPixel(at, 4) ^ colourBits);
        }
    return true;
}

void SurfaceRegion::SetDefaultFillColour(const FloatColour& colour)
{
    g_defaultFillColour = colour;
}

// Copies without scaling or blending, over the smaller width and height of the two regions. If
// either side is A8, only alpha is moved and the colour of the destination stays, so CopyRegion
// sets that colour beforehand.
bool SurfaceRegion::PlainKernelCopy(SurfaceRegion& dest, SurfaceRegion& source)
{
    RegionLockGuard destLock(dest), sourceLock(source);
    if (!destLock.Lock(false) || !sourceLock.Lock(true)) return false;
    const std::uint32_t sf = source.m_surface->GetFormat(), df = dest.m_surface->GetFormat();
    const std::int32_t width = std::min(dest.Width(), source.Width());
    const std::int32_t height = std::min(dest.Height(), source.Height());
    if (sf == kA8 || df == kA8) {
        // Alpha moves between A8 and the 32-bit formats with alpha.
        const int sk = MaskFormatIndex(sf), dk = MaskFormatIndex(df);
        if (sk < 0 || dk < 0) return false;
        CopyAlphaChannel({static_cast<std::uint32_t>(sk), source.m_bits, source.m_pitch, static_cast<std::uint32_t>(dk),
                          dest.m_bits, dest.m_pitch, width, height});
        return true;
    }
    const int si = KernelFormatIndex(sf), di = KernelFormatIndex(df);
    if (si < 0 || di < 0) return false;
    PixelOpArgs args;
    args.mode = kPixelOpNormal;
    args.sourceFormat = static_cast<std::uint32_t>(si);
    args.sourceBits = source.m_bits;
    args.sourcePitch = source.m_pitch;
    args.destFormat = static_cast<std::uint32_t>(di);
    args.destBits = dest.m_bits;
    args.destPitch = dest.m_pitch;
    args.width = static_cast<std::uint32_t>(width);
    args.height = static_cast<std::uint32_t>(height);
    args.opacity = 255;
    ApplyPixelOps(args, nullptr);
    return true;
}

bool SurfaceRegion::CopyRegion(SurfaceRegion& dest, SurfaceRegion& source)
{
    Surface* ds = dest.m_surface;
    Surface* ss = source.m_surface;
    if (ds == nullptr || ss == nullptr) return false;
    const std::uint32_t df = ds->GetFormat(), sf = ss->GetFormat();
    const bool whole = dest.m_parent == nullptr && source.m_parent == nullptr && dest.GetRect().left == 0 &&
                       dest.GetRect().top == 0 && dest.Width() == static_cast<std::int32_t>(ds->GetWidth()) &&
                       dest.Height() == static_cast<std::int32_t>(ds->GetHeight()) && source.GetRect().left == 0 &&
                       source.GetRect().top == 0 && source.Width() == static_cast<std::int32_t>(ss->GetWidth()) &&
                       source.Height() == static_cast<std::int32_t>(ss->GetHeight());
    // Two whole surfaces of equal format and size are copied as raw bytes, which also works for
    // block formats and needs no kernel.
    if (df == sf && whole && ds->GetWidth() == ss->GetWidth() && ds->GetHeight() == ss->GetHeight()) {
        RegionLockGuard destLock(dest), sourceLock(source);
        if (!destLock.Lock(false) || !sourceLock.Lock(true)) return false;
        const PixelFormatDescriptor& f = ds->GetFormatDescriptor();
        const std::uint64_t rowBytes = std::uint64_t{f.bitsPerPixel} * ds->GetWidth() / 8;
        // Equal pitches without padding make both images contiguous, so one copy does it;
        // otherwise the padding of each side has to be stepped over separately.
        if (static_cast<std::uint64_t>(dest.m_pitch) == rowBytes &&
            static_cast<std::uint64_t>(source.m_pitch) == rowBytes) {
            std::memcpy(dest.m_bits, source.m_bits, std::min(ds->GetByteSize(), ss->GetByteSize()));
            return true;
        }
        std::uint32_t rows = ds->GetHeight();
        std::uint64_t copy = rowBytes;
        if (f.IsBlockCompressed()) {
            // Block formats are copied by rows of 4 by 4 blocks, rounded up: a height of 10 has 3.
            // The pitch counts one pixel row, so a row of blocks takes four of them.
            rows = (ds->GetHeight() + 3) / 4;
            copy = std::uint64_t(std::min(dest.m_pitch, source.m_pitch)) * 4;
        }
        const std::int64_t dStep = f.IsBlockCompressed() ? std::int64_t{dest.m_pitch} * 4 : dest.m_pitch;
        const std::int64_t sStep = f.IsBlockCompressed() ? std::int64_t{source.m_pitch} * 4 : source.m_pitch;
        for (std::uint32_t y = 0; y < rows; ++y)
            std::memcpy(dest.m_bits + y * dStep, source.m_bits + y * sStep, copy);
        return true;
    }
    if (sf == kA8 && df != kA8) {
        const SurfaceRect common{0, 0, std::min(dest.Width(), source.Width()),
                                 std::min(dest.Height(), source.Height())};
        // The fill has to come before the alpha copy, since it writes whole pixels and would wipe
        // the new alpha. It covers just the area both regions share.
        if (!dest.FillRect(g_defaultFillColour, &common)) return false;
        return PlainKernelCopy(dest, source);
    }
    if (df == kA8) return PlainKernelCopy(dest, source);
    ImageBlitParams params;
    params.region = &source;
    params.mode = 7;
    params.opacity = 1.0f;
    return CompositeSource(dest, params);
}

bool SurfaceRegion::CompositeSource(SurfaceRegion& dest, const ImageBlitParams& source)
{
    ImageBlitParams mask;
    mask.mode = 7;
    // Mode 7 in the mask switches tinting and masking off in Composite, so the colour has no
    // effect there.
    mask.colour = 0xFF000000;
    return Composite(dest, source, mask);
}

// No source region is set, so Composite works on the pixels already in dest and applies the mask's
// colour to them.
bool SurfaceRegion::CompositeMask(SurfaceRegion& dest, const ImageBlitParams& mask)
{
    ImageBlitParams source;
    source.mode = 7;
    source.opacity = 1.0f;
    return Composite(dest, source, mask);
}

bool SurfaceRegion::Composite(SurfaceRegion& dest, const ImageBlitParams& source, const ImageBlitParams& mask)
{
    if (source.offsetX != 0 || source.offsetY != 0) {
        SurfaceRegion shifted;
        // An offset is turned into a child region of dest that starts there. The nested call gets
        // offsets of zero, so this happens once.
        shifted.SetSubRect(&dest, {source.offsetX, source.offsetY, dest.Width(), dest.Height()});
        ImageBlitParams unshifted = source;
        unshifted.offsetX = unshifted.offsetY = 0;
        return Composite(shifted, unshifted, mask);
    }
    if (dest.m_surface == nullptr) return false;
    RegionLockGuard destLock(dest);
    if (!destLock.Lock(false)) return false;
    SurfaceRegion* src = source.region;
    // The guard needs some region to refer to. Without a source it names dest but is never locked;
    // the same holds for the mask guard further down.
    RegionLockGuard sourceLock(src != nullptr ? *src : dest);
    if (src != nullptr && !sourceLock.Lock(true)) return false;
    const std::uint8_t opacity = static_cast<std::uint8_t>(ToByte(std::clamp(source.opacity, 0.0f, 1.0f)));
    std::int32_t width = dest.Width(), height = dest.Height();
    if (src != nullptr) {
        width = std::min(width, src->Width());
        height = std::min(height, src->Height());
    }
    const int destIndex = KernelFormatIndex(dest.m_surface->GetFormat());
    const int sourceIndex = src != nullptr ? KernelFormatIndex(src->m_surface->GetFormat()) : 0;
    if (destIndex < 0 || sourceIndex < 0) {
        // Translates the request for the general path: 4 converts formats, 0x10 blends by source
        // alpha, 0x40 also accumulates destination alpha, and 0x20 applies the tint.
        std::uint32_t flags = source.mode == 1 ? 0x14 : source.mode == 2 ? 0x54 : 4;
        if (mask.mode != 7) flags |= 0x20;
        return GeneralComposite(dest, src, flags, source.opacity, mask.colour, mask.region);
    }
    ColourOpArgs colour;
    colour.mode = mask.mode == 7 ? kPixelOpNone : mask.mode;
    // The colour is packed with alpha on top, so the kernel receives blue, green, red, alpha in
    // that order.
    colour.colour[0] = static_cast<std::uint8_t>(mask.colour);
    colour.colour[1] = static_cast<std::uint8_t>(mask.colour >> 8);
    colour.colour[2] = static_cast<std::uint8_t>(mask.colour >> 16);
    colour.colour[3] = static_cast<std::uint8_t>(mask.colour >> 24);
    RegionLockGuard maskLock(mask.region != nullptr ? *mask.region : dest);
    if (mask.mode != 7 && mask.region != nullptr) {
        if (!maskLock.Lock(true)) return false;
        const int maskIndex = MaskFormatIndex(mask.region->m_surface->GetFormat());
        if (maskIndex < 0) return false;
        // The mask can shrink the area further, which is why the sizes are handed to both kernel
        // arguments only after this block.
        width = std::min(width, mask.region->Width());
        height = std::min(height, mask.region->Height());
        colour.maskKind = static_cast<std::uint32_t>(maskIndex);
        colour.maskBits = mask.region->m_bits;
        colour.maskPitch = mask.region->m_pitch;
    }
    colour.width = static_cast<std::uint32_t>(width);
    colour.height = static_cast<std::uint32_t>(height);
    PixelOpArgs image;
    image.mode = src != nullptr ? SourceKernelMode(source.mode) : kPixelOpNone;
    image.sourceFormat = static_cast<std::uint32_t>(sourceIndex);
    image.sourceBits = src != nullptr ? src->m_bits : nullptr;
    image.sourcePitch = src != nullptr ? src->m_pitch : 0;
    image.destFormat = static_cast<std::uint32_t>(destIndex);
    image.destBits = dest.m_bits;
    image.destPitch = dest.m_pitch;
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.opacity = opacity;
    ApplyPixelOps(image, &colour);
    return true;
}

// Handles pixel formats of 1 to 4 bytes one pixel at a time and stretches the source over the
// whole of dest, whereas the kernel path uses the common area. The caller must already hold the
// locks of dest and source; only the mask is locked here.
bool SurfaceRegion::GeneralComposite(SurfaceRegion& dest, SurfaceRegion* source, std::uint32_t flags, float opacity,
                                     std::uint32_t tint, SurfaceRegion* mask)
{
    const PixelFormatDescriptor& df = dest.m_surface->GetFormatDescriptor();
    // Without a source there is work only for a tint, which then reads dest's own pixels and
    // writes them back.
    if (source == nullptr) {
        if ((flags & 0x20) == 0) return true;
        source = &dest;
    }
    const PixelFormatDescriptor& sf = source->m_surface->GetFormatDescriptor();
    if (df.IsBlockCompressed() || sf.IsBlockCompressed()) {
        if (df.format != sf.format) return false;
        std::memcpy(dest.m_bits, source->m_bits,
                    std::min(dest.m_surface->GetByteSize(), source->m_surface->GetByteSize()));
        return true;
    }
    const std::uint32_t db = df.bitsPerPixel / 8, sb = sf.bitsPerPixel / 8;
    if (db == 0 || sb == 0 || db > 4 || sb > 4) return false;
    // Formats 21 and 22 share the same colour bits and differ only in whether the top byte is
    // alpha, so no conversion is made between them.
    const bool pairXA = (df.format == 21 && sf.format == 22) || (df.format == 22 && sf.format == 21);
    const bool convert = (flags & 4) != 0 && df.format != sf.format && !pairXA;
    const bool blend = (flags & 0x10) != 0 && sf.format == 21 && (df.format == sf.format || pairXA);
    const bool accumulate = blend && (flags & 0x40) != 0 && df.format == 21;
    const bool tinted = (flags & 0x20) != 0;
    const std::int32_t tr = (tint >> 16) & 0xFF, tg = (tint >> 8) & 0xFF, tb = tint & 0xFF;
    const bool maskUsable =
        mask != nullptr && (mask->m_surface->GetFormat() == 21 || mask->m_surface->GetFormat() == kA8);
    RegionLockGuard maskLock(maskUsable ? *mask : dest);
    // A mask that is dest itself is already locked for writing, and a read lock on it would be
    // refused.
    if (maskUsable && mask != &dest && !maskLock.Lock(true)) return false;
    const std::int32_t dw = dest.Width(), dh = dest.Height(), sw = source->Width(), sh = source->Height();
    // Opacity as a weight out of 256: 0.5 gives 128 and 1.0 gives 256.
    const std::int32_t q255 = static_cast<std::int32_t>(opacity * 256.0f);
    for (std::int32_t y = dh - 1; y >= 0; --y) {
        for (std::int32_t x = dw - 1; x >= 0; --x) {
            // Picks the nearest source pixel, rounding down: with 4 source columns over 8, x = 7
            // reads column 3. The 64-bit product keeps large sizes from overflowing.
            const std::int32_t sx = static_cast<std::int32_t>(std::int64_t{x} * sw / dw);
            const std::int32_t sy = static_cast<std::int32_t>(std::int64_t{y} * sh / dh);
            const std::uint32_t sv = LoadPixel(source->PixelAt(sx, sy), sb);
            std::uint8_t* at = dest.PixelAt(x, y);
            const std::uint32_t dv = LoadPixel(at, db);
            ChannelBytes s = ReadChannels(sf, sv);
            ChannelBytes d = ReadChannels(df, dv);
            if (df.alphaMask == 0) d.a = 255;
            ChannelBytes out = s;
            if (blend) {
                if (s.a == 0) continue;
                // Adding 1 makes full alpha a weight of exactly 256, so dividing by 256 loses
                // nothing. Alpha 127 gives 128, or 64 at half opacity.
                std::int32_t q = s.a + 1;
                if (opacity != 1.0f) q = (q * q255) >> 8;
                if (!tinted && s.a == 255 && opacity == 1.0f) {
                    out = {accumulate ? 255 : d.a, s.r, s.g, s.b};
                } else if (accumulate) {
                    // Combines the two coverages as a + b - a * b. With both alphas at 127, a0 and
                    // q are 128, the sum is 128 + 128 - 64 = 192 and the stored alpha 191. Colour
                    // then moves by q / 191, so red from 0 towards 200 gives 134.
                    const std::int32_t a0 = d.a + (d.a > 0 ? 1 : 0);
                    std::int32_t a1 = a0 + q - q * a0 / 256;
                    if (a1 != 0) --a1;
                    // A very low opacity can round q to 0 over an empty destination; the lower
                    // limit of 1 avoids dividing by zero.
                    const std::int32_t div = std::max(a1, 1);
                    out = {a1, d.r + (s.r - d.r) * q / div, d.g + (s.g - d.g) * q / div, d.b + (s.b - d.b) * q / div};
                } else {
                    // The destination keeps its alpha and the colour moves by q / 256: from 100
                    // towards 200 with q = 128 gives 150.
                    out = {d.a, d.r + (s.r - d.r) * q / 256, d.g + (s.g - d.g) * q / 256, d.b + (s.b - d.b) * q / 256};
                }
            } else if (sf.format == 22 && df.format == 21) {
                out.a = 255;
            }
            if (tinted) {
                // Multiplies by the tint with 255 counted as 256, so a full tint leaves the
                // channel as it is. A channel of 200 with tint 128 gives 200 * 129 >> 8 = 100.
                auto apply = [](std::int32_t c, std::int32_t t) { return (c * (t + (t > 0 ? 1 : 0))) >> 8; };
                // Stays -1 without a usable mask, which makes the tint apply in full everywhere.
                std::int32_t m = -1;
                if (maskUsable) {
                    const std::uint32_t mv =
                        LoadPixel(mask->PixelAt(std::min(x, mask->Width() - 1), std::min(y, mask->Height() - 1)),
                                  mask->BytesPerPixel());
                    m = static_cast<std::int32_t>(mask->m_surface->GetFormat() == kA8 ? mv & 0xFF : mv >> 24);
                }
                auto channel = [&](std::int32_t c, std::int32_t t) {
                    if (m < 0) return apply(c, t);
                    // Moves from the untinted to the tinted value by the mask: 200 tinted to 100
                    // under a mask of 127 gives 150, a mask of 0 keeps 200 and 255 gives 100.
                    return c - (m + (m > 0 ? 1 : 0)) * (c - apply(c, t)) / 256;
                };
                out.r = channel(out.r, tr);
                out.g = channel(out.g, tg);
                out.b = channel(out.b, tb);
            }
            // If nothing changed the channels, the source bits are stored as they are, which
            // avoids rounding them through 8-bit values.
            const std::uint32_t value = convert || blend || tinted ? WriteChannels(df, out) : sv;
            StorePixelBytes(at, db, value);
        }
    }
    return true;
}

// Returns how far the pen moves, even when the glyph is clipped away entirely, so text layout does
// not depend on visibility. If the caller already holds a lock on dest, it has to be a write lock,
// because the drawing takes further ones through it.
std::int32_t SurfaceRegion::DrawGlyph(SurfaceRegion& dest, std::int32_t x, std::int32_t y, GlyphFont& font,
                                      std::uint16_t character, std::uint32_t colour, std::uint32_t flags,
                                      std::uint32_t outlineColour)
{
    const GlyphRecord* glyph = font.FindGlyph(character);
    if (glyph == nullptr) return 0;
    std::int32_t advance = glyph->width;
    std::int32_t gx = x;
    if ((flags & kGlyphFixedAdvance) != 0) {
        // The fixed advance wins over the bearings for the distance, yet the left bearing below
        // still shifts the drawing if its flag is set. With bearings of 1 and 1 and a width of 8,
        // the other case advances by 10.
        advance = font.fixedAdvance + 1;
    } else if ((flags & kGlyphBearings) != 0) {
        advance = glyph->leftBearing + glyph->rightBearing + glyph->width;
    }
    if ((flags & kGlyphBearings) != 0) gx += glyph->leftBearing;
    std::int32_t gy = y + glyph->verticalOffset;
    if ((flags & kGlyphBaseline) != 0) gy -= font.baseline;

    auto drawLayer = [&](Surface* page, std::int32_t ex, std::int32_t ey, std::uint32_t layerColour) {
        if (page == nullptr) return;
        // Both rectangles grow by the layer's extent on every side, so a 10 by 12 glyph with
        // extents of 2 covers 14 by 16 and stays aligned with the plain glyph.
        SurfaceRect src{glyph->pageX - ex, glyph->pageY - ey, glyph->pageX + glyph->width + ex,
                        glyph->pageY + glyph->height + ey};
        SurfaceRect dst{gx - ex, gy - ey, gx + glyph->width + ex, gy + glyph->height + ey};
        // Clip the destination to the region and the source to the page, moving the other
        // rectangle's edges by the same amounts.
        auto clipEdges = [](SurfaceRect& a, SurfaceRect& b, std::int32_t w, std::int32_t h) {
            if (a.left < 0) {
                b.left -= a.left;
                a.left = 0;
            }
            if (a.top < 0) {
                b.top -= a.top;
                a.top = 0;
            }
            if (a.right > w) {
                b.right -= a.right - w;
                a.right = w;
            }
            if (a.bottom > h) {
                b.bottom -= a.bottom - h;
                a.bottom = h;
            }
        };
        // A glyph starting at -3 gets left 0 and reads its page from 3 columns further right. The
        // second call swaps the roles for the page's limits; it can only shrink dst, so the first
        // result stays valid.
        clipEdges(dst, src, dest.Width(), dest.Height());
        clipEdges(src, dst, static_cast<std::int32_t>(page->GetWidth()), static_cast<std::int32_t>(page->GetHeight()));
        // Empty rectangles must stop here, since SetSubRect would turn them into an area of one
        // pixel.
        if (dst.right <= dst.left || dst.bottom <= dst.top || src.right <= src.left || src.bottom <= src.top) return;
        SurfaceRegion target, glyphArea;
        target.SetSubRect(&dest, dst);
        glyphArea.SetSubRect(&page->GetWholeRegion(), src);
        if ((flags & kGlyphPlainCopy) != 0) {
            // The page acts as a stencil for layerColour if it holds only alpha or the flag asks
            // for it; otherwise its own colours are blended and layerColour is not used.
            PlainKernelCopy(target, glyphArea);
        } else if (page->GetFormat() == kA8 || (flags & kGlyphAsMask) != 0) {
            ImageBlitParams maskParams;
            maskParams.region = &glyphArea;
            maskParams.mode = kPixelOpAlphaBlend;
            maskParams.colour = layerColour;
            CompositeMask(target, maskParams);
        } else {
            ImageBlitParams sourceParams;
            sourceParams.region = &glyphArea;
            sourceParams.mode = kPixelOpAlphaBlend;
            sourceParams.opacity = 1.0f;
            CompositeSource(target, sourceParams);
        }
    };
    // The outline is drawn first so that the glyph covers its middle.
    if (font.outlinePage != nullptr && (flags & kGlyphOutline) != 0)
        drawLayer(font.outlinePage, font.outlineExtentX, font.outlineExtentY, outlineColour);
    if ((flags & kGlyphNoGlyphLayer) == 0) drawLayer(font.page, 0, 0, colour);
    return advance;
}
