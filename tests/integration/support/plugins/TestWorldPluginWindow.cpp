/*
 * Builds the plug-in manager window as client data: a layout, the solid pictures it draws and the
 * string table for its status line. The window's element tree is put together from the
 * PluginWindowFrame ids and places, and the list's row becomes a second top-level element of the
 * same layout. Layout and string table are then serialized into files for the layout's local data,
 * and the objects are released once their bytes exist. The pictures go to the surface files under
 * the ids the elements name.
 */
#include "integration/support/plugins/TestWorldPluginWindow.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/stringtable/db/StringTableDatabase.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

// An id here is used twice: by the element that shows the picture and by the surface written under
// it at the end of AddTestWorldPluginWindow. Both uses must stay in step.
constexpr DID kPluginWindowPicture = 0x410000DA, kPluginRowPicture = 0x410000DB, kPluginLoadedPicture = 0x410000DC;
constexpr std::uint32_t kPluginPanelType = 14, kPluginTextType = 16, kPluginButtonType = 9, kPluginListType = 7;
// Keys of the three status texts in the string table built at the end.
constexpr std::uint32_t kAllToken = 0x03431F5C, kSeparatorToken = 0x0CF9A8D2, kNoneToken = 0x0B4803F5;

// Makes a panel and adds an image action that names the picture by id, so the element itself
// carries no pixels.
ElementDesc Pictured(UIElementID id, int x, int y, int width, int height, DID picture)
{
    ElementDesc element = Element(id, kPluginPanelType, x, y, width, height);
    auto* image = new SetImageAction();
    image->image = picture;
    element.actions.push_back(image);
    return element;
}

// Buttons share a fixed height of 20; just the width varies with the text.
ElementDesc Button(UIElementID id, int x, int y, int width, const char16_t* text)
{
    ElementDesc button = Element(id, kPluginButtonType, x, y, width, 20);
    SetText(button, text);
    return button;
}

} // namespace

void AddTestWorldPluginWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = PluginWindowFrame;
    // The window and its list set these two properties as booleans below, so a master table that
    // lacks them gets Bool definitions first. Without a master table nothing is added.
    for (PropertyID id : {PropertyID{listprop::kSelectOnPress}, PropertyID{uiprop::kActivateOnShow}})
        if (MasterProperty* table = MasterProperty::Get(); table != nullptr && table->FindDefinition(id) == nullptr)
            AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kPluginWindowLayout);
    ElementDesc window = Pictured(F::kWindow, F::kX, F::kY, F::kWidth, F::kHeight, kPluginWindowPicture);
    // A window the player opens comes in front of what is open, the plug-ins' windows too, however
    // late they were made.
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc title = Element(0x10002D6B, kPluginTextType, 12, 10, 300, 20);
    SetText(title, u"Plug-ins");
    window.AddChild(title);
    // With a window 440 wide the button spans x 412 to 432, which leaves 8 at the right edge.
    window.AddChild(Button(F::kClose, F::kWidth - 28, 8, 20, u"X"));
    ElementDesc list = Element(F::kList, kPluginListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    list.properties.SetBool(listprop::kSelectOnPress, true);
    window.AddChild(list);
    window.AddChild(Button(F::kInfoTab, F::kPageX, 10, 60, u"Info"));
    window.AddChild(Button(F::kOptionsTab, F::kPageX + 70, 10, 90, u"Options"));
    ElementDesc info = Element(F::kInfoPage, kPluginPanelType, F::kPageX, F::kPageY, F::kPageWidth, F::kPageHeight);
    int line = 0;
    // Each text starts one line further down: name at 0, author at 20, version at 40, description
    // at 60. The description is three lines high and so ends at 120, where the placeholder and the
    // picture begin.
    for (UIElementID id : {F::kName, F::kAuthor, F::kVersion, F::kDescription})
        info.AddChild(Element(id, kPluginTextType, 0, F::kLineHeight * line++, F::kPageWidth,
                              id == F::kDescription ? 3 * F::kLineHeight : F::kLineHeight));
    // The placeholder covers x 0 to 32 and the picture x 40 to 88, so they stand side by side
    // below the texts.
    info.AddChild(Element(F::kPlaceholder, kPluginPanelType, 0, 6 * F::kLineHeight, 32, 32));
    info.AddChild(Element(F::kPicture, kPluginPanelType, F::kPictureX, F::kPictureY, F::kPictureSize, F::kPictureSize));
    window.AddChild(info);
    // The options page takes exactly the info page's rectangle. It starts hidden, further down, so
    // that the two do not overlap when the window first opens.
    ElementDesc options =
        Element(F::kOptionsPage, kPluginPanelType, F::kPageX, F::kPageY, F::kPageWidth, F::kPageHeight);
    // The view is 170 high and the hint starts at 176, so the hint has its own strip at the bottom
    // of the 200 high page.
    options.AddChild(Element(F::kOptionsView, kPluginListType, 0, 0, F::kPageWidth, F::kPageHeight - 30));
    ElementDesc hint = Element(F::kHint, kPluginTextType, 0, F::kPageHeight - 24, F::kPageWidth, F::kLineHeight);
    SetText(hint, u"No options");
    options.AddChild(hint);
    options.properties.SetBool(uiprop::kHidden, true);
    window.AddChild(options);
    // The bottom rows count up from the window's height of 300: the buttons cover y 248 to 268,
    // below the list's end at 240, and the status line covers 274 to 294.
    window.AddChild(Button(F::kLoad, 10, F::kHeight - 52, 100, u"Load"));
    window.AddChild(Button(F::kUnloadAll, 120, F::kHeight - 52, 140, u"Unload all"));
    window.AddChild(Element(F::kStatus, kPluginTextType, 10, F::kHeight - 26, F::kWidth - 20, F::kLineHeight));
    desc->AddElement(window);
    // A plug-in's row: its name, its version and a green loaded marker at its right end.
    ElementDesc row = Pictured(F::kRow, 0, 0, F::kListWidth, F::kRowHeight, kPluginRowPicture);
    row.AddChild(Element(F::kRowName, kPluginTextType, 4, 0, 100, F::kRowHeight));
    row.AddChild(Element(F::kRowVersion, kPluginTextType, 104, 0, 40, F::kRowHeight));
    // In a row 160 wide the marker covers x 146 to 158, just past the version text, which ends at
    // 144. At y 4 and 12 high it is centred in the row's 20.
    row.AddChild(Pictured(F::kRowLoaded, F::kListWidth - 14, 4, 12, 12, kPluginLoadedPicture));
    desc->AddElement(row);
    datfiletest::BuildFile file;
    file.id = kPluginWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    // The file now holds the serialized bytes, so the layout object is no longer needed. Releasing
    // it before WriteObject would leave nothing to write.
    desc->Release();
    // An empty result marks the test as failed but does not stop it; the remaining files are still
    // added.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPluginWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kPluginRowPicture, F::kRowColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kPluginLoadedPicture, F::kLoadedColour, 32, dataVersion));

    auto* table = static_cast<StringTableObject*>(StringTableObject::Create());
    table->SetDID(kPluginStatusStrings);
    table->AddEntry(kAllToken).pieces.PushBack(RefWString(u"Loads for every character"));
    table->AddEntry(kSeparatorToken).pieces.PushBack(RefWString(u" / "));
    table->AddEntry(kNoneToken).pieces.PushBack(RefWString(u"Loads for no character"));
    datfiletest::BuildFile strings;
    strings.id = kPluginStatusStrings;
    strings.version = dataVersion;
    strings.bytes = dbtest::WriteObject(*table, dataVersion);
    table->Release();
    layout.localFiles.push_back(std::move(strings));
}

} // namespace testworld
