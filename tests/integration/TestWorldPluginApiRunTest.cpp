// The plug-in API in the test world, as the test plug-in reads it: the class attributes'
// enumerations, a background picture of a format the UI cannot draw, the messages the client
// displays reaching it as chat errors, a warden's gambit limit and the player's trained skills as
// the game's scripts answer them. Each case runs the real client headless and reads what the plug-in wrote to Script.log.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/eventmsg/EntityMessages.h"
#include "game/client/eventmsg/GameLevelMessages.h"
#include "game/client/eventmsg/GlobalEventMessages.h"
#include "integration/support/ClientProcess.h"
#include "integration/support/social/TestWorldChat.h"
#include "integration/support/plugins/TestWorldPlugins.h"
#include "integration/support/TestWorldScripts.h"
#include "integration/support/TestWorldServer.h"
#include "integration/support/TestWorldSession.h"
#include "integration/support/plugins/TestWorldPluginItems.h"
#include "support/TempHome.h"

namespace {

using namespace std::chrono_literals;

constexpr auto kPluginApiStepLimit = std::chrono::milliseconds(60s);
// The warden's class number.
constexpr std::uint32_t kPluginApiWardenClass = 194;
// The ursling's class number.
constexpr std::uint32_t kPluginApiUrslingClass = 214;
// The plug-in feature the test world's server disallows (TestWorldSession): the enumeration of
// the client's languages.
constexpr std::uint32_t kPluginApiDisallowedFeature = 224;

// The binding tables' rows of a tab-separated file, header left out.
std::vector<std::vector<std::string>> PluginApiTableRows(const std::string& file)
{
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(testsupport::ReadWholeFile(std::string(QORIN_SOURCE_DIR) + "/src/plugin/bindings/registration/" + file));
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> cells;
        std::istringstream cellsIn(line);
        for (std::string cell; std::getline(cellsIn, cell, '\t');) cells.push_back(cell);
        rows.push_back(cells);
    }
    return rows;
}

// For each enumeration the class table registers, the line the test plug-in writes of it:
// "enumeration <namespace>.<name>: " and its members as "<member>=<value>" in byte order. Left
// out: the enumeration of a feature the test world's server disallows. Added: the plug-in data's
// scopes, a class of three numbers that a plug-in reads as it reads an enumeration.
std::map<std::string, std::string> PluginApiEnumerationLines()
{
    std::map<std::string, std::vector<std::string>> members;
    for (const auto& row : PluginApiTableRows("enums.tsv"))
        if (row.size() >= 3) members[row[0]].push_back(row[1] + "=" + std::to_string(std::stoll(row[2], nullptr, 0)));
    std::map<std::string, std::string> lines;
    for (const auto& row : PluginApiTableRows("classes.tsv")) {
        if (row.size() < 8 || row[6] != "enum" || row[7] != "bound") continue;
        if (row[4] == std::to_string(kPluginApiDisallowedFeature)) continue;
        std::vector<std::string> sorted = members[row[1]];
        std::sort(sorted.begin(), sorted.end());
        std::string line = std::string(testworld::kTestPluginEnumerationPrefix) + row[3] + "." + row[2] + ":";
        for (const std::string& member : sorted) line += " " + member;
        lines[row[3] + "." + row[2]] = line;
    }
    lines["Morvane.DataScope"] = std::string(testworld::kTestPluginEnumerationPrefix) +
                                 "Morvane.DataScope: Account=1 Character=3 Server=2";
    return lines;
}

} // namespace

class TestWorldPluginApi : public ::testing::Test {
protected:
    TestWorldPluginApi()
    {
        std::filesystem::create_directories(Work());
        EXPECT_TRUE(m_home.WriteFile("home/.config/Qorin/registry.ini", "[Software\\Morvane\\Qorin]\nServerPublicKey=" +
                                                                            m_server.GetPublicKeyText() + "\n"));
    }

    std::string Work() const { return m_home.Path("work"); }
    std::string OutputPath() const { return m_home.Path("output.txt"); }
    std::string LogPath() const { return m_home.StateHome() + "/Qorin/qorin.log"; }
    std::string ScriptLogPath() const { return m_home.DataHome() + "/Qorin/Script.log"; }
    std::string ScriptLog() const { return testsupport::ReadWholeFile(ScriptLogPath()); }
    std::string Everything() const
    {
        return testsupport::ReadWholeFile(OutputPath()) + testsupport::ReadWholeFile(LogPath()) +
               "\nScript.log:\n" + ScriptLog();
    }
    std::size_t Occurrences(const std::string& text) const
    {
        const std::string log = ScriptLog();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
        return count;
    }
    // With a chat port, the client's chat logon goes to the chat server there.
    bool StartClient(std::uint16_t chatPort = 0)
    {
        std::vector<std::string> arguments = {"-account",  "tester", "-host",
                                              "127.0.0.1", "-port",  std::to_string(m_server.GetPort())};
        if (chatPort != 0) testworld::AddChatServerOptions(arguments, chatPort);
        return m_client.Start(QORIN_CLIENT_BINARY, arguments, Work(), OutputPath());
    }
    // Starts the test world with the plug-in (a warden's character when warden is set).
    void Start(const testworld::TestWorldPlugin& plugin, bool warden)
    {
        StartAsClass(plugin, warden ? kPluginApiWardenClass : 0);
    }
    // Starts the test world with the plug-in, the character of the class numbered (none for 0).
    void StartAsClass(const testworld::TestWorldPlugin& plugin, std::uint32_t characterClass)
    {
        ASSERT_TRUE(clcachetest::BuildClientSet(Work(), testworld::TestWorldLayout()));
        ASSERT_TRUE(testworld::WriteTestWorldPlugins(m_server, m_home.DataHome() + "/Qorin", "tester", plugin));
        ASSERT_TRUE(m_server.IsOpen());
        testworld::QueueTestWorldSession(m_server);
        if (m_withStackItem) testworld::QueueStackItem(m_server, testworld::kGivenItemDelay);
        if (characterClass != 0) {
            // The character is of the class from its entry on, as the server names it.
            auto* types = new MasterProperty(InvalidDID);
            types->AddDefinition(proptest::MakeDefinition(testworld::kPlayerClassEnumProperty, PropertyType::Enum));
            MasterProperty::Install(types);
            auto* classed = new Msg_0092();
            classed->value = PropertyValue(testworld::kPlayerClassEnumProperty);
            classed->value.SetEnum(characterClass);
            m_server.SendOnEntry(classed, testworld::kFirstCharacter, true);
            MasterProperty::ResetGlobal();
            types->Release();
        }
        m_server.Start();
        ASSERT_TRUE(m_chat.IsOpen());
        ASSERT_TRUE(testworld::WriteChatSettings(Work(), m_chat.GetPort()));
        testworld::QueueTestWorldChat(m_chat, LogPath());
        m_chat.Start();
        ASSERT_TRUE(StartClient(m_chat.GetPort()));
    }
    // Waits until every text is in Script.log; false at the limit or when the client ended.
    bool WaitForScript(const std::vector<std::string>& texts)
    {
        const auto all = [&] {
            const std::string log = ScriptLog();
            for (const std::string& text : texts)
                if (log.find(text) == std::string::npos) return false;
            return true;
        };
        const auto deadline = testsupport::Deadline(kPluginApiStepLimit);
        while (!all() && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
            std::this_thread::sleep_for(50ms);
        return all();
    }
    void Finish()
    {
        m_client.Terminate();
        EXPECT_EQ(m_client.Wait(kPluginApiStepLimit), 0) << Everything();
    }

    testsupport::TempHome m_home;
    testsupport::TestWorldServer m_server;
    testsupport::TestWorldServer m_chat;
    testsupport::ClientProcess m_client;
    // The server also gives the player the stack item, in backpack slot 2.
    bool m_withStackItem = false;
};

// The test plug-in lists every stance and gambit enumeration with its values, is refused the
// packed picture as a background with the format's own message, hears the server's message as
// a chat error, and writes nothing of a warden for the test world's own character.
TEST_F(TestWorldPluginApi, thePluginShouldReadTheAttributeEnumerationsAndBeRefusedAPackedBackground)
{
    Start(testworld::TestWorldPlugin(), false);
    EXPECT_TRUE(WaitForScript({testworld::kTestPluginAttributeEnumsLine, testworld::kTestPluginPackedBackgroundLine}))
        << Everything();
    // A message the server has the client display, once the plug-in is loaded: its chat handler
    // hears a chat error (type 1, no sender, no message).
    const std::string chatError = "Chat 1 : ";
    const std::size_t before = Occurrences(chatError);
    auto* shown = new Evt_DisplayStringInfo();
    shown->param = 7;
    shown->text.SetLiteral(RefWString(u"The gates are closed."), false);
    m_server.Send(shown);
    const auto deadline = testsupport::Deadline(kPluginApiStepLimit);
    while (Occurrences(chatError) == before && std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
        std::this_thread::sleep_for(50ms);
    Finish();
    const std::string log = ScriptLog();
    EXPECT_GT(Occurrences(chatError), before) << Everything();
    EXPECT_EQ(log.find(testworld::kTestPluginWardenPrefix), std::string::npos) << log;
}

// A warden's class attributes read the gambit limit the game's scripts answer (the gambit
// package's function 1) once the character is a warden, and list its trained gambits (the action
// package's gambits list); its stance is none.
// Own client: the character is a warden from its entry on, and its plug-in's Load lines are the case's own.
TEST_F(TestWorldPluginApi, aWardensPluginShouldReadTheGambitLimitTheGamesScriptsAnswer)
{
    testworld::TestWorldPlugin plugin;
    const std::string line =
        std::string(testworld::kTestPluginWardenPrefix) + std::to_string(testworld::scripts::kMaxGambitCount) + ", stance 0";
    // The class comes after the plug-in loads: the plug-in waits for it before it asks.
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "import 'Morvane.UI'",
        "HelloWardenWatch = Morvane.UI.Control()",
        "HelloWardenWatch.Update = function(sender)",
        "    local G = Morvane.Gameplay",
        "    local me = G.LocalPlayer.GetInstance()",
        "    if me:GetClass() ~= G.Class.Warden then return end",
        "    sender:SetWantsUpdates(false)",
        "    local class = me:GetClassAttributes()",
        "    if class:IsA(G.Attributes.WardenAttributes) then",
        "        Morvane.Shell.WriteLine('" + std::string(testworld::kTestPluginWardenPrefix) +
            "' .. class:GetMaxGambitCount() .. ', stance ' .. class:GetStance())",
        "        local gambits, parts = class:GetTrainedGambits(), {}",
        "        for i = 1, gambits:GetCount() do",
        "            local gambit = gambits:GetItem(i)",
        "            parts[i] = (gambit:IsA(G.GambitSkill) and 'gambit' or 'skill') .. ' ' .. tostring(gambit:IsA(G.ActiveSkill))",
        "        end",
        "        Morvane.Shell.WriteLine('warden gambits ' .. gambits:GetCount() .. ': ' .. table.concat(parts, '; '))",
        "    end",
        "end",
        "HelloWardenWatch:SetWantsUpdates(true)",
    };
    Start(plugin, true);
    // Its trained gambits are the game scripts' gambits list: two gambit skills, neither active.
    EXPECT_TRUE(WaitForScript({line, "warden gambits 2: gambit false; gambit false"})) << Everything();
    Finish();
}

// The player's trained skills are the game scripts' list: three active skills, the second not
// usable now, the third without a cooldown; the list is written once, as the plug-in loads.
TEST_F(TestWorldPluginApi, thePluginShouldListTheTrainedSkillsWithTheirUsabilityAndCooldowns)
{
    Start(testworld::TestWorldPlugin(), false);
    EXPECT_TRUE(WaitForScript({testworld::kTestPluginTrainedSkillsLine})) << Everything();
    Finish();
    EXPECT_EQ(Occurrences(testworld::kTestPluginTrainedSkillsLine), 1u) << ScriptLog();
}

// A class resource the game's scripts name no property for reads as a count of 0, not as nothing:
// the test world's scripts know no ursling's wrath.
// Own client: the character is an ursling from its entry on, and its plug-in's Load lines are the case's own.
TEST_F(TestWorldPluginApi, anUrslingsPluginShouldReadAWrathOfZeroWithoutAResourceProperty)
{
    testworld::TestWorldPlugin plugin;
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "import 'Morvane.UI'",
        "HelloUrslingWatch = Morvane.UI.Control()",
        "HelloUrslingWatch.Update = function(sender)",
        "    local G = Morvane.Gameplay",
        "    local me = G.LocalPlayer.GetInstance()",
        "    if me:GetClass() ~= G.Class.Ursling then return end",
        "    sender:SetWantsUpdates(false)",
        "    local class = me:GetClassAttributes()",
        "    local wrath = class:GetWrath()",
        "    Morvane.Shell.WriteLine('ursling wrath ' .. type(wrath) .. ' ' .. tostring(wrath))",
        "end",
        "HelloUrslingWatch:SetWantsUpdates(true)",
    };
    StartAsClass(plugin, kPluginApiUrslingClass);
    EXPECT_TRUE(WaitForScript({"ursling wrath number 0"})) << Everything();
    Finish();
}

// A character of a class of the second group finds its own class attributes: the object is of the
// class's attributes class and answers its class's methods from the player's state (no stance, no
// serenade, no attunement, no charge in the test world).
struct PluginClassCase {
    const char* name;     // the class's name in the Class enumeration
    std::uint32_t number; // the class number the server gives the character
    const char* reading;  // the Lua expression the plug-in writes of the class attributes
    const char* expected; // what it writes
};

void PrintTo(const PluginClassCase& c, std::ostream* out) { *out << c.name; }

class TestWorldPluginClassAttributes : public TestWorldPluginApi,
                                       public ::testing::WithParamInterface<PluginClassCase> {};

// Own client: the character is of the row's class from its entry on, with a plug-in of the row's own.
TEST_P(TestWorldPluginClassAttributes, aSecondGroupCharacterShouldReadItsOwnClassAttributes)
{
    const PluginClassCase& c = GetParam();
    const std::string prefix = std::string("class attributes of ") + c.name + ": ";
    testworld::TestWorldPlugin plugin;
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "import 'Morvane.UI'",
        "HelloClassWatch = Morvane.UI.Control()",
        "HelloClassWatch.Update = function(sender)",
        "    local G = Morvane.Gameplay",
        "    local me = G.LocalPlayer.GetInstance()",
        std::string("    if me:GetClass() ~= G.Class.") + c.name + " then return end",
        "    sender:SetWantsUpdates(false)",
        "    local class = me:GetClassAttributes()",
        std::string("    local own = class:IsA(G.Attributes.") + c.name + "Attributes)",
        "    Morvane.Shell.WriteLine('" + prefix + "' .. tostring(own) .. (own and (', ' .. " + c.reading + ") or ''))",
        "end",
        "HelloClassWatch:SetWantsUpdates(true)",
    };
    StartAsClass(plugin, c.number);
    EXPECT_TRUE(WaitForScript({prefix + "true, " + c.expected})) << Everything();
    Finish();
}

INSTANTIATE_TEST_SUITE_P(
    SecondGroup, TestWorldPluginClassAttributes,
    ::testing::Values(PluginClassCase{"Minstrel", 31,
                                      "'stance ' .. class:GetStance() .. ', serenades ' .. "
                                      "tostring(class:IsSerenadeTier1Available()) .. ' ' .. "
                                      "tostring(class:IsSerenadeTier2Available()) .. ' ' .. "
                                      "tostring(class:IsSerenadeTier3Available())",
                                      "stance 0, serenades false false false"},
                      PluginClassCase{
                          "SpellBinder", 193,
                          "'attunement ' .. class:GetAttunement() .. ', charged ' .. tostring(class:IsCharged())",
                          "attunement 0, charged false"}),
    [](const ::testing::TestParamInfo<PluginClassCase>& info) { return std::string(info.param.name); });

// The player's profession reaches the plug-in from the game's crafting scripts with its one
// recipe: one ingredient made as a RecipeIngredient of the item and count the scripts name, and
// no ingredient pack.
// Own client: its plug-in's Load lines, which only a client entered with them runs.
TEST_F(TestWorldPluginApi, thePluginShouldReadTheProfessionsRecipeWithItsIngredient)
{
    testworld::TestWorldPlugin plugin;
    const std::string prefix = "profession recipe: ";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "import 'Morvane.UI'",
        "HelloCraftWatch = Morvane.UI.Control()",
        "HelloCraftWatch.Update = function(sender)",
        "    local G = Morvane.Gameplay",
        "    local attributes = G.LocalPlayer.GetInstance():GetAttributes()",
        "    local info",
        "    for i = 0, 16 do info = info or attributes:GetProfessionInfo(i) end",
        "    if info == nil or info:GetRecipeCount() == 0 then return end",
        "    sender:SetWantsUpdates(false)",
        "    local recipe = info:GetRecipe(1)",
        "    local ingredient = recipe:GetIngredient(1)",
        "    Morvane.Shell.WriteLine('" + prefix + "' .. recipe:GetName() .. ', ' .. recipe:GetIngredientCount() ..",
        "        ' ingredient, ' .. tostring(ingredient and ingredient:IsA(G.RecipeIngredient)) .. ' x' ..",
        "        (ingredient and ingredient:GetRequiredQuantity() or 0) .. ', pack ' .. tostring(recipe:GetIngredientPack()))",
        "end",
        "HelloCraftWatch:SetWantsUpdates(true)",
    };
    Start(plugin, false);
    const std::string line = prefix + "Iron Nail, 1 ingredient, true x" +
                             std::to_string(testworld::scripts::kCraftingIngredient.required) + ", pack nil";
    EXPECT_TRUE(WaitForScript({line})) << Everything();
    Finish();
}

// The recipe's ingredients reach the plug-in with their items: the ItemInfo of the required one is
// the item the crafting scripts name, read from its collection in the game data and named by the
// item scripts, made once; the optional one carries the critical chance bonus the scripts give it,
// the required one none.
// Own client: its plug-in's Load lines, which only a client entered with them runs.
TEST_F(TestWorldPluginApi, aRecipesIngredientsShouldReadTheirItemsAndTheirCriticalChanceBonus)
{
    testworld::TestWorldPlugin plugin;
    const std::string prefix = "recipe ingredients: ";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "import 'Morvane.UI'",
        "HelloIngredientWatch = Morvane.UI.Control()",
        "HelloIngredientWatch.Update = function(sender)",
        "    local G = Morvane.Gameplay",
        "    local attributes = G.LocalPlayer.GetInstance():GetAttributes()",
        "    local info",
        "    for i = 0, 16 do info = info or attributes:GetProfessionInfo(i) end",
        "    if info == nil or info:GetRecipeCount() == 0 then return end",
        "    sender:SetWantsUpdates(false)",
        "    local recipe = info:GetRecipe(1)",
        "    local required, optional = recipe:GetIngredient(1), recipe:GetOptionalIngredient(1)",
        "    local item = required:GetItemInfo()",
        "    local described = item == nil and 'no item' or (item:GetName() .. ', quality ' .. item:GetQuality() ..",
        "        ', unique ' .. tostring(item:IsUnique()) .. ', stack ' .. item:GetMaxStackSize() ..",
        "        ', same ' .. tostring(rawequal(item, required:GetItemInfo())))",
        "    Morvane.Shell.WriteLine('" + prefix + "' .. described .. '; bonus ' ..",
        "        string.format('%.2f', required:GetCriticalChanceBonus()) .. '; optional ' ..",
        "        recipe:GetOptionalIngredientCount() .. ' x' .. optional:GetRequiredQuantity() .. ' bonus ' ..",
        "        string.format('%.2f', optional:GetCriticalChanceBonus()))",
        "end",
        "HelloIngredientWatch:SetWantsUpdates(true)",
    };
    Start(plugin, false);
    using I = testworld::PluginItemDefinition;
    const I& bar = testworld::kPluginIngredientDefinition;
    char bonus[16];
    std::snprintf(bonus, sizeof bonus, "%.2f", testworld::scripts::kCraftingOptionalBonus / 100.0);
    const std::string line =
        prefix + "Iron Bar, quality " + std::to_string(bar.quality) + ", unique " + (bar.unique ? "true" : "false") +
        ", stack " + std::to_string(bar.maxQuantity) + ", same true; bonus 0.00; optional 1 x" +
        std::to_string(testworld::scripts::kCraftingOptionalIngredient.required) + " bonus " + bonus;
    EXPECT_TRUE(WaitForScript({line})) << line << "\n" << Everything();
    Finish();
}

// An item in the backpack holds the ItemInfo of the data it was made from: the stack item's reads
// its definition from its collection in the game data, and the item scripts name it; the item
// hands out the same object each time. Both mark the item's rare quality with the picture the
// game data maps to it. The first trained skill's base cooldown is its
// definition's, the second's, which has none, -1.
// Own client: the server gives the stack item from the entry on, and its plug-in's Load lines are its own.
TEST_F(TestWorldPluginApi, aBackpackItemsItemInfoShouldReadItsDefinitionAndASkillItsBaseCooldown)
{
    m_withStackItem = true;
    testworld::TestWorldPlugin plugin;
    const std::string prefix = "stack item info: ";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "import 'Morvane.UI'",
        "HelloItemInfoWatch = Morvane.UI.Control()",
        "HelloItemInfoWatch.Update = function(sender)",
        "    local me = Morvane.Gameplay.LocalPlayer.GetInstance()",
        "    local pack = me:GetBackpack()",
        "    if pack:GetSize() < 2 or pack:GetItem(2) == nil then return end",
        "    sender:SetWantsUpdates(false)",
        "    local item = pack:GetItem(2)",
        "    local info, write = item:GetItemInfo(), Morvane.Shell.WriteLine",
        "    if info == nil then write('" + prefix + "none') return end",
        "    write('" + prefix + "' .. info:GetName() .. ' / ' .. info:GetNameWithQuantity(5) .. ', category ' ..",
        "        info:GetCategory() .. ', quality ' .. info:GetQuality() .. ', durability ' .. info:GetDurability() ..",
        "        ', max ' .. info:GetMaxQuantity() .. '/' .. info:GetMaxStackSize() .. ', magic ' ..",
        "        tostring(info:IsMagic()) ..",
        "        ', unique ' .. tostring(info:IsUnique()) .. ', images ' .. info:GetUnderlayImageID() .. ' ' ..",
        "        info:GetBackgroundImageID() .. ' ' .. info:GetShadowImageID() .. ' ' .. info:GetIconImageID() ..",
        "        ', same ' .. tostring(rawequal(info, item:GetItemInfo())) .. ', quality images ' ..",
        "        info:GetQualityImageID() .. ' ' .. item:GetQualityImageID())",
        "    local skills = me:GetTrainedSkills()",
        "    write('base cooldowns ' .. string.format('%.1f', skills:GetItem(1):GetBaseCooldown()) .. ' ' ..",
        "        string.format('%.1f', skills:GetItem(2):GetBaseCooldown()))",
        "end",
        "HelloItemInfoWatch:SetWantsUpdates(true)",
    };
    Start(plugin, false);
    const testworld::PluginItemDefinition& d = testworld::kPluginStackItemDefinition;
    std::string name;
    for (const char16_t* at = testworld::scripts::kStackItemName; *at != 0; ++at)
        name += static_cast<char>(*at);
    const std::string line = prefix + name + " / " + name + ", category " + std::to_string(d.category) + ", quality " +
                             std::to_string(d.quality) + ", durability " + std::to_string(d.durability) + ", max " +
                             std::to_string(d.maxQuantity) + "/" + std::to_string(d.maxQuantity) + ", magic " +
                             (d.magic ? "true" : "false") + ", unique " + (d.unique ? "true" : "false") + ", images " +
                             std::to_string(d.underlay) + " " + std::to_string(d.background) + " " +
                             std::to_string(d.shadow) + " " + std::to_string(d.icon) + ", same true, quality images " +
                             std::to_string(testworld::kPluginRareQualityImage) + " " +
                             std::to_string(testworld::kPluginRareQualityImage);
    char cooldowns[64];
    std::snprintf(cooldowns, sizeof cooldowns, "base cooldowns %.1f -1.0", testworld::kPluginSkillBaseCooldown);
    EXPECT_TRUE(WaitForScript({line, cooldowns})) << line << "\n" << Everything();
    Finish();
}

// The test plug-in finds every enumeration the binding tables register in the namespaces it looks
// in, each with all its members and their values: the lines it writes are those the tables give,
// but for the one whose feature the server disallows.
TEST_F(TestWorldPluginApi, thePluginShouldReadEveryEnumerationWithItsValues)
{
    const std::map<std::string, std::string> expected = PluginApiEnumerationLines();
    ASSERT_FALSE(expected.empty());
    std::size_t members = 0;
    for (const auto& [name, line] : expected) members += static_cast<std::size_t>(std::count(line.begin(), line.end(), '='));
    const std::string summary = std::string(testworld::kTestPluginEnumerationsPrefix) +
                                std::to_string(expected.size()) + " with " + std::to_string(members) + " members";
    Start(testworld::TestWorldPlugin(), false);
    EXPECT_TRUE(WaitForScript({summary})) << summary << "\n" << Everything();
    Finish();
    const std::string log = ScriptLog();
    // Script.log ends its lines with a carriage return and a line feed.
    for (const auto& [name, line] : expected) EXPECT_NE(log.find(line + "\r\n"), std::string::npos) << line;
    // Each enumeration is written once, and none the tables do not name.
    std::size_t written = 0;
    const std::string prefix = std::string("\n") + testworld::kTestPluginEnumerationPrefix;
    for (std::size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1)) ++written;
    EXPECT_EQ(written, expected.size()) << log;
    // The server's mask keeps the languages out of the plug-in's state.
    EXPECT_EQ(log.find("enumeration Morvane.Language:"), std::string::npos) << log;
}

// The attributes class of a character class is the class of Morvane.Gameplay.Attributes named
// after the class's enumeration entry with "Attributes" after it: the plug-in finds the three
// whose names the class enumeration gives (DuskBolt, SageCaller, SpellBinder) by those names, and
// the same class tables under the other spellings plug-ins use for those classes.
// Own client: its plug-in's Load lines, which only a client entered with them runs.
TEST_F(TestWorldPluginApi, thePluginShouldFindEachClassesAttributesByTheClassesName)
{
    testworld::TestWorldPlugin plugin;
    const std::string prefix = "attributes by class name:";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "local G = Morvane.Gameplay",
        "local found = ''",
        "for _, name in ipairs({'DuskBolt', 'SageCaller', 'SpellBinder'}) do",
        "    found = found .. ' ' .. name .. ' ' .. tostring(G.Class[name]) .. ' ' .. type(G.Attributes[name .. 'Attributes'])",
        "end",
        "Morvane.Shell.WriteLine('" + prefix + "' .. found)",
        "local same, A = '', G.Attributes",
        "for _, pair in ipairs({{'Duskfletch', 'DuskBolt'}, {'Sagecaller', 'SageCaller'},",
        "                       {'Sagewright', 'SageCaller'}, {'Glyphwright', 'SpellBinder'},",
        "                       {'Stormchant', 'SpellBinder'}}) do",
        "    local alias, own = A[pair[1] .. 'Attributes'], A[pair[2] .. 'Attributes']",
        "    same = same .. ' ' .. pair[1] .. ' ' .. tostring(rawequal(alias, own))",
        "end",
        "Morvane.Shell.WriteLine('attributes by other spellings:' .. same)",
    };
    Start(plugin, false);
    const std::string line = prefix + " DuskBolt 179 table SageCaller 185 table SpellBinder 193 table";
    const std::string spellings = "attributes by other spellings: Duskfletch true Sagecaller true Sagewright true "
                                  "Glyphwright true Stormchant true";
    EXPECT_TRUE(WaitForScript({line, spellings})) << Everything();
    Finish();
}

namespace {

// The server changes one property of the test world's character (a bool, an integer, a
// bitfield or an enumeration).
void SendPluginPlayerProperty(testsupport::TestWorldServer& server, PropertyID property, PropertyType type, std::int32_t value)
{
    // The value is typed by a table of its own while the message is made and packed.
    auto* types = new MasterProperty(InvalidDID);
    types->AddDefinition(proptest::MakeDefinition(property, type));
    MasterProperty::Install(types);
    auto* message = new Msg_0092();
    message->value = PropertyValue(property);
    if (type == PropertyType::Bool)
        message->value.SetBool(value != 0);
    else if (type == PropertyType::Int)
        message->value.SetInt(value);
    else if (type == PropertyType::Bitfield32)
        message->value.SetBitfield32(static_cast<std::uint32_t>(value));
    else
        message->value.SetEnum(static_cast<std::uint32_t>(value));
    server.Send(message, testworld::kFirstCharacter);
    MasterProperty::ResetGlobal();
    types->Release();
}

// The server names the test world's character's mount.
void SendPluginMountName(testsupport::TestWorldServer& server, const char16_t* name)
{
    auto* types = new MasterProperty(InvalidDID);
    types->AddDefinition(proptest::MakeDefinition(testworld::kPluginMountNameProperty, PropertyType::StringInfo));
    MasterProperty::Install(types);
    auto* message = new Msg_0092();
    message->value = PropertyValue(testworld::kPluginMountNameProperty);
    StringInfo text;
    text.SetLiteral(RefWString(name), false);
    message->value.SetStringInfo(text);
    server.Send(message, testworld::kFirstCharacter);
    MasterProperty::ResetGlobal();
    types->Release();
}

} // namespace

// What the server changes of the player reaches the plug-in as the local player's change
// events, through the property notices of the player's entity, and the getters read the new
// values (a mount only once the player rides one). The values are sent only once the plug-in has
// written what it read while loading (the entity has none of them yet), so no event can be the
// entry's.
// Own client: it changes the player's level, combat, voice and mount, and its plug-in watches from its Load.
TEST_F(TestWorldPluginApi, thePluginShouldHearWhatTheServerChangesOfThePlayer)
{
    struct Change {
        PropertyID property;
        PropertyType type;
        std::int32_t value;
        const char* line; // what the plug-in's handler writes
    };
    const Change changes[] = {
        {testworld::kPluginActorLevelProperty, PropertyType::Int, 7, "LevelChanged to 7"},
        {testworld::kPluginInCombatProperty, PropertyType::Bool, 1, "InCombatChanged to true"},
        {testworld::kPluginVoiceEnabledProperty, PropertyType::Bool, 1, "IsVoiceEnabledChanged to true"},
        // A plain mount's kind, then the riding state "mounted": only then is there a mount.
        {testworld::kPluginMountKindProperty, PropertyType::Bitfield32, 1, "MountChanged to none"},
        {testworld::kPluginRidingStateProperty, PropertyType::Enum, 5, "MountChanged to a mount"},
    };
    testworld::TestWorldPlugin plugin;
    const std::string loaded = "at load: level 1, in combat false, voice false";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "HelloChangeWatch = Morvane.Gameplay.LocalPlayer.GetInstance()",
        "local me, write = HelloChangeWatch, Morvane.Shell.WriteLine",
        "me.LevelChanged = function(sender, args) write('LevelChanged to ' .. sender:GetLevel()) end",
        "me.InCombatChanged = function(sender, args) write('InCombatChanged to ' .. tostring(sender:IsInCombat())) end",
        "me.IsVoiceEnabledChanged = function(sender, args)",
        "    write('IsVoiceEnabledChanged to ' .. tostring(sender:IsVoiceEnabled()))",
        "end",
        "me.MountChanged = function(sender, args)",
        "    write('MountChanged to ' .. (sender:GetMount() ~= nil and 'a mount' or 'none'))",
        "end",
        "write('at load: level ' .. me:GetLevel() .. ', in combat ' .. tostring(me:IsInCombat()) ..",
        "      ', voice ' .. tostring(me:IsVoiceEnabled()))",
    };
    Start(plugin, false);
    ASSERT_TRUE(WaitForScript({loaded})) << Everything();
    std::vector<std::string> lines;
    for (const Change& change : changes) {
        SendPluginPlayerProperty(m_server, change.property, change.type, change.value);
        lines.emplace_back(change.line);
    }
    EXPECT_TRUE(WaitForScript(lines)) << Everything();
    Finish();
    for (const std::string& line : lines) EXPECT_EQ(Occurrences(line), 1u) << line << "\n" << ScriptLog();
}

// The plug-in the options auto-load reaches the game's scripts as a load notice with its name and
// description, and the manager reports once that plug-ins are loaded: the test world's scripts
// tell the server each (client message 0x30000038).
// Own client: it counts what the server hears from the entry on, its handler set before the entry.
TEST_F(TestWorldPluginApi, theGamesScriptsShouldHearThePluginsLoadNoticeAndTheLoadedReport)
{
    std::mutex heardLock;
    std::vector<std::pair<std::uint32_t, std::u16string>> heard;
    m_server.SetClientMessageHandler([&](std::uint32_t typeId, const std::vector<std::uint8_t>& packed) {
        if (typeId != Msg_30000038::kTypeId) return;
        auto* message = new Msg_30000038();
        const BufferSlice slice = BufferSlice(packed.data(), static_cast<std::uint32_t>(packed.size())).Clone();
        HRESULT status = E_FAIL;
        message->SetPackedData(&status, slice, true, true);
        if (SUCCEEDED(status)) {
            const std::lock_guard<std::mutex> lock(heardLock);
            heard.emplace_back(message->word, std::u16string(message->text.CStr()));
        }
        message->Release();
    });
    const auto count = [&](std::uint32_t word, const std::u16string& text) {
        const std::lock_guard<std::mutex> lock(heardLock);
        return std::count(heard.begin(), heard.end(), std::make_pair(word, text));
    };
    const testworld::TestWorldPlugin plugin;
    const std::u16string name(plugin.name.begin(), plugin.name.end());
    Start(plugin, false);
    ASSERT_TRUE(WaitForScript({testworld::kTestPluginAttributeEnumsLine})) << Everything();
    const auto deadline = testsupport::Deadline(kPluginApiStepLimit);
    while ((count(testworld::scripts::kPluginLoadNoticeWord, name) == 0 || count(1, u"") == 0) &&
           std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
        std::this_thread::sleep_for(50ms);
    // Later frames send nothing more while the plug-in stays loaded.
    std::this_thread::sleep_for(1s);
    Finish();
    EXPECT_EQ(count(testworld::scripts::kPluginLoadNoticeWord, name), 1) << Everything();
    EXPECT_EQ(count(1, u""), 1) << Everything();
    EXPECT_EQ(count(0, u""), 0) << Everything();
}

// A combat mount the plug-in keeps after the player dismounts has lost its entity: its fury is
// then the master table's default for the property the game's scripts name for fury, where the
// mounted player's entity, which holds no fury, read 0.
// Own client: it mounts and dismounts the player, and its plug-in keeps the mount from its Load on.
TEST_F(TestWorldPluginApi, aKeptCombatMountShouldReadTheFuryDefaultOnceThePlayerDismounts)
{
    testworld::TestWorldPlugin plugin;
    const std::string loaded = "fury watch ready";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "HelloFuryWatch = Morvane.Gameplay.LocalPlayer.GetInstance()",
        "local G, write = Morvane.Gameplay, Morvane.Shell.WriteLine",
        "HelloFuryWatch.MountChanged = function(sender, args)",
        "    local mount = sender:GetMount()",
        "    if mount ~= nil then",
        "        HelloKeptMount = mount",
        "        write('mounted: combat ' .. tostring(mount:IsA(G.CombatMount)) .. ', fury ' .. mount:GetFury())",
        "    elseif HelloKeptMount ~= nil then",
        "        write('dismounted: fury ' .. HelloKeptMount:GetFury())",
        "    end",
        "end",
        "write('" + loaded + "')",
    };
    Start(plugin, false);
    ASSERT_TRUE(WaitForScript({loaded})) << Everything();
    // A combat mount's kind, then the riding state "mounted", then on foot again.
    SendPluginPlayerProperty(m_server, testworld::kPluginMountKindProperty, PropertyType::Bitfield32, 0x08);
    SendPluginPlayerProperty(m_server, testworld::kPluginRidingStateProperty, PropertyType::Enum, 5);
    ASSERT_TRUE(WaitForScript({"mounted: combat true, fury 0"})) << Everything();
    SendPluginPlayerProperty(m_server, testworld::kPluginRidingStateProperty, PropertyType::Enum, 0);
    const std::string dismounted = "dismounted: fury " + std::to_string(testworld::scripts::kFuryDefault);
    EXPECT_TRUE(WaitForScript({dismounted})) << Everything();
    Finish();
}

// The mount a plug-in reads is named by its own property: the plug-in hears the name the server
// gives it, and the client shows that name under the element that hosts what plug-ins show.
// Own client: it mounts the player and names the mount, which its plug-in watches from its Load on.
TEST_F(TestWorldPluginApi, aPluginsMountShouldReadTheNameTheServerGivesItAndTheClientShowIt)
{
    testworld::TestWorldPlugin plugin;
    const std::string loaded = "mount name watch ready";
    plugin.loadLines = {
        "import 'Morvane.Gameplay'",
        "HelloNameWatch = Morvane.Gameplay.LocalPlayer.GetInstance()",
        "local write = Morvane.Shell.WriteLine",
        "HelloNameWatch.MountChanged = function(sender, args)",
        "    local mount = sender:GetMount()",
        "    if mount == nil or HelloNamedMount ~= nil then return end",
        "    HelloNamedMount = mount",
        "    mount.NameChanged = function(m) write('mount named ' .. m:GetName()) end",
        "    write('mounted: name [' .. mount:GetName() .. ']')",
        "end",
        "write('" + loaded + "')",
    };
    Start(plugin, false);
    ASSERT_TRUE(WaitForScript({loaded})) << Everything();
    SendPluginPlayerProperty(m_server, testworld::kPluginMountKindProperty, PropertyType::Bitfield32, 0x01);
    SendPluginPlayerProperty(m_server, testworld::kPluginRidingStateProperty, PropertyType::Enum, 5);
    // The rider's own name is not the mount's.
    ASSERT_TRUE(WaitForScript({"mounted: name []"})) << Everything();
    SendPluginMountName(m_server, u"Swiftmane");
    EXPECT_TRUE(WaitForScript({"mount named Swiftmane"})) << Everything();
    const auto deadline = testsupport::Deadline(kPluginApiStepLimit);
    const std::string shown = "MountNameDisplay: shows \"Swiftmane\"";
    while (testsupport::ReadWholeFile(LogPath()).find(shown) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline && m_client.IsRunning())
        std::this_thread::sleep_for(50ms);
    Finish();
    EXPECT_NE(testsupport::ReadWholeFile(LogPath()).find(shown), std::string::npos) << Everything();
}
