/*
 * Checks how a stat tree is built from a definition record and how its panel hides rows that
 * depend on the player's kind. The fixture maps keys to a row layout and a definition,
 * PutDefinition stores the record, and Populate or InitializePanel then turns its nested nodes
 * into rows. The panel's check box decides whether excluded rows show, and its state lives on in a
 * console variable that outlasts the panel. Because the console is shared by all tests, the
 * fixture resets it before and after each one.
 */
#include "StatViewsFixture.h"
#include "core/console/Console.h"
#include "core/console/ConsoleEntry.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/stats/StatTreePanel.h"
#include "game/client/ui/blocks/stats/UIElement_StatTree.h"

namespace statviews_test {

using Tree = UIElement_StatTree;

// Fixture for trees built alone and trees inside a panel. Layout, key map and definition must be
// in place before the tree is populated, and a local player must exist where a test depends on
// flags or kind.
class StatTreeTest : public StatViews {
protected:
    // The two layouts differ in one point: stat rows of the bare one have no label child.
    static constexpr DID kRowLayout = 0x21000740, kBareLayout = 0x21000741;
    static constexpr UIElementID kGroupA = 0x7F40, kGroupB = 0x7F41, kGroupW = 0x7F42;
    static constexpr PropertyID kGroupExtra = 0x7F000040, kStatValue = 0x7F000041, kCellText = 0x7F000042,
                                kShared = 0x7F000043;
    static constexpr std::uint32_t kWarrior = 5, kMage = 6;

    void SetUp() override
    {
        StatViews::SetUp();
        // A saved state left by an earlier test would otherwise decide how the check box of the
        // next panel starts.
        Console::ResetForTesting();
        // The console lets itself go once it holds only saved values; the client always has others.
        Console::RegisterVariable(&keepConsole, RefString("Test.KeepConsole"), RefString());
        Define({{Tree::kNodes, PropertyType::Array},
                {Tree::kGroupNode, PropertyType::Struct},
                {Tree::kStatNode, PropertyType::Struct},
                {Tree::kLabelNode, PropertyType::Struct},
                {Tree::kGroupElement, PropertyType::Enum},
                {Tree::kDefinitionKey, PropertyType::Enum},
                {Tree::kValueProperty, PropertyType::Int},
                {Tree::kSharedProperty, PropertyType::Int},
                {Tree::kLabelProperty, PropertyType::StringInfo},
                {Tree::kRelevance, PropertyType::Array},
                {Tree::kRelevanceEntry, PropertyType::Enum},
                {StatTreePanel::kPlayerKind, PropertyType::Enum},
                {kGroupExtra, PropertyType::Int},
                {0x7F000044, PropertyType::Int},
                {treeprop::kHideEmptyParents, PropertyType::Bool},
                {StatTreePanel::kTicked, PropertyType::Bool}});
        // Builds both layouts from the same templates, so a difference in test results can come
        // only from the missing label child.
        for (const DID did : {kRowLayout, kBareLayout}) {
            LayoutDesc* rows = layouts.Add(did);
            for (const UIElementID id : {kGroupA, kGroupB, kGroupW})
                rows->AddElement(MakeDesc(id, 14, 0, 0, 100, 20));
            ElementDesc stat = MakeDesc(Tree::kStatRow, 14, 0, 0, 100, 20);
            if (did == kRowLayout) stat.AddChild(MakeDesc(Tree::kLabelChild, 16, 0, 0, 50, 20));
            stat.AddChild(MakeDesc(Tree::kValueChild, 16, 50, 0, 50, 20));
            rows->AddElement(stat);
            ElementDesc label = MakeDesc(Tree::kLabelRow, 14, 0, 0, 100, 20);
            label.AddChild(MakeDesc(Tree::kLabelChild, 16, 0, 0, 100, 20));
            rows->AddElement(label);
        }
        definition = DataTypeRegistry::GetBaseDID(50) + 0x400;
        // Most tests use the full layout; a test that wants the bare one calls UseLayout again
        // before it builds its tree.
        UseLayout(kRowLayout);
    }
    void TearDown() override
    {
        // The console was given the address of keepConsole, a member of this fixture, so it has to
        // let go of it before the fixture is destroyed.
        Console::ResetForTesting();
        StatViews::TearDown();
    }
    // Maps the layout key and two definition keys. The default key leads to the record that
    // PutDefinition fills in these tests, the other to the id after it, where nothing is stored.
    void UseLayout(DID layout)
    {
        MapKeys({{Tree::kRowLayoutKey, layout}}, {{Tree::kKeyDefault, definition}, {0x7F0000AA, definition + 1}});
    }
    PropertyValue Enum(PropertyID id, std::uint32_t v) { return Value(id, &PropertyValue::SetEnum, v); }
    PropertyValue Int(PropertyID id, std::int32_t v) { return Value(id, &PropertyValue::SetInt, v); }
    PropertyValue Text(const char16_t* text)
    {
        StringInfo info;
        info.SetLiteral(RefWString(text), false);
        return Value(Tree::kLabelProperty, &PropertyValue::SetStringInfo, info);
    }
    // An array with a single kind. A row carrying it is left out for a player of that kind while
    // the box is clear, and shown to a player of another kind.
    PropertyValue Relevance(std::uint32_t kind) { return Array(Tree::kRelevance, {Enum(Tree::kRelevanceEntry, kind)}); }
    // Group A (extra 7) holds a stat line and a label line; group B holds only group W, which is
    // for warriors only and holds a stat line; between them a node of another kind, and last a
    // group without an element id.
    void PutDefinition(DID did)
    {
        PropertyValue groupA =
            Bag(Tree::kGroupNode,
                {Enum(Tree::kGroupElement, kGroupA), Int(kGroupExtra, 7),
                 Array(Tree::kNodes, {Bag(Tree::kStatNode, {Int(Tree::kValueProperty, 11), Int(Tree::kSharedProperty, 3), Text(u"Might")}),
                                      Bag(Tree::kLabelNode, {Text(u"Notes")})})});
        // Only the group carries the relevance. Its stat line has none of its own, so when that
        // line disappears, it does so because of its parent.
        PropertyValue groupW = Bag(Tree::kGroupNode, {Enum(Tree::kGroupElement, kGroupW), Relevance(kWarrior),
                                                      Array(Tree::kNodes, {Bag(Tree::kStatNode, {Int(Tree::kValueProperty, 12)})})});
        PropertyValue groupB = Bag(Tree::kGroupNode, {Enum(Tree::kGroupElement, kGroupB), Array(Tree::kNodes, {groupW})});
        PropertyCollection record;
        // Of the four top-level nodes, the plain integer and the group that has only an extra
        // value cannot become rows. Groups A and B with their contents give six.
        record.Set(Array(Tree::kNodes, {groupA, Int(0x7F000044, 1), groupB, Bag(Tree::kGroupNode, {Int(kGroupExtra, 1)})}));
        entities.PutDataObject(did, record);
    }
    // The key is inserted under its own property id with whatever type it has, which lets a test
    // pass a key of the wrong type.
    Tree* BuildTree(UIElement* parent = nullptr, std::optional<PropertyValue> key = std::nullopt)
    {
        ElementDesc desc = MakeDesc(StatTreePanel::kTree, Tree::kClassId, 0, 0, 200, 300);
        if (key) desc.properties.Insert(key->GetPropertyID(), *key);
        return dynamic_cast<Tree*>(world.Build(desc, parent));
    }
    // The box and the hiding of empty parents can be chosen separately. The hiding is a property
    // of the tree and not of the panel, so it is inserted into the tree's description.
    StatTreePanel* BuildPanel(bool withBox = true, bool hideEmptyParents = false)
    {
        ElementDesc desc = MakeDesc(0x7F50, StatTreePanel::kClassId, 0, 0, 220, 340);
        if (withBox) desc.AddChild(MakeDesc(StatTreePanel::kShowAllBox, 9, 0, 0, 20, 20));
        ElementDesc tree = MakeDesc(StatTreePanel::kTree, Tree::kClassId, 0, 30, 200, 300);
        if (hideEmptyParents) tree.properties.Insert(treeprop::kHideEmptyParents, Value(treeprop::kHideEmptyParents, &PropertyValue::SetBool, true));
        desc.AddChild(tree);
        return dynamic_cast<StatTreePanel*>(world.Build(desc));
    }
    WorldEntity* MakePlayer(std::uint8_t flags, std::uint32_t kind)
    {
        // The flags sit in bits 40 to 47 of the id: flags 0x05 give 0x0200050000000051. The
        // operands are widened before the shift because shifting a 32-bit value that far is
        // undefined. Players with equal flags get equal ids, so one must be destroyed before the
        // next is made.
        WorldEntity* player = entities.Make((InstanceID{2} << 56) | (InstanceID{flags} << 40) | 0x51);
        entities.SetLocalPlayer(player);
        gameuitest::GameUIEntityWorld::SetEnum(player, StatTreePanel::kPlayerKind, kind);
        return player;
    }
    // Expands and lays out the tree first, so a row missing from the result is hidden by a rule
    // and not merely by a collapsed parent. Ids come in item order, and the tree stays expanded
    // afterwards.
    static std::vector<UIElementID> ShownIds(Tree& tree)
    {
        tree.ExpandAll(true);
        tree.Layout();
        std::vector<UIElementID> ids;
        for (std::int32_t i = 0; i < tree.GetItemCount(); ++i)
            if (tree.GetItem(i)->IsVisible()) ids.push_back(tree.GetItem(i)->GetElementID());
        return ids;
    }
    // Imitates a user's click and needs a panel built with the box. An absent tick property counts
    // as clear, so the first click on such a box ticks it.
    void Click(StatTreePanel& panel)
    {
        UIElement* box = panel.FindDescendant(StatTreePanel::kShowAllBox);
        bool ticked = false;
        box->GetBoolProperty(StatTreePanel::kTicked, ticked);
        // The tick is flipped before the message is sent, so that the panel finds the new state on
        // the box while it handles the message.
        box->SetBoolProperty(StatTreePanel::kTicked, !ticked);
        UIMessage message;
        message.type = StatTreePanel::kMsgActivated;
        message.targetId = StatTreePanel::kShowAllBox;
        message.target = box;
        panel.HandleMessage(message);
    }

    DID definition = 0;
    bool keepConsole = false;
};

TEST_F(StatTreeTest, theDefinitionKeyIsTheElementsOwnElseTheFirstPlayerFlagInOrder)
{
    // One row per rule: the player's flags, the key set on the element if there is one, and the
    // key the tree must report.
    struct Case {
        std::uint8_t flags;
        std::optional<PropertyValue> own;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0x01, Enum(Tree::kDefinitionKey, 0x7F0000AA), 0x7F0000AA}, // the element's key beats every flag
        {0x05, std::nullopt, Tree::kKeyFlag0},                      // flag 0 is tested before flag 2
        {0x04, std::nullopt, Tree::kKeyFlag2},
        {0x08, std::nullopt, Tree::kKeyFlag3},
        {0x02, std::nullopt, Tree::kKeyDefault}, // the administrator flag is none of them
        {0x01, Int(Tree::kDefinitionKey, 5), 0},  // present but not an enumeration: no record
    };
    for (const Case& c : cases) {
        WorldEntity* player = MakePlayer(c.flags, kMage);
        Tree* tree = BuildTree(nullptr, c.own);
        ASSERT_NE(tree, nullptr);
        // The cast makes a failure print the flags as a number; a std::uint8_t would be streamed
        // as a character.
        EXPECT_EQ(tree->GetDefinitionKey(), c.expected) << int(c.flags);
        // The player is detached before it is destroyed, so no local player points at a dead
        // entity. Two cases share flags 0x01 and with them the id, so it cannot be left standing.
        entities.SetLocalPlayer(nullptr);
        entities.Destroy(player);
    }
}

TEST_F(StatTreeTest, populateKeepsTheDefinitionsOrderDepthFirstAndSkipsWhatItCannotBuild)
{
    PutDefinition(definition);
    Tree* tree = BuildTree();
    ASSERT_NE(tree, nullptr);
    tree->Populate();
    ASSERT_EQ(tree->GetItemCount(), 6) << "another node kind and a group without an id are skipped";
    // Depth first: group A and its two lines come before group B, and group W with its line comes
    // directly after B.
    const std::vector<UIElementID> order = {kGroupA, Tree::kStatRow, Tree::kLabelRow, kGroupB, kGroupW, Tree::kStatRow};
    for (std::int32_t i = 0; i < 6; ++i)
        EXPECT_EQ(tree->GetItem(i)->GetElementID(), order[i]) << i;
    // The order alone does not prove the nesting, so the parents are checked too: item 1 under 0,
    // item 4 under 3 and item 5 under 4.
    EXPECT_EQ(tree->FindNode(tree->GetItem(1))->parent->element, tree->GetItem(0));
    EXPECT_EQ(tree->FindNode(tree->GetItem(4))->parent->element, tree->GetItem(3));
    EXPECT_EQ(tree->FindNode(tree->GetItem(5))->parent->element, tree->GetItem(4));

    std::int32_t extra = 0;
    EXPECT_TRUE(tree->GetItem(0)->GetIntProperty(kGroupExtra, extra));
    EXPECT_EQ(extra, 7) << "a group's other properties go onto its element";
    // The child nodes and the element id steer the building and must not be copied onto the
    // element with the other properties.
    EXPECT_EQ(tree->GetItem(0)->FindPropertyValue(Tree::kNodes), nullptr);
    EXPECT_EQ(tree->GetItem(0)->FindPropertyValue(Tree::kGroupElement), nullptr);

    UIElement* label = tree->GetItem(1)->FindDescendant(Tree::kLabelChild);
    UIElement* value = tree->GetItem(1)->FindDescendant(Tree::kValueChild);
    std::int32_t number = 0;
    // A stat line divides its properties between its children: the value property is found on the
    // value child, the shared one on both, and the label text only on the label child.
    EXPECT_TRUE(value->GetIntProperty(Tree::kValueProperty, number));
    EXPECT_EQ(number, 11);
    EXPECT_TRUE(label->GetIntProperty(Tree::kSharedProperty, number));
    EXPECT_TRUE(value->GetIntProperty(Tree::kSharedProperty, number));
    EXPECT_NE(label->FindPropertyValue(Tree::kLabelProperty), nullptr);
    EXPECT_EQ(value->FindPropertyValue(Tree::kLabelProperty), nullptr);
    EXPECT_NE(tree->GetItem(2)->FindDescendant(Tree::kLabelChild)->FindPropertyValue(Tree::kLabelProperty), nullptr);

    // Populate does not clear the tree first, so whoever wants fresh rows has to empty it
    // beforehand.
    tree->Populate();
    EXPECT_EQ(tree->GetItemCount(), 12) << "a second populate adds the rows again";
}

TEST_F(StatTreeTest, aStatLineWithoutALabelChildGetsOnlyItsValue)
{
    UseLayout(kBareLayout);
    PutDefinition(definition);
    Tree* tree = BuildTree();
    ASSERT_NE(tree, nullptr);
    tree->Populate();
    ASSERT_GE(tree->GetItemCount(), 2);
    UIElement* value = tree->GetItem(1)->FindDescendant(Tree::kValueChild);
    ASSERT_NE(value, nullptr);
    std::int32_t number = 0;
    EXPECT_TRUE(value->GetIntProperty(Tree::kValueProperty, number));
    // The definition does give this line a shared property, 3, but without a label child it does
    // not reach the value child either.
    EXPECT_EQ(value->FindPropertyValue(Tree::kSharedProperty), nullptr);
}

TEST_F(StatTreeTest, withoutARecordNoRowsAreBuilt)
{
    Tree* tree = BuildTree();
    ASSERT_NE(tree, nullptr);
    // The key still maps to an id, but no record is stored under it, and the tree simply stays
    // empty.
    tree->Populate();
    EXPECT_EQ(tree->GetItemCount(), 0);
}

TEST_F(StatTreeTest, aRowForThePlayersKindHidesWithItsSubtreeWhileTheBoxIsClearAndTheConsoleKeepsTheState)
{
    PutDefinition(definition);
    MakePlayer(0, kWarrior);
    StatTreePanel* panel = BuildPanel();
    ASSERT_NE(panel, nullptr);
    panel->InitializePanel();
    auto* tree = dynamic_cast<Tree*>(panel->FindDescendant(StatTreePanel::kTree));
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(panel->HoldsVariable());
    // The box starts clear, so group W and its line are gone. Group B stays although nothing in it
    // shows, because this tree does not hide empty parents.
    EXPECT_EQ(ShownIds(*tree), (std::vector<UIElementID>{kGroupA, Tree::kStatRow, Tree::kLabelRow, kGroupB}));

    Click(*panel);
    EXPECT_TRUE(panel->GetShowAllStats());
    EXPECT_EQ(ShownIds(*tree).size(), 6u);
    // Starts as false, so the check below passes only if the console really returns the saved
    // true.
    bool saved = false;
    EXPECT_TRUE(Console::GetVariable(RefString(StatTreePanel::kVariableName), saved));
    EXPECT_TRUE(saved);

    // The player's notice 0x1F lets the variable go; a new panel starts ticked.
    ECM_Physics::SendNoticeToSource_0000001F(AsNoticeEntity(GetLocalPlayerEntity()), 0);
    // The panel itself still exists here; only its hold on the variable has ended. The value must
    // survive that, since the reopened panel reads it.
    EXPECT_FALSE(panel->HoldsVariable());
    panel->DestroyLater();
    world.Manager().Update();
    StatTreePanel* reopened = BuildPanel();
    reopened->InitializePanel();
    EXPECT_TRUE(reopened->GetShowAllStats());
    bool ticked = false;
    EXPECT_TRUE(reopened->FindDescendant(StatTreePanel::kShowAllBox)->GetBoolProperty(StatTreePanel::kTicked, ticked));
    EXPECT_TRUE(ticked);
}

TEST_F(StatTreeTest, aGroupWhoseLinesAreAllExcludedGoesWithThemWhenEmptyParentsHide)
{
    PutDefinition(definition);
    MakePlayer(0, kWarrior);
    StatTreePanel* panel = BuildPanel(true, true);
    ASSERT_NE(panel, nullptr);
    panel->InitializePanel();
    auto* tree = dynamic_cast<Tree*>(panel->FindDescendant(StatTreePanel::kTree));
    // Group B contains nothing but group W, so with W excluded it counts as empty and goes as
    // well, which leaves three of the six rows.
    EXPECT_EQ(ShownIds(*tree), (std::vector<UIElementID>{kGroupA, Tree::kStatRow, Tree::kLabelRow}));
}

TEST_F(StatTreeTest, withoutACheckBoxEveryRowShowsAndAnotherKindSeesEverything)
{
    PutDefinition(definition);
    MakePlayer(0, kWarrior);
    StatTreePanel* boxless = BuildPanel(false);
    boxless->InitializePanel();
    // The player's kind would exclude group W, but without a box there is no clear state to
    // exclude it by.
    EXPECT_EQ(ShownIds(*dynamic_cast<Tree*>(boxless->FindDescendant(StatTreePanel::kTree))).size(), 6u);
    boxless->DestroyLater();
    world.Manager().Update();

    gameuitest::GameUIEntityWorld::SetEnum(GetLocalPlayerEntity(), StatTreePanel::kPlayerKind, kMage);
    StatTreePanel* panel = BuildPanel();
    panel->InitializePanel();
    // The box is clear here, so the full six rows come from the kind alone: the entry in the
    // definition is 5 and the player now has 6.
    EXPECT_FALSE(panel->GetShowAllStats());
    EXPECT_EQ(ShownIds(*dynamic_cast<Tree*>(panel->FindDescendant(StatTreePanel::kTree))).size(), 6u);
}

TEST_F(StatTreeTest, aPanelDestroyedWhileThePlayerExistsLeavesNoBindingAndRegistersOnce)
{
    MakePlayer(0, kWarrior);
    StatTreePanel* panel = BuildPanel();
    panel->InitializePanel();
    // Called twice on purpose: the second call must neither lose the variable nor register it
    // again.
    panel->InitializePanel();
    EXPECT_TRUE(panel->HoldsVariable());
    Click(*panel);
    panel->DestroyLater();
    world.Manager().Update();
    ConsoleEntry* entry = nullptr;
    Console::FindVariable(RefString(StatTreePanel::kVariableName), entry);
    // Both outcomes are accepted: no entry at all, or an entry that holds a saved value and is
    // bound to no variable.
    EXPECT_TRUE(entry == nullptr || entry->AsBoundVariable() == nullptr) << "no address of a destroyed panel";
    // Setting it now touches no freed byte, and the next panel takes the saved state.
    Console::SetVariable(RefString(StatTreePanel::kVariableName), false);
    StatTreePanel* next = BuildPanel();
    next->InitializePanel();
    EXPECT_TRUE(next->HoldsVariable());
}

} // namespace statviews_test
