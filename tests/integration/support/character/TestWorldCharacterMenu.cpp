#include "integration/support/character/TestWorldCharacterMenu.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCharacterMenuPicture = 0x41000053;
constexpr std::uint32_t kMenuPanelType = 14, kMenuTextType = 16, kMenuButtonType = 9;

} // namespace

void AddTestWorldCharacterMenu(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CharacterMenuFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kCharacterMenuLayout);
    ElementDesc window = Element(F::kWindow, kMenuPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kCharacterMenuPicture;
    window.actions.push_back(picture);
    // A title in place of the name line: the name's text is of string table 0x10000009, which the
    // test world does not map yet (mapping it made the controlled panel's portrait show before its
    // bind; see the notes of this change).
    ElementDesc title = Element(0x1000042B, kMenuTextType, F::kNameX, F::kNameY, F::kNameWidth, F::kNameHeight);
    SetText(title, u"Menu");
    window.AddChild(title);
    ElementDesc close = Element(F::kClose, kMenuButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc back = Element(F::kCloseSecond, kMenuButtonType, 12, F::kHeight - 32, 200, 20);
    SetText(back, u"Back to game");
    window.AddChild(back);
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kCharacterMenuLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCharacterMenuPicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
