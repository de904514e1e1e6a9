// The keyboard display's character page while in the world: morale and power with their bars,
// mood and the name of the area the player stands in. It owns a page of its own and keeps it
// current from game notices and the player's mood property once activated.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/lcd/gmUILCD_Screen.h"

class LcdObject;
class WorldEntity;

class gmUILCD_StatusScreen final : public gmUILCD_Screen,
                                   public ECM_Physics,
                                   public ECM_Game02,
                                   public ECM_Game60,
                                   public ECM_Session,
                                   public ECM_Game15 {
public:
    static constexpr std::int32_t kKind = LcdScreenList::kTextAndProgressScreen;
    static constexpr PropertyID kMoodProperty = 0x10000B60;
    static constexpr std::uint32_t kTextTable = 0x1000004E;
    static constexpr std::uint32_t kMoraleToken = 0x0F1F3599, kMoraleCurrent = 0x07242EA5, kMoraleMax = 0x0D243565;
    static constexpr std::uint32_t kMoodToken = 0x008E6A59, kMoodValue = 0x00052434;
    static constexpr std::uint32_t kPowerToken = 0x0B7B7AB9, kPowerCurrent = 0x0A754F22, kPowerMax = 0x06D54EB2;
    static constexpr std::uint32_t kVitalMorale = 1, kVitalPower = 2;

    // What the screen needs of the world: the entity system's and the game scripts' unless a
    // test installs another (null restores it).
    class PlayerHost {
    public:
        virtual ~PlayerHost() = default;
        virtual WorldEntity* LocalPlayer() = 0;
        virtual InstanceID LocalPlayerID() = 0;
        virtual Position PlayerPosition(WorldEntity* player) = 0;
        // The area's name (the game script's; empty without one).
        virtual StringInfo AreaNameAt(const Position& where) = 0;
        // The player's own notices (vital values, gone) and its mood property.
        virtual void WatchPlayer(WorldEntity* player, gmUILCD_StatusScreen& screen) = 0;
        virtual void RemoveListeners(WorldEntity* player, PropertyObserver& observer) = 0;
    };
    static void SetPlayerHost(PlayerHost* host);
    // Whether the world's own host answers (nothing else was set).
    static bool HasBuiltInPlayerHost();

    gmUILCD_StatusScreen() = default;
    ~gmUILCD_StatusScreen() override;

    bool InitializeFromProperties(const PropertyValue& description, LcdScreen& display) override;
    bool InitializeFromInGameData() override;
    void OnPropertyAdded(void* object, const PropertyValue& value) override;
    void OnPropertyChanged(void* object, const PropertyValue& previous, const PropertyValue& value) override;
    void OnPropertyRemoved(void* object, const PropertyValue& value) override;

    // ECM_Physics
    void RecvNotice_PlayerReadyToEnterWorld() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // ECM_Game02
    void RecvNotice_1000009A(std::int32_t) override;
    void RecvNotice_10000149(NoticeObject* text) override;
    void RecvNotice_100000C8(std::int32_t value) override;
    void RecvNotice_100000FA(Entity* source, NoticeObject* vital) override;
    // ECM_Game60
    void RecvNotice_1000001A(std::int32_t value, NoticeObject* text, std::int32_t) override;
    // ECM_Session
    void RecvNotice_LoginFinished() override;
    // ECM_Game15
    void RecvNotice_10000123(std::int32_t, std::int32_t, std::int32_t) override;
    void RecvNotice_100000F3() override;

    void Refresh();
    void RefreshLocation();

    float MoraleCurrent() const { return m_moraleCurrent; }
    float MoraleMax() const { return m_moraleMax; }
    float PowerCurrent() const { return m_powerCurrent; }
    float PowerMax() const { return m_powerMax; }
    std::int32_t Mood() const { return m_mood; }
    const StringInfo& Location() const { return m_location; }
    bool IsLocationPinned() const { return m_locationPinned; }
    LcdObject* MoraleText() const { return m_moraleText; }
    LcdObject* MoodText() const { return m_moodText; }
    LcdObject* MoraleBar() const { return m_moraleBar; }
    LcdObject* PowerText() const { return m_powerText; }
    LcdObject* PowerBar() const { return m_powerBar; }
    LcdObject* LocationText() const { return m_locationText; }

    // A bar's fill in percent: 0 unless the maximum is a positive finite number, else within
    // 0..100.
    static float Percent(float current, float maximum);

private:
    void SubscribeAll();
    void OnPlayerProperty(void* object, const PropertyValue& value);

    // Owned by the display's page.
    LcdObject* m_moraleText = nullptr;
    LcdObject* m_moodText = nullptr;
    LcdObject* m_moraleBar = nullptr;
    LcdObject* m_powerText = nullptr;
    LcdObject* m_powerBar = nullptr;
    LcdObject* m_locationText = nullptr;
    float m_moraleCurrent = 0.0f;
    float m_moraleMax = 1.0f;
    std::int32_t m_mood = 0;
    float m_powerCurrent = 0.0f;
    float m_powerMax = 1.0f;
    StringInfo m_location;
    // An area name a notice gave stays until the game lets it go.
    bool m_locationPinned = false;
};
