/*
 * Builds two layouts, the toggle window and the controlled entity's panel, along with the game
 * data the panel reads: a skill tree and one record for each skill. It also plays the server's
 * part. QueueTestWorldOperateStart gives the walker its tree and then sends the notice that starts
 * operating it, and AnswerTestWorldSkillUses replies to skill uses with a refresh notice. The two
 * halves are tied by kControlledTree: the server sends that id as a property of the walker, and
 * the tree file is stored under the id it maps to.
 */
#include "integration/support/prompts/TestWorldScriptPanel.h"

#include <gtest/gtest.h>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/entity/property/EntityRequestMessages.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/notice/EventMessage.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/panels/TestWorldHudAnchors.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

constexpr DID kToggleWindowPicture = 0x410003A0, kToggleViewPicture = 0x410003A1, kControlledPanelPicture = 0x410003A2;
// The pictures of a slot's cooldown overlay and induction bar.
constexpr DID kCooldownPicture = 0x41000465, kInductionPicture = 0x41000466;
// A meter's fill settings: the fill mode, the direction it grows in (up, right), its picture and
// how the picture is drawn (as it is, or composed over what lies under it); and what the slot sets to
// run it: whether it animates, for how long, its value and the value it runs to.
constexpr PropertyID kMeterFill = 834, kMeterDirection = 1762, kMeterImage = 287, kMeterDrawMode = 1534,
                     kMeterAnimate = 589, kMeterDuration = 31, kMeterValue = 755, kMeterTarget = 32;
// The meter's draw modes are layout values: 2 copies, 4 alpha-blends.
constexpr std::uint32_t kMeterUp = 1, kMeterRight = 4, kMeterPlain = 2, kMeterOver = 4;
constexpr std::uint32_t kTogglePanelType = 14, kToggleTextType = 16, kToggleButtonType = 9, kToggleViewType = 0x1000023A;
// The skill entries' classes (slot, group, the portrait), the list's template entry struct, and
// the skill tree's properties: the entity's tree, the tree's groups and column count, a group's
// entries, icon settings and title, and an entry's skill (the group and entry structs are the test
// world's own); a skill record's icon settings and a layout-settings bag's image; a group's popup
// and popup list.
constexpr std::uint32_t kSkillSlotType = 0x10000208, kSkillSelectorType = 0x10000219, kPortraitType = 0x1000021C;
constexpr PropertyID kSkillTemplate = 0x7E0C0412;
constexpr PropertyID kSkillTreeProperty = 0x100057AE, kTreeEntries = 0x100057B0, kTreeColumns = 0x10005C3E,
                     kGroupEntries = 0x100057BC, kEntrySkill = 0x100057B1, kTreeGroup = 0x7E0C0413,
                     kGroupEntry = 0x7E0C0414, kGroupIcon = 0x10005CBF, kGroupTitle = 0x10005CDD,
                     kSkillIconSettings = 0x10005B95, kLayoutImage = 0x10005B94, kPopupElement = 0x10005C9A,
                     kPopupListElement = 0x10005C9F;
// The children of a slot and of a group.
constexpr UIElementID kSlotIcon = 0x1000376A, kSlotUseButton = 0x1000379E, kSlotInduction = 0x1000377D,
                      kSlotCooldown = 0x100037ED, kSlotName = 0x10003985, kGroupSlot = 0x100039AA,
                      kGroupButton = 0x10003990, kGroupTitleText = 0x100039BF;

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
    // Opened for the player by the record's script: in front of what is open, the chat windows
    // the command was typed in too.
    if (MasterProperty::Get()->FindDefinition(uiprop::kActivateOnShow) == nullptr)
        AddMasterDefinitions(layout, {{uiprop::kActivateOnShow, PropertyType::Bool}});
    window.properties.SetBool(uiprop::kActivateOnShow, true);
    ElementDesc title = Element(F::kTitle, kToggleTextType, 10, 8, 120, 20);
    SetText(title, u"Choices");
    window.AddChild(title);
    // The button is 20 wide and starts 28 from the right edge, which leaves a margin of 8, equal
    // to the one above it.
    ElementDesc close = Element(F::kClose, kToggleButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    ElementDesc view = Element(F::kView, kToggleViewType, F::kViewX, F::kViewY, F::kViewWidth, F::kViewHeight);
    view.actions.push_back(TogglePicture(kToggleViewPicture));
    // The holder places the count within the view; the text inside starts at 0, 0 and fills it.
    // The text is left blank in the layout.
    ElementDesc countHolder = Element(F::kCountHolder, kTogglePanelType, F::kCountX, F::kCountY, F::kCountWidth, F::kCountHeight);
    countHolder.AddChild(Element(F::kCountText, kToggleTextType, 0, 0, F::kCountWidth, F::kCountHeight));
    view.AddChild(countHolder);
    window.AddChild(view);
    ElementDesc single = Element(F::kSingle, kToggleButtonType, F::kSingleX, F::kSingleY, F::kSingleWidth, F::kSingleHeight);
    SetText(single, u"Choose");
    window.AddChild(single);
    // The choices share the single button's row and height and differ in x alone. Each index picks
    // an id, a position and a label, so kChoiceTexts needs at least as many entries as kChoices.
    for (std::size_t i = 0; i < std::size(F::kChoices); ++i) {
        ElementDesc box =
            Element(F::kChoices[i], kToggleButtonType, F::ChoiceX(i), F::kSingleY, F::kChoiceWidth, F::kSingleHeight);
        SetText(box, F::kChoiceTexts[i]);
        window.AddChild(box);
    }
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kToggleWindowLayout;
    file.version = dataVersion;
    // The description is serialised while this function still holds it. A failed check below marks
    // the test as failed without stopping it, so the file is added in any case.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggleWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kToggleViewPicture, F::kViewColour, 32, dataVersion));
}

namespace {

// The list templates of the skill entries: a slot, a group and a sub-group, all of this layout.
PropertyValue SkillEntryTemplates()
{
    using F = ControlledPanelFrame;
    // An array with one struct for each template, in the order slot, group, sub-group. Each struct
    // names a layout and an element in it, and AddTestWorldControlledPanel must therefore add all
    // three ids as top-level elements of kControlledPanelLayout.
    PropertyValue templates(listprop::kTemplates);
    for (const std::uint32_t id : {F::kSkillEntry, F::kGroupEntry, F::kSubGroupEntry}) {
        PropertyValue entry(kSkillTemplate);
        PropertyPayload* fields = entry.MakePayloadUnique();
        PropertyValue templateLayout(listprop::kTemplateLayout);
        templateLayout.SetUInt(kControlledPanelLayout);
        PropertyValue templateId(listprop::kTemplateId);
        templateId.SetEnum(id);
        fields->SetMember(listprop::kTemplateLayout, templateLayout);
        fields->SetMember(listprop::kTemplateId, templateId);
        templates.Append(entry);
    }
    return templates;
}

// Used for the panel's own entries and for a group's popup, so that both make their entries from
// the same templates.
ElementDesc SkillList(UIElementID id, int x, int y, int width, int height)
{
    constexpr std::uint32_t kListType = 7;
    ElementDesc list = Element(id, kListType, x, y, width, height);
    // The entries flow along the rows of the column count.
    list.properties.SetBool(listprop::kRowFlow, true);
    list.properties.Set(SkillEntryTemplates());
    return list;
}

// A skill slot: the icon, the use button, the cooldown overlay and the induction bar over it (the
// button in front, taking the clicks; the two meters hidden until they run), the name under it.
ElementDesc SkillSlot(UIElementID id)
{
    using F = ControlledPanelFrame;
    constexpr std::uint32_t kMeterType = 17;
    ElementDesc slot = Element(id, kSkillSlotType, 0, 0, F::kEntryWidth, F::kEntryHeight);
    ElementDesc icon = Element(kSlotIcon, kTogglePanelType, F::kIconX, F::kIconY, F::kIconSize, F::kIconSize);
    // A lower draw order lies nearer the front: the button has 1, the meters 2 and the icon 3.
    // Giving the button a higher number than the meters would let a running meter cover it.
    icon.drawOrder = 3;
    slot.AddChild(icon);
    ElementDesc use = Element(kSlotUseButton, kToggleButtonType, F::kIconX, F::kIconY, F::kIconSize, F::kIconSize);
    use.drawOrder = 1;
    slot.AddChild(use);
    for (const UIElementID meter : {kSlotCooldown, kSlotInduction}) {
        // The two meters differ in three settings: the cooldown grows upwards with its own
        // picture, blended over the icon, while the induction bar grows to the right with its
        // picture copied as it is.
        const bool cooldown = meter == kSlotCooldown;
        ElementDesc bar = Element(meter, kMeterType, F::kIconX, F::kIconY, F::kIconSize, F::kIconSize);
        bar.drawOrder = 2;
        bar.properties.SetBool(uiprop::kHidden, true);
        bar.properties.SetBool(kMeterFill, true);
        bar.properties.SetEnum(kMeterDirection, cooldown ? kMeterUp : kMeterRight);
        PropertyValue picture(kMeterImage);
        picture.SetUInt(cooldown ? kCooldownPicture : kInductionPicture);
        bar.properties.Set(picture);
        // The cooldown's translucent dark picture darkens the icon it covers; the bar is opaque.
        bar.properties.SetEnum(kMeterDrawMode, cooldown ? kMeterOver : kMeterPlain);
        slot.AddChild(bar);
    }
    // The name starts 2 pixels below the icon and takes the rest of the entry's height: its top,
    // kIconSize + 2, and its height add up to exactly kEntryHeight.
    slot.AddChild(Element(kSlotName, kToggleTextType, 0, F::kIconSize + 2, F::kEntryWidth, F::kEntryHeight - F::kIconSize - 2));
    return slot;
}

// A bag of layout settings naming an image.
PropertyValue IconSettings(PropertyID id, DID image)
{
    // The same shape serves a group's icon and a skill record's icon settings; just the id of the
    // outer struct differs.
    PropertyValue picture(kLayoutImage);
    picture.SetUInt(image);
    PropertyValue bag(id);
    bag.MakePayloadUnique()->SetMember(kLayoutImage, picture);
    return bag;
}

// A lone skill is a kGroupEntry struct whose one member is the skill's id. A nested group uses the
// same struct with kGroupEntries, an icon and a title instead, so the members present tell the two
// apart.
PropertyValue SkillEntry(std::uint32_t skill)
{
    PropertyValue id(kEntrySkill);
    id.SetUInt(skill);
    PropertyValue entry(kGroupEntry);
    entry.MakePayloadUnique()->SetMember(kEntrySkill, id);
    return entry;
}

} // namespace

void AddTestWorldControlledPanel(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = ControlledPanelFrame;
    // The definitions come first because the values and properties below are built by these ids.
    // Some are never set in the layout, such as the meters' duration, value and target, which the
    // slot sets when it runs them. The listprop and uiprop constants are wrapped in PropertyID so
    // that all pairs have one type, which a braced list in a range-for needs. A property used
    // further down needs its row here, with the type it is set as.
    for (const auto& [id, type] : {std::pair{PropertyID{listprop::kTemplates}, PropertyType::Array},
                                   std::pair{PropertyID{listprop::kTemplateLayout}, PropertyType::UInt32},
                                   std::pair{PropertyID{listprop::kTemplateId}, PropertyType::Enum},
                                   std::pair{PropertyID{listprop::kRowFlow}, PropertyType::Bool},
                                   std::pair{PropertyID{uiprop::kHidden}, PropertyType::Bool},
                                   std::pair{kSkillTemplate, PropertyType::Struct},
                                   std::pair{kSkillTreeProperty, PropertyType::UInt32},
                                   std::pair{kTreeEntries, PropertyType::Array},
                                   std::pair{kTreeColumns, PropertyType::Int},
                                   std::pair{kTreeGroup, PropertyType::Struct},
                                   std::pair{kGroupEntries, PropertyType::Array},
                                   std::pair{kGroupEntry, PropertyType::Struct},
                                   std::pair{kEntrySkill, PropertyType::UInt32},
                                   std::pair{kGroupIcon, PropertyType::Struct},
                                   std::pair{kGroupTitle, PropertyType::StringInfo},
                                   std::pair{kSkillIconSettings, PropertyType::Struct},
                                   std::pair{kLayoutImage, PropertyType::UInt32},
                                   std::pair{kPopupElement, PropertyType::Enum},
                                   std::pair{kPopupListElement, PropertyType::Enum},
                                   std::pair{kMeterFill, PropertyType::Bool},
                                   std::pair{kMeterDirection, PropertyType::Enum},
                                   std::pair{kMeterImage, PropertyType::UInt32},
                                   std::pair{kMeterDrawMode, PropertyType::Enum},
                                   std::pair{kMeterAnimate, PropertyType::Bool},
                                   std::pair{kMeterDuration, PropertyType::Float},
                                   std::pair{kMeterValue, PropertyType::Float},
                                   std::pair{kMeterTarget, PropertyType::Float}})
        if (MasterProperty::Get()->FindDefinition(id) == nullptr) AddMasterDefinitions(layout, {{id, type}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kControlledPanelLayout);
    ElementDesc panel = Element(F::kPanel, kTogglePanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    AnchorToNearestEdges(panel);
    panel.actions.push_back(TogglePicture(kControlledPanelPicture));
    // Starting at 10 with a width of kPortraitX - 14, the name ends 4 pixels short of the
    // portrait. Its text is not part of the layout.
    ElementDesc name = Element(F::kName, kToggleTextType, 10, 8, F::kPortraitX - 14, 20);
    panel.AddChild(name);
    ElementDesc close = Element(F::kClose, kToggleButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    panel.AddChild(close);
    // Exactly kControlledColumns entries fit across and one row fits in height. The tree written
    // below states the same column count, and the two must agree for the entries to stay in one
    // row.
    panel.AddChild(SkillList(F::kEntries, F::kEntriesX, F::kEntriesY, kControlledColumns * F::kEntryWidth, F::kEntryHeight));
    // The portrait shows the entity's record in the record's own layout, when it has one.
    panel.AddChild(Element(F::kPortrait, kPortraitType, F::kPortraitX, F::kPortraitY, F::kPortraitSize, F::kPortraitSize));
    desc->AddElement(panel);
    // The entry, the two groups and the popup stand beside the panel as elements of their own, not
    // as its children, because the list templates and the popup properties refer to them by id.
    desc->AddElement(SkillSlot(F::kSkillEntry));
    // A group: its own slot (hidden until one of its skills is chosen), the button standing for
    // it, its title under the button, and the popup of its skills made from this layout.
    for (const UIElementID id : {F::kGroupEntry, F::kSubGroupEntry}) {
        ElementDesc group = Element(id, kSkillSelectorType, 0, 0, F::kEntryWidth, F::kEntryHeight);
        group.properties.SetEnum(kPopupElement, F::kPopup);
        group.properties.SetEnum(kPopupListElement, F::kPopupList);
        group.AddChild(SkillSlot(kGroupSlot));
        group.AddChild(Element(kGroupButton, kToggleButtonType, F::kIconX, F::kIconY, F::kIconSize, F::kIconSize));
        group.AddChild(
            Element(kGroupTitleText, kToggleTextType, 0, F::kIconSize + 2, F::kEntryWidth, F::kEntryHeight - F::kIconSize - 2));
        desc->AddElement(group);
    }
    // The popup's place is directly under the row of entries, with room for two entries side by
    // side.
    ElementDesc popup = Element(F::kPopup, kTogglePanelType, F::kEntriesX, F::kEntriesY + F::kEntryHeight, F::kEntryWidth * 2,
                                F::kEntryHeight);
    popup.AddChild(SkillList(F::kPopupList, 0, 0, F::kEntryWidth * 2, F::kEntryHeight));
    desc->AddElement(popup);
    datfiletest::BuildFile file;
    file.id = kControlledPanelLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kControlledPanelPicture, F::kColour, 32, dataVersion));
    // Skills, icons and colours are parallel arrays: index i must mean the same skill in each,
    // here and in TestWorldSkillRecord.
    for (std::size_t i = 0; i < std::size(kControlledSkills); ++i)
        layout.surfaceFiles.push_back(
            testsupport::WriteSolidSurface(kControlledSkillIcons[i], kControlledSkillColours[i], 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kControlledGroupIcon, kControlledGroupColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kCooldownPicture, F::kCooldownColour, 32, dataVersion));
    layout.surfaceFiles.push_back(
        testsupport::WriteSolidSurface(kInductionPicture, F::kInductionColour, 32, dataVersion));

    // The walker's skill tree: one row of the lone skills and the group of the others.
    PropertyValue row(kGroupEntries);
    // The first kControlledLoneSkills skills become entries of their own and the next loop starts
    // where this one stops, so each skill appears once. The count must not exceed the size of
    // kControlledSkills, or this loop would read past its end.
    for (std::size_t i = 0; i < kControlledLoneSkills; ++i) EXPECT_TRUE(row.Append(SkillEntry(kControlledSkills[i])));
    PropertyValue grouped(kGroupEntries);
    for (std::size_t i = kControlledLoneSkills; i < std::size(kControlledSkills); ++i)
        EXPECT_TRUE(grouped.Append(SkillEntry(kControlledSkills[i])));
    PropertyValue title(kGroupTitle);
    StringInfo titleText;
    titleText.SetLiteral(RefWString(kControlledGroupTitle), false);
    title.SetStringInfo(titleText);
    PropertyValue group(kGroupEntry);
    PropertyPayload* groupFields = group.MakePayloadUnique();
    groupFields->SetMember(kGroupEntries, grouped);
    groupFields->SetMember(kGroupIcon, IconSettings(kGroupIcon, kControlledGroupIcon));
    groupFields->SetMember(kGroupTitle, title);
    // Appended after the lone skills, so the group is the last entry of the row.
    EXPECT_TRUE(row.Append(group));
    // From the outside in, the tree is an array of groups holding one kTreeGroup, whose entries
    // are the row, whose last entry is the nested group holding the remaining skills.
    PropertyValue top(kTreeGroup);
    top.MakePayloadUnique()->SetMember(kGroupEntries, row);
    PropertyValue groups(kTreeEntries);
    EXPECT_TRUE(groups.Append(top));
    PropertyCollection tree;
    tree.Set(groups);
    tree.SetInt(kTreeColumns, kControlledColumns);
    datfiletest::BuildFile treeFile;
    // The walker's property carries kControlledTree, while the file is stored under the mapped id.
    // This check keeps the two constants in step; if they drifted apart, the tree would not be
    // found under the id the property leads to.
    EXPECT_EQ(MapToPropertyObjectDID(kControlledTree), kControlledTreeFile);
    treeFile.id = kControlledTreeFile;
    treeFile.version = dataVersion;
    treeFile.bytes = proptest::WriteDBProperties(kControlledTreeFile, tree);
    layout.gameLogicFiles.push_back(std::move(treeFile));

    // The skills' records: their icon settings, and their other fields by the field ids of the role list.
    using L = ControlledRoleList;
    // Types by position in kSkillFields, so both lists must keep one order: entry 0 is the name
    // and entry 8 a flag, as TestWorldSkillRecord sets them. A field added to the role list alone
    // would leave its type here zero-initialised, without a compile error.
    const PropertyType fieldTypes[std::size(L::kSkillFields)] = {
        PropertyType::StringInfo, PropertyType::UInt32, PropertyType::Array, PropertyType::Array, PropertyType::Int,
        PropertyType::Enum,       PropertyType::UInt32, PropertyType::UInt32, PropertyType::Bool, PropertyType::Bool};
    for (std::size_t i = 0; i < std::size(L::kSkillFields); ++i)
        if (MasterProperty::Get()->FindDefinition(L::kSkillFields[i]) == nullptr)
            AddMasterDefinitions(layout, {{L::kSkillFields[i], fieldTypes[i]}});
    if (MasterProperty::Get()->FindDefinition(L::kWatchedProperty) == nullptr)
        AddMasterDefinitions(layout, {{L::kWatchedProperty, PropertyType::UInt32}});
    for (std::size_t i = 0; i < std::size(kControlledSkills); ++i) {
        // A record is stored under the id its skill maps to, as the tree is. The check catches a
        // skill id that has no such mapping.
        const DID record = MapToPropertyObjectDID(kControlledSkills[i]);
        EXPECT_NE(record, InvalidDID);
        datfiletest::BuildFile recordFile;
        recordFile.id = record;
        recordFile.version = dataVersion;
        recordFile.bytes = proptest::WriteDBProperties(record, TestWorldSkillRecord(i));
        layout.gameLogicFiles.push_back(std::move(recordFile));
    }
}

// Fills in the name, the flag at position 8 and the icon settings, and leaves the other fields
// unset. The index is not checked and must be below the number of kControlledSkills. The
// definitions of these fields have to exist first, which AddTestWorldControlledPanel sees to
// before it calls this.
PropertyCollection TestWorldSkillRecord(std::size_t index)
{
    using L = ControlledRoleList;
    PropertyCollection record;
    StringInfo name;
    name.SetLiteral(RefWString(kControlledSkillNames[index]), false);
    record.SetStringInfo(L::kSkillFields[0], name);
    record.SetBool(L::kSkillFields[8], true);
    record.Set(IconSettings(kSkillIconSettings, kControlledSkillIcons[index]));
    return record;
}

namespace {

// A role notice whose block is the walker's id.
EventMessage* WalkerNotice(std::uint32_t noticeId)
{
    MemoryArchive writer;
    writer.InitForWrite();
    writer.SetFlags(Archive::kFlagCompact);
    std::uint64_t walker = world::kWalker;
    SerializeUInt64Field(writer, walker);
    const BufferSlice written = writer.GetWrittenSlice();
    auto* message = new EventMessage();
    message->noticeId = noticeId;
    // The bytes are copied into the message, because the writer that holds them ends with this
    // function.
    message->arguments.assign(written.GetData(), written.GetData() + written.GetLength());
    return message;
}

} // namespace

// Queues two messages for after the player's entry. The order matters: the tree has to be on the
// walker before the notice has the panel opened for it.
void QueueTestWorldOperateStart(testsupport::TestWorldServer& server)
{
    RegisterEntityRequestMessages();
    MasterProperty* installed = MasterProperty::Get();
    MasterProperty* table = installed;
    // Building the tree's property value needs its definition. Where no master table is installed,
    // one is put in place for the length of this call; otherwise the definition is added to the
    // installed table and stays there.
    if (table == nullptr) {
        table = new MasterProperty(world::kMasterTable);
        MasterProperty::Install(table);
    }
    if (table->FindDefinition(kSkillTreeProperty) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(kSkillTreeProperty, PropertyType::UInt32));
    PropertyValue tree(kSkillTreeProperty);
    tree.SetUInt(kControlledTree);
    // Sent half a second ahead of the start notice: a kOperateStartAfter of 3000 ms would put it
    // at 2500 ms. The constant must not be less than 500 ms, or this delay becomes negative.
    server.SendAfterEntry(new EntityPropertySetMessage(tree), world::kWalker, kOperateStartAfter - std::chrono::milliseconds(500),
                          true);
    // Removes just a table made above, and only once the message has been built. A table that was
    // already installed belongs to other code and is left in place.
    if (installed == nullptr) {
        MasterProperty::ResetGlobal();
        table->Release();
    }
    // Goes to the player's character, while the id inside the notice is the walker's.
    server.SendAfterEntry(WalkerNotice(ControlledRoleList::kOperateStart), kFirstCharacter, kOperateStartAfter, true);
}

// Each message whose text is kSkillUseText is answered with one refresh notice. The word is read
// but not compared, and messages that cannot be read or carry another text get no answer.
void AnswerTestWorldSkillUses(testsupport::TestWorldServer& server)
{
    // The handler holds the server by reference, so it must not be called once the server is gone.
    server.SetClientMessageHandler([&server](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        std::uint32_t word = 0;
        RefWString text;
        if (ReadScriptTextMessage(typeId, packed, word, text) && text == RefWString(kSkillUseText))
            server.Send(WalkerNotice(ControlledRoleList::kSkillRefresh), kFirstCharacter);
    });
}

} // namespace testworld
