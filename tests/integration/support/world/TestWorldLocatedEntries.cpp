/*
 * Supplies the located entry list in two halves that meet through the ids above the functions.
 * LocatedEntriesElement defines the properties that are missing and returns the panel, whose
 * buttons name the entry objects. AddTestWorldLocatedEntries writes those objects, their detail
 * objects and the two pictures. An entry is followed from button to entry object to detail object
 * to key, so an id changed in one place must still match the next link.
 */
#include "integration/support/world/TestWorldLocatedEntries.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/items/storage/LocatedEntryListPanel.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

using Panel = LocatedEntryListPanel;

constexpr DID kOpenEntryPicture = 0x41003E26, kLocatedTextPicture = 0x41003E27;
// Index i ties the arrays together: button 0 names 0x79003E01, whose detail is 0x79003E11, which
// carries the key 0x7A003E01. The keys are only stored as values; no file is written for them
// here.
constexpr DID kEntryObjects[2] = {0x79003E01, 0x79003E02}, kDetailObjects[2] = {0x79003E11, 0x79003E12};
constexpr DID kEntryKeys[2] = {0x7A003E01, 0x7A003E02};
constexpr PropertyID kEntryDetail = 0x10000F66, kDetailKey = 0x10001502;
constexpr std::uint32_t kEntryButtonType = 9, kLocatedTextType = 16, kGridType = 14;

// Makes a full-width row with a picture. The row number sets its top, so row 2 starts at 36 with
// rows 18 high.
ElementDesc Strip(UIElementID id, std::uint32_t type, int row, DID picture)
{
    using P = LocatedEntriesPlace;
    ElementDesc strip = Element(id, type, 0, row * P::kRowHeight, P::kWidth, P::kRowHeight);
    auto* image = new SetImageAction();
    image->image = picture;
    strip.actions.push_back(image);
    return strip;
}

} // namespace

ElementDesc LocatedEntriesElement(clcachetest::ClientSetLayout& layout)
{
    using P = LocatedEntriesPlace;
    // Each definition is added only if the table lacks it, so properties already defined by other
    // layouts are left as they are. This comes before the panel's own properties are set.
    for (PropertyID id : {Panel::kButtonEntry, kEntryDetail, kDetailKey})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, PropertyType::UInt32}});
    if (MasterProperty::Get()->FindDefinition(buttonprop::kDisabledClickable) == nullptr)
        AddMasterDefinitions(layout, {{buttonprop::kDisabledClickable, PropertyType::Bool}});
    if (MasterProperty::Get()->FindDefinition(Panel::kCaptionText) == nullptr)
        AddMasterDefinitions(layout, {{Panel::kCaptionText, PropertyType::StringInfo}});
    ElementDesc panel = Element(P::kElement, Panel::kClassId, P::kX, P::kY, P::kWidth, P::kHeight);
    // The grid covers rows 0 and 1, 36 in height, so the count in row 2 starts right below it. The
    // buttons' rows are counted within the grid, which works because the grid starts at the
    // panel's origin.
    ElementDesc grid = Element(Panel::kGrid, kGridType, 0, 0, P::kWidth, 2 * P::kRowHeight);
    for (int i = 0; i < 2; ++i) {
        ElementDesc button = Strip(P::kEntryButtons[i], kEntryButtonType, i, kOpenEntryPicture);
        EXPECT_TRUE(button.properties.SetUInt(Panel::kButtonEntry, kEntryObjects[i]));
        StringInfo caption;
        caption.SetLiteral(RefWString(P::kEntryNames[i]), true);
        // The name is given twice: this property holds the caption that goes with the entry, while
        // SetText below gives the button's own label.
        EXPECT_TRUE(button.properties.SetStringInfo(Panel::kCaptionText, caption));
        SetText(button, P::kEntryNames[i]);
        // The panel shows an entry not found yet in the button's off look; the player still
        // presses it to read where it lies.
        button.properties.SetBool(buttonprop::kDisabledClickable, true);
        grid.AddChild(button);
    }
    panel.AddChild(grid);
    panel.AddChild(Strip(Panel::kCountText, kLocatedTextType, P::kCountRow, kLocatedTextPicture));
    panel.AddChild(Strip(Panel::kCaption, kLocatedTextType, P::kCaptionRow, kLocatedTextPicture));
    panel.AddChild(Strip(Panel::kStatus, kLocatedTextType, P::kStatusRow, kLocatedTextPicture));
    return panel;
}

void AddTestWorldLocatedEntries(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using P = LocatedEntriesPlace;
    for (int i = 0; i < 2; ++i) {
        PropertyCollection entry, detail;
        // LocatedEntriesElement defines both of these properties when the table lacks them, so it
        // belongs before this function.
        EXPECT_TRUE(entry.SetUInt(kEntryDetail, kDetailObjects[i]));
        EXPECT_TRUE(detail.SetUInt(kDetailKey, kEntryKeys[i]));
        for (const auto& [did, values] : {std::pair{kEntryObjects[i], entry}, std::pair{kDetailObjects[i], detail}}) {
            // An object of the property object type is read from the file its id maps to.
            const DID mapped = MapToPropertyObjectDID(did);
            datfiletest::BuildFile file;
            // An id without a mapping keeps its own value as the file id. The values inside the
            // objects stay unmapped: the entry still names its detail by the plain id.
            file.id = mapped != InvalidDID ? mapped : did;
            file.version = dataVersion;
            // The object is written under the file's id, not the plain one, so the two agree.
            file.bytes = proptest::WriteDBProperties(file.id, values);
            layout.gameLogicFiles.push_back(std::move(file));
        }
    }
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kOpenEntryPicture, P::kOpenColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kLocatedTextPicture, P::kTextColour, 32, dataVersion));
}

} // namespace testworld
