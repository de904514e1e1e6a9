/*
 * Runs Lua snippets and direct native calls against a game world with one player, to check how the
 * mount that scripts see follows the player's properties and notices. Ride puts the player on a
 * mount, NewState builds a script state over the properties set so far, and GetMount then gives
 * the mount for them. The tests change a property or send a notice and read the outcome back
 * through Run, while CountEvents and Events tally the script events in between. Globals such as m
 * belong to one script state, so after another NewState the mount has to be fetched again.
 */
#include "GameplayTestWorld.h"

#include <bit>

#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityPropertyShortcuts.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/state/data/DefinitionObjects.h"
#include "game/client/state/entities/EntityPointCache.h"
#include "plugin/bindings/gameplay/actors/MountNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace mount_test {

// One row of the class table: the two property values to write, the feature to refuse and the
// class name the script reports, where "nil" means no mount. The what text labels a failing row.
struct RidingCase {
    const char* what;
    std::uint32_t riding;
    std::uint32_t kind;
    std::uint32_t disallowed; // a feature the server does not allow, 0 for none
    const char* expected;
};

} // namespace mount_test

using mount_test::RidingCase;

class MountTest : public GameplayWorld {
protected:
    // The definitions go in before a test body writes a value, with the types the helpers write:
    // the riding state as an enum, the mount kind as a bit field, both morale values as integers
    // and the name as a string info.
    MountTest()
    {
        if (MasterProperty* table = MasterProperty::Get()) {
            table->AddDefinition(proptest::MakeDefinition(kRidingStateProperty, PropertyType::Enum));
            table->AddDefinition(proptest::MakeDefinition(kMountKindProperty, PropertyType::Bitfield32));
            for (PropertyID id : {kMountMoraleProperty, kMountMaxMoraleProperty})
                table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Int));
            table->AddDefinition(proptest::MakeDefinition(kMountNameProperty, PropertyType::StringInfo));
        }
    }
    // Writes both properties on the live player, so the same call sets up a mount before NewState
    // and changes or ends it afterwards; Ride(0, kind) dismounts.
    void Ride(std::uint32_t riding, std::uint32_t kind)
    {
        gameuitest::GameUIEntityWorld::SetEnum(player, kRidingStateProperty, riding);
        gameuitest::GameUIEntityWorld::SetBits(player, kMountKindProperty, kind);
    }
    // Counts the events of the global m into events[name].
    void CountEvents()
    {
        // Needs the global m from an earlier Run. A handler creates its key on the first call, so
        // a name that is missing from events has not fired.
        EXPECT_EQ(Run("events = {} for _, e in ipairs({'MoraleChanged', 'MaxMoraleChanged', 'BaseArmorChanged',\n"
                      "'ArmorChanged', 'BaseStrengthChanged', 'StrengthChanged', 'BaseAgilityChanged', 'AgilityChanged',\n"
                      "'FuryChanged', 'PowerChanged'}) do\n"
                      "m[e] = function() events[e] = (events[e] or 0) + 1 end end"),
                  "");
    }
    std::string Events()
    {
        // The names are sorted because pairs gives no fixed order. The global events gets a new
        // table before the return, so a call reports what fired since the previous one; the
        // handlers look the global up by name and carry on with the new table.
        return Run("local names = {} for k, v in pairs(events) do names[#names + 1] = k .. '=' .. v end table.sort(names)\n"
                   "events = {} return table.concat(names, ' ')");
    }
};

TEST_F(MountTest, theRidingStateAndTheMountBitsChooseTheMountsClass)
{
    // The third row repeats the bits of the first, so its nil comes from the riding state alone.
    // The last two stay mounted, so theirs come from the refused feature.
    const RidingCase cases[] = {
        {"a war steed", kRidingStateMounted, 0x08, 0, "CombatMount"},
        {"an ordinary mount", kRidingStateMounted, 0x01, 0, "BasicMount"},
        {"not riding", 4, 0x08, 0, "nil"},
        {"war steeds not allowed: no fallback", kRidingStateMounted, 0x10, kCombatMountFeature, "nil"},
        {"mounts not allowed at all", kRidingStateMounted, 0x01, kMountFeature, "nil"},
    };
    for (const RidingCase& c : cases) {
        // Declared inside the loop, so a refusal ends with its row.
        plugintest::ScopedPluginFeatureMask mask;
        if (c.disallowed != 0) mask.Disallow(c.disallowed);
        Ride(c.riding, c.kind);
        // The properties and the mask have to be in place first, since the new state picks the
        // mount from them.
        NewState();
        EXPECT_EQ(Run("local m = G.LocalPlayer.GetInstance():GetMount()\n"
                      "if m == nil then return 'nil' end\n"
                      "assert(m:IsA(G.Mount) and m == G.LocalPlayer.GetInstance():GetMount())\n"
                      "return (G.CombatMount and m:IsA(G.CombatMount)) and 'CombatMount' or 'BasicMount'"),
                  c.expected)
            << c.what;
    }
}

namespace mount_test {

// The name is stored on the player entity as literal text, and the mount reads it from there.
void SetMountName(WorldEntity* player, const char16_t* name)
{
    StringInfo text;
    text.SetLiteral(RefWString(name), false);
    SetStringInfoProperty(player, kMountNameProperty, text, 0);
}

} // namespace mount_test

// A mount's name is its own property, not the rider's; with its script object the mount shows
// it in the element that hosts what plug-ins show (the UI root), follows every change and hides
// it once unbound.
TEST_F(MountTest, aMountsNameIsItsOwnPropertyShownUnderTheDisplayRoot)
{
    // The manager is created and destroyed here just when none exists, so one that was already
    // there outlives the test.
    const bool made = GetUIElementManager() == nullptr;
    if (made) CreateUIElementManager();
    UIElement* root = GetUIElementManager()->GetRootElement();
    ASSERT_NE(root, nullptr);
    // Covers both classes: 0x01 gives a basic mount, 0x08 a combat mount.
    for (std::uint32_t kind : {0x01u, 0x08u}) {
        Ride(kRidingStateMounted, kind);
        mount_test::SetMountName(player, u"Swiftmane");
        NewState();
        EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() m = me:GetMount() return m:GetName()"), "Swiftmane") << kind;
        auto* mount = LocalPlayerNative::GetInstance(current)->GetMount();
        ASSERT_NE(mount, nullptr);
        const UIElement_Text* text = mount->GetNameDisplay().GetTextElement();
        ASSERT_NE(text, nullptr) << "the name was not shown when the mount was made, kind " << kind;
        EXPECT_EQ(text->GetParent(), root);
        EXPECT_EQ(text->GetText(), RefWString(u"Swiftmane"));
        EXPECT_TRUE(text->IsVisible());
        EXPECT_EQ(Run("named = 0 m.NameChanged = function() named = named + 1 end"), "");
        // One write has to give one NameChanged and reach the same element, as text is still the
        // pointer taken before the change.
        mount_test::SetMountName(player, u"Stormhoof");
        EXPECT_EQ(Run("return named .. ' ' .. m:GetName()"), "1 Stormhoof");
        EXPECT_EQ(text->GetText(), RefWString(u"Stormhoof"));
        // Dismounted: the held mount is unbound, its name empty and no longer shown.
        Ride(0, kind);
        EXPECT_EQ(Run("return '[' .. m:GetName() .. ']'"), "[]");
        // Unbinding hides the element and does not destroy it: the pointer is still read here
        // while m holds the mount.
        EXPECT_FALSE(text->IsVisible());
    }
    if (made) DestroyUIElementManager();
}

TEST_F(MountTest, aBasicMountFollowsItsMoraleAndAMountChangeMakesANewObject)
{
    // A riding player with no kind bit set still has a mount.
    Ride(kRidingStateMounted, 0);
    gameuitest::GameUIEntityWorld::SetInt(player, kMountMoraleProperty, 40);
    gameuitest::GameUIEntityWorld::SetInt(player, kMountMaxMoraleProperty, 50);
    NewState();
    EXPECT_EQ(Run("me = G.LocalPlayer.GetInstance() m = me:GetMount() changed = 0\n"
                  "me.MountChanged = function() changed = changed + 1 end\n"
                  "return m:GetMorale() .. '/' .. m:GetMaxMorale()"),
              "40/50");
    CountEvents();
    gameuitest::GameUIEntityWorld::SetInt(player, kMountMoraleProperty, 35);
    gameuitest::GameUIEntityWorld::SetInt(player, kMountMaxMoraleProperty, 50); // unchanged
    EXPECT_EQ(Events(), "MoraleChanged=1");
    // Now a war steed: the held object goes, the next GetMount makes the new kind.
    Ride(kRidingStateMounted, 0x20);
    // Ride wrote both properties, but the riding state kept its value, and MountChanged is
    // expected once.
    EXPECT_EQ(Run("local now = me:GetMount() return changed .. ' ' .. tostring(now ~= m) .. ' ' ..\n"
                  "tostring(now:IsA(G.CombatMount))"),
              "1 true true");
    // The old object still answers, unbound: its values fell to 0.
    EXPECT_EQ(Run("return m:GetMorale()"), "0");
}

TEST_F(MountTest, aCombatMountsVitalsStatisticsAndFuryFireOnlyOnChangesAndFallToZeroOnce)
{
    // Set before the mount is made, so these are its starting values. A pair holds the base value
    // first and the current one second: armor (10, 12) reads as GetBaseArmor 10 and GetArmor 12,
    // and strength, index 7, reads as 22.
    queries.hasArmor = true;
    queries.armor = IntPair(10, 12);
    queries.statistics[7] = IntPair(20, 22);
    // Index 6 is agility. It starts at zero so that the later (8, 9) changes both its base and its
    // current value.
    queries.statistics[6] = IntPair(0, 0);
    gameuitest::GameUIEntityWorld::SetInt(player, kResourceProperty, 3);
    Ride(kRidingStateMounted, 0x08);
    NewState();
    EXPECT_EQ(Run("m = G.LocalPlayer.GetInstance():GetMount()\n"
                  "return m:GetBaseArmor() .. ' ' .. m:GetArmor() .. ' ' .. m:GetStrength() .. ' ' .. m:GetFury()"),
              "10 12 22 3");
    // The cast relies on the 0x08 bit having chosen the combat class.
    auto* mount = static_cast<CombatMountNative*>(LocalPlayerNative::GetInstance(current)->GetMount());
    ASSERT_NE(mount, nullptr);
    EXPECT_EQ(mount->GetFuryProperty(), kResourceProperty);
    CountEvents();
    gameuitest::GameUIEntityWorld::SetInt(player, kResourceProperty, 4);
    EXPECT_EQ(Events(), "FuryChanged=1");
    // A vitals record of kind 3 for the mount through the local player's notice; kind 1 is the
    // character's own, not the mount's.
    ScriptEntityPoint record;
    record.id = kPlayerID;
    record.last = CombatMountNative::kMoraleKind;
    // The word carries the bits of a float, hence the bit cast: a plain conversion would store the
    // integer 75.
    record.words[0] = std::bit_cast<std::uint32_t>(75.0f);
    ECM_Game02::SendNoticeToSource_100000FA(NoticeEntityOf(player), reinterpret_cast<NoticeObject*>(&record));
    record.last = 1;
    record.words[0] = std::bit_cast<std::uint32_t>(5.0f);
    ECM_Game02::SendNoticeToSource_100000FA(NoticeEntityOf(player), reinterpret_cast<NoticeObject*>(&record));
    // Two notices went out and one event is expected; morale at 75 and not 5 shows that the kind 1
    // record was passed over.
    EXPECT_EQ(Events(), "MoraleChanged=1");
    EXPECT_EQ(Run("return m:GetMorale()"), "75");
    // The entity's mount notice reads the statistics again.
    queries.statistics[6] = IntPair(8, 9);
    ECM_Game02::SendNoticeToSource_10000055(NoticeEntityOf(player), 0);
    // Strength is still (20, 22) and stays silent.
    EXPECT_EQ(Events(), "AgilityChanged=1 BaseAgilityChanged=1");
    // Unbound, each non-zero statistic falls to 0 once.
    mount->SetInstanceID(kInvalidEntityInstanceID);
    mount->RefreshStatistics();
    // The values that fall are agility 8/9, armor 10/12, strength 20/22 and morale 75. Unbinding
    // and refreshing both ran before this tally, so a count of 1 shows that the fall is not
    // reported twice.
    EXPECT_EQ(Events(), "AgilityChanged=1 ArmorChanged=1 BaseAgilityChanged=1 BaseArmorChanged=1 BaseStrengthChanged=1 "
                        "MoraleChanged=1 StrengthChanged=1");
}

// Without its entity a combat mount's fury is the master table's default for the fury property,
// when the table types it as an integer; a mount whose game names no fury property reads 0.
TEST_F(MountTest, aCombatMountWithoutItsEntityReadsTheFuryPropertysDefault)
{
    gameuitest::GameUIEntityWorld::SetInt(player, kResourceProperty, 3);
    Ride(kRidingStateMounted, 0x08);
    NewState();
    ASSERT_EQ(Run("m = G.LocalPlayer.GetInstance():GetMount() return m:GetFury()"), "3");
    auto* mount = static_cast<CombatMountNative*>(LocalPlayerNative::GetInstance(current)->GetMount());
    ASSERT_NE(mount, nullptr);
    // The player entity keeps its 3, but the mount can no longer reach it.
    mount->SetInstanceID(kInvalidEntityInstanceID);
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    const struct {
        const char* what;
        PropertyType type;
        bool hasDefault;
        const char* expected;
    } cases[] = {
        {"an integer with a default", PropertyType::Int, true, "-12"},
        {"an integer without one", PropertyType::Int, false, "0"},
        {"another type's default", PropertyType::Float, true, "0"},
    };
    for (const auto& c : cases) {
        table->RemoveDefinition(kResourceProperty);
        PropertyDefinition* definition = proptest::MakeDefinition(kResourceProperty, c.type);
        // The cast through 32 bits stores the pattern 0xFFFFFFF4, without sign extension into a
        // wider word; the script has to read it back as -12.
        if (c.hasDefault) definition->SetDefault(static_cast<PayloadWord>(static_cast<std::uint32_t>(-12)));
        table->AddDefinition(definition);
        EXPECT_EQ(Run("return m:GetFury()"), c.expected) << c.what;
    }
    // The last row left the property typed as a float in a table reached through a global
    // accessor, so an integer definition is put back.
    table->RemoveDefinition(kResourceProperty);
    table->AddDefinition(proptest::MakeDefinition(kResourceProperty, PropertyType::Int));
}

namespace mount_test {

// Ids for three property collections that differ in the maximum they carry: 40, no value, and -1.
constexpr DID kFuryDefinition = 0x78000A01;
constexpr DID kFuryDefinitionWithout = 0x78000A02;
constexpr DID kFuryDefinitionNone = 0x78000A03;

struct MaxFuryCase {
    const char* what;
    DID named; // what the game scripts name for the fury kind
    const char* expected;
};

} // namespace mount_test

TEST_F(MountTest, aCombatMountsMaximumFuryIsTheBaseMaximumOfTheFuryKindsDefinition)
{
    using mount_test::MaxFuryCase;
    constexpr PropertyID kBaseMaximum = 0x100005C8;
    if (MasterProperty* table = MasterProperty::Get())
        table->AddDefinition(proptest::MakeDefinition(kBaseMaximum, PropertyType::Int));
    PropertyCollection values;
    values.SetInt(kBaseMaximum, 40);
    entities.PutDataObject(mount_test::kFuryDefinition, values);
    values.SetInt(kBaseMaximum, -1);
    entities.PutDataObject(mount_test::kFuryDefinitionNone, values);
    entities.PutDataObject(mount_test::kFuryDefinitionWithout, PropertyCollection());
    // Static, so the lambda below can read it without a capture; the loop changes the scripts'
    // answer by assigning it.
    static DID named = InvalidDID;
    SetDefinitionForValueCall([](std::int32_t value) -> DID {
        return value == CombatMountNative::kFuryKind ? named : InvalidDID;
    });
    Ride(kRidingStateMounted, 0x08);
    NewState();
    ASSERT_EQ(Run("m = G.LocalPlayer.GetInstance():GetMount() return m ~= nil"), "true");
    const MaxFuryCase cases[] = {
        {"the scripts name a definition with a maximum", mount_test::kFuryDefinition, "40"},
        {"the definition has no maximum", mount_test::kFuryDefinitionWithout, "0"},
        {"the definition's maximum is -1", mount_test::kFuryDefinitionNone, "0"},
        {"the scripts name none", InvalidDID, "0"},
    };
    for (const MaxFuryCase& c : cases) {
        // The same mount is asked in each row, so the maximum has to be looked up at the call and
        // not kept from when the mount was made.
        named = c.named;
        EXPECT_EQ(Run("return m:GetMaxFury()"), c.expected) << c.what;
    }
    SetDefinitionForValueCall(nullptr);
    named = InvalidDID;
    EXPECT_EQ(Run("return m:GetMaxFury()"), "0") << "no script runtime";
}
