#include "integration/support/TestWorldScriptPanel.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kToggleWindowPicture = 0x410003A0, kToggleViewPicture = 0x410003A1, kControlledPanelPicture = 0x410003A2;
constexpr std::uint32_t kTogglePanelType = 14, kToggleTextType = 16, kToggleButtonType = 9, kToggleViewType = 0x1000023A;

SetImageAction* TogglePicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

} // namespace

void AddTestWorldScriptPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ToggleWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kToggleWindowLayout);
    ElementDesc window = Element(F::kWindow, kTogglePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(TogglePicture(kToggleWindowPicture));
    ElementDesc title = Element(F::kTitle, kToggleTextType, 10, 8, 120, 20);
    SetText(title, u"Choices");
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kToggleButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kView, kToggleViewType, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.actions.push_back(TogglePicture(kToggleViewPicture));
    window.AddChild(view);
    ElementDesc single = Element(F::kSingle, kToggleButtonType, F::kSingleX, F::kSingleY, F::kSingleWidth, F::kSingleHeight);
    SetText(single, u"Choose");
    window.AddChild(single);
    for (const std::uint32_t choice : F::kChoices) {
        ElementDesc box = Element(choice, kToggleButtonType, F::kSingleX, F::kSingleY, F::kSingleWidth / 2, F::kSingleHeight);
        SetText(box, u"Pick");
        window.AddChild(box);
    }
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kToggleWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggleWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggleViewPicture, F::kViewColour, 32, dataVersion));
}

void AddTestWorldControlledPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ControlledPanelFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kControlledPanelLayout);
    ElementDesc panel = Element(F::kPanel, kTogglePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    panel.actions.push_back(TogglePicture(kControlledPanelPicture));
    ElementDesc name = Element(F::kName, kToggleTextType, 10, 8, 160, 20);
    panel.AddChild(name);
    ElementDesc close = Element(F::kClose, kToggleButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    constexpr std::uint32_t kListType = 7;
    panel.AddChild(Element(F::kEntries, kListType, 10, 34, F::kWidth - 20, F::kHeight - 44));
    desc->AddElement(panel);
    datfiletest::BuildFile file;
    file.id = kControlledPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kControlledPanelPicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
