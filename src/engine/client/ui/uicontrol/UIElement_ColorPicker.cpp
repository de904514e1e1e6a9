/*
 * Maps between the cells of an element and the pixels of a palette image, and keeps one selected
 * cell. Clicks go through SelectIndex, which reads the cell's colour; SelectColor and the colour
 * property start from a colour and search for its cell. Both directions read pixels through
 * WithPalette. A new selection is stored, announced with kMsgSelected and then invalidated for
 * redrawing. The palette loader is a single function pointer shared by all pickers.
 */
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/ui/uielement/system/UISurface.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/database/DBAccess.h"

namespace {

UIPaletteImage* NoPalette(DID)
{
    return nullptr;
}

UIPaletteLoader g_paletteLoader = &NoPalette;

// The overlap of two rectangles; invalid when they do not meet.
IntRect Overlap(const IntRect& a, const IntRect& b)
{
    return IntRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                   std::min(a.bottom, b.bottom)};
}

} // namespace

// Null puts the built-in loader back, so g_paletteLoader is never null and ApplyProperty can call
// it unchecked.
void SetUIPaletteLoader(UIPaletteLoader loader)
{
    g_paletteLoader = loader != nullptr ? loader : &NoPalette;
}
bool HasUIPaletteLoader() noexcept { return g_paletteLoader != &NoPalette; }

UISurfacePalette::UISurfacePalette(Surface* surface) : m_surface(surface) {}

UISurfacePalette::~UISurfacePalette()
{
    if (m_surface != nullptr) m_surface->Release();
}

std::uint32_t UISurfacePalette::GetWidth() const
{
    return m_surface != nullptr ? m_surface->GetWidth() : 0;
}

std::uint32_t UISurfacePalette::GetHeight() const
{
    return m_surface != nullptr ? m_surface->GetHeight() : 0;
}

bool UISurfacePalette::ReadPixel(std::uint32_t x, std::uint32_t y, Color& out) const
{
    if (m_surface == nullptr || x >= GetWidth() || y >= GetHeight()) return false;
    FloatColour colour;
    if (!m_surface->GetWholeRegion().GetPixel(colour, static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)))
        return false;
    out = Color{colour.r, colour.g, colour.b, colour.a};
    return true;
}

bool UISurfacePalette::IsReadable(const Surface& surface)
{
    return surface.GetPixels() != nullptr && !surface.GetFormatDescriptor().IsBlockCompressed() &&
           surface.GetWidth() != 0 && surface.GetHeight() != 0;
}

UIPaletteImage* UISurfacePalette::Load(DID image)
{
    if (image == InvalidDID) return nullptr;
    // The reference from the lookup must end up in one place: released here when the pixels cannot
    // be read, otherwise handed to the new palette, whose destructor releases it.
    Surface* surface = GetDBObjectAs<Surface>(image);
    if (surface == nullptr) return nullptr;
    // A picture without pixels in main memory (or in a block format) cannot be read.
    if (!IsReadable(*surface)) {
        surface->Release();
        return nullptr;
    }
    return new UISurfacePalette(surface);
}

UIElement* UIElement_ColorPicker::Create(LayoutDesc* layout, const ElementDesc& desc)
{
    return new UIElement_ColorPicker(layout, desc);
}

UIElement_ColorPicker::UIElement_ColorPicker(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc)
{
    SetFlags1(kF1AlwaysPointerMoves, true);
}

UIElement_ColorPicker::~UIElement_ColorPicker()
{
    delete m_palette;
}

UIElement* UIElement_ColorPicker::IsA(std::uint32_t classNumber)
{
    return classNumber == kClassNumber ? this : nullptr;
}

bool UIElement_ColorPicker::DescribeProperties(PropertyCollection& out)
{
    const bool base = UIElement::DescribeProperties(out);
    // The call stands before base in the condition so that this category is described even when
    // the base class reported failure.
    return DescribeUIPropertyCategory(out, kPropertyCategory) && base;
}

// The picker frees the image with delete, so it must come from new and must not be the one already
// held. Null sends later reads to the main image. The selection is left as it is.
void UIElement_ColorPicker::SetPaletteImage(UIPaletteImage* image)
{
    delete m_palette;
    m_palette = image;
}

std::int32_t UIElement_ColorPicker::GetCellCount() const
{
    // The product is formed in 64 bits: 50000 by 50000 cells make 2,500,000,000, which does not
    // fit a signed 32-bit integer and is capped at 2,147,483,647.
    return SaturateToInt32(std::int64_t{GetWidth()} * GetHeight());
}

// Returns the result of read, or false when there is nothing to read from. The palette reference
// is good only during the call, since the main image is wrapped in a temporary palette.
template <typename Read>
bool UIElement_ColorPicker::WithPalette(Read&& read) const
{
    if (m_palette != nullptr) return read(*m_palette);
    const UIImage* image = GetMainImage();
    Surface* surface = image != nullptr ? image->GetSurface() : nullptr;
    if (surface == nullptr || !UISurfacePalette::IsReadable(*surface)) return false;
    // The temporary palette releases one reference when it goes out of scope; this one balances
    // it, so the image keeps its own.
    surface->AddRef();
    const UISurfacePalette main(surface);
    return read(main);
}

bool UIElement_ColorPicker::GetColorAt(std::int32_t index, Color& out) const
{
    const std::int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0 || index < 0 || index >= GetCellCount()) return false;
    return WithPalette([&](const UIPaletteImage& palette) {
        const std::uint32_t iw = palette.GetWidth(), ih = palette.GetHeight();
        if ((iw == 0 && static_cast<std::int32_t>(iw) != w) || (ih == 0 && static_cast<std::int32_t>(ih) != h))
            return false;
        // Cells count row by row. In an element 100 wide and 50 high, index 250 is x 50, y 2; with
        // a palette 200 by 50, x becomes 50 * 200 / 100 = 100 and y stays 2. Rounding down keeps
        // both inside the palette.
        std::uint32_t x = static_cast<std::uint32_t>(index % w), y = static_cast<std::uint32_t>(index / w);
        if (static_cast<std::int32_t>(iw) != w)
            x = static_cast<std::uint32_t>(std::uint64_t{x} * iw / static_cast<std::uint32_t>(w));
        if (static_cast<std::int32_t>(ih) != h)
            y = static_cast<std::uint32_t>(std::uint64_t{y} * ih / static_cast<std::uint32_t>(h));
        return palette.ReadPixel(x, y, out);
    });
}

bool UIElement_ColorPicker::FindColor(const Color& colour, std::int32_t& index, bool nearest) const
{
    const std::int32_t w = GetWidth(), h = GetHeight();
    if (w <= 0 || h <= 0) return false;
    return WithPalette([&](const UIPaletteImage& palette) {
        const std::uint32_t iw = palette.GetWidth(), ih = palette.GetHeight();
        if (iw == 0 || ih == 0) return false;
        bool found = false;
        std::uint32_t fx = 0, fy = 0;
        float best = std::numeric_limits<float>::max();
        for (std::uint32_t y = 0; y < ih && !found; ++y)
            for (std::uint32_t x = 0; x < iw; ++x) {
                Color pixel;
                if (!palette.ReadPixel(x, y, pixel)) continue;
                // Alpha plays no part in the match. The scan runs row by row and the first exact
                // pixel ends it, through found in the outer loop.
                if (pixel.r == colour.r && pixel.g == colour.g && pixel.b == colour.b) {
                    fx = x, fy = y, found = true;
                    break;
                }
                const float dr = pixel.r - colour.r, dg = pixel.g - colour.g, db = pixel.b - colour.b;
                const float distance = dr * dr + dg * dg + db * db;
                // Squared distance orders pixels as the true distance would, without a root. The
                // strict comparison keeps the earliest of equally near pixels.
                if (nearest && distance < best) best = distance, fx = x, fy = y;
            }
        // best is still at its maximum when no pixel could be read, so a nearest search can fail
        // too.
        if (!found && !(nearest && best < std::numeric_limits<float>::max())) return false;
        std::int64_t column = fx, row = fy;
        if (static_cast<std::int32_t>(iw) != w) column = static_cast<std::int64_t>(fx) * w / iw;
        if (static_cast<std::int32_t>(ih) != h) row = static_cast<std::int64_t>(fy) * h / ih;
        const std::int64_t cell = column + std::int64_t{w} * row;
        index = SaturateToInt32(cell);
        return cell < std::int64_t{w} * h;
    });
}

bool UIElement_ColorPicker::SelectIndex(std::int32_t index)
{
    Color colour;
    if (!GetColorAt(index, colour)) return false;
    // Colour and index are set before the message goes out, so a receiver that asks the picker
    // finds the new selection.
    m_selectedColour = colour;
    m_selectedIndex = index;
    SendMessage(kMsgSelected, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(index)), 0);
    Invalidate();
    return true;
}

bool UIElement_ColorPicker::SelectColor(const Color& colour, bool nearest)
{
    std::int32_t index = -1;
    if (!FindColor(colour, index, nearest)) return false;
    if (nearest) {
        Color exact;
        // Takes the colour of the chosen cell, not the one asked for. It can also differ from the
        // matched pixel: column 101 of a palette 200 wide lands in column 50 of an element 100
        // wide, and that cell reads column 100.
        if (GetColorAt(index, exact)) m_selectedColour = exact;
    }
    m_selectedIndex = index;
    SendMessage(kMsgSelected, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(index)), 0);
    Invalidate();
    return true;
}

bool UIElement_ColorPicker::ClearSelection()
{
    // Clearing sends no message, unlike a selection, and also resets the flag set through kFlag.
    m_selectedColour = Color();
    m_selectedIndex = -1;
    m_flag = false;
    return InvalidateRect(GetRect());
}

IntRect UIElement_ColorPicker::GetMarkerRect() const
{
    const std::int32_t w = GetWidth();
    if (m_selectedIndex < 0 || w <= 0) return IntRect{0, 0, -1, -1};
    const std::int32_t x = m_selectedIndex % w, y = m_selectedIndex / w;
    // The outline stays inside the element's drawing area.
    IntRect marker{x - 2, y - 2, x + 2, y + 2};
    // Edges are inclusive, hence the - 1 below. With index 101 in an element 100 wide, x and y are
    // 1, so the marker runs from 0 to 3 instead of from -1 to 3.
    marker.left = std::max(marker.left, 0);
    marker.top = std::max(marker.top, 0);
    marker.right = std::min(marker.right, w - 1);
    marker.bottom = std::min(marker.bottom, GetHeight() - 1);
    return marker;
}

void UIElement_ColorPicker::DrawContent(const IntRect& origin, const IntRect& bounds,
                                        const std::vector<IntRect>& pieces, UIDrawContext* context)
{
    UIElement::DrawContent(origin, bounds, pieces, context);
    const std::int32_t w = GetWidth();
    if (context == nullptr || m_selectedIndex < 0 || w <= 0) return;
    const std::int32_t x = origin.left + m_selectedIndex % w, y = origin.top + m_selectedIndex / w;
    const IntRect outline{x - 2, y - 2, x + 2, y + 2};
    // Each side is a one-pixel line; what falls outside the element or the piece is left out,
    // so a marker in a corner loses the sides beyond the edge rather than moving inside.
    const IntRect sides[] = {{outline.left, outline.top, outline.right, outline.top},
                             {outline.left, outline.bottom, outline.right, outline.bottom},
                             {outline.left, outline.top, outline.left, outline.bottom},
                             {outline.right, outline.top, outline.right, outline.bottom}};
    static constexpr std::array<float, 4> kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    for (const IntRect& piece : pieces) {
        const IntRect area = Overlap(piece, origin);
        if (!area.Intersects(outline)) continue;
        for (const IntRect& side : sides) {
            // For index 0 and an origin at 100, 200 the outline spans 98 to 102 across and 198 to
            // 202 down. Its left and top sides give invalid overlaps and are skipped; the other
            // two are cut at the element's edge.
            const IntRect line = Overlap(side, area);
            if (line.IsValid()) context->FillArea(*this, line, kWhite);
        }
    }
}

void UIElement_ColorPicker::ApplyProperty(const PropertyValue& value)
{
    UIElement::ApplyProperty(value);
    switch (value.GetPropertyID()) {
    case kColour: {
        // A value of another type counts as opaque black. Only an exact match selects; otherwise
        // the old selection stays and no message goes out.
        Color colour{0.0f, 0.0f, 0.0f, 1.0f};
        if (value.GetType() == PropertyType::Color) value.GetVector4(colour);
        std::int32_t index = -1;
        if (FindColor(colour, index, false)) {
            m_selectedIndex = index;
            SendMessage(kMsgSelected, static_cast<std::uintptr_t>(static_cast<std::uint32_t>(index)), 0);
            Invalidate();
        }
        break;
    }
    case kPalette: {
        std::uint32_t did = InvalidDID;
        if (value.GetType() != PropertyType::UInt32 || !value.GetUInt(did)) did = InvalidDID;
        // The picker takes ownership of what the loader returns. A wrong type or an invalid id
        // clears the palette.
        SetPaletteImage(did != InvalidDID ? g_paletteLoader(did) : nullptr);
        break;
    }
    case kFlag: {
        bool on = false;
        m_flag = value.GetType() == PropertyType::Bool && value.GetBool(on) && on;
        break;
    }
    default: break;
    }
}

bool UIElement_ColorPicker::ComputeMouseEnabled() const
{
    if ((GetFlags1() & kF1MouseEnabledOnly) != 0) return (GetFlags2() & kF2MouseEnabled) != 0;
    // Here the base class's answer matters only in state 18; in other states the picker takes the
    // mouse regardless.
    return UIElement::ComputeMouseEnabled() || GetState() != 18;
}

int UIElement_ColorPicker::HandleMessage(UIMessage& message)
{
    if (message.type == uimsg::kClick && message.target == this) {
        // At local position 10, 2 in an element 100 wide the index is 2 * 100 + 10 = 210. The
        // click is consumed even when that cell cannot be read and nothing is selected.
        SelectIndex(message.localY * GetWidth() + message.localX);
        return kUIHandledStop;
    }
    return UIElement::HandleMessage(message);
}
