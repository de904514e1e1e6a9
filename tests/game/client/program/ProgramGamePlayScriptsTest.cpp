// The in-game roots' script calls and plug-in unloading as the program makes them: each call the
// roots make with the player reaches its bound game script with the player's script host, the
// shortcut slot script takes the slot, and unloading goes to the plug-in host the runtime
// installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "../../../support/gameui/GameUITestKit.h"
#include "../../../support/script/ScriptStubProbe.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/client/cinputmap/CInputManager.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/property/MasterProperty.h"
#include "game/client/ui/roots/gameplay/GamePlayInactivity.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "game/client/program/ProgramCommandForwardingPorts.h"
#include "game/client/program/ProgramGamePlayServices.h"
#include "game/client/ui/roots/gameplay/gmGamePlayUI.h"
#include "game/client/ui/blocks/services/FrontEndData.h"
#include "support/gameui/ScopedDefinitions.h"
#include "game/client/program/gameplay/ProgramVitalsPanelScripts.h"
#include "game/client/ui/blocks/services/PluginServicesPort.h"
#include "game/client/ui/blocks/keys/ActionKeySource.h"
#include "game/client/ui/items/npc/ItemOfferWindowController.h"
#include "game/client/ui/hud/controllers/ScoreboardPanel.h"
#include "game/client/ui/overhead/OverheadDisplayHandler.h"
#include "game/client/ui/roots/pvp/screen/gmPVPGameplayUI.h"
#include "game/client/ui/options/gmOptionsWindowHandler.h"
#include "game/client/ui/blocks/services/GamePlayRootPorts.h"
#include "game/client/ui/roots/gameplay/commands/gmCharacterMenuHandler.h"
#include "game/client/ui/alerts/tray/GameplayAlertTray.h"
#include "game/client/ui/dialogs/objects/gmOfferListDialogHandler.h"
#include "game/client/ui/messages/gmMessageLinesHandler.h"
#include "game/client/ui/roots/gameplay/commands/gmShortcutKeyMap.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayPanelRegistry.h"
#include "game/client/ui/roots/gameplay/panels/GamePlayStandInPanel.h"
#include "game/client/ui/roots/gameplay/world/gmWorldViewHandler.h"
#include "game/client/ui/social/groups/gmGroupWindowsHandler.h"

namespace gameplayscripts_test {

class GamePlayScriptsWorld : public ::testing::Test {
protected:
    WorldEntity* Player()
    {
        WorldEntity* player = entities.Make(0x0200000000000001ull);
        auto* host = new FakeScriptHost;
        host->runtime = scripts.Runtime();
        player->DetachComponent(kGameComponentType);
        EXPECT_TRUE(player->AttachComponent(host));
        host->Release();
        entities.SetLocalPlayer(player);
        return player;
    }

    NoticeTestSources notices;
    gameuitest::GameUIEntityWorld entities;
    ScriptCallRecorder scripts;
};

class CountingPluginHost final : public PluginHost {
public:
    bool Exists() const override { return true; }
    void UnloadAllPlugins() override { ++unloads; }
    int unloads = 0;
};

class OneKeySource final : public ActionKeySource {
public:
    bool GetActionBindings(std::uint32_t action, std::vector<KeyBindingInfo>& out, std::size_t) override
    {
        asked.push_back(action);
        out.clear();
        if (action == 0x10000F81) out.push_back(KeyBindingInfo());
        return !out.empty();
    }
    RefWString GetBindingText(const KeyBindingInfo&) override { return RefWString(u"1"); }
    std::vector<std::uint32_t> asked;
};

class SuppressingPlugins final : public PluginServicesPort {
public:
    RefWString GetLoadedPluginsText() override { return RefWString(); }
    bool IsElementSuppressed(std::uint32_t element) override { return element == suppressed; }
    std::uint32_t suppressed = 0;
};

} // namespace gameplayscripts_test

using namespace gameplayscripts_test;

// The dialog answers (0x01D60006, 0x01290001 to 3), the commands with the player and clearing the
// target: every one the roots call reaches the game scripts, none runs without a player.
TEST_F(GamePlayScriptsWorld, everyPlayerScriptTheRootsCallReachesItsGameScript)
{
    ProgramGamePlayServices services;
    services.RunPlayerScript(0x01D60006, 1);
    EXPECT_EQ(scripts.calls, 0u) << "a script ran without a player";
    Player();
    for (std::uint32_t id : {0x01D60001u, 0x01D60005u, 0x01D60006u, 0x01D60049u, 0x01290001u, 0x01290002u,
                             0x01290003u, 0x017A0016u, 0x017A0018u, 0x09A50001u, 0x07360015u}) {
        const std::uint32_t before = scripts.calls;
        services.RunPlayerScript(id, 1, 0);
        EXPECT_EQ(scripts.calls, before + 1) << std::hex << id;
        EXPECT_EQ(scripts.calledId, id) << std::hex << id;
    }
    const std::uint32_t before = scripts.calls;
    services.RunPlayerScript(0x7FFF0001, 1);
    EXPECT_EQ(scripts.calls, before) << "a call the roots never make ran a script";
}

// A quick slot's use runs the shortcut script with the slot and its source.
TEST_F(GamePlayScriptsWorld, theShortcutSlotScriptTakesTheSlotAndItsSource)
{
    ProgramGamePlayServices services;
    services.RunScriptWith(0x01790006, 14, -1);
    ASSERT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, 0x01790006u);
    std::vector<std::int32_t> pushed;
    for (const InterpValue& value : scripts.pushed) pushed.push_back(static_cast<std::int32_t>(value.value));
    EXPECT_NE(std::find(pushed.begin(), pushed.end(), 14), pushed.end()) << "the slot did not reach the script";
    services.RunScriptWith(0x01790007, 1, 1);
    EXPECT_EQ(scripts.calls, 1u);
}

// The root's word that the scenes it played are done reaches the theater scripts, which decide
// what follows; the root's other theater calls stay the program's own.
TEST_F(GamePlayScriptsWorld, theScenesDoneCallReachesTheTheaterScripts)
{
    ProgramGamePlayServices services;
    services.RunScript(gmGamePlayUI::kScriptScenesDone);
    ASSERT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, 0x017D0002u);
    services.RunScript(gmGamePlayUI::kScriptSceneCancel);
    EXPECT_EQ(scripts.calls, 1u) << "the cancel call ran a script";
}

TEST(GamePlayPluginUnloading, leavingTheWorldUnloadsThroughTheInstalledPluginHost)
{
    CountingPluginHost host;
    SetPluginHost(&host);
    ProgramGamePlayServices services;
    services.UnloadAllPlugins();
    SetPluginHost(nullptr);
    EXPECT_EQ(host.unloads, 1);
}

// A quick-slot key's text is its first binding's; a command without one has none. A command's
// game action is the game scripts' answer.
TEST_F(GamePlayScriptsWorld, theCommandPortsAskTheKeyMapAndTheGameScripts)
{
    OneKeySource keys;
    SetActionKeySource(&keys);
    ProgramCommandForwardingPorts ports;
    RefWString text;
    EXPECT_TRUE(ports.KeyTextForCommand(0x10000F81, text));
    EXPECT_EQ(std::u16string(text.CStr()), u"1");
    EXPECT_FALSE(ports.KeyTextForCommand(0x10000F82, text));
    SetActionKeySource(nullptr);
    ports.ActionOfCommand(0x10000048);
    EXPECT_EQ(scripts.calledId, 0x01160001u);
    std::vector<ShortcutTableEntry> entries;
    EXPECT_FALSE(ports.ReadShortcutTable(entries)) << "a data set without the table has none";
}

// The forwarding handler owns the command category while the player is in control.
TEST_F(GamePlayScriptsWorld, theCommandCategoryFollowsItsOwner)
{
    ProgramCommandForwardingPorts ports;
    const int owner = 0;
    CInputManager& input = CInputManager::Get();
    ports.SetCommandCategory(&owner, true);
    EXPECT_TRUE(input.DeactivateInputMap(ProgramCommandForwardingPorts::kCommandCategory, &owner))
        << "taking control did not activate the command category";
    ports.SetCommandCategory(&owner, true);
    ports.SetCommandCategory(&owner, false);
    EXPECT_FALSE(input.DeactivateInputMap(ProgramCommandForwardingPorts::kCommandCategory, &owner))
        << "giving up control left the category active";
}

// A built-in panel a plug-in switched off stays hidden; the others show, and with no plug-in
// runtime every one does.
TEST(ProgramVitalsScripts, aBuiltInPanelShowsUnlessAPluginSwitchedItOff)
{
    constexpr std::uint32_t kTargetPanel = 0x1000000B;
    ProgramVitalsPanelScripts scripts;
    EXPECT_TRUE(scripts.BuiltInUIShown(kTargetPanel));
    SuppressingPlugins plugins;
    plugins.suppressed = kTargetPanel;
    PluginServicesPort::Install(&plugins);
    EXPECT_FALSE(scripts.BuiltInUIShown(kTargetPanel));
    EXPECT_TRUE(scripts.BuiltInUIShown(0x1000000A));
    PluginServicesPort::Install(nullptr);
    EXPECT_TRUE(scripts.BuiltInUIShown(kTargetPanel));
}

// The reason an offered item cannot be taken is the game scripts' text for it.
TEST_F(GamePlayScriptsWorld, anObjectionsTextIsTheGameScriptsText)
{
    ItemOfferScripts offers;
    StringInfo text;
    offers.ObjectionText(0x70000001, 3, text);
    ASSERT_EQ(scripts.calls, 1u);
    EXPECT_EQ(scripts.calledId, 0x0A2B0029u);
}

// The offer's own questions and actions go to the game scripts with the offer as their record
// type, one call each, and their answers come back as the window reads them.
TEST_F(GamePlayScriptsWorld, theOfferScriptsRunWithTheOffersEncounterRecordAndTheirAnswersComeBack)
{
    ItemOfferScripts offers;
    ItemOfferRecord offer;
    offer.encounter.instance = 0x0400000000000091ull;
    offer.encounter.code = 2;
    struct Case {
        std::uint32_t id;
        void (*run)(ItemOfferScripts&, const ItemOfferRecord&);
    };
    const Case cases[] = {
        {0x0A2B000Au, [](ItemOfferScripts& s, const ItemOfferRecord& o) { s.Take(o); }},
        {0x0A2B0013u, [](ItemOfferScripts& s, const ItemOfferRecord& o) { s.Secondary(o); }},
        {0x0A2B000Du, [](ItemOfferScripts& s, const ItemOfferRecord& o) { s.TakeObjection(o); }},
        {0x0A2B0014u, [](ItemOfferScripts& s, const ItemOfferRecord& o) { s.SecondaryObjection(o); }},
        {0x0A2B0015u, [](ItemOfferScripts& s, const ItemOfferRecord& o) { s.Countdown(o); }},
    };
    for (const Case& c : cases) {
        const std::uint32_t before = scripts.calls;
        c.run(offers, offer);
        EXPECT_EQ(scripts.calls, before + 1) << std::hex << c.id;
        EXPECT_EQ(scripts.calledId, c.id);
        EXPECT_EQ(scripts.pushed.size(), 1u) << "the record is the call's one argument";
    }
    scripts.results = {InterpValue::Make(7, InterpTag::Int)};
    EXPECT_EQ(offers.TakeObjection(offer), 7u);
    EXPECT_EQ(offers.SecondaryObjection(offer), 7u);
    scripts.results = {InterpValue::MakeFloat(12.5f)};
    EXPECT_FLOAT_EQ(offers.Countdown(offer), 12.5f);
}

// Two rows of the alternate root are windows of the program, not hidden stand-ins: its Escape
// window (command 0x100001BC) is the character menu, which Escape with nothing open opens and the
// root asks whether it is open, and its options row is the options window, which its Escape
// counts among the open windows.
TEST(GamePlayPanelMaking, theAlternateRootsEscapeWindowIsTheCharacterMenuAndItsOptionsRowTheOptionsWindow)
{
    ProgramGamePlayServices services;
    UIMessageHandler host(nullptr);
    const auto make = [&](auto matches) -> std::unique_ptr<UIMessageHandler> {
        const auto row = std::find_if(std::begin(kPvpPanels), std::end(kPvpPanels), matches);
        if (row == std::end(kPvpPanels)) return nullptr;
        return services.CreatePanel(*row, &host);
    };
    const std::unique_ptr<UIMessageHandler> menu =
        make([](const GamePlayPanelRow& r) { return r.command == gmPVPGameplayUI::kEscapePanelCommand; });
    EXPECT_NE(dynamic_cast<gmCharacterMenuHandler*>(menu.get()), nullptr);
    EXPECT_EQ(gmCharacterMenuHandler::GetInstance(), menu.get());
    const std::unique_ptr<UIMessageHandler> options =
        make([](const GamePlayPanelRow& r) { return r.role == GamePlayPanelRole::OptionsWindow; });
    EXPECT_NE(dynamic_cast<gmOptionsWindowHandler*>(options.get()), nullptr);
}

// The six controllers the alternate root shares with the ordinary root are the program's own,
// made from its rows in the ordinary root's order; the group windows keep their panel key.
TEST(GamePlayPanelMaking, theAlternateRootsSharedRowsAreTheOrdinaryRootsControllers)
{
    ProgramGamePlayServices services;
    UIMessageHandler host(nullptr);
    const auto make = [&](std::uint32_t order) -> std::unique_ptr<UIMessageHandler> {
        const auto row = std::find_if(std::begin(kPvpPanels), std::end(kPvpPanels),
                                      [order](const GamePlayPanelRow& r) { return r.order == order; });
        return row != std::end(kPvpPanels) ? services.CreatePanel(*row, &host) : nullptr;
    };
    EXPECT_NE(dynamic_cast<gmMessageLinesHandler*>(make(5).get()), nullptr);
    EXPECT_NE(dynamic_cast<gmWorldViewHandler*>(make(6).get()), nullptr);
    EXPECT_NE(dynamic_cast<gmGroupWindowsHandler*>(make(7).get()), nullptr);
    EXPECT_EQ(kPvpPanels[6].key, 0x10000002u);
    EXPECT_NE(dynamic_cast<gmShortcutKeyMap*>(make(9).get()), nullptr);
    EXPECT_NE(dynamic_cast<GameplayAlertTray*>(make(10).get()), nullptr);
    EXPECT_NE(dynamic_cast<gmOfferListDialogHandler*>(make(11).get()), nullptr);
    for (std::uint32_t order : {5u, 6u, 7u, 9u, 10u, 11u})
        EXPECT_EQ(dynamic_cast<GamePlayStandInPanel*>(make(order).get()), nullptr) << order;
}

// The alternate root's gameplay rows are its own overhead display (no command; Escape never
// counts it) and its scoreboard window (toggled by its command, closed by Escape), and its item
// view row is the item offer window: none of the three is a hidden stand-in.
TEST(GamePlayPanelMaking, theAlternateRootsGameplayAndItemViewRowsAreItsOverheadScoreboardAndItemOfferWindow)
{
    ProgramGamePlayServices services;
    UIMessageHandler host(nullptr);
    const auto rowOf = [](std::uint32_t order) -> const GamePlayPanelRow& { return kPvpPanels[order - 1]; };
    const std::unique_ptr<UIMessageHandler> overhead = services.CreatePanel(rowOf(2), &host);
    EXPECT_NE(dynamic_cast<OverheadDisplayHandler*>(overhead.get()), nullptr);
    EXPECT_FALSE(rowOf(2).closable) << "Escape must not take the always-shown overhead display for an open window";
    EXPECT_EQ(rowOf(2).command, 0u);
    const std::unique_ptr<UIMessageHandler> scoreboard = services.CreatePanel(rowOf(15), &host);
    EXPECT_NE(dynamic_cast<ScoreboardPanel*>(scoreboard.get()), nullptr);
    EXPECT_TRUE(rowOf(15).closable);
    EXPECT_EQ(rowOf(15).command, 0x1000022Bu);
    const std::unique_ptr<UIMessageHandler> offers = services.CreatePanel(rowOf(12), &host);
    EXPECT_NE(dynamic_cast<ItemOfferWindowController*>(offers.get()), nullptr);
}

// Right after the alternate root made its rows nothing counts as an open window, so its first
// Escape goes to the character menu: no row Escape counts may start shown.
TEST(GamePlayPanelMaking, noRowOfTheAlternateRootThatEscapeCountsStartsOpen)
{
    ProgramGamePlayServices services;
    UIMessageHandler host(nullptr);
    GamePlayPanelRegistry panels(&host);
    for (const GamePlayPanelRow& row : kPvpPanels) {
        std::unique_ptr<UIMessageHandlerBase> panel = services.CreatePanel(row, &host);
        if (row.closable && panel != nullptr) {
            EXPECT_FALSE(GamePlayPanelRegistry::IsControllerShown(*panel)) << "row " << unsigned(row.order);
        }
        panels.AddPanel(std::move(panel), row.command, row.closable, row.openableByKey, row.key);
    }
    EXPECT_FALSE(panels.AnyPanelOpen());
}

namespace gameplayscripts_test {

// The idle and away limits are the world's float properties: without them the timers stay off,
// with them the limits follow the world's minutes.
TEST_F(GamePlayScriptsWorld, theIdleAndAwayLimitsAreTheWorldsFloatProperties)
{
    ASSERT_TRUE(RegisterClientWorldPropertySource());
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    for (PropertyID id : {gameplay_inactivity::kIdleProperty, gameplay_inactivity::kAwayProperty}) {
        if (table->FindDefinition(id) == nullptr) table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Float));
        table->FindDefinition(id)->sourceKind = 3;
    }
    ProgramGamePlayServices services;
    double limit = 0.0;
    EXPECT_FALSE(gameplay_inactivity::IdleLimitSeconds(services, limit));
    EXPECT_FALSE(gameplay_inactivity::AwayLimitSeconds(services, limit));
    PropertyValue idle(gameplay_inactivity::kIdleProperty), away(gameplay_inactivity::kAwayProperty);
    ASSERT_TRUE(idle.SetFloat(5.0f));
    ASSERT_TRUE(away.SetFloat(10.0f));
    ASSERT_TRUE(WorldProperties::Set(idle));
    ASSERT_TRUE(WorldProperties::Set(away));
    float minutes = 0.0f;
    EXPECT_TRUE(services.GetWorldFloat(gameplay_inactivity::kIdleProperty, minutes));
    EXPECT_EQ(minutes, 5.0f);
    ASSERT_TRUE(gameplay_inactivity::IdleLimitSeconds(services, limit));
    EXPECT_EQ(limit, 300.0);
    ASSERT_TRUE(gameplay_inactivity::AwayLimitSeconds(services, limit));
    EXPECT_EQ(limit, 600.0);
    ShutdownClientWorldPropertySource();
}

// The cycle command's byte lands on the local player's property as its own type's word; a
// property of another type keeps its value, and without a player nothing is set.
TEST_F(GamePlayScriptsWorld, thePlayersByteGoesOntoItsPropertyAsTheWordOfItsType)
{
    constexpr PropertyID kByte = 0x1000060A, kText = 0x1000060B;
    MasterProperty* table = MasterProperty::Get();
    ASSERT_NE(table, nullptr);
    if (table->FindDefinition(kByte) == nullptr) table->AddDefinition(proptest::MakeDefinition(kByte, PropertyType::Int));
    if (table->FindDefinition(kText) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(kText, PropertyType::String));
    ProgramGamePlayServices services;
    services.SetPlayerByte(kByte, 1);
    WorldEntity* player = Player();
    PropertyValue read;
    for (std::uint8_t value : {std::uint8_t{1}, std::uint8_t{255}, std::uint8_t{0}}) {
        services.SetPlayerByte(kByte, value);
        std::int32_t word = -1;
        ASSERT_TRUE(EntityProperties::Inq(player, kByte, read)) << int{value};
        EXPECT_TRUE(read.GetInt(word));
        EXPECT_EQ(word, value);
    }
    services.SetPlayerByte(kText, 1);
    EXPECT_FALSE(EntityProperties::Inq(player, kText, read));
}

// The character list the front end keeps, as the server sent it.
class ListedCharacters final : public FrontEndData {
public:
    ListedCharacters() { SetFrontEndData(this); }
    ~ListedCharacters() override { SetFrontEndData(nullptr); }
    std::vector<FrontEndCharacter> GetCharacterList() override { return characters; }
    void Add(InstanceID id, const char16_t* layoutName)
    {
        FrontEndCharacter character;
        character.id = id;
        if (layoutName != nullptr) {
            StringInfo name;
            name.SetLiteral(layoutName, false);
            EXPECT_TRUE(character.properties.SetStringInfo(0x100003E4, name));
        }
        characters.push_back(character);
    }
    std::vector<FrontEndCharacter> characters;
};

// The layout name a character entering the world stored is what the server listed with that
// character; another character's, a character without one, or no player gives none.
TEST_F(GamePlayScriptsWorld, theStoredLayoutNameIsTheEnteringCharactersListedOne)
{
    gameuitest::ScopedDefinitions definitions{{0x100003E4, PropertyType::StringInfo}};
    ListedCharacters listed;
    listed.Add(0x0200000000000002ull, u"Other");
    ProgramGamePlayServices services;
    std::u16string name = u"kept";
    EXPECT_FALSE(services.StoredLayoutName(name)) << "no player";
    Player();
    EXPECT_FALSE(services.StoredLayoutName(name)) << "the player is not listed";
    listed.Add(0x0200000000000001ull, nullptr);
    EXPECT_FALSE(services.StoredLayoutName(name)) << "the player's entry stores no name";
    EXPECT_EQ(name, u"kept");
    listed.characters.pop_back();
    listed.Add(0x0200000000000001ull, u"Raid layout");
    ASSERT_TRUE(services.StoredLayoutName(name));
    EXPECT_EQ(name, u"Raid layout");
}

// Escape waits while the enter-world request for the chosen character is still to be sent, and
// only then.
TEST(ProgramGamePlayPending, theUnsentEnterWorldRequestShouldBeTheGameLayersPendingOperation)
{
    ProgramGamePlayServices services;
    FrontEndData& frontEnd = GetFrontEndData();
    const InstanceID kept = frontEnd.GetPendingWorldInstance();
    frontEnd.SetPendingWorldInstance(0x0200000000000001ull);
    EXPECT_TRUE(services.HasPendingOperation());
    frontEnd.SetPendingWorldInstance(kInvalidEntityInstanceID);
    EXPECT_FALSE(services.HasPendingOperation());
    frontEnd.SetPendingWorldInstance(kept);
}

} // namespace gameplayscripts_test
