// The choice of the character named at start-up among the account's characters.
#include "game/client/program/frontend/StartupCharacterEntry.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "core/console/Console.h"
#include "core/log/LogSystem.h"
#include "core/object/ServiceRegistry.h"
#include "core/time/Clock.h"
#include "engine/shared/entity/support/TestWorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/AccountPropertyProvider.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/ClientNetService.h"
#include "engine/shared/objdesc/VisualDesc.h"
#include "engine/shared/position/Position.h"
#include "game/client/app/gmClient.h"
#include "game/client/net/NetworkClientServices.h"
#include "net/client/ClientNet.h"
#include "support/TempHome.h"

namespace {

NoticeCharacterSet Characters(std::initializer_list<std::pair<InstanceID, const char16_t*>> entries)
{
    NoticeCharacterSet set;
    for (const auto& [id, name] : entries) {
        CharacterDesc character;
        character.id = id;
        character.name = RefWString::FromCString(name);
        set.characters.push_back(character);
    }
    return set;
}

TEST(StartupCharacterEntry, shouldChooseTheNamedCharacterOrTheFirst)
{
    const NoticeCharacterSet set =
        Characters({{kInvalidEntityInstanceID, u"Ghost"}, {0x11, u"Anna"}, {0x12, u"+Berit"}, {0x13, u"berit"}});
    struct Case {
        const char* name;
        int chosen;
    } const cases[] = {
        {"", 1},       // no name: the first character with an id (a slot without one is skipped)
        {"anna", 1},   // without regard to case
        {"BERIT", 2},  // "+" and the name matches, and the first match wins
        {"Ghost", -1}, // a slot without a character is never entered
        {"Carl", -1},  // no such character: nothing
    };
    for (const Case& c : cases)
        EXPECT_EQ(StartupCharacterEntry::ChooseCharacter(set, RefString(c.name)), c.chosen) << c.name;
    EXPECT_EQ(StartupCharacterEntry::ChooseCharacter(NoticeCharacterSet(), RefString()), -1);
}

class ProgressRecorder final : public LogonProgressListener {
public:
    void OnLogonProgress(std::uint32_t kind, std::uint32_t first, std::uint32_t) override
    {
        heard.push_back(kind * 100 + first);
    }
    void OnTransferRate(bool, double) override {}
    std::vector<std::uint32_t> heard;
};

void PostStatus(ClientNetService& network, std::uint32_t kind, std::uint32_t first)
{
    auto* record = new NetRecord(kNetRecordStatus);
    record->values[0] = kind;
    record->values[1] = first;
    network.GetEventQueue().Push(record);
    network.DrainEvents(0);
}

// The client began the logon on its first frame, before the logon screen opened, and the network
// layer refused it (no key material for a sealed logon): the screen asking for the logon gets the
// refusal as the error pair it shows, and nothing begins a second logon.
TEST(StartupCharacterEntry, aLogonThatCouldNotBeginShouldComeBackToTheLogonScreenAsItsError)
{
    testsupport::TempHome home;
    LogSystem::CreateEmpty();
    {
        NetworkClientServices services;
        InstallDefaultClientServices(&services);
        auto* client = new gmClient();
        const char* argv[] = {"qorin", "-account", "player", "-host", "127.0.0.1:9"};
        ASSERT_TRUE(client->ParseCommandLine(argv, 5, true));
        client->SetServices(&services);
        ASSERT_TRUE(services.CreateNetworkManager());
        services.SetAutomaticLogon(true);
        services.UpdateUserInterface();
        StartupCharacterEntry entry;
        const FrontEndError shown = entry.Connect();
        EXPECT_EQ(shown.token, kNetEncryptionFailed);
        EXPECT_EQ(entry.Connect(), shown);
        EXPECT_FALSE(client->IsLogonBegun());
        services.CloseNetworkManager();
        client->Release();
        InstallDefaultClientServices(nullptr);
    }
    Console::ResetForTesting();
    Clock::ResetForTesting();
    LogSystem::Destroy();
}

// The shell begins the logon before the logon screen shows: what the network object reported
// until the screen asks for the logon reaches it then, the latest eight of it, in order.
TEST(StartupCharacterEntry, theLogonScreenShouldHearTheLogonsProgressFromTheStartWhenItAsksForTheLogon)
{
    ClientNetService network(false);
    StartupCharacterEntry entry;
    entry.Start();
    for (std::uint32_t attempt = 1; attempt <= 9; ++attempt)
        PostStatus(network, 1, attempt);
    PostStatus(network, 3, 0);
    ProgressRecorder screen;
    entry.AddLogonProgressListener(&screen);
    EXPECT_TRUE(screen.heard.empty());
    EXPECT_EQ(entry.Connect(), FrontEndError{});
    EXPECT_EQ(screen.heard, (std::vector<std::uint32_t>{103, 104, 105, 106, 107, 108, 109, 300}));
    PostStatus(network, 2, 1);
    EXPECT_EQ(screen.heard.back(), 201u);
    entry.Connect(); // nothing is heard twice
    EXPECT_EQ(screen.heard.size(), 9u);
    entry.RemoveLogonProgressListener(&screen);
    PostStatus(network, 5, 6);
    EXPECT_EQ(screen.heard.size(), 9u);
    entry.Stop(); // leaves the network object's list: its events go nowhere
    PostStatus(network, 5, 6);
}

// The world's own properties give the two choice kinds' allowances; any other kind, and a world
// without the value, answer unknown (0).
TEST(StartupCharacterEntry, theAllowanceOfAChoiceKindShouldComeFromItsWorldProperty)
{
    ServiceRegistry::ResetForTesting();
    proptest::PropertyTestWorld properties;
    for (PropertyID id : {PropertyID{0x784}, PropertyID{0x785}}) {
        PropertyDefinition* definition = proptest::MakeDefinition(id, PropertyType::Int);
        definition->sourceKind = 3;
        MasterProperty::Get()->AddDefinition(definition);
    }
    auto* world = new TestWorldPropertySource();
    ServiceRegistry::Get()->Register(WorldPropertySource::ServiceId, world);
    StartupCharacterEntry entry;
    EXPECT_EQ(entry.AllowanceOfKind(2), 0) << "no value yet";
    ASSERT_TRUE(world->Set(proptest::IntValue(0x784, 6)));
    ASSERT_TRUE(world->Set(proptest::IntValue(0x785, 2)));
    EXPECT_EQ(entry.AllowanceOfKind(2), 6);
    EXPECT_EQ(entry.AllowanceOfKind(1), 2);
    EXPECT_EQ(entry.AllowanceOfKind(3), 0);
    ServiceRegistry::ResetForTesting();
    world->Release();
}

// Without the world's value, and for every other kind, the account's allowance table answers:
// the first element whose kind matches gives its count.
TEST(StartupCharacterEntry, theAllowanceOfAKindShouldFallBackToTheAccountsTable)
{
    ServiceRegistry::ResetForTesting();
    proptest::PropertyTestWorld properties;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(AccountQueries::kCountTable, PropertyType::Array));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(AccountQueries::kCountKind, PropertyType::Enum));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(AccountQueries::kCountValue, PropertyType::Int));
    constexpr PropertyID kElement = 0x10009003;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kElement, PropertyType::Struct));
    ASSERT_TRUE(CreateAccountPropertyProvider());
    InterfaceHolder<IAccountPropertyStore> account = GetAccountPropertyStore();
    ASSERT_TRUE(account);
    PropertyValue table(AccountQueries::kCountTable);
    for (const auto& [kind, count] : {std::pair{3u, 4}, std::pair{1u, 7}, std::pair{3u, 9}}) {
        PropertyValue element(kElement);
        element.MakePayloadUnique()->SetMember(AccountQueries::kCountKind,
                                               proptest::InlineValue(AccountQueries::kCountKind, kind));
        element.MakePayloadUnique()->SetMember(AccountQueries::kCountValue,
                                               proptest::IntValue(AccountQueries::kCountValue, count));
        table.Append(element);
    }
    ASSERT_TRUE(account->SetProperty(table));
    StartupCharacterEntry entry;
    EXPECT_EQ(entry.AllowanceOfKind(3), 4) << "the first matching element";
    EXPECT_EQ(entry.AllowanceOfKind(1), 7) << "no world value";
    EXPECT_EQ(entry.AllowanceOfKind(2), 0) << "no element of the kind";
    account.Reset();
    ReleaseAccountPropertyProvider();
    ServiceRegistry::ResetForTesting();
}

TEST(StartupCharacterEntry, aListedCharacterShouldCarryItsDescriptionStoredPropertiesAndLook)
{
    proptest::PropertyTestWorld properties;
    constexpr PropertyID kKind = 0x100047B9, kChoiceKind = 0x62F, kPlace = 1443, kStored = 0x10009999;
    for (const auto& [id, type] : {std::pair{kKind, PropertyType::Enum}, std::pair{kChoiceKind, PropertyType::Enum},
                                   std::pair{kPlace, PropertyType::Position}, std::pair{kStored, PropertyType::Int}})
        MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
    NoticeCharacterSet set = Characters({{0x21, u"Dressed"}, {0x22, u"Plain"}});
    CharacterDesc& dressed = set.characters[0];
    dressed.word = 0x47000003;
    dressed.secondWord = 0x0000BEEF;
    ASSERT_TRUE(dressed.properties.SetEnum(kKind, 8));
    ASSERT_TRUE(dressed.properties.SetEnum(kChoiceKind, 2));
    ASSERT_TRUE(dressed.properties.SetPosition(kPlace, Position()));
    ASSERT_TRUE(dressed.properties.SetInt(kStored, 41));
    dressed.visual.parent = 0x1F000007;
    StartupCharacterEntry entry;
    entry.RecvNotice_0000002C(&set);
    const std::vector<FrontEndCharacter> list = entry.GetCharacterList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].description, 0x47000003u) << "the word after the name names the model";
    EXPECT_EQ(list[0].renameWord, 0x0000BEEFu) << "the word after the collections goes back with a rename";
    EXPECT_EQ(list[0].kind, 8u);
    EXPECT_EQ(list[0].choiceKind, 2u);
    EXPECT_TRUE(list[0].hasPosition);
    std::int32_t stored = 0;
    EXPECT_TRUE(list[0].properties.GetInt(kStored, stored));
    EXPECT_EQ(stored, 41);
    ASSERT_NE(list[0].visual, nullptr);
    EXPECT_EQ(list[0].visual->parent, 0x1F000007u);
    // A character the server sent without those has none of them.
    EXPECT_EQ(list[1].description, 0u);
    EXPECT_FALSE(list[1].hasPosition);
    EXPECT_EQ(list[1].visual, nullptr) << "an empty look is no look";
    EXPECT_FALSE(list[0].pendingCreation);
    EXPECT_FALSE(list[0].completionSource.has_value());
}

TEST(StartupCharacterEntry, aCharacterWhoseCreationIsPendingShouldCarryWhatFinishingItNeeds)
{
    proptest::PropertyTestWorld properties;
    constexpr PropertyID kSource = 0x100006A3, kData = 0x10001376;
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kSource, PropertyType::InstanceID));
    MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(kData, PropertyType::UInt32));
    // A player id (kind 2) with flag bit 0: a creation still pending.
    constexpr InstanceID kPending = (InstanceID{2} << 56) | (InstanceID{1} << 40) | 0x31;
    ASSERT_TRUE(InstanceIDHasAnyFlag(kPending));
    NoticeCharacterSet set = Characters({{kPending, u"Waiting"}});
    ASSERT_TRUE(set.characters[0].properties.SetInstanceID(kSource, 0x5000000000000003));
    ASSERT_TRUE(set.characters[0].properties.SetUInt(kData, 0x70000001));
    StartupCharacterEntry entry;
    entry.RecvNotice_0000002C(&set);
    EXPECT_EQ(entry.FindPendingCharacterEntry(), 0) << "the logon screen sends the player to finish it";
    const std::vector<FrontEndCharacter> list = entry.GetCharacterList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].completionSource, std::optional<InstanceID>(0x5000000000000003));
    EXPECT_EQ(list[0].completionData, std::optional<std::uint32_t>(0x70000001));
}

} // namespace
