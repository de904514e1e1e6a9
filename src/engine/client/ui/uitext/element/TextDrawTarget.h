// Where the text element draws its glyphs, underlines, selection and bullets: a surface region
// (the UI surface's canvas, or a test's bitmap) or a counting stand-in where there are no
// pixels (headless, benchmarks). Coordinates are relative to the area being redrawn.
#pragma once

#include <cstdint>

#include "engine/client/render/core/texture/SurfaceRegion.h"

class Font;
class UIImage;

class TextDrawTarget {
public:
    virtual ~TextDrawTarget() = default;
    // Clipped to a width x height area at (left, top) of the target; false when it cannot draw.
    virtual bool Begin(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
    virtual void End() = 0;
    // The glyph's advance; 0 without one.
    virtual std::int32_t Glyph(std::int32_t x, std::int32_t y, Font& font, char16_t code, std::uint32_t colour,
                               std::uint32_t flags, std::uint32_t outline) = 0;
    virtual void Fill(const SurfaceRect& rect, std::uint32_t colour) = 0;
    virtual void Invert(const SurfaceRect& rect) = 0;
    virtual void Image(const UIImage& image, std::int32_t x, std::int32_t y) = 0;
};

// Draws into a region of a surface.
class RegionTextTarget final : public TextDrawTarget {
public:
    explicit RegionTextTarget(SurfaceRegion& region) : m_parent(region) {}
    bool Begin(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override;
    void End() override;
    std::int32_t Glyph(std::int32_t x, std::int32_t y, Font& font, char16_t code, std::uint32_t colour,
                       std::uint32_t flags, std::uint32_t outline) override;
    void Fill(const SurfaceRect& rect, std::uint32_t colour) override;
    void Invert(const SurfaceRect& rect) override;
    void Image(const UIImage& image, std::int32_t x, std::int32_t y) override;

private:
    SurfaceRegion& m_parent;
    SurfaceRegion m_area;
    bool m_locked = false;
};

// Counts what would be drawn.
class CountingTextTarget final : public TextDrawTarget {
public:
    bool Begin(std::int32_t, std::int32_t, std::int32_t, std::int32_t) override { return true; }
    void End() override {}
    std::int32_t Glyph(std::int32_t, std::int32_t, Font& font, char16_t code, std::uint32_t, std::uint32_t,
                       std::uint32_t) override;
    void Fill(const SurfaceRect&, std::uint32_t) override { ++fills; }
    void Invert(const SurfaceRect&) override { ++inversions; }
    void Image(const UIImage&, std::int32_t, std::int32_t) override { ++images; }

    std::uint64_t glyphs = 0, fills = 0, inversions = 0, images = 0;
};
