// Rectangular views of a surface and the CPU drawing done through them.
//
// A SurfaceRegion covers a rectangle of a surface, or of another region, and has its own
// nested lock: a child locks its parent, a root locks the surface. Drawing (fill, lines,
// rectangles, pixel reads, colour search, opaque bounds, inversion, copies with conversion,
// compositing with blend modes, opacity, tint and mask, glyphs) works on regions, clipped to
// them; bulk work goes to the pixel-operation kernels, other formats to the general
// compositor here. CPU drawing runs on the main thread (the fill scratch row is shared).
#pragma once

#include <cstdint>
#include <vector>

class Surface;

struct SurfaceRect {
    std::int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct FloatColour {
    float r = 0, g = 0, b = 0, a = 0;
};

// Packed 32-bit colour of a float colour for formats 21/22 (ARGB) and 32/33 (ABGR); 0 else.
std::uint32_t PackSurfaceColour(std::uint32_t format, const FloatColour& colour);
// The reverse (each byte / 255); false for other formats (colour unchanged).
bool UnpackSurfaceColour(std::uint32_t format, std::uint32_t packed, FloatColour& colour);
// Kernel format index: 21 → 0, 22 → 1, 20 → 2, 32 → 3, else -1.
int KernelFormatIndex(std::uint32_t format);
// Mask format index: 21 and 32 → 2, 28 → 1, else -1.
int MaskFormatIndex(std::uint32_t format);

class SurfaceRegion;

// Source or mask parameters of Composite. Modes: 0 copy, 1 blend, 2 blend with alpha
// accumulation, 4 multiply, 7 none (a plain copy for sources, no mask for masks); the
// offset moves the destination rectangle.
struct ImageBlitParams {
    SurfaceRegion* region = nullptr;
    std::uint32_t mode = 7;
    float opacity = 1.0f;
    std::uint32_t colour = 0xFF000000; // packed ARGB (masks)
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
};

// One glyph of a bitmap font (11 bytes in the font record).
struct GlyphRecord {
    std::uint8_t width = 0, height = 0;
    std::int8_t leftBearing = 0, rightBearing = 0, verticalOffset = 0;
    std::uint16_t character = 0, pageX = 0, pageY = 0;
};

// The glyph tables and pages of a bitmap font, as CPU drawing needs them.
class GlyphFont {
public:
    // The record of the character, else that of '?', else null.
    const GlyphRecord* FindGlyph(std::uint16_t character) const;
    // Index table over [lowest code, highest code]; 0xFFFF marks codes without a record.
    void BuildGlyphIndex();
    // Read-only locks of the main page's and (when present) the outline page's whole regions.
    bool LockPages();
    void UnlockPages();

    std::vector<GlyphRecord> glyphs;
    std::vector<std::uint16_t> index;
    std::uint16_t lowest = 0, highest = 0;
    Surface* page = nullptr;
    Surface* outlinePage = nullptr;
    std::int32_t fixedAdvance = 0;
    std::int32_t baseline = 0;
    std::int32_t outlineExtentX = 0, outlineExtentY = 0;
};

class SurfaceRegion {
public:
    // Glyph flags of DrawGlyph.
    static constexpr std::uint32_t kGlyphFixedAdvance = 1;
    static constexpr std::uint32_t kGlyphBaseline = 2;
    static constexpr std::uint32_t kGlyphPlainCopy = 0x100;
    static constexpr std::uint32_t kGlyphBearings = 0x1000;
    static constexpr std::uint32_t kGlyphNoGlyphLayer = 0x2000;
    static constexpr std::uint32_t kGlyphOutline = 0x4000;
    static constexpr std::uint32_t kGlyphAsMask = 0x8000;

    SurfaceRegion() = default;
    virtual ~SurfaceRegion();
    SurfaceRegion(const SurfaceRegion&) = delete;
    SurfaceRegion& operator=(const SurfaceRegion&) = delete;

    // Clamped to the surface; at least one pixel.
    void SetRect(Surface* surface, const SurfaceRect& rect);
    void SetRectInclusive(Surface* surface, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    // A rectangle relative to the parent region.
    void SetSubRect(SurfaceRegion* parent, const SurfaceRect& rect);

    bool Lock(bool readOnly);
    void Unlock();
    bool IsLocked() const { return m_lockCount > 0; }

    Surface* GetSurface() const { return m_surface; }
    SurfaceRegion* GetParent() const { return m_parent; }
    SurfaceRect GetRect() const { return {m_left, m_top, m_right, m_bottom}; }
    std::int32_t Width() const { return m_right - m_left; }
    std::int32_t Height() const { return m_bottom - m_top; }
    std::uint8_t* Bits() const { return m_bits; }
    std::int32_t Pitch() const { return m_pitch; }

    // Rect relative to the region (null: the whole region).
    bool FillRect(const FloatColour& colour, const SurfaceRect* rect = nullptr);
    bool DrawLine(const FloatColour& colour, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    bool DrawRect(const FloatColour& colour, std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1);
    bool IsPixelSet(std::int32_t x, std::int32_t y);
    std::uint32_t GetPixelAlpha(std::int32_t x, std::int32_t y);
    bool GetPixel(FloatColour& colour, std::int32_t x, std::int32_t y);
    bool FindColour(std::int32_t& x, std::int32_t& y, const FloatColour& colour, bool nearest);
    void GetOpaqueBounds(SurfaceRect& bounds);
    // Rect in surface coordinates, intersected with the region.
    bool InvertColours(const SurfaceRect& rect);

    static bool CopyRegion(SurfaceRegion& dest, SurfaceRegion& source);
    static bool Composite(SurfaceRegion& dest, const ImageBlitParams& source, const ImageBlitParams& mask);
    static bool CompositeSource(SurfaceRegion& dest, const ImageBlitParams& source);
    static bool CompositeMask(SurfaceRegion& dest, const ImageBlitParams& mask);
    // Returns the advance; 0 without a glyph.
    static std::int32_t DrawGlyph(SurfaceRegion& dest, std::int32_t x, std::int32_t y, GlyphFont& font,
                                  std::uint16_t character, std::uint32_t colour, std::uint32_t flags,
                                  std::uint32_t outlineColour);

    // The general compositor: any formats, per pixel from the bottom-right corner, flags 4
    // convert, 0x10 blend, 0x20 tint (through the mask), 0x40 accumulate alpha. Both regions
    // (and the mask) must be locked.
    static bool GeneralComposite(SurfaceRegion& dest, SurfaceRegion* source, std::uint32_t flags, float opacity,
                                 std::uint32_t tint, SurfaceRegion* mask);

    // Colour that CopyRegion fills under an A8 source copied into a colour format.
    static void SetDefaultFillColour(const FloatColour& colour);

private:
    void Clamp(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom);
    std::uint32_t BytesPerPixel() const;
    std::uint8_t* PixelAt(std::int32_t x, std::int32_t y) const;
    std::uint32_t ReadPixel(std::int32_t x, std::int32_t y) const;
    void WritePixel(std::uint8_t* at, std::uint32_t value) const;
    static bool PlainKernelCopy(SurfaceRegion& dest, SurfaceRegion& source);

    Surface* m_surface = nullptr;
    SurfaceRegion* m_parent = nullptr;
    std::int32_t m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    std::int32_t m_lockCount = 0;
    bool m_writeLock = false;
    std::uint8_t* m_bits = nullptr;
    std::int32_t m_pitch = 0;
};

// Locks on request and unlocks on destruction.
class RegionLockGuard {
public:
    explicit RegionLockGuard(SurfaceRegion& region) : m_region(region) {}
    ~RegionLockGuard()
    {
        if (m_locked) m_region.Unlock();
    }
    RegionLockGuard(const RegionLockGuard&) = delete;
    RegionLockGuard& operator=(const RegionLockGuard&) = delete;
    bool Lock(bool readOnly) { return m_locked = m_region.Lock(readOnly); }

private:
    SurfaceRegion& m_region;
    bool m_locked = false;
};
