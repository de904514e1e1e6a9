/*
 * Builds the stat window's layout, the layout of its tree rows, the record the tree is filled from
 * and the solid pictures they show. AddTestWorldStatWindow adds the property definitions, writes
 * the window's layout and ends with AddStatRows, which writes the row layout and the record. These
 * pieces refer to one another by id: the record's group names its row element, its stat nodes name
 * player properties, and object map entries lead to the record. Each layout is built as a
 * LayoutDesc, written to bytes and released before its file joins the set.
 */
#include "integration/support/character/TestWorldStatWindow.h"

#include <gtest/gtest.h>

#include "engine/client/ui/uielement/desc/LayoutDesc.h"
#include "engine/client/ui/uielement/desc/StateAction.h"
#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"
#include "game/client/ui/blocks/entity/watched/EntityPropertyTextElement.h"
#include "integration/support/TestWorldInterface.h"
#include "integration/support/world/TestWorldTriggerObject.h"
#include "integration/support/TextureWriter.h"

namespace testworld {

namespace {

using Tree = UIElement_StatTree;

constexpr DID kStatWindowPicture = 0x410002D0, kStatTreePicture = 0x410002D1, kStatGroupPicture = 0x410002D2,
              kStatLinePicture = 0x410002D3;
constexpr std::uint32_t kStatPanelType = 14, kStatTextType = 16, kStatButtonType = 9;
// The definition record every kind of player gets, through the game's object map.
constexpr DID kStatDefinition = 0x790002D0;
// This id is used twice and has to agree: it is the heading element in the row layout and the
// value of kGroupElement in the definition record.
constexpr UIElementID kStatGroupRow = 0x10000F61;
constexpr UIElementID kStatWindowTitle = 0x1000280C, kStatWindowClose = 0x1000280D;
constexpr PropertyID kStatWindowCaption = 0x10003B56;

SetImageAction* StatPicture(DID image)
{
    auto* picture = new SetImageAction();
    picture->image = image;
    return picture;
}

// Makes a struct value whose members are filed under their own property ids, so callers pass
// finished values and need not repeat the ids.
PropertyValue StatBag(PropertyID id, std::initializer_list<PropertyValue> members)
{
    PropertyValue bag(id);
    PropertyPayload* payload = bag.MakePayloadUnique();
    for (const PropertyValue& member : members) payload->SetMember(member.GetPropertyID(), member);
    return bag;
}

// The list has the same property id, kNodes, at the top of the record and inside a group, which is
// what lets one helper build both levels. Items keep the order they are given in.
PropertyValue StatList(std::initializer_list<PropertyValue> items)
{
    PropertyValue list(Tree::kNodes);
    for (const PropertyValue& item : items) list.Append(item);
    return list;
}

PropertyValue StatLabel(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    PropertyValue label(Tree::kLabelProperty);
    label.SetStringInfo(info);
    return label;
}

// The property a stat line's value cell shows (the first screen's panel defines its type).
PropertyValue StatValueKey(std::uint32_t key)
{
    // The enum holds a property id, not the number to show: kMight here leads the cell to the
    // player's kMight property, whose value is 12.
    PropertyValue value(Tree::kValueProperty);
    value.SetEnum(key);
    return value;
}

// Writes both halves of the tree's content: the row elements as a layout, and the record that says
// which rows there are and what they hold. A new kind of row needs an element here and a node in
// the record.
void AddStatRows(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = StatWindowFrame;
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kStatRowsLayout);
    ElementDesc group = Element(kStatGroupRow, kStatPanelType, 0, 0, F::kRowWidth, F::kRowHeight);
    group.actions.push_back(StatPicture(kStatGroupPicture));
    desc->AddElement(group);
    ElementDesc stat = Element(Tree::kStatRow, kStatPanelType, 0, 0, F::kRowWidth, F::kRowHeight);
    stat.actions.push_back(StatPicture(kStatLinePicture));
    // The label cell covers x 4 to 134 and the value cell 140 to 196, so the two stay apart and
    // inside the 200 wide row.
    stat.AddChild(Element(Tree::kLabelChild, kStatTextType, 4, 0, 130, F::kRowHeight));
    // The value cell is a text of one of the player's properties: the stat node names which.
    ElementDesc value = Element(Tree::kValueChild, EntityPropertyTextElement::kClassId, F::kValueX, 0, F::kValueWidth,
                                F::kRowHeight);
    value.properties.SetBool(EntityPropertyTextElement::kWatchPlayer, true);
    stat.AddChild(value);
    desc->AddElement(stat);
    ElementDesc label = Element(Tree::kLabelRow, kStatPanelType, 0, 0, F::kRowWidth, F::kRowHeight);
    label.actions.push_back(StatPicture(kStatLinePicture));
    // A label line has no value cell, so its text may run from 4 to 194, almost the full row.
    label.AddChild(Element(Tree::kLabelChild, kStatTextType, 4, 0, 190, F::kRowHeight));
    desc->AddElement(label);
    datfiletest::BuildFile file;
    file.id = kStatRowsLayout;
    file.version = dataVersion;
    // The object is written out before the Release below, since the file carries the bytes and not
    // the object. The file's id repeats the DID set on the description.
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    // An empty result marks the test as failed but does not stop it, so the file is still added
    // and the function runs on.
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStatGroupPicture, F::kGroupColour, 32, dataVersion));
    // Stat lines and label lines share this picture, so kLineColour shows for both and cannot tell
    // them apart.
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStatLinePicture, F::kLineColour, 32, dataVersion));

    PropertyValue groupId(Tree::kGroupElement);
    groupId.SetEnum(kStatGroupRow);
    PropertyCollection record;
    // The outer list has one group node. Its members are the heading's element id and an inner
    // list of two stat nodes and one label node, three lines in all, which kLinesUnderGroup has to
    // match.
    record.Set(StatList({StatBag(Tree::kGroupNode,
                                 {groupId, StatList({StatBag(Tree::kStatNode, {StatValueKey(F::kMight), StatLabel(u"Might")}),
                                                     StatBag(Tree::kStatNode, {StatValueKey(F::kAgility), StatLabel(u"Agility")}),
                                                     StatBag(Tree::kLabelNode, {StatLabel(u"Resistances")})})})}));
    datfiletest::BuildFile definition;
    definition.id = kStatDefinition;
    definition.version = dataVersion;
    definition.bytes = proptest::WriteDBProperties(kStatDefinition, record);
    layout.gameLogicFiles.push_back(std::move(definition));
    // The one record is entered under four keys, so a look-up by any of them arrives at the same
    // tree.
    for (const std::uint32_t key : {Tree::kKeyFlag0, Tree::kKeyFlag2, Tree::kKeyFlag3, Tree::kKeyDefault})
        layout.objectMapEntries.push_back({key, kStatDefinition});
}

} // namespace

void AddTestWorldStatWindow(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion)
{
    using F = StatWindowFrame;
    // The definitions go in before the layout and the record that carry these properties are
    // written. kMight and kAgility are defined as Int because they are the player's own
    // properties; the stat nodes mention them only as enum values.
    AddMasterDefinitions(layout, {{kStatWindowCaption, PropertyType::StringInfo},
                                  {Tree::kNodes, PropertyType::Array},
                                  {Tree::kGroupNode, PropertyType::Struct},
                                  {Tree::kStatNode, PropertyType::Struct},
                                  {Tree::kLabelNode, PropertyType::Struct},
                                  {Tree::kGroupElement, PropertyType::Enum},
                                  {StatTreePanel::kTicked, PropertyType::Bool},
                                  {F::kMight, PropertyType::Int},
                                  {F::kAgility, PropertyType::Int}});
    // This id is looked up first and added just when the installed table lacks it, while the ids
    // above are added without a look-up.
    if (MasterProperty::Get()->FindDefinition(EntityPropertyTextElement::kWatchPlayer) == nullptr)
        AddMasterDefinitions(layout, {{EntityPropertyTextElement::kWatchPlayer, PropertyType::Bool}});
    auto* desc = static_cast<LayoutDesc*>(LayoutDesc::Create());
    desc->SetDID(kStatWindowLayout);
    ElementDesc window = Element(F::kWindow, kStatPanelType, F::kX, F::kY, F::kWidth, F::kHeight);
    window.actions.push_back(StatPicture(kStatWindowPicture));
    StringInfo caption;
    caption.SetLiteral(RefWString(u"Statistics"), false);
    window.properties.SetStringInfo(kStatWindowCaption, caption);
    window.AddChild(Element(kStatWindowTitle, kStatTextType, F::kTitleX, F::kTitleY, F::kTitleWidth, F::kTitleHeight));
    // The button starts at 240 - 28 = 212 and is 20 wide, which leaves 8 at the right edge, the
    // same as above it. The title ends at 12 + 180 = 192, clear of it.
    ElementDesc close = Element(kStatWindowClose, kStatButtonType, F::kWidth - 28, 8, 20, 20);
    SetText(close, u"X");
    window.AddChild(close);
    // The panel ends at 10 + 220 = 230 across and 34 + 106 = 140 down, leaving a border of 10 in
    // the 240 by 150 window, so the window's own colour stays visible around it.
    ElementDesc panel = Element(F::kTree, StatTreePanel::kClassId, F::kTreeX, F::kTreeY, F::kTreeWidth, F::kTreeHeight);
    ElementDesc tree = Element(StatTreePanel::kTree, Tree::kClassId, 0, 0, F::kTreeWidth, F::kTreeHeight);
    tree.actions.push_back(StatPicture(kStatTreePicture));
    // The group starts open, so its lines show under the heading.
    tree.properties.SetBool(treeprop::kStartExpanded, true);
    panel.AddChild(tree);
    // The box starts at 220 - 18 = 202, just past the 200 wide rows, so a wider row would run
    // under it.
    panel.AddChild(Element(StatTreePanel::kShowAllBox, kStatButtonType, F::kTreeWidth - 18, 2, 16, 16));
    window.AddChild(panel);
    desc->AddElement(window);
    datfiletest::BuildFile file;
    file.id = kStatWindowLayout;
    file.version = dataVersion;
    file.bytes = dbtest::WriteObject(*desc, dataVersion);
    desc->Release();
    EXPECT_FALSE(file.bytes.empty());
    layout.localFiles.push_back(std::move(file));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStatWindowPicture, F::kColour, 32, dataVersion));
    layout.surfaceFiles.push_back(testsupport::WriteSolidSurface(kStatTreePicture, F::kTreeColour, 32, dataVersion));
    AddStatRows(layout, dataVersion);
}

} // namespace testworld
