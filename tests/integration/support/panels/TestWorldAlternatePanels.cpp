/*
 * Builds two small windows for the test world, each as a layout of its own, and adds them to the
 * client set together with the plain coloured surfaces they show. The helpers make the parts both
 * windows share: a background picture, a line of text and a close button. Places, sizes and
 * colours come from the frame structs in the header, while the layout keys there are not used
 * here, as each layout is stored under its own id.
 */
#include "integration/support/panels/TestWorldAlternatePanels.h"

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kToggledWindowPicture = 0x41000CF4, kEntityListPicture = 0x41000CF5, kEntityStatePicture = 0x41000CF6;
constexpr std::uint32_t kArenaPanelType = 14, kArenaTextType = 16, kArenaButtonType = 9;

// The action only names the picture by id, so a surface with the same id has to be added to the
// client set as well.
void ArenaPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

ElementDesc ArenaText(UIElementID id, int x, int y, int width, int height, const char16_t* text)
{
    ElementDesc line = Element(id, kArenaTextType, x, y, width, height);
    SetText(line, text);
    return line;
}

ElementDesc ArenaClose(UIElementID id, int windowWidth)
{
    // Children are placed relative to their window: 28 from the right edge leaves a margin of 8
    // beside the 20 wide button, as above it. In the 200 wide window it spans 172 to 192, clear of
    // the title, which ends at 150.
    ElementDesc close = Element(id, kArenaButtonType, windowWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    return close;
}

} // namespace

void AddTestWorldAlternatePanels(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    {
        using F = ToggledWindowFrame;
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(kToggledWindowLayout);
        ElementDesc window = Element(F::kWindow, kArenaPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
        ArenaPicture(window, kToggledWindowPicture);
        window.AddChild(ArenaText(F::kTitle, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight, kToggledWindowTitle));
        window.AddChild(ArenaClose(F::kClose, F::kWidth));
        desc->AddElement(window);
        AddLayoutDescFile(layout, desc, dataVersion);
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggledWindowPicture, F::kColour, 32, dataVersion));
    }
    {
        using F = EntityListFrame;
        auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
        desc->SetDID(kEntityListLayout);
        ElementDesc window = Element(F::kWindow, kArenaPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
        ArenaPicture(window, kEntityListPicture);
        window.AddChild(ArenaText(F::kTitle, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight, kEntityListTitle));
        window.AddChild(ArenaClose(F::kClose, F::kWidth));
        // The strip covers y 40 to 80 of the window's 100, below the title and the close button,
        // which ends at 28.
        ElementDesc state = Element(F::kStateElement, kArenaPanelType, F::kStateX, F::kStateY, F::kStateWidth, F::kStateHeight);
        ArenaPicture(state, kEntityStatePicture);
        window.AddChild(state);
        desc->AddElement(window);
        AddLayoutDescFile(layout, desc, dataVersion);
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kEntityListPicture, F::kColour, 32, dataVersion));
        layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kEntityStatePicture, F::kStateColour, 16, dataVersion));
    }
}

} // namespace testworld
