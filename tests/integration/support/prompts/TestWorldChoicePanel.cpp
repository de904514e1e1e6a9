/*
 * Builds the test world's choice panel as data: property definitions, element descriptions and one
 * picture, each added by its own function to a container the caller passes in. The panel and its
 * row templates go side by side into the same records layout and are joined by element ids alone.
 * The picture id is the link between the panel's image action and the surface written for it.
 */
#include "integration/support/prompts/TestWorldChoicePanel.h"

#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/blocks/records/slots/InfoBlockSlotScriptElement.h"
#include "game/client/ui/blocks/shortcuts/ShortcutListElement.h"
#include "game/client/ui/items/panels/ScaledPanel.h"
#include "game/client/ui/items/watch/GameElement_PhysicsWatch.h"
#include "integration/support/options/TestWorldOptions.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kChoicePanelPicture = 0x41000A45;
constexpr std::uint32_t kChoicePanelPlainType = 14, kChoicePanelTextType = 16, kChoicePanelButtonType = 9,
                        kChoicePanelTreeType = 10, kChoicePanelListType = 0x100001A2;

} // namespace

// Adds a definition only for an id the master table lacks. Without a master table the loop adds
// nothing.
void AddTestWorldChoicePanelDefinitions(clcachetest::ClientSetLayout& layout)
{
    using L = ShortcutListElement;
    MasterProperty* table = MasterProperty::Get();
    // Each type here matches the setter used on that property further down, such as UInt32 for the
    // header layout written with SetUInt. The braced list compiles only while every pair deduces
    // to the same type.
    for (const auto& [id, type] : {std::pair{L::kFilterKind, PropertyType::Enum}, std::pair{L::kEntryId, PropertyType::Enum},
                                   std::pair{L::kHeaderBag, PropertyType::Struct},
                                   std::pair{L::kHeaderId, PropertyType::Enum},
                                   std::pair{L::kHeaderLayout, PropertyType::UInt32},
                                   std::pair{InfoBlockSlotElement::kButtonChild, PropertyType::Enum},
                                   std::pair{ScaledPanel::kScaledElement, PropertyType::Enum}})
        if (table != nullptr && table->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
}

// Each child gets its text, properties and own children before it is handed to AddChild, and root
// is complete before it goes into records.
void AddTestWorldChoicePanel(LayoutDesc& records, std::uint32_t recordsLayout)
{
    using F = ChoicePanelFrame;
    ElementDesc root = Element(F::kRoot, kChoicePanelPlainType, F::kX, F::kY, F::kWidth, F::kHeight);
    auto* picture = new SetImageAction();
    picture->image = kChoicePanelPicture;
    root.actions.push_back(picture);
    // The panel the player asked for comes in front of what is open, the plug-ins' windows too.
    root.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc title = Element(F::kTitle, kChoicePanelTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight);
    SetText(title, u"Pick one");
    root.AddChild(title);
    // The 28 is the 20 wide button plus a gap of 8, equal to its top offset: in a panel 300 wide
    // it would span 272 to 292.
    ElementDesc close = Element(F::kClose, kChoicePanelButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    root.AddChild(close);
    ElementDesc list = Element(F::kList, kChoicePanelListType, F::kListX, F::kListY, F::kListWidth, F::kListHeight);
    list.properties.SetEnum(ShortcutListElement::kFilterKind, F::kRecordKind);
    list.properties.SetEnum(ShortcutListElement::kEntryId, F::kEntry);
    ElementDesc entries = Element(F::kEntries, kChoicePanelTreeType, 0, 0, F::kListWidth, F::kListHeight);
    // The header settings are nested: the bag holds the header's element id and the layout number,
    // and the bag as a whole is set on the entries element, not on the list.
    PropertyValue header(ShortcutListElement::kHeaderBag);
    header.MakePayloadUnique();
    PropertyValue headerId(ShortcutListElement::kHeaderId);
    headerId.SetEnum(F::kHeader);
    header.GetWritableSubCollection()->Set(headerId);
    PropertyValue headerLayout(ShortcutListElement::kHeaderLayout);
    headerLayout.SetUInt(recordsLayout);
    header.GetWritableSubCollection()->Set(headerLayout);
    entries.properties.Set(header);
    list.AddChild(entries);
    // Starts at the same corner as the entries, so the two share the list's top 18 units.
    ElementDesc empty = Element(F::kEmptyText, kChoicePanelTextType, 0, 0, F::kListWidth, 18);
    SetText(empty, u"Nothing offered");
    list.AddChild(empty);
    root.AddChild(list);
    ElementDesc ok = Element(F::kOk, kChoicePanelButtonType, F::kOkX, F::kButtonY, F::kOkWidth, F::kButtonHeight);
    SetText(ok, u"OK");
    root.AddChild(ok);
    ElementDesc slot = Element(F::kScriptSlot, InfoBlockSlotScriptElement::kScriptClassId, F::kScriptSlotX, F::kButtonY,
                               F::kScriptSlotSize, F::kScriptSlotSize);
    // The slot refers to its button by id, so this value and the id of the child added next must
    // stay equal.
    slot.properties.SetEnum(InfoBlockSlotElement::kButtonChild, F::kScriptSlotButton);
    slot.AddChild(Element(F::kScriptSlotButton, kChoicePanelButtonType, 0, 0, 1, 1));
    root.AddChild(slot);
    root.AddChild(Element(F::kAnnouncements, GameElement_PhysicsWatch::kClassId, 0, 0, 1, 1));
    ElementDesc scaled = Element(F::kScaledPanel, ScaledPanel::kClassId, F::kScaledPanelX, F::kButtonY,
                                 F::kScaledPanelSize, F::kScaledPanelSize);
    // The target is named by id only; no element with that id is added in this function.
    scaled.properties.SetEnum(ScaledPanel::kScaledElement, kScaleTarget);
    root.AddChild(scaled);
    records.AddElement(root);
    // The list's rows: a header for the records' group and an entry for each record.
    records.AddElement(Element(F::kHeader, kChoicePanelTextType, 0, 0, F::kListWidth, F::kEntryHeight));
    // The header and entry ids repeat those set on the list and in the header bag, so a change to
    // either must be made in both places.
    records.AddElement(Element(F::kEntry, ShortcutSlotElement::kClassId, 0, 0, F::kListWidth, F::kEntryHeight));
}

void AddTestWorldChoicePanelPictures(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    // Appended to the surface files already in the layout, under the id the root's image action
    // uses.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kChoicePanelPicture, ChoicePanelFrame::kColour, 32, dataVersion));
}

} // namespace testworld
