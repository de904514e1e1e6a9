// The choice of the character named at start-up among the account's characters.
#include "game/client/program/StartupCharacterEntry.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/object/ServiceRegistry.h"
#include "engine/shared/entity/support/TestWorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/eventmsg/CharacterDesc.h"
#include "game/client/eventmsg/ClientNetService.h"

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

} // namespace
