// What the crafting window's panel, pages and controller need outside their element trees: the
// local player, the rows made from the mapped layouts, the game scripts that fill the crafting
// data and the recipe records, the cooldowns, the held item counts, the enumerations' texts and
// the naming dialog. The defaults reach the bound scripts and the UI; tests swap in their own.
// Main thread only.
#pragma once

#include <cstdint>

#include "core/container/Buffer.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

class ProfessionInfo;
class Recipe;
class UIMessageHandlerBase;
class WorldEntity;

struct CraftingServices {
    WorldEntity* (*localPlayer)();
    UIElement* (*makeElement)(UIElement* parent, std::uint32_t layoutKey, UIElementID id);
    // The crafting data of one profession for the player.
    bool (*loadProfession)(WorldEntity* player, std::uint32_t profession, ProfessionInfo& out);
    // The recipe record for a tier index.
    bool (*loadRecipe)(WorldEntity* player, std::uint32_t recipe, std::uint32_t tierIndex, Recipe& out);
    // One profession value per page and the name that goes into the window title.
    bool (*professions)(WorldEntity* player, Buffer<std::uint32_t>& values, StringInfo& name);
    // A running cooldown's start on the frame clock and its length.
    bool (*cooldown)(std::uint32_t recipe, double& start, float& duration);
    // How many of the item the player holds now.
    std::uint32_t (*heldCount)(std::uint32_t item);
    bool (*enumText)(std::uint32_t enumeration, std::uint32_t value, StringInfo& out);
    void (*startCrafting)(WorldEntity* player, std::uint32_t recipe, std::uint32_t tierValue, std::uint32_t tierIndex,
                          const Buffer<std::uint32_t>& optional, std::uint32_t quantity, bool alternative);
    // The request number of the opened naming dialog (0: none opened).
    std::uint32_t (*openNamingDialog)(UIMessageHandlerBase* host);
    // False when the game refuses the name.
    bool (*nameItem)(std::uint64_t item, const RefWString& name);
    // The shown name of an item kind.
    StringInfo (*itemName)(std::uint32_t item);
    // The item a recipe makes for a tier value, described as an item value (its data object,
    // value list and instance); false without one.
    bool (*resultValue)(std::uint32_t result, std::uint32_t tierValue, PropertyValue& out);
    // Whether the game shows the marker for the recipe at all (the feature and the recipe's own answer).
    bool (*recipeMarkable)(std::uint32_t recipe);
};

CraftingServices DefaultCraftingServices();
const CraftingServices& GetCraftingServices();
// Answers the previous services.
CraftingServices SetCraftingServices(const CraftingServices& services);
