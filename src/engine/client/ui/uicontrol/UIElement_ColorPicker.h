// UIElement_ColorPicker (class 2): a palette image in which a click picks the colour of the
// pixel under it. The element's rectangle is a grid of one cell per pixel of the element; a
// cell maps to the image's pixel by scaling when the sizes differ. Game code also selects a
// colour, asks for the selection and clears it.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "engine/client/ui/uielement/system/UIElement.h"

// A palette image whose pixels can be read (a texture of the archives in the client).
class UIPaletteImage {
public:
    virtual ~UIPaletteImage() = default;
    virtual std::uint32_t GetWidth() const = 0;
    virtual std::uint32_t GetHeight() const = 0;
    virtual bool ReadPixel(std::uint32_t x, std::uint32_t y, Color& out) const = 0;
};
// Loads the palette image of a DataID; null when it does not load (the picker then selects
// nothing). The default loads nothing until the render layer installs its texture reader.
using UIPaletteLoader = UIPaletteImage* (*)(DID image);
void SetUIPaletteLoader(UIPaletteLoader loader);
// Whether a loader other than the built-in one that loads nothing is installed.
bool HasUIPaletteLoader() noexcept;

class Surface;

// A palette read from a picture of the archives (a surface, data type 5), through the
// surface's own pixel reads. Holds one reference on the surface.
class UISurfacePalette final : public UIPaletteImage {
public:
    // Takes the caller's reference.
    explicit UISurfacePalette(Surface* surface);
    ~UISurfacePalette() override;
    UISurfacePalette(const UISurfacePalette&) = delete;
    UISurfacePalette& operator=(const UISurfacePalette&) = delete;
    std::uint32_t GetWidth() const override;
    std::uint32_t GetHeight() const override;
    bool ReadPixel(std::uint32_t x, std::uint32_t y, Color& out) const override;

    // The loader the program installs: null when the id names no picture with pixels.
    static UIPaletteImage* Load(DID image);
    // Whether the surface holds pixels this palette can read (in main memory, not block-compressed).
    static bool IsReadable(const Surface& surface);

private:
    Surface* m_surface;
};

class UIElement_ColorPicker : public UIElement {
public:
    static constexpr std::uint32_t kClassNumber = 2;
    static constexpr std::uint32_t kPropertyCategory = 30;
    static constexpr std::uint32_t kMsgSelected = 5;
    enum : PropertyID { kColour = 282, kPalette = 366, kFlag = 965 };

    UIElement_ColorPicker(LayoutDesc* layout, const ElementDesc& desc);
    ~UIElement_ColorPicker() override;
    static UIElement* Create(LayoutDesc* layout, const ElementDesc& desc);

    int HandleMessage(UIMessage& message) override;
    UIElement* IsA(std::uint32_t classNumber) override;
    std::uint32_t GetClassNumber() const override { return kClassNumber; }
    bool DescribeProperties(PropertyCollection& out) override;
    void ApplyProperty(const PropertyValue& value) override;
    bool ComputeMouseEnabled() const override;
    // The element's images, then a white outline around the selected cell.
    void DrawContent(const IntRect& origin, const IntRect& bounds, const std::vector<IntRect>& pieces,
                     UIDrawContext* context) override;

    bool GetColorAt(std::int32_t index, Color& out) const;
    bool FindColor(const Color& colour, std::int32_t& index, bool nearest) const;
    bool SelectIndex(std::int32_t index);
    bool SelectColor(const Color& colour, bool nearest);
    bool ClearSelection();
    std::int32_t GetCellCount() const;

    const Color& GetSelectedColor() const { return m_selectedColour; }
    std::int32_t GetSelectedIndex() const { return m_selectedIndex; }
    bool GetFlag() const { return m_flag; }
    // Tests and callers that hold an image of their own; the picker takes it.
    void SetPaletteImage(UIPaletteImage* image);
    // The marker around the selected cell (element coordinates), or an invalid rectangle.
    IntRect GetMarkerRect() const;

private:
    // Reads the palette of property 366, or the element's main image when there is none.
    template <typename Read>
    bool WithPalette(Read&& read) const;

    bool m_flag = false;
    Color m_selectedColour;
    std::int32_t m_selectedIndex = -1;
    UIPaletteImage* m_palette = nullptr;
};
