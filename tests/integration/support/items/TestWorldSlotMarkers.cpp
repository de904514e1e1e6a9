/*
 * Builds the slot marker window and its marker as two top-level elements of the layout passed in,
 * and queues the solid-colour surfaces they draw with. The layout is neither written to a file nor
 * released here; both stay with the caller. Ids hold the parts together: the window's slot table
 * and the strip's tab entries name tabs and pages by element id, and a picture's id stands both in
 * an image action and in a surface file. The property definitions come first, because the values
 * built after them use those ids.
 */
#include "integration/support/items/TestWorldSlotMarkers.h"

#include <gtest/gtest.h>

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kSlotWindowPicture = 0x410004A0, kSlotTabPicture = 0x410004A1, kSlotMarkerPicture = 0x410004A2;
// Indexed by slot, like kSlotTabs, kSlotPages and the frame's kPageColours. Raising kTabs without
// adding entries still compiles and leaves the new ones zero, so these arrays must grow together.
constexpr DID kSlotPagePictures[SlotMarkerFrame::kTabs] = {0x410004A3, 0x410004A4, 0x410004A5};
// The window (a selection notice list), its tab strip, message text and close button, and the
// marker the window makes from the same layout key.
constexpr std::uint32_t kSlotWindowType = 0x1000009D, kSlotPanelType = 14, kSlotTextType = 16, kSlotButtonType = 9,
                        kSlotTabsType = 8;
constexpr std::uint32_t kSlotWindow = 0x100015F4, kSlotTabStrip = 0x100018F4, kSlotMessage = 0x10001CD8,
                        kSlotClose = 0x100015F8, kSlotMarker = 0x1000283A;
// The tabs and their pages (the test world's own ids).
constexpr std::uint32_t kSlotTabs[SlotMarkerFrame::kTabs] = {0x7E0C0490, 0x7E0C0491, 0x7E0C0492};
constexpr std::uint32_t kSlotPages[SlotMarkerFrame::kTabs] = {0x7E0C0494, 0x7E0C0495, 0x7E0C0496};
// The window's slot table: each entry a slot index and the element it is shown at; the entry's
// struct is the test world's own.
constexpr PropertyID kSlotTable = 0x100026C0, kSlotIndex = 0x1000236C, kSlotElement = 0x100026BF,
                     kSlotTableEntry = 0x7E0C0497;

void SlotPicture(ElementDesc& desc, DID picture)
{
    // The new action passes to the description's list and is not deleted here.
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

} // namespace

void AddTestWorldSlotMarkers(LayoutDesc& desc, clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = SlotMarkerFrame;
    // Adds just the definitions the master table lacks, so that ids already defined keep their
    // entry. A property newly used below needs a pair here whose type fits its setter, such as Int
    // for SetInt.
    for (const auto& [id, type] :
         {std::pair{kSlotTable, PropertyType::Array}, std::pair{kSlotIndex, PropertyType::Int},
          std::pair{kSlotElement, PropertyType::Enum}, std::pair{kSlotTableEntry, PropertyType::Struct},
          std::pair{PropertyID{tabprop::kEntries}, PropertyType::Array},
          std::pair{PropertyID{tabprop::kEntry}, PropertyType::Struct},
          std::pair{PropertyID{tabprop::kButton}, PropertyType::Enum},
          std::pair{PropertyID{tabprop::kPage}, PropertyType::Enum},
          std::pair{PropertyID{tabprop::kSelectedAtStart}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    ElementDesc window = Element(kSlotWindow, kSlotWindowType, F::kX, F::kY, F::kWidth, F::kHeight);
    SlotPicture(window, kSlotWindowPicture);
    // The finished table maps 0 to 0x7E0C0490, 1 to 0x7E0C0491 and 2 to 0x7E0C0492, which leads
    // from an open slot's index to the tab its marker goes over.
    PropertyValue table(kSlotTable);
    for (int slot = 0; slot < F::kTabs; ++slot) {
        PropertyValue entry(kSlotTableEntry);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue index(kSlotIndex), element(kSlotElement);
        index.SetInt(slot);
        element.SetEnum(kSlotTabs[slot]);
        fields->SetMember(kSlotIndex, index);
        fields->SetMember(kSlotElement, element);
        // A failed append fails the test but does not stop the building, so later mismatches may
        // stem from this one.
        EXPECT_TRUE(table.Append(entry));
    }
    window.properties.Set(table);
    // At x 220 - 24 = 196 the button clears the last tab, which ends at 10 + 2 * 60 + 56 = 186 in
    // the window.
    ElementDesc close = Element(kSlotClose, kSlotButtonType, F::kWidth - 24, 4, 18, 18);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc strip = Element(kSlotTabStrip, kSlotTabsType, F::kStripX, F::kStripY, F::kStripWidth, F::kStripHeight);
    PropertyValue entries(tabprop::kEntries);
    for (int slot = 0; slot < F::kTabs; ++slot) {
        ElementDesc tab = Element(kSlotTabs[slot], kSlotButtonType, slot * F::kTabStep, 0, F::kTabWidth, F::kTabHeight);
        SlotPicture(tab, kSlotTabPicture);
        strip.AddChild(tab);
        PropertyValue entry(tabprop::kEntry);
        PropertyPayload* payload = entry.MakePayloadUnique();
        PropertyValue button(tabprop::kButton), page(tabprop::kPage), atStart(tabprop::kSelectedAtStart);
        button.SetEnum(kSlotTabs[slot]);
        page.SetEnum(kSlotPages[slot]);
        // Slot 0 alone starts selected. kOpenedSlot is 1, so the tab of the opened slot is not the
        // one chosen at the start.
        atStart.SetBool(slot == 0);
        for (const PropertyValue* field : {&button, &page, &atStart})
            payload->SetMember(field->GetPropertyID(), *field);
        EXPECT_TRUE(entries.Append(entry));
    }
    strip.properties.Set(entries);
    // The tab strip shows and hides only its own descendants' pages.
    for (int slot = 0; slot < F::kTabs; ++slot) {
        // The frame gives page positions in the window, but a page is a child of the strip, so the
        // strip's origin is taken off: (10 - 10, 40 - 8) = (0, 32). With its height of 40 a page
        // ends at 72, exactly the strip's height.
        ElementDesc page = Element(kSlotPages[slot], kSlotPanelType, F::kPageX - F::kStripX, F::kPageY - F::kStripY,
                                   F::kPageWidth, F::kPageHeight);
        SlotPicture(page, kSlotPagePictures[slot]);
        strip.AddChild(page);
    }
    window.AddChild(strip);
    // The message sits 6 pixels below the pages, at y 40 + 40 + 6 = 86, and ends at 104 of the
    // window's 110.
    window.AddChild(Element(kSlotMessage, kSlotTextType, F::kPageX, F::kPageY + F::kPageHeight + 6, F::kPageWidth, 18));
    desc.AddElement(window);
    // Not a child of the window: the marker is a template of its own, so its position here is just
    // the origin.
    ElementDesc marker = Element(kSlotMarker, kSlotPanelType, 0, 0, F::kMarkerSize, F::kMarkerSize);
    SlotPicture(marker, kSlotMarkerPicture);
    desc.AddElement(marker);

    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSlotWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kSlotTabPicture, F::kTabColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kSlotMarkerPicture, F::kMarkerColour, 32, dataVersion));
    for (int slot = 0; slot < F::kTabs; ++slot)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kSlotPagePictures[slot], F::kPageColours[slot], 32, dataVersion));
}

} // namespace testworld
