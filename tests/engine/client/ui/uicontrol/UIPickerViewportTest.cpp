/*
 * Drives a colour picker and a viewport element inside the test world set up by the shared control
 * fixture, then reads back their selection, drawn lines and pushed settings. Picker tests give the
 * element a palette whose colours encode pixel coordinates, or a small picture, so a colour or
 * cell index shows which pixel was read. Cells are numbered row by row over the element, index = y
 * * width + x, and are scaled onto the palette when the sizes differ. The viewport tests depend on
 * order: settings are stored first and reach the viewport object when a surface is attached.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "core/util/ProcessMode.h"
#include "engine/client/render/core/texture/Surface.h"
#include "engine/client/render/ui/image/UIImage.h"
#include "engine/client/render/ui/object/UIViewportObject.h"
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uicontrol/UIElement_Viewport.h"
#include "engine/client/ui/uielement/system/UISurface.h"

namespace {

using controltest::MessageLog;

// A palette whose pixel (x, y) has red x / 100, green y / 100 and blue 0.5.
class GridPalette final : public UIPaletteImage {
public:
    // The colours depend only on the coordinates, so palettes of different sizes agree on the
    // pixels they share.
    GridPalette(std::uint32_t w, std::uint32_t h) : m_w(w), m_h(h) {}
    std::uint32_t GetWidth() const override { return m_w; }
    std::uint32_t GetHeight() const override { return m_h; }
    bool ReadPixel(std::uint32_t x, std::uint32_t y, Color& out) const override
    {
        // Coordinates are unsigned, so these two tests cover every position outside the grid; out
        // is then left untouched.
        if (x >= m_w || y >= m_h) return false;
        out = Color{static_cast<float>(x) / 100.0f, static_cast<float>(y) / 100.0f, 0.5f, 1.0f};
        return true;
    }

private:
    std::uint32_t m_w, m_h;
};

// A 4 x 2 picture, blue but for the red pixel (2, 1); the caller holds the one reference.
Surface* BlueWithOneRedPixel()
{
    auto* surface = new Surface();
    if (!surface->Init(4, 2, 21, 0)) {
        // The new surface carries one reference, which has to be dropped here because the caller
        // only gets a null pointer.
        surface->Release();
        return nullptr;
    }
    surface->GetWholeRegion().FillRect(FloatColour{0, 0, 1, 1});
    // The right and bottom edges are exclusive here: 2 to 3 and 1 to 2 cover exactly one pixel.
    const SurfaceRect cell{2, 1, 3, 2};
    surface->GetWholeRegion().FillRect(FloatColour{1, 0, 0, 1}, &cell);
    return surface;
}

class PickerTest : public controltest::ControlTest {
protected:
    PickerTest()
    {
        MasterProperty* table = MasterProperty::Get();
        const std::pair<PropertyID, PropertyType> entries[] = {
            {282, PropertyType::Color},  {366, PropertyType::UInt32}, {965, PropertyType::Bool},
            {977, PropertyType::UInt32}, {845, PropertyType::Float},  {1690, PropertyType::Float},
            {1312, PropertyType::Int},   {2815, PropertyType::Bool},
        };
        // The fixture is constructed anew for each test while the property table is shared, so a
        // definition is added only when its id is still missing.
        for (const auto& [id, type] : entries)
            if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, type));
    }
};

TEST_F(PickerTest, aClickSelectsTheCellUnderItAndReportsIt)
{
    auto* picker = Make<UIElement_ColorPicker>(10, 5);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->GetSelectedIndex(), -1);
    EXPECT_FALSE(picker->SelectIndex(3)) << "no palette: nothing is selected";
    picker->SetPaletteImage(new GridPalette(10, 5));
    MessageLog log;
    picker->AddObserver(&log);
    UIMessage click;
    click.type = uimsg::kClick;
    click.target = picker;
    // The click lands on column 3 of row 2, which in a ten-wide element is cell 2 * 10 + 3 = 23.
    click.localX = 3;
    click.localY = 2;
    EXPECT_EQ(picker->HandleMessage(click), kUIHandledStop);
    EXPECT_EQ(picker->GetSelectedIndex(), 23);
    ASSERT_EQ(log.Count(UIElement_ColorPicker::kMsgSelected), 1u);
    EXPECT_EQ(log.params.back(), 23u);
    EXPECT_FLOAT_EQ(picker->GetSelectedColor().r, 0.03f);
    EXPECT_FLOAT_EQ(picker->GetSelectedColor().g, 0.02f);
    // Ten by five cells give the indices 0 to 49, so 50 is the first one refused, and the refusal
    // must leave cell 23 selected.
    EXPECT_FALSE(picker->SelectIndex(50)) << "past the cells";
    EXPECT_EQ(picker->GetSelectedIndex(), 23);
    picker->ClearSelection();
    EXPECT_EQ(picker->GetSelectedIndex(), -1);
    EXPECT_FALSE(picker->GetMarkerRect().IsValid()) << "no marker after clearing";
    // The log is local to the test body and is destroyed before the fixture, so it is detached
    // while both still exist.
    picker->RemoveObserver(&log);
}

TEST_F(PickerTest, aLargerElementScalesCellsOntoTheImageAndColoursAreFound)
{
    auto* picker = Make<UIElement_ColorPicker>(20, 20);
    picker->SetPaletteImage(new GridPalette(10, 10));
    Color colour;
    // Cell (19, 19) of a 20 x 20 element halves to 9.5 on the 10 x 10 palette and is cut to pixel
    // (9, 9), hence 0.09 for red and green.
    ASSERT_TRUE(picker->GetColorAt(19 * 20 + 19, colour));
    EXPECT_FLOAT_EQ(colour.r, 0.09f);
    EXPECT_FLOAT_EQ(colour.g, 0.09f);
    // Property 282 with a colour the image lacks leaves the selection as it was.
    ASSERT_TRUE(picker->SelectIndex(0));
    // The setter returns true even though no pixel matches, so its result does not tell whether
    // the selection moved.
    EXPECT_TRUE(picker->SetVector4Property(UIElement_ColorPicker::kColour, Color{0.9f, 0.9f, 0.9f, 1.0f}));
    EXPECT_EQ(picker->GetSelectedIndex(), 0);
    EXPECT_TRUE(picker->SetVector4Property(UIElement_ColorPicker::kColour, Color{0.04f, 0.02f, 0.5f, 1.0f}));
    // The colour is that of pixel (4, 2). Each pixel covers two cells each way, and the first of
    // them, cell (8, 4), is selected.
    EXPECT_EQ(picker->GetSelectedIndex(), 8 + 20 * 4);
    // Nearest: the closest pixel's colour becomes the selection.
    ASSERT_TRUE(picker->SelectColor(Color{0.051f, 0.0f, 0.5f, 1.0f}, true));
    // The request of 0.051 lies 0.001 from pixel 5 and 0.009 from pixel 6. The selection reports
    // the pixel's own 0.05, not the requested value.
    EXPECT_FLOAT_EQ(picker->GetSelectedColor().r, 0.05f);
    // With the last argument false only a matching pixel counts, so the same colour is now
    // refused.
    EXPECT_FALSE(picker->SelectColor(Color{0.051f, 0.0f, 0.5f, 1.0f}, false));
    // The marker of a corner cell stays inside the element.
    ASSERT_TRUE(picker->SelectIndex(0));
    // The marker reaches two pixels past its cell on each side: around cell (0, 0) that is -2 to
    // 2, cut to 0 to 2 by the element.
    const IntRect marker = picker->GetMarkerRect();
    EXPECT_EQ(marker.left, 0);
    EXPECT_EQ(marker.top, 0);
    EXPECT_EQ(marker.right, 2);
    // A palette that does not load leaves the picker without an image.
    EXPECT_TRUE(picker->SetDataIDProperty(UIElement_ColorPicker::kPalette, DataID(0x06001234)));
    // Index 0 was accepted a moment ago, so the failed load must have dropped the earlier palette
    // too.
    EXPECT_FALSE(picker->SelectIndex(0));
}

// The marker is four one-pixel white lines around the selected cell; sides beyond the
// element's edge are left out, and a piece the marker does not meet draws none.
TEST_F(PickerTest, theMarkerOutlinesTheSelectedCellClippedToTheElementAndThePiece)
{
    auto* picker = Make<UIElement_ColorPicker>(10, 5);
    picker->SetPaletteImage(new GridPalette(10, 5));
    // These rectangles include their right and bottom edges, so 0-9 by 0-4 spans the whole 10 x 5
    // element.
    const IntRect origin{0, 0, 9, 4};
    struct Case {
        // A negative index stands for a cleared selection.
        std::int32_t index;
        IntRect piece;
        std::vector<std::string> lines;
    };
    // Cell 23 is (3, 2), so its outline runs over columns 1 to 5 and rows 0 to 4, drawn top,
    // bottom, left, right. For cell 0 the top and left lines would lie at -2 and are dropped. A
    // piece ending at column 2 shortens the horizontal lines to 1-2 and loses the right line at
    // column 5; a piece starting at column 7 misses the outline altogether.
    const Case cases[] = {
        {23,
         origin,
         {"fill 0x100 1,1,1,1 1,0-5,0", "fill 0x100 1,1,1,1 1,4-5,4", "fill 0x100 1,1,1,1 1,0-1,4",
          "fill 0x100 1,1,1,1 5,0-5,4"}},
        {0, origin, {"fill 0x100 1,1,1,1 0,2-2,2", "fill 0x100 1,1,1,1 2,0-2,2"}},
        {23,
         IntRect{0, 0, 2, 4},
         {"fill 0x100 1,1,1,1 1,0-2,0", "fill 0x100 1,1,1,1 1,4-2,4", "fill 0x100 1,1,1,1 1,0-1,4"}},
        {23, IntRect{7, 0, 9, 4}, {}},
        {-1, origin, {}},
    };
    for (const Case& c : cases) {
        if (c.index >= 0) {
            ASSERT_TRUE(picker->SelectIndex(c.index));
        } else {
            picker->ClearSelection();
        }
        // A fresh recorder for each case keeps the lines of earlier draws out of the comparison.
        uitest::RecordingDrawContext recorder;
        picker->DrawContent(origin, c.piece, {c.piece}, &recorder);
        EXPECT_EQ(recorder.lines, c.lines) << c.index << " in " << uitest::RectText(c.piece);
    }
}

// The program's palette reader: pixels of an archive picture, and nothing for an id that
// names no picture.
TEST_F(PickerTest, aPaletteFromAPictureIsReadThroughItsPixels)
{
    EXPECT_EQ(UISurfacePalette::Load(InvalidDID), nullptr);
    EXPECT_EQ(UISurfacePalette::Load(0x06FFFF01), nullptr);
    Surface* surface = BlueWithOneRedPixel();
    ASSERT_NE(surface, nullptr);
    auto* picker = Make<UIElement_ColorPicker>(4, 2);
    // The test does not release the surface afterwards, so its one reference is left with the
    // palette.
    picker->SetPaletteImage(new UISurfacePalette(surface));
    ASSERT_TRUE(picker->SelectColor(Color{1, 0, 0, 1}, false));
    // Pixel (2, 1) in a picture four wide is 1 * 4 + 2 = 6; element and picture have the same
    // size, so nothing is scaled.
    EXPECT_EQ(picker->GetSelectedIndex(), 6);
    Color colour;
    ASSERT_TRUE(picker->GetColorAt(1, colour));
    EXPECT_FLOAT_EQ(colour.b, 1.0f);
    EXPECT_FLOAT_EQ(colour.r, 0.0f);
    // Four by two cells end at index 7.
    EXPECT_FALSE(picker->GetColorAt(8, colour));
}

// Without a palette of its own the picker picks from the picture it shows; scaled as any
// palette is when the sizes differ.
TEST_F(PickerTest, withoutAPaletteTheElementsOwnPictureIsPickedFrom)
{
    Surface* surface = BlueWithOneRedPixel();
    ASSERT_NE(surface, nullptr);
    auto* picker = Make<UIElement_ColorPicker>(8, 4);
    EXPECT_FALSE(picker->SelectColor(Color{1, 0, 0, 1}, false)) << "no palette and no picture";
    picker->SetMainImageObject(new UIImage(surface));
    // The picture is still read after this release, so the image must hold a reference of its own.
    surface->Release();
    ASSERT_TRUE(picker->SelectColor(Color{1, 0, 0, 1}, false));
    // The element is twice the picture's size, so the red pixel covers cells (4, 2) to (5, 3); the
    // search settles on the first of them.
    EXPECT_EQ(picker->GetSelectedIndex(), 4 + 8 * 2) << "pixel (2, 1) is cell (4, 2)";
    ASSERT_TRUE(picker->SelectIndex(8 * 3 + 5));
    EXPECT_FLOAT_EQ(picker->GetSelectedColor().r, 1.0f) << "cell (5, 3) reads pixel (2, 1)";
    ASSERT_TRUE(picker->SelectIndex(0));
    EXPECT_FLOAT_EQ(picker->GetSelectedColor().b, 1.0f);
    picker->SetPaletteImage(new GridPalette(8, 4));
    ASSERT_TRUE(picker->SelectIndex(8 * 3 + 5));
    // The picture would give red 1.0 for this cell, while the grid gives 5 / 100.
    EXPECT_FLOAT_EQ(picker->GetSelectedColor().r, 0.05f) << "a palette of its own comes first";
}

TEST_F(PickerTest, aViewportPushesItsSettingsWhenItGetsASurfaceAndUsesItsParentsObject)
{
    ElementDesc parentDesc = uitest::MakeDesc(0x820, 14, 0, 0, 64, 64);
    UIElement* parent = m_world.Build(parentDesc);
    auto* viewport = Make<UIElement_Viewport>(64, 64, 0x821, parent);
    ASSERT_NE(viewport, nullptr);
    EXPECT_EQ(viewport->FindViewportObject(), nullptr);
    EXPECT_FALSE(viewport->SetIntProperty(845, 7)) << "not a float: refused, the setting keeps its default";
    // No viewport object exists yet, so these settings are only kept by the element until a
    // surface arrives.
    EXPECT_TRUE(viewport->SetFloatProperty(1690, 42.0f));
    EXPECT_TRUE(viewport->SetIntProperty(1312, 1));
    EXPECT_TRUE(viewport->SetBoolProperty(2815, true));
    UISurface* surface = nullptr;
    ASSERT_TRUE(viewport->MakeUIObject(surface));
    // A copy is passed so that the refused call is tried on a non-null reference without putting
    // the real pointer at risk.
    UISurface* again = surface;
    EXPECT_FALSE(viewport->MakeUIObject(again)) << "the reference already holds an object";
    viewport->SetUISurface(surface);
    // Drops the reference obtained from MakeUIObject; the object is used below through the one the
    // viewport holds.
    surface->Release();
    UIViewportObject* object = viewport->FindViewportObject();
    ASSERT_NE(object, nullptr);
    EXPECT_FLOAT_EQ(object->Args().fogEnd, 500.0f) << "an int leaves the default";
    EXPECT_FLOAT_EQ(object->Args().fogStart, 42.0f);
    EXPECT_EQ(object->GetTargetIndex(), 1);
    EXPECT_FALSE(object->Args().lastFlag) << "2815 is not pushed with the surface";
    // The same value is set a second time on purpose: with a surface attached the setter has to
    // pass it on even though it did not change.
    viewport->SetBoolProperty(2815, true);
    EXPECT_TRUE(object->Args().lastFlag);

    // A child viewport without a surface of its own uses its parent's object.
    auto* child = Make<UIElement_Viewport>(10, 10, 0x822, viewport);
    EXPECT_EQ(child->FindViewportObject(), object);
    viewport->SetUISurface(nullptr);
}

TEST_F(PickerTest, theSceneIsAcquiredOnceAndIgnoredUnderTheToolMode)
{
    auto* viewport = Make<UIElement_Viewport>(32, 32);
    viewport->SetDataIDProperty(UIElement_Viewport::kScene, DataID(0x21000099));
    EXPECT_EQ(viewport->GetSceneId(), 0x21000099u);
    viewport->SetDataIDProperty(UIElement_Viewport::kScene, DataID(0x21000099));
    EXPECT_EQ(viewport->GetSceneId(), 0x21000099u);
    // The mode word belongs to the whole process, so it is saved here and restored at the end. The
    // check in between is an EXPECT, which does not leave the test early and skip the restore.
    const std::uint32_t mode = GetProcessModeWord();
    SetProcessModeWord(mode | UIElement_Viewport::kSceneIgnoredMode);
    viewport->SetDataIDProperty(UIElement_Viewport::kScene, DataID(0x2100009A));
    EXPECT_EQ(viewport->GetSceneId(), 0x21000099u);
    SetProcessModeWord(mode);
}

} // namespace
