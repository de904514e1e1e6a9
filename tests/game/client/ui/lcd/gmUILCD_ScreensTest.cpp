// The game's keyboard LCD screens: loading from descriptions into the table by kind, activation,
// teardown, the plain text screen's page, and the status screen's values, bars and area name as
// its notices and the player's mood property change them.
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include "engine/client/cinputmap/peripherals/LcdObject.h"
#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"
#include "platform/lcdkit/LcdKit.h"

namespace lcdscreens_test {

constexpr PropertyID kLcdDescription = 0x70000012;
// A number property no LCD screen is asked to follow; it shows that changes to other properties
// leave the mood alone.
constexpr PropertyID kOtherNumber = 0x70000013;

class FakePlayerHost final : public gmUILCD_StatusScreen::PlayerHost {
public:
    // A null result plays the time before login, when there is no local player yet.
    WorldEntity* LocalPlayer() override { return present ? player() : nullptr; }
    InstanceID LocalPlayerID() override { return playerId; }
    Position PlayerPosition(WorldEntity*) override { return where; }
    StringInfo AreaNameAt(const Position&) override
    {
        ++areaLookups;
        return area;
    }
    // Only counts the call. No property observer is attached, so tests have to call the screen's
    // property handlers themselves.
    void WatchPlayer(WorldEntity*, gmUILCD_StatusScreen&) override { ++watches; }
    void RemoveListeners(WorldEntity*, PropertyObserver&) override { ++removals; }

    // The address of a plain int serves as the player's identity. It may be compared with other
    // pointers but must not be dereferenced as an entity.
    WorldEntity* player() { return reinterpret_cast<WorldEntity*>(&playerObject); }
    int playerObject = 0;
    bool present = true;
    InstanceID playerId = 0x5000000000000001ull;
    Position where;
    StringInfo area;
    int areaLookups = 0, watches = 0, removals = 0;
};

StringInfo LcdLiteral(const char16_t* text)
{
    StringInfo info;
    info.SetRawLiteral(RefWString(text));
    return info;
}

// A null item or one of another type gives a marker string, so a wrong item shows up as a failed
// comparison and not as a crash.
std::u16string LcdItemText(LcdObject* item)
{
    if (auto* text = dynamic_cast<LcdText*>(item)) return text->GetText();
    return u"<not a text>";
}

// Bar positions lie between 0 and 100, so -1 cannot be mistaken for a real position when the item
// is missing or is no bar.
float LcdBarOf(LcdObject* item)
{
    auto* bar = dynamic_cast<LcdProgressBar*>(item);
    return bar != nullptr ? bar->GetPosition() : -1.0f;
}

// Gives each test a connected display, a logged-in player standing outdoors and an empty screen
// table. The table and the host, kit and registry hooks are reached through global functions, so
// whatever SetUp installs TearDown has to withdraw.
class LcdScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterProperty* table = MasterProperty::Get();
        ASSERT_NE(table, nullptr);
        // Later code builds values from a property ID alone; these definitions tie each ID to its
        // type, so they come before any value is made.
        table->AddDefinition(proptest::MakeDefinition(kLcdDescription, PropertyType::Struct));
        table->AddDefinition(proptest::MakeDefinition(gmUILCD_Screen::kKindProperty, PropertyType::Enum));
        table->AddDefinition(proptest::MakeDefinition(gmUILCD_TextScreen::kTextProperty, PropertyType::StringInfo));
        table->AddDefinition(proptest::MakeDefinition(gmUILCD_StatusScreen::kMoodProperty, PropertyType::Int));
        table->AddDefinition(proptest::MakeDefinition(kOtherNumber, PropertyType::Float));
        table->AddDefinition(proptest::MakeDefinition(LcdScreenList::kScreensProperty, PropertyType::Array));
        platform::lcdkit::SetLcdKit(&kit);
        gmUILCD_StatusScreen::SetPlayerHost(&host);
        display = LcdDisplayRegistry::Create().GetOrCreate(LcdDisplayRegistry::kClientDisplay, u"Qorin");
        ASSERT_NE(display, nullptr);
        display->Update(); // opens the capture kit's device
        ASSERT_TRUE(display->IsConnected());
        // An outdoor position, which the area name lookups need: the location test later moves the
        // player into a dungeon cell to show that the name then stays as it was.
        host.where.region = 1;
        host.where.blockX = 10;
        host.where.blockY = 20;
        host.where.cell = CellOutside;
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the screens go first, while the host they watch through and the
        // display they draw on still exist, and the kit goes last.
        DestroyLCDScreens();
        gmUILCD_StatusScreen::SetPlayerHost(nullptr);
        LcdDisplayRegistry::Destroy();
        platform::lcdkit::SetLcdKit(nullptr);
    }
    // Builds the struct value a screen is initialised from: the kind, and the text line only when
    // one is given. With a null text the member is left out altogether, which is not the same as
    // an empty text.
    static PropertyValue Description(std::uint32_t kind, const StringInfo* text = nullptr)
    {
        PropertyValue value(kLcdDescription);
        PropertyPayload* payload = value.MakePayloadUnique();
        EXPECT_NE(payload, nullptr);
        PropertyValue member(gmUILCD_Screen::kKindProperty);
        member.SetEnum(kind);
        payload->SetMember(member.GetPropertyID(), member);
        if (text != nullptr) {
            PropertyValue line(gmUILCD_TextScreen::kTextProperty);
            line.SetStringInfo(*text);
            payload->SetMember(line.GetPropertyID(), line);
        }
        return value;
    }
    // Delivers one vital record straight to the screen's handler. The first two words hold the
    // bits of the current and maximum floats, so they are copied with memcpy; an assignment would
    // convert 150.0f to the integer 150 instead.
    static void Vital(gmUILCD_StatusScreen& screen, Entity* source, InstanceID id, std::uint32_t kind, float current,
                      float maximum)
    {
        ScriptEntityPoint record;
        std::memcpy(&record.words[0], &current, sizeof current);
        std::memcpy(&record.words[1], &maximum, sizeof maximum);
        record.id = id;
        record.last = kind;
        screen.RecvNotice_100000FA(source, &record);
    }
    // Initialises a status screen and hands it to the global table, which then owns it. The raw
    // pointer is taken before the move, and the returned reference holds until the table is
    // emptied in TearDown. The screen is not activated yet; tests do that themselves.
    gmUILCD_StatusScreen& LoadStatus()
    {
        auto screen = std::make_unique<gmUILCD_StatusScreen>();
        EXPECT_TRUE(screen->InitializeFromProperties(Description(gmUILCD_StatusScreen::kKind), *display));
        auto* raw = screen.get();
        LCDScreenTable()[gmUILCD_StatusScreen::kKind] = std::move(screen);
        return *raw;
    }
    // The same address as the host's player, so the screen recognises the source of a notice as
    // the local player.
    Entity* PlayerSource() { return reinterpret_cast<Entity*>(host.player()); }

    // Members are destroyed in reverse order, so the property world and the notice sources outlive
    // the kit and the host.
    proptest::PropertyTestWorld world;
    NoticeTestSources notices;
    platform::lcdkit::CaptureLcdKit kit;
    FakePlayerHost host;
    LcdScreen* display = nullptr;
};

} // namespace lcdscreens_test

using namespace lcdscreens_test;

TEST_F(LcdScreens, activationAndTeardownOfAnEmptyTableDoNothing)
{
    // Activation reports whether a screen of that kind was found, while teardown succeeds even
    // with nothing to destroy.
    EXPECT_FALSE(ActivateLCDScreen(gmUILCD_TextScreen::kKind));
    EXPECT_TRUE(DestroyLCDScreens());
    EXPECT_TRUE(LCDScreenTable().empty());
}

TEST_F(LcdScreens, theBaseDefaultsRefuseToInitialise)
{
    gmUILCD_Screen screen;
    EXPECT_FALSE(screen.InitializeFromProperties(Description(1), *display));
    EXPECT_FALSE(screen.InitializeFromInGameData());
}

TEST_F(LcdScreens, theLoaderKeepsOneScreenPerKnownKindAndPassesOverTheRest)
{
    const StringInfo welcome = LcdLiteral(u"Welcome to the world");
    PropertyValue list(LcdScreenList::kScreensProperty);
    // The order matters: the text screen comes before the status screen, and the page indexes
    // checked below follow from that. Kinds 7 and 0 sit between and after them to show that a
    // refused element does not stop the loader.
    for (const PropertyValue& element : {Description(gmUILCD_TextScreen::kKind, &welcome), Description(7),
                                         Description(gmUILCD_StatusScreen::kKind), Description(0)})
        EXPECT_TRUE(list.Append(element));
    const LcdScreenListResult loaded =
        LcdScreenList::LoadFromArray(list, *display, &MakeGameLCDScreen, LCDScreenTable());
    EXPECT_EQ(loaded.elements, 4u);
    EXPECT_EQ(loaded.passedOver, 2u); // the unknown kind and the zero kind
    ASSERT_EQ(LCDScreenTable().size(), 2u);

    // The text screen drew on the first page and showed it at once; the status screen added the
    // second page with its sample texts.
    auto* text = dynamic_cast<gmUILCD_TextScreen*>(LCDScreenTable()[gmUILCD_TextScreen::kKind].get());
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->Kind(), gmUILCD_TextScreen::kKind);
    EXPECT_EQ(text->GetPageIndex(), 0);
    EXPECT_EQ(LcdItemText(text->TextItem()), u"Welcome to the world");
    EXPECT_EQ(text->TextItem()->GetOrigin().x, 0);
    EXPECT_EQ(text->TextItem()->GetOrigin().y, 2);
    EXPECT_EQ(display->PageCount(), 2u);
    auto* status = dynamic_cast<gmUILCD_StatusScreen*>(LCDScreenTable()[gmUILCD_StatusScreen::kKind].get());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetPageIndex(), 1);
    EXPECT_EQ(LcdItemText(status->MoraleText()), u"Morale 2000 / 2000");
    EXPECT_EQ(LcdItemText(status->MoodText()), u"Mood: 0");
    EXPECT_EQ(status->MoodText()->GetOrigin().x, 110);
    EXPECT_EQ(status->PowerBar()->GetOrigin().y, 27);
    // The bar starts empty although the sample text beside it reads 2000 / 2000: no vital value
    // has arrived yet.
    EXPECT_FLOAT_EQ(LcdBarOf(status->MoraleBar()), 0.0f);
    EXPECT_EQ(LcdItemText(status->LocationText()).back(), u'!');

    // Activation by kind: the text screen shows its page again; the status screen waits for the
    // local player's login when there is none yet.
    kit.frames.clear();
    // The frames were cleared just before, so a frame found now was drawn by this activation and
    // not by the loading.
    EXPECT_TRUE(ActivateLCDScreen(gmUILCD_TextScreen::kKind));
    EXPECT_TRUE(kit.foreground);
    EXPECT_FALSE(kit.frames.empty());
    host.present = false;
    // Activation succeeds without a player, but the watch count stays at 0 until the login notice
    // arrives.
    EXPECT_TRUE(ActivateLCDScreen(gmUILCD_StatusScreen::kKind));
    EXPECT_EQ(host.watches, 0);
    host.present = true;
    ECM_Session::SendNotice_LoginFinished();
    EXPECT_EQ(host.watches, 1);
    // The loader passed over kind 7, so the table holds no entry for it.
    EXPECT_FALSE(ActivateLCDScreen(7));

    EXPECT_TRUE(DestroyLCDScreens());
    EXPECT_TRUE(LCDScreenTable().empty());
}

TEST_F(LcdScreens, aTextScreenWithoutItsTextIsKeptWithAnEmptyLine)
{
    gmUILCD_TextScreen screen;
    // The description carries a kind and no text member; initialisation still succeeds.
    ASSERT_TRUE(screen.InitializeFromProperties(Description(gmUILCD_TextScreen::kKind), *display));
    EXPECT_EQ(LcdItemText(screen.TextItem()), u"");
}

TEST_F(LcdScreens, barsAreZeroUnlessTheMaximumIsAPositiveFiniteNumberAndStayWithinAHundred)
{
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const struct {
        // 50 of 200 is 25. 300 of 200 would be 150 and is held at 100, and -20 of 200 would be -10
        // and is held at 0. A maximum that is zero, negative, NaN or infinite gives 0, as does a
        // NaN current value, while an infinite current value over 100 fills the bar.
        float current, maximum, percent;
    } cases[] = {{50, 200, 25},  {10, 0, 0},     {10, -5, 0},   {10, kNan, 0}, {10, kInf, 0},
                 {300, 200, 100}, {-20, 200, 0}, {kNan, 100, 0}, {kInf, 100, 100}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(gmUILCD_StatusScreen::Percent(c.current, c.maximum), c.percent)
            << c.current << " / " << c.maximum;
}

TEST_F(LcdScreens, vitalValuesOfTheLocalPlayerSetTheLinesAndBars)
{
    gmUILCD_StatusScreen& screen = LoadStatus();
    ASSERT_TRUE(ActivateLCDScreen(gmUILCD_StatusScreen::kKind));
    EXPECT_EQ(host.watches, 1);

    // 150 of 600 puts the bar at 25.
    Vital(screen, PlayerSource(), host.playerId, gmUILCD_StatusScreen::kVitalMorale, 150, 600);
    EXPECT_FLOAT_EQ(screen.MoraleCurrent(), 150);
    EXPECT_FLOAT_EQ(LcdBarOf(screen.MoraleBar()), 25);
    // The current value of 90 is kept even though the bar reads 0; it is checked again after the
    // next record.
    Vital(screen, PlayerSource(), host.playerId, gmUILCD_StatusScreen::kVitalPower, 90, 0);
    EXPECT_FLOAT_EQ(screen.PowerMax(), 0);
    EXPECT_FLOAT_EQ(LcdBarOf(screen.PowerBar()), 0); // a zero maximum divides nothing
    // The sample texts are gone after the first refresh.
    EXPECT_NE(LcdItemText(screen.MoraleText()), u"Morale 2000 / 2000");

    // Another kind redraws without changing a value; another entity or instance is ignored.
    const std::size_t frames = kit.frames.size();
    Vital(screen, PlayerSource(), host.playerId, 3, 1, 1);
    EXPECT_FLOAT_EQ(screen.MoraleCurrent(), 150);
    EXPECT_FLOAT_EQ(screen.PowerCurrent(), 90);
    EXPECT_GT(kit.frames.size(), frames);
    int other = 0;
    // Source and instance ID must both match: this record has the right ID from a wrong source,
    // the next one the right source with an ID one too high.
    Vital(screen, reinterpret_cast<Entity*>(&other), host.playerId, gmUILCD_StatusScreen::kVitalMorale, 1, 1);
    Vital(screen, PlayerSource(), host.playerId + 1, gmUILCD_StatusScreen::kVitalMorale, 1, 1);
    EXPECT_FLOAT_EQ(screen.MoraleCurrent(), 150);
}

TEST_F(LcdScreens, anAreaNameGivenByANoticeStaysPinnedUntilTheGameLetsItGo)
{
    gmUILCD_StatusScreen& screen = LoadStatus();
    ASSERT_TRUE(ActivateLCDScreen(gmUILCD_StatusScreen::kKind));
    host.area = LcdLiteral(u"Greenfield");
    // Nothing is pinned yet, so the screen asks the host for the area name at the player's
    // position.
    ECM_Game15::SendNotice_100000F3(); // derives the name from the position
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"Greenfield");

    StringInfo pinned = LcdLiteral(u"The Old Keep");
    // A name given this way is pinned, and the position notice that follows no longer replaces it.
    ECM_Game02::SendNotice_10000149(&pinned);
    EXPECT_TRUE(screen.IsLocationPinned());
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"The Old Keep");
    ECM_Game15::SendNotice_100000F3();
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"The Old Keep");

    StringInfo other = LcdLiteral(u"Elsewhere");
    ECM_Game60::SendNotice_1000001A(0, &other, 0); // 0 while pinned: kept
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"The Old Keep");
    // The name changes but the pin stays, as the check after the next notice shows.
    ECM_Game60::SendNotice_1000001A(1, &other, 0); // any other value replaces it
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"Elsewhere");

    ECM_Game02::SendNotice_100000C8(5); // non-zero: nothing
    EXPECT_TRUE(screen.IsLocationPinned());
    // Zero lets the name go and derives it anew at once: the host still answers Greenfield, and no
    // position notice is needed.
    ECM_Game02::SendNotice_100000C8(0);
    EXPECT_FALSE(screen.IsLocationPinned());
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"Greenfield");

    // Inside a dungeon cell the last name stays.
    host.where.cell = 0x0123;
    // The host now has another name to offer, so an unchanged text proves that the cell keeps it
    // from being used.
    host.area = LcdLiteral(u"Under the hill");
    ECM_Game15::SendNotice_100000F3();
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"Greenfield");

    // This notice empties the name even though the player is still in the dungeon cell, where the
    // position notice changed nothing.
    ECM_Game15::SendNotice_10000123(1, 2, 3);
    EXPECT_TRUE(screen.Location().IsEmpty());
    EXPECT_EQ(LcdItemText(screen.LocationText()), u"");
}

TEST_F(LcdScreens, theMoodFollowsThePlayersPropertyAndTheScreenLetsGoWhenThePlayerDoes)
{
    gmUILCD_StatusScreen& screen = LoadStatus();
    ASSERT_TRUE(ActivateLCDScreen(gmUILCD_StatusScreen::kKind));
    PropertyValue mood(gmUILCD_StatusScreen::kMoodProperty);
    mood.SetInt(4);
    // The handler is called directly because the fake host only counts watches and forwards no
    // property changes.
    screen.OnPropertyAdded(host.player(), mood);
    EXPECT_EQ(screen.Mood(), 4);
    int other = 0;
    mood.SetInt(9);
    // The value 9 belongs to an object at another address, so the mood stays at 4.
    screen.OnPropertyChanged(&other, mood, mood); // another object
    EXPECT_EQ(screen.Mood(), 4);
    PropertyValue wrongType(kOtherNumber);
    wrongType.SetFloat(2.0f);
    // The old value still names the mood property, and only the new one names another.
    screen.OnPropertyChanged(host.player(), mood, wrongType); // another property: unchanged
    EXPECT_EQ(screen.Mood(), 4);

    // The player goes: every subscription is dropped, so notices no longer reach the screen.
    screen.RecvNotice_0000001F(PlayerSource(), 0);
    EXPECT_EQ(host.removals, 1);
    StringInfo pinned = LcdLiteral(u"Nowhere");
    // The same notice pins a name while the screen is subscribed, so the missing pin shows that
    // the subscription is gone.
    ECM_Game02::SendNotice_10000149(&pinned);
    EXPECT_FALSE(screen.IsLocationPinned());
}

TEST_F(LcdScreens, withoutAnOpenDeviceTheStatusScreenIgnoresItsNotices)
{
    // The device is detached before the registry is rebuilt, because the display from SetUp is
    // already connected. From here on the test uses the new display and not the fixture's pointer.
    kit.deviceAttached = false;
    LcdDisplayRegistry::Destroy(); // a fresh display, without a device
    LcdScreen* bare = LcdDisplayRegistry::Create().GetOrCreate(LcdDisplayRegistry::kClientDisplay, u"Qorin");
    ASSERT_NE(bare, nullptr);
    bare->Update();
    ASSERT_FALSE(bare->IsConnected());
    gmUILCD_StatusScreen unplugged;
    // This screen is a local and never enters the table, so it is destroyed at the end of the test
    // body, before TearDown removes the display.
    ASSERT_TRUE(unplugged.InitializeFromProperties(Description(gmUILCD_StatusScreen::kKind), *bare));
    // With a device this would store 5 and set the bar to 50; without one the value stays 0 and
    // the sample text stays in place.
    Vital(unplugged, PlayerSource(), host.playerId, gmUILCD_StatusScreen::kVitalMorale, 5, 10);
    EXPECT_FLOAT_EQ(unplugged.MoraleCurrent(), 0);
    EXPECT_EQ(LcdItemText(unplugged.MoraleText()), u"Morale 2000 / 2000");
    // The status screen accepts this call even without a device, where the base class refuses it.
    EXPECT_TRUE(unplugged.InitializeFromInGameData());
}
