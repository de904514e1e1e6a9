/*
 * Builds the test data of a popup menu with one submenu: a layout, the data object with the
 * entries, and the pictures. AddTestWorldCommandMenu first defines the properties, then assembles
 * one layout from MenuRoot (the menu and the submenu) and Entry (three entry elements), and last
 * writes the entries as an array of EntryRecord values. That array is flat: a record belongs to
 * the submenu by naming the group's key as its parent. The lists stay empty in the layout, since
 * what they show is described by the data object.
 */
#include "integration/support/panels/TestWorldCommandMenu.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/blocks/keys/ActionKeyLabel.h"
#include "game/client/ui/social/panels/CommandMenuPanel.h"
#include "integration/support/panels/TestWorldGameWindow.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/FontWriter.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kCommandMenuPicture = 0x41000C60, kCommandSubmenuPicture = 0x41000C61, kCommandEntryPicture = 0x41000C62;
// The pointer over an entry takes this picture, its hot spot at (1, 2).
constexpr DID kCommandEntryCursor = 0x41000C63;
constexpr std::uint32_t kCommandEntryCursorColour = 0xFFE0A020;
constexpr std::uint32_t kMenuPanelType = 14, kMenuTextType = 16, kMenuButtonType = 9, kMenuListType = 7;
constexpr std::uint32_t kEntryClass = ActionKeyLabel::kClassId;
constexpr std::uint32_t kCommandMenuEntryColour = CommandMenuFrame::kEntryColour;
// The data object's list of entries and the type of each.
constexpr PropertyID kEntryList = 0x10003124, kEntryRecord = 0x10003179;

// An entry's caption runs from its inset to the arrow's place (every entry keeps it, so the
// captions of one list line up).
constexpr int kCaptionX = 6, kArrowX = CommandMenuFrame::kWidth - 36, kCaptionWidth = kArrowX - 2 - kCaptionX;

void MenuPicture(ElementDesc& desc, DID picture)
{
    auto* image = new SetImageAction();
    image->image = picture;
    desc.actions.push_back(image);
}

// A menu root: its frame around the list (the list 8 inside it on each side), hidden until opened.
ElementDesc MenuRoot(UIElementID root, UIElementID frame, UIElementID list, int x, int y, int width, int height,
                     DID picture)
{
    ElementDesc desc = Element(root, kMenuPanelType, x, y, width, height);
    desc.properties.SetInt(CommandMenuPanel::kOffsetX, 0);
    desc.properties.SetInt(CommandMenuPanel::kOffsetY, 0);
    // A menu the player opens comes in front of what is open, the plug-ins' windows too.
    desc.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc face = Element(frame, kMenuPanelType, 0, 0, width, height);
    MenuPicture(face, picture);
    desc.AddChild(face);
    // The inset leaves the list 180 - 16 = 164 wide and 60 - 12 = 48 high, which is two entries of
    // 24. The menu and the submenu hold two entries each, so a third in either needs a larger
    // kHeight to fit.
    desc.AddChild(Element(list, kMenuListType, 8, 6, width - 16, height - 12));
    return desc;
}

// An entry: an action key label, a light green bar with its caption; a group entry has its arrow.
ElementDesc Entry(UIElementID id, bool arrow)
{
    // As wide as the list MenuRoot makes, 180 - 16 = 164, so a change to the list's inset has to
    // be made here too.
    ElementDesc desc = Element(id, kEntryClass, 0, 0, CommandMenuFrame::kWidth - 16, CommandMenuFrame::kEntryHeight);
    // The pointer over an entry is over the entry itself, which hears it enter and leave.
    desc.properties.SetBool(uiprop::kInteractive, true);
    MenuPicture(desc, kCommandEntryPicture);
    auto* cursor = new SetCursorAction();
    cursor->cursor = kCommandEntryCursor;
    cursor->hotX = 1;
    cursor->hotY = 2;
    desc.actions.push_back(cursor);
    // The caption runs from 6 to 142 (136 wide) and the arrow from 144 to 160, inside the entry's
    // 164. Both are 24 - 8 = 16 high, with 4 left above and below.
    desc.AddChild(Element(ActionKeyLabel::kCaption, kMenuTextType, kCaptionX, 4, kCaptionWidth,
                          CommandMenuFrame::kEntryHeight - 8));
    if (arrow) {
        ElementDesc selector = Element(ActionKeyLabel::kSelector, kMenuButtonType, kArrowX, 4, 16,
                                       CommandMenuFrame::kEntryHeight - 8);
        SetText(selector, u">");
        desc.AddChild(selector);
    }
    return desc;
}

// Packs one entry into a struct value. The command, label and icon are written for any arguments,
// the two group keys just when they differ from kNoGroup. Without a payload it records a test
// failure and returns the value with no members, so the caller still has something to append.
PropertyValue EntryRecord(std::uint32_t command, const char16_t* text, std::uint32_t group, std::uint32_t parent)
{
    PropertyValue value(kEntryRecord);
    PropertyPayload* payload = value.MakePayloadUnique();
    if (payload == nullptr) {
        ADD_FAILURE() << "no payload for a command menu entry";
        return value;
    }
    PropertyValue commandValue(CommandMenuPanel::kCommand);
    // The setters follow the types AddTestWorldCommandMenu defines for these properties: an
    // enumeration for the command, a string info for the label, an unsigned number for the icon. A
    // change of type has to be made in both places.
    commandValue.SetEnum(command);
    payload->SetMember(CommandMenuPanel::kCommand, commandValue);
    StringInfo label;
    label.SetLiteral(RefWString(text), false);
    PropertyValue labelValue(CommandMenuPanel::kLabel);
    labelValue.SetStringInfo(label);
    payload->SetMember(CommandMenuPanel::kLabel, labelValue);
    PropertyValue icon(CommandMenuPanel::kIcon);
    icon.SetUInt(kCommandEntryPicture);
    payload->SetMember(CommandMenuPanel::kIcon, icon);
    for (const auto& [id, key] : {std::pair{CommandMenuPanel::kGroup, group}, std::pair{CommandMenuPanel::kParentGroup, parent}})
        if (key != CommandMenuPanel::kNoGroup) {
            // A key is left out rather than written as kNoGroup. So "Windows" has kGroup
            // 0x10000A41 and no parent, "Records" and "Crafting" have kParentGroup 0x10000A41 and
            // no group, and "Game window" has neither.
            PropertyValue word(id);
            word.SetEnum(key);
            payload->SetMember(id, word);
        }
    return value;
}

} // namespace

void AddTestWorldCommandMenu(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = CommandMenuFrame;
    using S = CommandSubmenuFrame;
    // The definitions come before the first of these properties is set or written. Ids the table
    // already has are skipped, so one that another panel shares, such as kActivateOnShow, is not
    // added a second time.
    for (const auto& [id, type] : {std::pair{kEntryList, PropertyType::Array}, std::pair{kEntryRecord, PropertyType::Struct},
                                   std::pair{CommandMenuPanel::kCommand, PropertyType::Enum},
                                   std::pair{CommandMenuPanel::kLabel, PropertyType::StringInfo},
                                   std::pair{CommandMenuPanel::kIcon, PropertyType::UInt32},
                                   std::pair{CommandMenuPanel::kGroup, PropertyType::Enum},
                                   std::pair{CommandMenuPanel::kParentGroup, PropertyType::Enum},
                                   std::pair{CommandMenuPanel::kChecked, PropertyType::Bool},
                                   std::pair{CommandMenuPanel::kOffsetX, PropertyType::Int},
                                   std::pair{CommandMenuPanel::kOffsetY, PropertyType::Int},
                                   std::pair{PropertyID{uiprop::kActivateOnShow}, PropertyType::Bool}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});

    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kCommandMenuLayout);
    desc->AddElement(MenuRoot(F::kRoot, F::kFrame, F::kList, F::kX, F::kY, F::kWidth, F::kHeight, kCommandMenuPicture));
    desc->AddElement(MenuRoot(S::kRoot, S::kFrame, S::kList, S::kX, S::kY, S::kWidth, S::kHeight, kCommandSubmenuPicture));
    // The three kinds of entry stand beside the two roots as top-level elements, not inside the
    // lists. The group entry is the one with an arrow.
    desc->AddElement(Entry(CommandMenuPanel::kPlainEntry, false));
    desc->AddElement(Entry(CommandMenuPanel::kGroupEntry, true));
    desc->AddElement(Entry(CommandMenuPanel::kSubmenuEntry, false));
    AddLayoutDescFile(layout, desc, dataVersion);

    // Catches a caption that outgrows its box when a text or the menu's width changes. At the test
    // font's 12 pixels a character "Game window" takes 11 * 12 = 132 of the 136; a twelfth
    // character would make 144 and fail.
    for (const char16_t* text : {kCommandMenuPlainText, kCommandMenuGroupText, kCommandMenuRecordsText,
                                 kCommandMenuCraftingText})
        EXPECT_LE(testsupport::BitmapFontTextWidth(text), kCaptionWidth) << "a command menu caption is wider than its box";
    PropertyValue entries(kEntryList);
    EXPECT_TRUE(entries.Append(EntryRecord(kGameWindowAction, kCommandMenuPlainText, CommandMenuPanel::kNoGroup,
                                           CommandMenuPanel::kNoGroup)));
    EXPECT_TRUE(entries.Append(
        EntryRecord(kSocialWindowAction, kCommandMenuGroupText, kCommandMenuGroup, CommandMenuPanel::kNoGroup)));
    // The parent given here and the group given to "Windows" above must be the same key, as
    // nothing else ties the two records to their submenu.
    EXPECT_TRUE(entries.Append(
        EntryRecord(kRecordListAction, kCommandMenuRecordsText, CommandMenuPanel::kNoGroup, kCommandMenuGroup)));
    EXPECT_TRUE(entries.Append(
        EntryRecord(kCraftingAction, kCommandMenuCraftingText, CommandMenuPanel::kNoGroup, kCommandMenuGroup)));
    PropertyCollection object;
    object.Set(entries);
    datfiletest::BuildFile file;
    file.id = kCommandMenuEntries;
    file.version = dataVersion;
    // The object's DID goes into the bytes as well as into file.id, so the two have to agree.
    file.bytes = proptest::WriteDBProperties(kCommandMenuEntries, object);
    layout.gameLogicFiles.push_back(std::move(file));
    // The file is stored under its DID; this entry leads from the key to that DID, so both are
    // needed to find the entries by key.
    layout.objectMapEntries.push_back({kCommandMenuEntriesKey, kCommandMenuEntries});

    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCommandMenuPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCommandSubmenuPicture, S::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kCommandEntryPicture, kCommandMenuEntryColour, 16, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCommandEntryCursor, kCommandEntryCursorColour, 16, dataVersion));
}

} // namespace testworld
