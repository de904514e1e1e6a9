/*
 * Builds the information popup's window and, separately, the data it depends on. The window
 * function returns the element tree and touches no layout; the data function adds the property
 * definitions, the record and the frame picture to one. They share the picture's id and the
 * title's property, which the sheet's field map ties to a text element and the record gives a
 * value.
 */
#include "integration/support/records/TestWorldInfoPopup.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/records/catalogue/RecordInfoSheet.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kInfoPopupPicture = 0x41001443;
constexpr std::uint32_t kPopupPanelType = 14, kPopupButtonType = 9;
// The field map's entries are collections of this id.
constexpr PropertyID kFieldEntry = RecordInfoSheet::kFieldMap + 0x100000;

} // namespace

ElementDesc InfoPopupWindow()
{
    using P = InfoPopupPlace;
    ElementDesc window = Element(P::kWindow, kPopupPanelType, P::kX, P::kY, P::kWidth, P::kHeight);
    auto* face = new SetImageAction();
    face->image = kInfoPopupPicture;
    window.actions.push_back(face);
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc sheet = Element(P::kSheet, RecordInfoSheet::kClassId, 0, 0, P::kWidth, P::kHeight);
    // The field map is an array with one entry, a key and element pair: property kTitle goes to
    // the element kTitleText. Another field would need its own entry here, a text element in the
    // sheet and a value in the record.
    PropertyValue fields(RecordInfoSheet::kFieldMap);
    PropertyValue entry(kFieldEntry);
    PropertyPayload* payload = entry.MakePayloadUnique();
    PropertyValue key(RecordInfoSheet::kFieldKey), element(RecordInfoSheet::kFieldElement);
    key.SetEnum(RecordInfoSheet::kTitle);
    element.SetEnum(P::kTitleText);
    payload->SetMember(RecordInfoSheet::kFieldKey, key);
    payload->SetMember(RecordInfoSheet::kFieldElement, element);
    fields.Append(entry);
    sheet.properties.Insert(RecordInfoSheet::kFieldMap, fields);
    // This id must match the one in the field map entry, as the map refers to the text by id
    // alone.
    ElementDesc title =
        Element(P::kTitleText, UIElement_Text::kClassNumber, P::kTitleX, P::kTitleY, P::kTitleWidth, P::kTitleHeight);
    SetText(title, u"");
    sheet.AddChild(title);
    window.AddChild(sheet);
    // The close button the popup hides its window on, below the title field.
    ElementDesc close = Element(P::kCloseButton, kPopupButtonType, P::kWidth - 28, P::kHeight - 26, 20, 20);
    SetText(close, u"X");
    // The button is a child of the window, beside the sheet that covers the same 240 by 60. It
    // spans 212 to 232 across and 34 to 54 down, clear of the title, which ends at 26.
    window.AddChild(close);
    return window;
}

void AddInfoPopupData(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // An id that is already defined must have the type used here; a mismatch fails the test but
    // leaves the definition as it is. The unbraced EXPECT_EQ before the else is fine, since
    // GoogleTest's macros allow for it.
    for (const auto& [id, type] :
         {std::pair{RecordInfoSheet::kFieldMap, PropertyType::Array}, std::pair{kFieldEntry, PropertyType::Struct},
          std::pair{RecordInfoSheet::kFieldKey, PropertyType::Enum},
          std::pair{RecordInfoSheet::kFieldElement, PropertyType::Enum},
          std::pair{PropertyID{uiprop::kActivateOnShow}, PropertyType::Bool},
          std::pair{RecordInfoSheet::kTitle, PropertyType::StringInfo}})
        if (const PropertyDefinition* defined = MasterProperty::Get()->FindDefinition(id))
            EXPECT_EQ(defined->type, type) << "0x" << std::hex << id << " is defined with another type";
        else
            AddMasterDefinitions(layout, {{id, type}});
    // The record carries the title alone, matching the single entry of the field map.
    PropertyCollection record;
    StringInfo title;
    title.SetLiteral(RefWString(InfoPopupPlace::kTitle), true);
    EXPECT_TRUE(record.SetStringInfo(RecordInfoSheet::kTitle, title));
    datfiletest::BuildFile data;
    data.id = kInfoPopupRecord;
    data.version = dataVersion;
    data.bytes = proptest::WriteDBProperties(data.id, record);
    layout.gameLogicFiles.push_back(std::move(data));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kInfoPopupPicture, InfoPopupPlace::kColour, 16, dataVersion));
}

} // namespace testworld
