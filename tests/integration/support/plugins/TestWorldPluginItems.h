// The game data behind what the test plug-in reads of item definitions: the property collections of
// the stack item (TestWorldSession's kStackItem, made from its script data object) and of the
// crafting recipe's ingredient, which their ItemInfo objects read, the first stored item's wear
// state, and the definition of the first trained skill, whose base cooldown a plug-in reads. The item package names both items by their
// collections (the plain name and the name with a quantity).
#pragma once

#include <cstdint>

#include "engine/client/datfile/ClientSetFixture.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"

namespace testworld {

// The properties of an item definition's collection the game data names: category, quality and
// durability (enumerations), the stack limit (an integer), magic and unique (booleans), and the
// underlay, background, shadow and icon pictures.
struct PluginItemProperties {
    static constexpr std::uint32_t kCategory = 0x10000A01, kQuality = 0x100002A7, kDurability = 0x1000066A,
                                   kMaxQuantity = 0x1000082D, kMagic = 0x10000BA2, kUnique = 0x1000114D,
                                   kUnderlay = 0x10000685, kBackground = 0x10000F9F, kShadow = 0x10001070,
                                   kIcon = 0x10000E9C;
};
// A stored item's wear state (an enumeration), in its storage record.
inline constexpr std::uint32_t kItemWearStateProperty = 0x10000919;
// The properties of the account storage's first item's record, which the storage scripts start the
// record from: its wear state.
inline constexpr DID kPluginBankRecordProperties = 0x79000A21;
inline constexpr std::uint32_t kPluginBankWearState = 2;
// A skill definition's base cooldown (a float).
inline constexpr std::uint32_t kSkillBaseCooldownProperty = 0x10000727;

// An item definition's values as its collection holds them.
struct PluginItemDefinition {
    DID collection;
    std::uint32_t category, quality, durability;
    std::int32_t maxQuantity;
    bool magic, unique;
    DID underlay, background, shadow, icon;
};
// The stack item's definition (its data object 0x70000012 pairs with collection 0x79000012): a
// rare, magic stack of up to 50.
inline constexpr PluginItemDefinition kPluginStackItemDefinition = {
    0x79000012, 3, 2, 4, 50, true, false, 0x41000A01, 0x41000A02, 0x41000A03, 0x41000A04};
// The recipe ingredient's (item 0x70000201, collection 0x79000201): an uncommon, unique bar.
inline constexpr PluginItemDefinition kPluginIngredientDefinition = {
    0x79000201, 5, 4, 2, 100, false, true, 0x41000A11, 0x41000A12, 0x41000A13, 0x41000A14};
// The picture that marks a rare item, under the rare quality's key in the mapped-object map.
inline constexpr std::uint32_t kPluginRareQualityKey = 0x10000014;
inline constexpr DID kPluginRareQualityImage = 0x41000A20;
// The first trained skill's base cooldown (seconds).
inline constexpr float kPluginSkillBaseCooldown = 2.5f;

// Puts the definition's values into a collection; the stack item's collection is its script data
// object's property object, which the scripts' data writer fills.
void SetPluginItemDefinition(PropertyCollection& values, const PluginItemDefinition& item);
// Adds the master table's definitions of those properties (the ones it lacks).
void AddPluginItemDefinitions(MasterProperty& table);
// Writes the ingredient's collection, the bank record's properties, the rare quality's picture
// entry and the skill's definition into the layout's game data.
void AddTestWorldPluginItems(clcachetest::ClientSetLayout& layout, std::uint32_t dataVersion);

} // namespace testworld
