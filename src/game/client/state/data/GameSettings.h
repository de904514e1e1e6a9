// Game settings: property objects (type 50) that each describe one world property — which
// property, its display name and help text, a kind for the settings panel, and a read-only
// mark. A setting is found by its DID or by a small key in the settings' mapped-DID table; its
// value is the world property's current value (the property's default while the world source
// does not provide it). Nothing is logged: a missing setting answers false.
//
// Main thread only; holders are loaded and released inside each call unless the caller keeps one.
#pragma once

#include "engine/shared/entity/creation/EntityCreation.h"
#include <cstdint>

#include "engine/shared/property/DBProperties.h"

namespace GameSetting {

inline constexpr PropertyID kKindProperty = 0x10003940;
inline constexpr PropertyID kPropertyIdProperty = 0x10003941;
inline constexpr PropertyID kNameProperty = 0x10003942;
inline constexpr PropertyID kHelpProperty = 0x10003948;
inline constexpr PropertyID kReadOnlyProperty = 0x10003A83;
// The selector of the settings' mapped-DID table.
inline constexpr std::uint32_t kSettingsMapSelector = 0x10000002;

bool Load(DID did, DBPropertiesRef& holder);
// Both 0 when absent.
std::uint32_t GetKind(const DBPropertiesRef& holder);
std::uint32_t GetPropertyID(const DBPropertiesRef& holder);
bool GetName(const DBPropertiesRef& holder, RefWString& out);
bool GetHelp(const DBPropertiesRef& holder, RefWString& out);
// False when absent.
bool IsReadOnly(const DBPropertiesRef& holder);
// The world property's value bound to the setting's property: false only when the holder has
// no object.
bool GetValue(const DBPropertiesRef& holder, PropertyValue& out);
// Whether the current value equals the property's fresh default.
bool IsAtDefault(const DBPropertiesRef& holder);

} // namespace GameSetting

// By key in the settings' table; false (out unchanged) when the key names no setting.
bool GetGameSetting(std::int32_t key, PropertyValue& out);
bool GetGameSettingByDID(DID did, PropertyValue& out);
bool IsGameSettingAtDefault(DID did);
// The integer reading of a setting by key (an integer or a 32-bit word; 0 for anything else and
// for a missing setting): the form the game's script natives read settings in.
std::int32_t ReadGameSettingInt(std::uint32_t key);

// GameEntityFilter: the game's filter of cell objects, filed at start-up under
// CLSID_CellObjectFilterService. It refuses the object whose definition is the mapped DataID
// of key 0x10000023 (map selector 15) unless the object's creation class is 1 (types 7 and
// 8); everything else it answers as the engine's own rule.
class GameEntityFilter final : public CellObjectFilter {
public:
    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return ++m_references; }
    std::uint32_t Release() override;
    bool Accept(const CellObjectCandidate& object, const std::uint32_t* attachmentKinds,
                std::uint32_t attachmentCount) override;

private:
    ~GameEntityFilter() = default;
    std::uint32_t m_references = 1;
};

// Files one filter (nothing when a filter is filed already).
void RegisterGameEntityFilter();
