/*
 * Writes two layout files with one window each, together with their pictures, and offers a helper
 * that changes the player's owned object while a server runs. AddTestWorldInfoView is the entry
 * point: it defines the missing properties, builds the information window, has it serialised, adds
 * the pictures and finally calls AddTabbedView for the second window. Both windows end in
 * AddInfoLayoutFile, which takes over the description and appends the bytes to the layout's local
 * files. SendTestWorldOwnedObject relies on the property that the entry point defined as an
 * InstanceID.
 */
#include "integration/support/prompts/TestWorldInfoView.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/controls/RosterPermissionsPanel.h"
#include "game/client/ui/blocks/controls/TimedOfferElement.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectQueryPanel.h"
#include "game/client/ui/blocks/controls/objects/OwnedObjectActionPanel.h"
#include "integration/support/character/TestWorldPlayerValue.h"
#include "game/client/ui/blocks/entity/player/ConditionalVisibilityElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"
#include "integration/support/world/TestWorldTriggerObject.h"

namespace testworld {

namespace {

// A picture needs both an InfoPicture call on an element and a WriteSolidSurface call under the
// same id. Add the two together for a new one.
constexpr DID kInfoViewPicture = 0x41000E50, kInfoOfferPicture = 0x41000E51, kInfoShowIfPicture = 0x41000E52,
              kInfoQueryPicture = 0x41000E53, kTabbedViewPicture = 0x41000E54, kTabbedPagePicture = 0x41000E55,
              kRosterAddPicture = 0x41000E56;
// Plain elements use these types; the offer, roster, show-if and query elements pass their class
// id in the same argument instead.
constexpr std::uint32_t kInfoPanelType = 14, kInfoButtonType = 9, kInfoListType = 7;

// Makes a new action on each call, so elements that show the same picture, such as the two show-if
// squares, still have separate actions.
SetImageAction* InfoPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

// Takes over the caller's reference to desc, which must not be used after the call. The id has to
// be the one the caller gave to SetDID, since the file is stored under it.
void AddInfoLayoutFile(clcachetest::ClientSetLayout& layout, LayoutDesc* desc, std::uint32_t id, std::uint32_t dataVersion)
{
    datfiletest::BuildFile file;
    file.id = id;
    file.version = dataVersion;
    // The bytes are taken before Release, because desc may be gone after it.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // A failed write marks the test as failed but does not stop it; the file is appended even
    // then.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
}

// Builds the window from top to bottom: a row with the entry button and the close button, the
// offer page at y 34 to 104, then the roster page at 110 to 150, inside a height of 160.
void AddTabbedView(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using T = TabbedViewFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kTabbedViewLayout);
    ElementDesc window = Element(T::kWindow, kInfoPanelType, T::kX, T::kY, T::kWidth, T::kHeight);
    window.actions.push_back(InfoPicture(kTabbedViewPicture));
    // Placed from the right edge: 170 - 28 = 142, and 20 more makes 162, which leaves 8 pixels,
    // the same as above the button.
    ElementDesc close = Element(T::kClose, kInfoButtonType, T::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc entry = Element(T::kOfferEntry, kInfoButtonType, 10, 8, 60, 20);
    SetText(entry, u"Offer");
    window.AddChild(entry);
    ElementDesc page = Element(T::kOfferPage, TimedOfferElement::kClassId, T::kPageX, T::kPageY, T::kPageWidth, T::kPageHeight);
    page.actions.push_back(InfoPicture(kTabbedPagePicture));
    window.AddChild(page);
    // The roster page: the window names itself the owner of its dialogs.
    ElementDesc roster =
        Element(T::kRosterPage, RosterPermissionsPanel::kClassId, T::kPageX, T::kRosterY, T::kPageWidth, T::kRosterHeight);
    // Positions are relative to the roster page, so the list starts at 0, 0. Its width is 100 - 10
    // = 90, which keeps 10 pixels clear before the add button at 100.
    roster.AddChild(Element(T::kRosterList, kInfoListType, 0, 0, T::kAddX - 10, T::kRosterHeight));
    ElementDesc add = Element(T::kRosterAdd, kInfoButtonType, T::kAddX, T::kAddY, T::kAddSize, T::kAddSize);
    add.actions.push_back(InfoPicture(kRosterAddPicture));
    roster.AddChild(add);
    window.AddChild(roster);
    desc->AddElement(window);
    AddInfoLayoutFile(layout, desc, kTabbedViewLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTabbedViewPicture, T::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kTabbedPagePicture, T::kPageColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kRosterAddPicture, T::kAddColour, 32, dataVersion));
}

} // namespace

// Call it once while the client's files are being put together; it yields both windows.
void AddTestWorldInfoView(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = InfoViewFrame;
    using C = ConditionalVisibilityElement;
    for (PropertyID id : {C::kTextTestShows, C::kTextTestHides})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::Bool}});
    // The type must stay the one SendTestWorldOwnedObject sends.
    if (MasterProperty::Get()->FindDefinition(kOwnedObjectProperty) == nullptr)
        AddMasterDefinitions(layout, {{kOwnedObjectProperty, PropertyType::InstanceID}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kInfoViewLayout);
    ElementDesc window = Element(F::kWindow, kInfoPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(InfoPicture(kInfoViewPicture));
    // The scripts open it for the player: in front of what is open, the plug-ins' windows too.
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    // Set only after the definition above is sure to exist.
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc close = Element(F::kClose, kInfoButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kView, TimedOfferElement::kClassId, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.actions.push_back(InfoPicture(kInfoOfferPicture));
    window.AddChild(view);
    // Pairs each container with the condition it tests. Both conditions are set to true below:
    // which property is present, not its value, makes one container show with the text and the
    // other hide.
    const std::pair<std::uint32_t, PropertyID> showIfs[] = {{F::kShownWithText, C::kTextTestShows},
                                                            {F::kHiddenWithText, C::kTextTestHides}};
    int x = F::kViewX;
    for (const auto& [id, condition] : showIfs) {
        ElementDesc showIf = Element(id, C::kClassId, x, F::kShowIfY, F::kShowIfSize, F::kShowIfSize);
        showIf.properties.SetBool(condition, true);
        showIf.actions.push_back(InfoPicture(kInfoShowIfPicture));
        window.AddChild(showIf);
        // Steps to the next square: the first is at x 10, the second at 10 + 26 + 10 = 46. It ends
        // at 72, clear of the query panel at 90, so a third square would not fit in this row.
        x += F::kShowIfSize + 10;
    }
    ElementDesc query = Element(F::kQueryPanel, OwnedObjectQueryPanel::kClassId, F::kQueryX, F::kQueryY, F::kQueryWidth,
                                F::kQueryHeight);
    // Fills the whole panel, starting at its own 0, 0. The panel has no picture, so the colour
    // seen there is the button's.
    ElementDesc ask = Element(F::kQueryButton, kInfoButtonType, 0, 0, F::kQueryWidth, F::kQueryHeight);
    ask.actions.push_back(InfoPicture(kInfoQueryPicture));
    query.AddChild(ask);
    window.AddChild(query);
    desc->AddElement(window);
    // The tree must be complete by now, and desc is given up here.
    AddInfoLayoutFile(layout, desc, kInfoViewLayout, dataVersion);
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoViewPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoOfferPicture, F::kViewColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoShowIfPicture, F::kShowIfColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kInfoQueryPicture, F::kQueryColour, 32, dataVersion));
    AddTabbedView(layout, dataVersion);
}

// The callback puts the object's id into the property value that is sent; its setter has to agree
// with the InstanceID type named in the call.
void SendTestWorldOwnedObject(testsupport::TestWorldServer& server, std::uint64_t object)
{
    SendPlayerProperty(server, kOwnedObjectProperty, PropertyType::InstanceID,
                       [&](PropertyValue& owned) { owned.SetInstanceID(object); });
}

} // namespace testworld
