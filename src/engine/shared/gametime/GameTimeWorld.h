// GameTimeWorld: what the game clock needs of the world around it — the world property
// source it publishes its five properties on, the world properties it listens to, and the
// daily pick of region 1's DailySelectionDesc.
//
// The world manager installs the real bridge when it starts; until then (and in tests
// that do not install one) a world that accepts everything and picks nothing serves, so
// the clock runs on its own. The clock calls these operations on the main thread only.
#pragma once

#include <cstdint>

class GameTime;

// One property value as the clock sends and receives it. Type tags are those of the
// property system: 9 float, 21 bool, 8 enumeration, 10 DataID / property name.
struct GameTimePropertyValue {
    static constexpr std::uint32_t kFloat = 9;
    static constexpr std::uint32_t kBool = 21;
    static constexpr std::uint32_t kEnum = 8;
    static constexpr std::uint32_t kPropertyName = 10;

    std::uint32_t id = 0;
    std::uint32_t type = 0;
    float floatValue = 0.0f;
    bool boolValue = false;
    std::uint32_t enumValue = 0;

    static GameTimePropertyValue Float(std::uint32_t id, float v) { return {id, kFloat, v, false, 0}; }
    static GameTimePropertyValue Bool(std::uint32_t id, bool v) { return {id, kBool, 0.0f, v, 0}; }
    static GameTimePropertyValue Enum(std::uint32_t id, std::uint32_t v) { return {id, kEnum, 0.0f, false, v}; }
};

class GameTimeWorld {
public:
    virtual ~GameTimeWorld() = default;

    // CWorldPropertySource: the clock as provider of its properties, and its notices.
    virtual void RegisterProvider(GameTime& provider) = 0;
    virtual void UnregisterProvider(GameTime& provider) = 0;
    virtual void NotifyPropertyAdded(const GameTimePropertyValue& value) = 0;
    virtual void NotifyPropertyChanged(const GameTimePropertyValue& oldValue,
                                       const GameTimePropertyValue& newValue) = 0;
    virtual void NotifyPropertyRemoved(const GameTimePropertyValue& value) = 0;

    // WorldProperties::Set: the change comes back through the clock's OnPropertyChanged.
    virtual bool SetWorldProperty(const GameTimePropertyValue& value) = 0;
    // WorldProperties::AddListener / RemoveListener for one property id.
    virtual void AddListener(std::uint32_t propertyId, GameTime& observer) = 0;
    virtual void RemoveListener(std::uint32_t propertyId, GameTime& observer) = 0;

    // The day selection for an absolute day given the current one, from the
    // DailySelectionDesc named by region 1; false when there is none.
    virtual bool PickDailySelection(std::int32_t absoluteDay, std::uint32_t current, std::uint32_t& selection) = 0;
};

// The installed world (never null: a passive one serves until SetGameTimeWorld is called).
// Null restores the passive world. The caller keeps ownership.
void SetGameTimeWorld(GameTimeWorld* world);
GameTimeWorld& GetGameTimeWorld();
