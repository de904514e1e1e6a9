// AttributesNative: the native of the script class Attributes, the base of every attributes
// object of the local player (bound to the player's InstanceID) and, unchanged, the race
// attributes and the attributes of a class without attributes of its own. Main thread only.
#pragma once

#include <cstdint>

#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/runtime/LuaValue.h"
#include "plugin/runtime/PluginClasses.h"

class AttributesNative : public InstanceBoundObject {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kAttributes;

    explicit AttributesNative(InstanceID id) { SetInstanceID(id); }
    std::uint32_t GetClassKey() const override { return plugin_class_keys::kAttributes; }

protected:
    AttributesNative() = default;
    ~AttributesNative() override = default;
};

// The process-wide destiny points of a monster-play character: set from the global notice
// 0x1000024E, cleared when the local player's entity goes away.
void SetGameplayDestinyPoints(std::int32_t value);
std::int32_t GetGameplayDestinyPoints();

// A money amount in its three denominations, smallest first: amount mod 100, (amount / 100) mod
// 1000 and amount / 100000, each a number (what GetMoneyComponents hands a script).
LuaValueArray MoneyComponents(std::uint32_t amount);
