/*
 * Draws the player's morale, mood, power and location on one LCD page. InitializeFromProperties
 * builds the page, and InitializeFromInGameData then subscribes at once or waits for the login to
 * finish. From there on notices and property changes update the cached fields, and Refresh redraws
 * the whole page from those fields. World access goes through a replaceable PlayerHost. The flag
 * m_locationPinned decides whether a name given by a notice holds against the area name looked up
 * from the player's position.
 */
#include "game/client/ui/lcd/gmUILCD_StatusScreen.h"

#include <cmath>
#include <cstring>

#include "engine/client/cinputmap/peripherals/LcdScreen.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/access/EntityPhysicsAccess.h"
#include "game/client/records/plain/PlainScriptRecords.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/lcd/gmUILCD_TextScreen.h"

namespace {

class WorldPlayerHost final : public gmUILCD_StatusScreen::PlayerHost {
public:
    WorldEntity* LocalPlayer() override { return GetLocalPlayerEntity(); }
    InstanceID LocalPlayerID() override
    {
        // Preset to the invalid id, which is what the caller gets if the lookup writes nothing.
        InstanceID id = kInvalidEntityInstanceID;
        GetLocalPlayerID(id);
        return id;
    }
    Position PlayerPosition(WorldEntity* player) override { return GetEntityPosition(player); }
    StringInfo AreaNameAt(const Position& where) override { return InvokeScript_00F8_0025(where); }
    void WatchPlayer(WorldEntity* player, gmUILCD_StatusScreen& screen) override
    {
        // The handlers compare their source with the player through this same cast, so the two
        // must stay alike.
        auto* source = reinterpret_cast<Entity*>(player);
        ECM_Game02::SubscribeToSource(source, ECM_Game02::kId_100000FA, &screen);
        ECM_Physics::SubscribeToSource(source, ECM_Physics::kId_0000001F, &screen);
        EntityProperties::AddListener(player, gmUILCD_StatusScreen::kMoodProperty, &screen, true);
    }
    void RemoveListeners(WorldEntity* player, PropertyObserver& observer) override
    {
        EntityProperties::RemoveAllListeners(player, &observer);
    }
};

WorldPlayerHost g_worldHost;
gmUILCD_StatusScreen::PlayerHost* g_host = &g_worldHost;

constexpr char16_t kSamplePlace[] = u"Stonebridge!";

} // namespace

bool gmUILCD_StatusScreen::HasBuiltInPlayerHost() { return g_host == &g_worldHost; }

void gmUILCD_StatusScreen::SetPlayerHost(PlayerHost* host)
{
    // Null brings the built-in host back. The pointer is not owned, and screens use it even in
    // their destructor, so a host must outlive the screens that run while it is set.
    g_host = host != nullptr ? host : &g_worldHost;
}

gmUILCD_StatusScreen::~gmUILCD_StatusScreen()
{
    DetachAll();
    if (WorldEntity* player = g_host->LocalPlayer()) g_host->RemoveListeners(player, *this);
}

// Turns a vital into a bar position from 0 to 100: 1500 of 2000 gives 75, and 2500 of 2000 is held
// at 100. A maximum that is zero, negative or not finite gives 0, which also avoids the division
// by zero.
float gmUILCD_StatusScreen::Percent(float current, float maximum)
{
    if (!std::isfinite(maximum) || maximum <= 0.0f) return 0.0f;
    const float percent = current / maximum * 100.0f;
    // Written as a negation so that NaN, which fails every comparison, ends as 0 along with
    // negative values.
    if (!(percent >= 0.0f)) return 0.0f;
    return percent > 100.0f ? 100.0f : percent;
}

bool gmUILCD_StatusScreen::InitializeFromProperties(const PropertyValue& description, LcdScreen& display)
{
    std::int32_t kind = 0;
    if (!ReadKind(description, kind)) return false;
    display.AddPage();
    // The count is read after AddPage, so the new page is the last one: with three pages its index
    // is 2.
    Attach(kind, static_cast<std::int32_t>(display.PageCount()) - 1, &display);
    display.SetCurrentPage(static_cast<std::uint32_t>(GetPageIndex()));

    const auto text = [&display](std::uint32_t alignment, std::int32_t width, std::int32_t x, std::int32_t y,
                                 const std::u16string& initial) {
        // The add calls may return null. The null is kept in the member, and Refresh skips that
        // item.
        LcdObject* item = display.AddText(LcdScreen::kKindStatic, LcdScreen::kSizeSmall, alignment, width, 1);
        if (item != nullptr) {
            display.SetOrigin(item, x, y);
            display.SetText(item, initial);
        }
        return item;
    };
    const auto bar = [&display](std::int32_t y) {
        LcdObject* item = display.AddProgressBar(1);
        if (item != nullptr) {
            display.SetProgressSize(item, 160, 5);
            display.SetOrigin(item, 0, y);
            display.SetProgressPosition(item, 0.0f);
        }
        return item;
    };
    // The layout fills a width of 160: morale takes 110 and mood the remaining 50 from x 110. Each
    // bar sits 11 below its text, at 0 + 11 and 16 + 11, and the location starts at 32. The
    // strings are only initial content, which Refresh replaces.
    m_moraleText = text(0, 110, 0, 0, u"Morale 2000 / 2000");
    m_moodText = text(0, 50, 110, 0, u"Mood: 0");
    m_moraleBar = bar(11);
    m_powerText = text(0, 160, 0, 16, u"Power 2000 / 2000");
    m_powerBar = bar(27);
    m_locationText = text(1, 160, 0, 32, kSamplePlace);
    return true;
}

// Succeeds in both cases. Without a player the subscriptions must wait, because some of them are
// bound to the player entity; RecvNotice_LoginFinished then completes them.
bool gmUILCD_StatusScreen::InitializeFromInGameData()
{
    if (g_host->LocalPlayer() != nullptr)
        SubscribeAll();
    else
        ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    return true;
}

void gmUILCD_StatusScreen::SubscribeAll()
{
    WorldEntity* player = g_host->LocalPlayer();
    if (player == nullptr) return;
    ECM_Game02::Subscribe(ECM_Game02::kId_1000009A, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_10000149, this);
    ECM_Game02::Subscribe(ECM_Game02::kId_100000C8, this);
    ECM_Game60::Subscribe(ECM_Game60::kId_1000001A, this);
    ECM_Physics::Subscribe(ECM_Physics::kId_PlayerReadyToEnterWorld, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_10000123, this);
    ECM_Game15::Subscribe(ECM_Game15::kId_100000F3, this);
    g_host->WatchPlayer(player, *this);
}

// Rewrites every item from the cached fields, so callers update the fields first and need not say
// what changed. It does nothing while the display is closed.
void gmUILCD_StatusScreen::Refresh()
{
    LcdScreen* display = GetDisplay();
    if (!IsDisplayOpen() || display == nullptr) return;
    // The display can hold pages of other screens, so this screen's own page is selected before
    // its items are written.
    display->SetCurrentPage(static_cast<std::uint32_t>(GetPageIndex()));

    StringInfo morale;
    morale.SetTokenAndTable(kMoraleToken, kTextTable);
    morale.SetFloatVariable(kMoraleCurrent, m_moraleCurrent, 0);
    morale.SetFloatVariable(kMoraleMax, m_moraleMax, 0);
    if (m_moraleText != nullptr) display->SetText(m_moraleText, LcdTextOf(morale));

    StringInfo mood;
    mood.SetTokenAndTable(kMoodToken, kTextTable);
    mood.SetIntVariable(kMoodValue, m_mood);
    if (m_moodText != nullptr) display->SetText(m_moodText, LcdTextOf(mood));

    if (m_moraleBar != nullptr) display->SetProgressPosition(m_moraleBar, Percent(m_moraleCurrent, m_moraleMax));

    StringInfo power;
    power.SetTokenAndTable(kPowerToken, kTextTable);
    power.SetFloatVariable(kPowerCurrent, m_powerCurrent, 0);
    power.SetFloatVariable(kPowerMax, m_powerMax, 0);
    if (m_powerText != nullptr) display->SetText(m_powerText, LcdTextOf(power));

    if (m_powerBar != nullptr) display->SetProgressPosition(m_powerBar, Percent(m_powerCurrent, m_powerMax));

    if (m_locationText != nullptr)
        display->SetText(m_locationText, m_location.IsEmpty() ? std::u16string() : LcdTextOf(m_location));
    // Sent once, after all items have their new content.
    display->Update();
}

// Looks up the area name only; callers follow it with Refresh to draw it. A pinned name is left
// alone as long as there is a player.
void gmUILCD_StatusScreen::RefreshLocation()
{
    if (!IsDisplayOpen()) return;
    WorldEntity* player = g_host->LocalPlayer();
    if (player == nullptr) {
        m_location.ClearVariables();
        return;
    }
    const Position where = g_host->PlayerPosition(player);
    // Only on the landscape: interiors and dungeons keep the last name.
    const bool outdoors =
        where.region != 0 && where.blockX != kNoBlock && where.blockY != kNoBlock && where.cell == CellOutside;
    if (outdoors && !m_locationPinned) m_location = g_host->AreaNameAt(where);
}

// Common path of the three property callbacks. Changes on other objects are ignored, and a mood
// value that is not a readable integer counts as 0. Other properties of the player store nothing
// but still redraw.
void gmUILCD_StatusScreen::OnPlayerProperty(void* object, const PropertyValue& value)
{
    WorldEntity* player = g_host->LocalPlayer();
    if (player == nullptr || object != player || !IsDisplayOpen()) return;
    if (value.GetPropertyID() == kMoodProperty) {
        std::int32_t mood = 0;
        if (value.GetType() != PropertyType::Int || !value.GetInt(mood)) mood = 0;
        m_mood = mood;
    }
    Refresh();
}

void gmUILCD_StatusScreen::OnPropertyAdded(void* object, const PropertyValue& value)
{
    OnPlayerProperty(object, value);
}

void gmUILCD_StatusScreen::OnPropertyChanged(void* object, const PropertyValue&, const PropertyValue& value)
{
    OnPlayerProperty(object, value);
}

void gmUILCD_StatusScreen::OnPropertyRemoved(void* object, const PropertyValue& value)
{
    OnPlayerProperty(object, value);
}

void gmUILCD_StatusScreen::RecvNotice_PlayerReadyToEnterWorld()
{
    if (!IsDisplayOpen()) return;
    RefreshLocation();
    Refresh();
}

// When the notice comes from the player entity, the screen lets go of its notices and property
// listeners. The cached values are not reset, and the page is not redrawn.
void gmUILCD_StatusScreen::RecvNotice_0000001F(Entity* source, std::uint32_t)
{
    WorldEntity* player = g_host->LocalPlayer();
    if (player == nullptr || source != reinterpret_cast<Entity*>(player)) return;
    DetachAll();
    g_host->RemoveListeners(player, *this);
}

void gmUILCD_StatusScreen::RecvNotice_1000009A(std::int32_t)
{
    if (!IsDisplayOpen()) return;
    RefreshLocation();
    Refresh();
}

void gmUILCD_StatusScreen::RecvNotice_10000149(NoticeObject* text)
{
    if (!IsDisplayOpen()) return;
    if (text != nullptr) m_location = *static_cast<const StringInfo*>(text);
    else m_location.ClearVariables();
    // Set so that RefreshLocation, run by later notices, does not overwrite this name with the
    // area's. Notice 0x100000C8 with value 0, or 0x10000123, releases it.
    m_locationPinned = true;
    Refresh();
}

void gmUILCD_StatusScreen::RecvNotice_100000C8(std::int32_t value)
{
    if (!IsDisplayOpen() || value != 0) return;
    // Released before the lookup, since RefreshLocation would otherwise keep the old name.
    m_locationPinned = false;
    RefreshLocation();
    Refresh();
}

void gmUILCD_StatusScreen::RecvNotice_100000FA(Entity* source, NoticeObject* vital)
{
    WorldEntity* player = g_host->LocalPlayer();
    if (player == nullptr || source != reinterpret_cast<Entity*>(player) || vital == nullptr || !IsDisplayOpen())
        return;
    const auto& record = *static_cast<const ScriptEntityPoint*>(vital);
    // The notice's source alone is not enough; the record must also name the local player.
    if (record.id != g_host->LocalPlayerID()) return;
    float current = 0.0f, maximum = 0.0f;
    // The record stores floats as raw words, so the bits are copied, not converted: the word
    // 0x44FA0000 becomes 2000.0. Copying also respects C++ aliasing rules, which a pointer cast
    // would not.
    std::memcpy(&current, &record.words[0], sizeof current);
    std::memcpy(&maximum, &record.words[1], sizeof maximum);
    // A record for any other vital changes neither pair, yet the page is still redrawn.
    if (record.last == kVitalMorale) {
        m_moraleCurrent = current;
        m_moraleMax = maximum;
    } else if (record.last == kVitalPower) {
        m_powerCurrent = current;
        m_powerMax = maximum;
    }
    Refresh();
}

void gmUILCD_StatusScreen::RecvNotice_1000001A(std::int32_t value, NoticeObject* text, std::int32_t)
{
    if (!IsDisplayOpen()) return;
    // Only value 0 yields to a pinned name. Any other value replaces the text even while pinned,
    // and the pin itself stays as it was, so position lookups remain blocked.
    if (!(value == 0 && m_locationPinned)) {
        if (text != nullptr) m_location = *static_cast<const StringInfo*>(text);
        else m_location.ClearVariables();
    }
    Refresh();
}

void gmUILCD_StatusScreen::RecvNotice_LoginFinished()
{
    if (g_host->LocalPlayer() == nullptr) return;
    // The player exists from here on, so the subscriptions put off by InitializeFromInGameData can
    // be made. The fields are then drawn before the page is brought to the front.
    SubscribeAll();
    RefreshLocation();
    Refresh();
    if (LcdScreen* display = GetDisplay(); display != nullptr && IsDisplayOpen()) {
        display->SetForeground(true);
        display->ShowPage(static_cast<std::uint32_t>(GetPageIndex()));
        display->Update();
    }
}

void gmUILCD_StatusScreen::RecvNotice_10000123(std::int32_t, std::int32_t, std::int32_t)
{
    if (!IsDisplayOpen()) return;
    // Drops name and pin together without a new lookup; the next notice that runs RefreshLocation
    // can fill the name from the position again.
    m_location.ClearVariables();
    m_locationPinned = false;
    Refresh();
}

void gmUILCD_StatusScreen::RecvNotice_100000F3()
{
    if (!IsDisplayOpen()) return;
    RefreshLocation();
    Refresh();
}
