#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "core/time/Clock.h"
#include "engine/client/movement/ClientPhysicsClock.h"
#include "engine/shared/notice/GlobalNoticeSource.h"
#include "plugin/bindings/ui/PluginEnumRows.h"
#include "plugin/runtime/ClassProperties.h"
#include "plugin/runtime/ClassRegistry.h"
#include "plugin/runtime/PluginClasses.h"
#include "plugin/manager/PluginManager.h"
#include "plugin/manager/QorinUI.h"
#include "plugin/bindings/gameplay/TargetTracker.h"
#include "support/TempHome.h"
#include "support/plugin/PluginFeatureMask.h"
#include "support/plugin/SilentPluginManagerHost.h"

namespace gamepackagestest {

using QuietHost = plugintest::SilentPluginManagerHost;

// The program's global notice source, which the element switch notice travels through.
class SwitchGlobalSource final : public GlobalNoticeSource {};

// The game UI's side of the element switch.
struct ElementSwitchListener final : ECM_Plugin {
    ElementSwitchListener() { ECM_Plugin::Subscribe(kId_000000CB, this); }
    ~ElementSwitchListener() override { ECM_Plugin::Unsubscribe(kId_000000CB, this); }
    void RecvNotice_000000CB(std::uint32_t element, std::uint32_t enabled) override
    {
        heard.emplace_back(element, enabled);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> heard;
};

} // namespace gamepackagestest

using namespace gamepackagestest;

class GamePackagesTest : public ::testing::Test {
protected:
    GamePackagesTest() : m_manager(RefString(m_home.Path("Plugins").c_str()), &m_host) {}
    ~GamePackagesTest() override
    {
        if (m_state != nullptr) m_state->Release();
        qorin_ui::Reset();
    }
    // A fresh state (features are read when a package loads).
    void NewState()
    {
        if (m_state != nullptr) m_state->Release();
        m_state = m_manager.GetEngine().CreateState();
        L = m_state->GetLuaState();
    }
    std::string Run(const std::string& code)
    {
        if (m_state == nullptr) NewState();
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
            std::string error = lua_tostring(L, -1);
            lua_pop(L, 1);
            return error;
        }
        return std::string();
    }

    testsupport::TempHome m_home;
    QuietHost m_host;
    // Before the manager, which then keeps this mask's reader.
    plugintest::ScopedPluginFeatureMask m_features;
    PluginManager m_manager;
    ScriptState* m_state = nullptr;
    lua_State* L = nullptr;
};

TEST_F(GamePackagesTest, gameplayRegistersItsClassesInTableOrderWithTheirBases)
{
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay'\n"
                  "local G = Morvane.Gameplay\n"
                  "assert(G.Entity and G.Actor and G.LocalPlayer and G.BankItem and G.CraftTier)\n"
                  "assert(G.Equipment.Head == 1 and G.Equipment.Bridle == 21)\n"
                  "local A = Morvane.Gameplay.Attributes assert(A.WardenAttributes and A.WardenStance)\n"
                  "local o = setmetatable({}, {__index = A.WardenAttributes}) assert(o:IsA(G.ClassAttributes))\n"
                  "local p = setmetatable({}, {__index = G.LocalPlayer}) assert(p:IsA(G.Entity))\n"
                  "assert(getmetatable(G.Player).__index == G.Actor)\n"
                  "assert(type(Morvane.Engine.GetLocalTime()) == 'number')\n"
                  "assert(Morvane.Engine.GetLanguage() == 0 and Morvane.Engine.GetGameTime() == Morvane.Engine.GetGameTime())\n"
                  "local v = {Morvane.Engine.GetScriptVersion()} assert(#v == 2 and v[1] == 13 and v[2] == 0)\n"
                  // Anything but a plug-in object names no plug-in: nothing happens, nothing raises.
                  "Morvane.PluginManager.ShowOptions() Morvane.PluginManager.ShowOptions({}) Morvane.PluginManager.ShowOptions('x')"),
              "");
}

TEST_F(GamePackagesTest, importingTheAttributesFirstLoadsGameplayToo)
{
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay.Attributes'\n"

                  "assert(Morvane.Gameplay.Entity) assert(Morvane.Gameplay.Attributes.DwarfAttributes)\n"
                  "assert(Morvane.Gameplay._.Name == 'Morvane.Gameplay')\n"
                  "local o = setmetatable({}, {__index = Morvane.Gameplay.Attributes.WardenAttributes})\n"
                  "assert(o:IsA(Morvane.Gameplay.ClassAttributes))"),
              "");
}

TEST_F(GamePackagesTest, disabledFeaturesLeaveTheirClassesAndTheirSubclassesOut)
{
    m_features.Disallow(150);
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' local G = Morvane.Gameplay\n"
                  "assert(G.Actor == nil and G.Player == nil and G.LocalPlayer == nil and G.PartyMember == nil)\n"
                  "assert(G.Pet == nil) assert(G.Entity and G.Item)"),
              "");
    m_features.AllowAll();
    m_features.Disallow(1);
    NewState();
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' import 'Morvane.UI.Qorin'\n"
                  "assert(Morvane.Gameplay.Entity == nil and Morvane.Gameplay.Item == nil)\n"
                  "assert(Morvane.Gameplay.Attributes.WardenAttributes == nil)\n"
                  "assert(Morvane.Engine == nil and Morvane.UI.Qorin.QorinUI == nil)"),
              "");
}

// A derived class registers only after its base: without the base's feature it stays out
// whatever its own feature says, and the classes beside it come in.
TEST_F(GamePackagesTest, aClassWhoseBaseIsOutStaysOut)
{
    const struct {
        std::uint32_t feature;
        const char* absent;
        const char* present;
    } cases[] = {
        {227, "G.Mount == nil and G.BasicMount == nil and G.CombatMount == nil", "G.Entity and G.Item"},
        {212, "G.Bank == nil and G.Vault == nil and G.SharedStorage == nil", "G.Wallet and G.BankItem"},
        {130, "G.Item == nil and G.BankItem == nil", "G.ItemInfo and G.ItemCategory and G.WalletItem"},
        {129, "G.Entity == nil and G.Item == nil and G.WalletItem == nil and G.Mount == nil and G.Actor == nil",
         "G.Wallet and G.ItemInfo and G.Equipment"},
        {213, "G.ItemInfo == nil", "G.Item and G.BankItem"},
        {203, "G.PartyMember == nil", "G.Party and G.Raid and G.ReadyState and G.Pet"},
        // The attributes: each base takes only its own subclasses along; the stance and gambit
        // enumerations stand on their own features.
        {162, "A.IsA == nil and A.DwarfAttributes == nil and A.FreePeopleAttributes == nil and "
              "A.MonsterPlayerAttributes == nil and A.ManAttributes == nil",
         "G.ClassAttributes and A.WardenAttributes and A.HunterAttributes"},
        {163, "G.ClassAttributes == nil and A.WardenAttributes == nil and A.HunterAttributes == nil and "
              "A.StalkerAttributes == nil and A.UrslingAttributes == nil",
         "A.FreePeopleAttributes and A.HunterStance and A.MinstrelStance and A.WardenGambit and A.WardenStance"},
        {173, "A.FreePeopleAttributes == nil", "A.MonsterPlayerAttributes and A.ElfAttributes and A.ManAttributes"},
        {180, "A.MonsterPlayerAttributes == nil", "A.FreePeopleAttributes and A.HalfkinAttributes"},
    };
    for (const auto& c : cases) {
        m_features.AllowAll();
        m_features.Disallow(c.feature);
        NewState();
        EXPECT_EQ(Run(std::string("import 'Morvane' import 'Morvane.Gameplay' local G = Morvane.Gameplay\n"
                                  "local A = Morvane.Gameplay.Attributes\n"
                                  "assert(") + c.absent + ", 'absent') assert(" + c.present + ", 'present')"),
                  "")
            << c.feature;
    }
}

// The named numbers scripts compare with what the game hands them: the ends and odd steps of
// each table, where a slip in the table would show.
TEST_F(GamePackagesTest, theRootAndQorinEnumerationsNameTheGamesNumbers)
{
    struct Row {
        const char* path;
        double value;
    };
    const Row rows[] = {
        {"Morvane.ChatType.Undef", 0},           {"Morvane.ChatType.World", 38},
        {"Morvane.ChatType.UserChat5", 39},      {"Morvane.ChatType.EnemyCombat", 35},
        {"Morvane.Language.English", 2},         {"Morvane.Language.Russian", 268435463},
        {"Q.Action.Escape", 145},                {"Q.Action.ToggleBags", 268435604},
        {"Q.Action.ToggleBag6", 268436015},      {"Q.Font.TrajanPro20", 1107296256},
        {"Q.Font.TrajanPro25", 1107296326},      {"Q.Font.Verdana23", 1107296283},
        {"Q.QorinUIElement.PluginsManager", 268435457}, {"Q.QorinUIElement.Target", 268435467},
        {"Q.QorinUIElement.Backpack1", 268435459},      {"Q.ShortcutType.Undef", 0},
        {"Q.ShortcutType.Undefined", 0},         {"Q.ShortcutType.Emote", 5},
        {"Q.ShortcutType.Hobby", 9},
    };
    ASSERT_EQ(Run("import 'Morvane' import 'Morvane.UI.Qorin' Q = Morvane.UI.Qorin"), "");
    for (const Row& row : rows)
        EXPECT_EQ(Run(std::string("assert(") + row.path + " == " + std::to_string(static_cast<long long>(row.value)) + ")"), "")
            << row.path;
    // No row shares a value within ChatType or Font, and no ChatType value lies in a gap.
    EXPECT_EQ(Run("for _, name in ipairs({'ChatType', 'Font'}) do\n"
                  "  local t = name == 'Font' and Q.Font or Morvane.ChatType local seen, n = {}, 0\n"
                  "  for k, v in pairs(t) do if type(v) == 'number' then assert(not seen[v], k) seen[v] = true n = n + 1 end end\n"
                  "  assert(n == (name == 'Font' and 29 or 34), name .. ' ' .. n)\n"
                  "end\n"
                  "for _, gap in ipairs({2, 8, 9, 10, 17, 22, 24, 26, 33}) do\n"
                  "  for k, v in pairs(Morvane.ChatType) do assert(v ~= gap, k) end end"),
              "");
    m_features.Disallow(157);
    NewState();
    EXPECT_EQ(Run("import 'Morvane.UI.Qorin' assert(Morvane.UI.Qorin.Font == nil and Morvane.UI.Qorin.Action)"), "");
}

// Every named number of the gameplay enumerations reads its table value through the namespace
// (so none is lost to a clash of names, such as the equipment slots' with the Equipment class),
// and the hand-counted shape of each table holds: its size, shared values and gaps.
TEST_F(GamePackagesTest, gameplayEnumerationsHoldEveryRowOfTheirTables)
{
    ASSERT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' G = Morvane.Gameplay"), "");
    std::uint32_t checked = 0;
    for (const PluginEnumRow& row : kPluginEnumRows) {
        const auto owner = std::find_if(std::begin(kPluginClassRows), std::end(kPluginClassRows),
                                        [&](const PluginClassRow& c) { return c.key == row.classKey; });
        ASSERT_NE(owner, std::end(kPluginClassRows));
        if (std::string(owner->ns) != "Morvane.Gameplay") continue;
        const std::string path = std::string("G.") + owner->name + "." + row.member;
        EXPECT_EQ(Run("assert(" + path + " == " + std::to_string(row.value) + ", tostring(" + path + "))"), "") << path;
        ++checked;
    }
    // Items, equipment, race and ready state; then effect categories, skill types, professions
    // and vocations; then alignments, classes and craft tiers.
    EXPECT_EQ(checked, 184u + 8u + 6u + 5u + 24u + 6u + 3u + 11u + 3u + 11u + 8u + 3u + 20u + 10u);
    struct Shape {
        const char* name;
        int numbers;
        const char* extra;
    };
    const Shape shapes[] = {
        {"ItemCategory", 184,
         "t.Undefined == 0 and t.Bow == 1 and t.LegendaryWeaponAddLegacy == 206 and t.GreyhollowScholarScroll == 204"},
        {"ItemDurability", 8, "t.Indestructible == 6 and t.Weak == 7 and t.Substantial == 1"},
        {"ItemQuality", 6, "t.Legendary == 1 and t.Common == 5 and t.Incomparable == 3"},
        {"ItemWearState", 5, "t.Broken == 3 and t.Pristine == 2 and t.Worn == 4"},
        {"Equipment", 24,
         "t.Shield == t.SecondaryWeapon and t.Instrument == t.RangedWeapon and t.Bridle == 21 and t.GetItem == nil"},
        {"Race", 6, "t.Halfkin == 81 and t.Dwarf == 73 and t.Ursling == 114"},
        {"ReadyState", 3, "t.Unset == 0 and t.NotReady == 2"},
        {"Alignment", 3, "t.Undefined == 0 and t.FreePeople == 1 and t.MonsterPlayer == 2"},
        {"Class", 20, "t.Chicken == 192 and t.Stalker == 126 and t.Warden == 194 and t.Undefined == 0"},
        // Two tiers share 8, and none is 9.
        {"CraftTier", 10, "t.Sunreach == 8 and t.Duskreach == 8 and t.Greyhollow == 7 and t.Supreme == 6"},
    };
    for (const Shape& shape : shapes)
        EXPECT_EQ(Run(std::string("local t = G.") + shape.name +
                      " local n = 0 for _, v in pairs(t) do if type(v) == 'number' then n = n + 1 end end\n"
                      "assert(n == " + std::to_string(shape.numbers) + ", n) assert(" + shape.extra + ")"),
                  "")
            << shape.name;
    // The category numbers without a row are no field, and the named ones are all distinct.
    EXPECT_EQ(Run("local seen = {} for k, v in pairs(G.ItemCategory) do if type(v) == 'number' then\n"
                  "  assert(not seen[v], k) seen[v] = true end end\n"
                  "for _, gap in ipairs({68, 75, 81, 90, 92, 95, 112, 165, 169, 186}) do assert(not seen[gap], gap) end\n"
                  "local classes = {} for k, v in pairs(G.Class) do if type(v) == 'number' then\n"
                  "  assert(not classes[v], k) classes[v] = true end end\n"
                  "for _, v in pairs(G.CraftTier) do assert(v ~= 9) end"),
              "");
    // Without the slot enumeration the namespace field is the Equipment class again.
    m_features.Disallow(199);
    NewState();
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' local E = Morvane.Gameplay.Equipment\n"
                  "assert(E.Head == nil and type(E.GetItem) == 'function' and type(E.GetSize) == 'function')"),
              "");
}

// The stance and gambit enumerations of the class attributes carry the game's numbers, with
// their gaps (no stance 1 for a warden, no gambit 0); and no enumeration of any namespace is
// registered as an empty table.
TEST_F(GamePackagesTest, attributeEnumerationsHoldTheirRowsAndNoEnumerationIsEmpty)
{
    ASSERT_EQ(Run("import 'Morvane' import 'Morvane.Gameplay' import 'Morvane.UI' import 'Morvane.UI.Qorin'\n"
                  "A = Morvane.Gameplay.Attributes\n"
                  "function Count(t) local n = 0 for _, v in pairs(t) do if type(v) == 'number' then n = n + 1 end end return n end"),
              "");
    const struct {
        const char* name;
        int numbers;
        const char* extra;
    } shapes[] = {
        {"BurglarStance", 1, "t.None == 0"},
        {"ChampionStance", 1, "t.None == 0"},
        {"GuardianStance", 1, "t.None == 0"},
        {"HunterStance", 4, "t.None == 0 and t.Precision == 1 and t.Strength == 2 and t.Endurance == 3"},
        {"MinstrelStance", 3, "t.None == 0 and t.WarSpeech == 1 and t.Harmony == 2"},
        {"WardenGambit", 4, "t.Spear == 1 and t.Shield == 2 and t.Fist == 3 and t.Javelin == 4 and t.None == nil"},
        {"WardenStance", 3, "t.None == 0 and t.Determination == 2 and t.Assailment == 3"},
    };
    for (const auto& shape : shapes)
        EXPECT_EQ(Run(std::string("local t = A.") + shape.name + " assert(Count(t) == " + std::to_string(shape.numbers) +
                      ", Count(t)) assert(" + shape.extra + ")\n"
                      "for _, v in pairs(t) do assert(v ~= 1 or A.WardenStance ~= t) end"),
                  "")
            << shape.name;
    for (const PluginClassRow& row : kPluginClassRows) {
        if (row.kind != PluginClassKind::Enumeration) continue;
        const std::string path = std::string(row.ns) + "." + row.name;
        EXPECT_EQ(Run("local t = " + path + " assert(t == nil or Count(t) > 0, 'empty')"), "") << path;
        EXPECT_TRUE(std::any_of(std::begin(kPluginEnumRows), std::end(kPluginEnumRows),
                                [&](const PluginEnumRow& e) { return e.classKey == row.key; }))
            << path << " has no rows";
    }
}

// The game time comes from the registered clock service and holds for the frame; without the
// service the native answers nothing.
TEST_F(GamePackagesTest, gameTimeIsTheClockServicesFrameTime)
{
    EXPECT_EQ(Run("import 'Morvane' assert(Morvane.Engine.GetGameTime() == nil)"), "");
    RegisterClientPhysicsClock();
    FrameTimeSeconds.store(1234.5);
    EXPECT_EQ(Run("local E = Morvane.Engine local t = E.GetGameTime()\n"
                  "assert(t == 1234.5 and E.GetGameTime() == t)"),
              "");
    FrameTimeSeconds.store(1235.0);
    EXPECT_EQ(Run("assert(Morvane.Engine.GetGameTime() == 1235)"), "");
    UnregisterClientPhysicsClock();
    FrameTimeSeconds.store(0.0);
}

TEST_F(GamePackagesTest, qorinUISwitchesElementsOffAndResetsThem)
{
    SwitchGlobalSource global;
    ElementSwitchListener gameUI;
    // Arguments convert as every typed native's do: the element by lua_tonumber (a numeric
    // string reads, anything else is 0), the flag by truthiness (0 is true, nil and a missing
    // flag are false). A colon call makes the class table the element, which reads as 0.
    EXPECT_EQ(Run("import 'Morvane' import 'Morvane.UI.Qorin' local Q = Morvane.UI.Qorin.QorinUI\n"
                  "local E = Morvane.UI.Qorin.QorinUIElement\n"
                  "assert(Q.IsEnabled(E.Vitals) == true) Q.SetEnabled(E.Vitals, false)\n"
                  "assert(Q.IsEnabled(E.Vitals) == false and Q.IsEnabled('268435465') == false)\n"
                  "assert(select('#', Q.SetEnabled(E.Party, true)) == 0)\n"
                  "Q.SetEnabled(7, nil) Q.SetEnabled(8) assert(not Q.IsEnabled(7) and not Q.IsEnabled(8))\n"
                  "Q.SetEnabled(8, 0) assert(Q.IsEnabled(8))\n"
                  "Q.SetEnabled('x', false) assert(Q.IsEnabled(0) == false and Q:IsEnabled(123) == false)\n"
                  "Q.Reset() assert(Q.IsEnabled(E.Vitals) and Q.IsEnabled(7) and Q.IsEnabled(0))"),
              "");
    using Heard = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    const Heard before_reset{{0x10000009, 0}, {0x10000002, 1}, {7, 0}, {8, 0}, {8, 1}, {0, 0}};
    ASSERT_EQ(gameUI.heard.size(), before_reset.size() + 3);
    EXPECT_EQ(Heard(gameUI.heard.begin(), gameUI.heard.begin() + 6), before_reset);
    // The reset tells of every element still off, each as enabled, and leaves none off.
    Heard restored(gameUI.heard.begin() + 6, gameUI.heard.end());
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (Heard{{0, 1}, {7, 1}, {0x10000009, 1}}));
    EXPECT_EQ(qorin_ui::GetDisabledCount(), 0u);
    qorin_ui::SetEnabled(9, false);
    EXPECT_FALSE(qorin_ui::IsEnabled(9));
    EXPECT_EQ(qorin_ui::GetDisabledCount(), 1u);
}

TEST_F(GamePackagesTest, classPropertyTablesAreMadeOnFirstUse)
{
    NewState();
    EXPECT_TRUE(GetClassProperties(LuaRef()).IsEmpty());
    const LuaRef cls = m_state->NewTable();
    const LuaRef first = GetClassProperties(cls);
    const LuaRef second = GetClassProperties(cls);
    EXPECT_TRUE(first.IsTable());
    EXPECT_TRUE(first.Equals(second));
    EXPECT_FALSE(first.Begin() != LuaTableIterator::End());
    lua_getfield(L, LUA_REGISTRYINDEX, "ClassProperties");
    EXPECT_TRUE(lua_istable(L, -1));
    lua_pop(L, 1);
}

TEST(TargetTrackerTest, recordsOverwritesAndRemovesTargets)
{
    CreateTargetTracker();
    TargetTracker* tracker = GetTargetTracker();
    ASSERT_NE(tracker, nullptr);
    CreateTargetTracker();
    EXPECT_EQ(GetTargetTracker(), tracker);
    constexpr InstanceID kEntity = 0x0200000000000001ull, kTarget = 0x0200000000000002ull;
    tracker->RecordTarget(kEntity, kTarget);
    EXPECT_EQ(tracker->FindTarget(kEntity), kTarget);
    tracker->RecordTarget(kEntity, kEntity);
    EXPECT_EQ(tracker->FindTarget(kEntity), kEntity);
    const std::uint32_t count = tracker->GetCount();
    tracker->RecordTarget(kInvalidEntityInstanceID, kTarget);
    EXPECT_EQ(tracker->GetCount(), count);
    tracker->RecordTarget(kEntity, kInvalidEntityInstanceID);
    EXPECT_EQ(tracker->FindTarget(kEntity), kInvalidEntityInstanceID);
    EXPECT_EQ(tracker->GetCount(), count - 1);
}
