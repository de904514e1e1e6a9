/*
 * Builds the character menu's data: a layout file with the window, its name line and two buttons,
 * a string table with the entry for the name, and the window's solid picture. Both objects go the
 * same way: created, given their id, filled, serialised into a file under that id, then released.
 */
#include "integration/support/TestWorldCharacterMenu.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// Used by the window's image action and by the surface file at the end; the two must agree for the
// window to show its picture.
constexpr DID kCharacterMenuPicture = 0x41000053;
constexpr std::uint32_t kNameToken = 0x0460C18C, kNameVariable = 0x00052615;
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
    // The name line stays empty in the data: the menu writes the character's name into it.
    window.AddChild(Element(F::kName, kMenuTextType, F::kNameX, F::kNameY, F::kNameWidth, F::kNameHeight));
    // At 28 from the right edge and 20 wide it keeps a margin of 8, the same as above it.
    ElementDesc close = Element(F::kClose, kMenuButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // A second button with an id of its own; 20 high and starting 32 above the lower edge, it
    // leaves 12 below, as on its left.
    ElementDesc back = Element(F::kCloseSecond, kMenuButtonType, 12, F::kHeight - 32, 200, 20);
    SetText(back, u"Back to game");
    window.AddChild(back);
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kCharacterMenuLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // Only after the bytes are written, since the object is not used again from here on.
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kCharacterMenuStrings);
    StringTableEntry& name = table->AddEntry(kNameToken);
    // Two empty pieces enclose the one variable, so the finished text is the name with nothing
    // before or after it. Any fixed wording would go into these pieces.
    name.pieces.PushBack(RefWString(u""));
    name.pieces.PushBack(RefWString(u""));
    name.variableHashes.PushBack(kNameVariable);
    datfiletest::BuildFile strings;
    strings.id = kCharacterMenuStrings;
    strings.version = dataVersion;
    strings.bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    layout.localFiles.push_back(std::move(strings));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCharacterMenuPicture, F::kColour, 32, dataVersion));
}

} // namespace testworld
