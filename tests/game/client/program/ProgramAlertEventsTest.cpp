// The program's alert relay: the bindings that listen hear each frame, the client's dialog
// answers with their request and collection, and the player's watched properties; what no
// binding listens for goes nowhere.
#include "game/client/program/gameplay/ProgramAlertEvents.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../engine/shared/notice/support/NoticeTestSources.h"
#include "../../../engine/shared/property/support/PropertyTestWorld.h"
#include "core/object/ServiceRegistry.h"
#include "engine/client/entity/CWorldPropertySource.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/entity/property/WorldProperties.h"
#include "engine/shared/entity/property/WorldPropertySource.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/alerts/AlertBinding.h"
#include "support/gameui/GameUITestKit.h"

namespace {

// Keeps every event as a source and id pair in arrival order, but the words and collection of the
// latest event alone, so a test that checks those must do so before raising the next event.
class HeardBinding final : public AlertBinding {
public:
    void ListenTo(AlertSource source, std::uint32_t id) { Listen(source, id); }
    void OnEvent(AlertSource source, std::uint32_t id, const AlertEvent& event) override
    {
        heard.emplace_back(source, id);
        // The assignment replaces the previous words, so an event without words leaves the vector
        // empty rather than showing stale ones.
        words.assign(event.words.begin(), event.words.end());
        collection = event.collection;
    }
    std::vector<std::pair<AlertSource, std::uint32_t>> heard;
    std::vector<std::uint64_t> words;
    const PropertyCollection* collection = nullptr;
};

using Heard = std::vector<std::pair<AlertSource, std::uint32_t>>;

} // namespace

TEST(ProgramAlertEvents, TheBindingsThatListenHearFramesDialogAnswersAndThePlayersProperties)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    ProgramAlertEvents relay;
    EXPECT_TRUE(relay.IsHearingFrames());
    HeardBinding binding;

    // The same frame request is serviced before and after listening. The single entry that follows
    // shows that the earlier one is neither delivered nor kept for later, and that kRequestFrame
    // reaches the binding as id 7.
    world.Manager().ServiceUpdateRequests(UIElementManager::kRequestFrame, 0);
    EXPECT_TRUE(binding.heard.empty()) << "nothing listens yet";
    binding.ListenTo(AlertSource::Update, UIElementManager::kRequestFrame);
    world.Manager().ServiceUpdateRequests(UIElementManager::kRequestFrame, 0);
    EXPECT_EQ(binding.heard, (Heard{{AlertSource::Update, 7}}));

    binding.ListenTo(AlertSource::ClientNotice, ProgramAlertEvents::kDialogAnswer);
    PropertyCollection answer;
    // The request number 41 becomes the one word of the event, and the collection arrives as the
    // very pointer that was sent, not a copy. The frame entry is still in heard, hence the size of
    // two.
    ECM_Client::SendNotice_00000015(41, &answer);
    ASSERT_EQ(binding.heard.size(), 2u);
    EXPECT_EQ(binding.heard.back(), (std::pair{AlertSource::ClientNotice, 0x15u}));
    EXPECT_EQ(binding.words, std::vector<std::uint64_t>{41});
    EXPECT_EQ(binding.collection, &answer);

    MasterProperty* table = MasterProperty::Get();
    // MasterProperty::Get() hands out a shared table that another test may have filled already, so
    // a definition is added just where one is lacking. This has to come before the properties are
    // set on the player below.
    for (PropertyID id : ProgramAlertEvents::kWatched)
        if (table->FindDefinition(id) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(id, PropertyType::Enum));
    WorldEntity* player = entities.Make(0x0200000000000051ull);
    // The relay was built before the local player was set. It takes up the player when the login
    // notice goes out, so this call must come first.
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(relay.GetWatchedPlayer(), player);
    binding.ListenTo(AlertSource::Property, 0x10003DCA);
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, 0x10003DCA, 3));
    EXPECT_EQ(binding.heard.back(), (std::pair{AlertSource::Property, 0x10003DCAu}));
    const std::size_t before = binding.heard.size();
    ASSERT_TRUE(gameuitest::GameUIEntityWorld::SetEnum(player, 0x1D6, 1));
    EXPECT_EQ(binding.heard.size(), before) << "a watched property no binding listens for goes nowhere";
}

TEST(ProgramAlertEvents, TheBindingsThatListenHearTheGameNoticesTheyNameWithTheirWords)
{
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    ProgramAlertEvents relay;
    WorldEntity* player = entities.Make(0x0200000000000052ull);
    entities.SetLocalPlayer(player);
    ECM_Session::SendNotice_LoginFinished();
    HeardBinding binding;

    ECM_Game20::SendNotice_1000049A(4);
    EXPECT_TRUE(binding.heard.empty()) << "nothing listens yet";

    struct Case {
        std::uint32_t id;
        std::function<void()> raise;
        std::vector<std::uint64_t> words;
    };
    Entity* source = AsNoticeEntity(player);
    // Flags and pointers do not always become words: 0x100002ED is raised with 0x78, three flags
    // and two null pointers yet yields {0x78}, while 0x100004E0 turns (5, true) into {5, 1}. The
    // width of a negative number differs too: -1 fills all 64 bits for 0x1000049C but arrives as
    // 0xFFFFFFFF for 0x1000019F. Where the expected list is empty, the event itself is all the
    // binding gets.
    const Case cases[] = {
        {0x1000049A, [] { ECM_Game20::SendNotice_1000049A(4); }, {4}},
        {0x1000049C, [] { ECM_Game20::SendNotice_1000049C(-1); }, {~std::uint64_t{0}}},
        {0x100002EE, [] { ECM_Game52::SendNotice_100002EE(0x77, nullptr, nullptr); }, {0x77}},
        {0x100002ED, [] { ECM_Game52::SendNotice_100002ED(0x78, true, false, true, nullptr, nullptr); }, {0x78}},
        {0x10000179, [source] { ECM_Game81::SendNoticeToSource_10000179(source, 0x79, 2); }, {0x79, 2}},
        {0x1000019F, [source] { ECM_Game11::SendNoticeToSource_1000019F(source, 0x7A, -1); }, {0x7A, 0xFFFFFFFFu}},
        {0x100004E0, [] { ECM_Game08::SendNotice_100004E0(5, true); }, {5, 1}},
        {0x1F, [source] { ECM_Physics::SendNoticeToSource_0000001F(source, 0); }, {}},
        {0x100003BB, [source] { ECM_Game99::SendNoticeToSource_100003BB(source); }, {}},
        {0x10000212, [source] { ECM_Game03::SendNoticeToSource_10000212(source, 0x7B, nullptr); }, {0x7B}},
        {0x1000005A, [source] { ECM_Game03::SendNoticeToSource_1000005A(source, 0x7C); }, {0x7C}},
        {0x10000072, [source] { ECM_Game03::SendNoticeToSource_10000072(source, nullptr); }, {}},
        {0x100000E0, [source] { ECM_Game03::SendNoticeToSource_100000E0(source); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The binding goes on listening for the ids of earlier cases, so the exact match below
        // also proves that raising one notice does not set off another of those.
        binding.ListenTo(AlertSource::Notice, c.id);
        binding.heard.clear();
        c.raise();
        EXPECT_EQ(binding.heard, (Heard{{AlertSource::Notice, c.id}}));
        EXPECT_EQ(binding.words, c.words);
    }
    // The player's entry list counts one word an entry.
    constexpr PropertyID kEntries = 0x7F000451, kEntry = 0x7F000452;
    MasterProperty* table = MasterProperty::Get();
    // The array and its entry type are added together, so the check on the array answers for both.
    if (table->FindDefinition(kEntries) == nullptr) {
        table->AddDefinition(proptest::MakeDefinition(kEntries, PropertyType::Array));
        table->AddDefinition(proptest::MakeDefinition(kEntry, PropertyType::Int));
    }
    PropertyValue entries(kEntries);
    for (std::int32_t i = 0; i < 3; ++i) {
        PropertyValue entry(kEntry);
        entry.SetInt(i);
        ASSERT_TRUE(entries.Append(entry));
    }
    binding.ListenTo(AlertSource::Notice, 0x1000045B);
    binding.heard.clear();
    // The notice parameter is typed NoticeObject*, so the list passes through void*, and whoever
    // reads it must turn it back into a PropertyValue. Entries 0, 1 and 2 give three words.
    ECM_Game05::SendNoticeToSource_1000045B(source, static_cast<NoticeObject*>(static_cast<void*>(&entries)));
    EXPECT_EQ(binding.heard, (Heard{{AlertSource::Notice, 0x1000045Bu}}));
    EXPECT_EQ(binding.words.size(), 3u);
    // The three words from the previous event are still held here, so an empty vector means that
    // this event did arrive, with no words.
    ECM_Game05::SendNoticeToSource_1000045B(source, nullptr);
    EXPECT_TRUE(binding.words.empty()) << "no list counts nothing";

    // Another entity's own notices are not the player's.
    WorldEntity* other = entities.Make(0x0200000000000053ull);
    // The binding already listens for 0x1000019F from the cases above, so silence here can come
    // from the sender alone.
    binding.heard.clear();
    ECM_Game11::SendNoticeToSource_1000019F(AsNoticeEntity(other), 0x7A, 1);
    EXPECT_TRUE(binding.heard.empty());
}

TEST(ProgramAlertEvents, TheWatchedWorldPropertysChangesReachTheBindingsThatListen)
{
    ServiceRegistry::ResetForTesting();
    NoticeTestSources sources;
    uitest::UIWorld world;
    gameuitest::GameUIEntityWorld entities;
    MasterProperty* table = MasterProperty::Get();
    if (table->FindDefinition(ProgramAlertEvents::kWatchedWorld) == nullptr)
        table->AddDefinition(proptest::MakeDefinition(ProgramAlertEvents::kWatchedWorld, PropertyType::Int));
    // Set outside the check above, so a definition left by another test gets this kind as well.
    table->FindDefinition(ProgramAlertEvents::kWatchedWorld)->sourceKind = 3;
    ASSERT_TRUE(RegisterClientWorldPropertySource());
    WorldPropertySource* source = GetWorldPropertySource();
    {
        // The inner block ends the binding and then the relay before the source is released.
        ProgramAlertEvents relay;
        HeardBinding binding;
        binding.ListenTo(AlertSource::Property, ProgramAlertEvents::kWatchedWorld);
        PropertyValue value(ProgramAlertEvents::kWatchedWorld);
        value.SetInt(3);
        // No login notice has gone out yet, so the relay has been watching this property since it
        // was built.
        ASSERT_TRUE(WorldProperties::Set(value));
        EXPECT_EQ(binding.heard, (Heard{{AlertSource::Property, ProgramAlertEvents::kWatchedWorld}}));
        // Watching again at login does not make the relay hear a change twice.
        ECM_Session::SendNotice_LoginFinished();
        binding.heard.clear();
        value.SetInt(4);
        ASSERT_TRUE(WorldProperties::Set(value));
        EXPECT_EQ(binding.heard.size(), 1u);

        // A world property the scripts name for an alert is watched from then on, once.
        constexpr PropertyID kNamed = 0x7F0004A1;
        if (table->FindDefinition(kNamed) == nullptr)
            table->AddDefinition(proptest::MakeDefinition(kNamed, PropertyType::Int));
        table->FindDefinition(kNamed)->sourceKind = 3;
        // Listening and watching are separate steps: the binding names the id it wants, and
        // WatchWorldProperty makes the relay follow it. The repeated call must still leave one
        // event per change.
        binding.ListenTo(AlertSource::Property, kNamed);
        relay.WatchWorldProperty(kNamed);
        relay.WatchWorldProperty(kNamed);
        binding.heard.clear();
        PropertyValue named(kNamed);
        named.SetInt(1);
        ASSERT_TRUE(WorldProperties::Set(named));
        EXPECT_EQ(binding.heard, (Heard{{AlertSource::Property, kNamed}}));
    }
    source->Release();
    ServiceRegistry::ResetForTesting();
}
