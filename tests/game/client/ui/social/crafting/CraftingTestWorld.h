// The crafting window's test world: the window's tree as the layout gives it (tab strip, tab
// labels, title, hint, three pages with their lists, the recipe panel), the rows of the page
// lists, and fake services standing in for the game scripts, the inventory and the dialogs.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "../../../../../engine/client/ui/uielement/UITestWorld.h"
#include "../../../../../support/gameui/GameUITestKit.h"
#include "engine/shared/notice/support/NoticeTestSources.h"
#include "engine/shared/property/PropertyType.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/records/ProfessionInfo.h"
#include "game/client/ui/social/crafting/CraftingServices.h"
#include "support/FakeClock.h"

namespace craftingtest {

// What the fake services answer and what they were asked.
struct Fakes {
    uitest::UIWorld* world = nullptr;
    WorldEntity* player = nullptr;
    std::map<std::uint32_t, ProfessionInfo> professions;
    std::map<std::uint32_t, Recipe> recipes;
    bool professionsAnswer = true;
    std::vector<std::uint32_t> professionValues;
    StringInfo professionName;
    // recipe -> (start on the frame clock, length)
    std::map<std::uint32_t, std::pair<double, float>> cooldowns;
    std::map<std::uint32_t, std::uint32_t> held;
    int heldReads = 0;
    std::set<std::uint32_t> missingTexts;
    struct Craft {
        std::uint32_t recipe, tier, tierIndex, quantity;
        std::vector<std::uint32_t> optional;
        bool alternative;
    };
    std::vector<Craft> crafts;
    std::uint32_t dialogsOpened = 0;
    std::vector<RefWString> names;
    bool acceptName = true;
    // result item -> the item value the game describes it with; what was asked (item, tier).
    std::map<std::uint32_t, PropertyValue> resultValues;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> valuesAsked;
    std::set<std::uint32_t> markable;
    int rowsMade = 0;
    int rowLimit = -1;
};
extern Fakes g_fakes;

StringInfo CraftingLiteral(const char16_t* text);
RefWString CraftingRendered(const StringInfo& text);
RefWString CraftedElementText(UIElement* element);

// A recipe of the category under the tiers with ingredients (item, needed); held counts come from
// the fakes' inventory.
Recipe MakeRecipe(std::uint32_t id, const char16_t* name, std::uint32_t category, std::vector<std::uint32_t> tiers,
                  std::vector<std::pair<std::uint32_t, std::uint32_t>> ingredients);
// The held counts the inventory has now, written into the recipe (as the script fills them).
void FillHeld(Recipe& recipe);
ProfessionInfo MakeProfession(const char16_t* title, std::vector<Recipe> recipes);

// Adds a definition of each property the master table does not define yet, of its type.
void DefineMissingProperties(std::initializer_list<std::pair<PropertyID, PropertyType>> definitions);

// A layout root over the test world: a subclass builds the trees of its layout keys. Destroying
// an element only forgets it; the world owns every element it built.
class TestLayoutRoot : public UIMainFramework {
public:
    explicit TestLayoutRoot(uitest::UIWorld& world) : m_world(world) {}
    int DestroyElement(UIElement*& slot) override
    {
        slot = nullptr;
        return 0;
    }

protected:
    uitest::UIWorld& m_world;
};

// The window's tree under the crafting window's layout key; other keys make nothing.
class CraftingRoot : public TestLayoutRoot {
public:
    using TestLayoutRoot::TestLayoutRoot;
    UIElement* CreateElementFromMappedLayout(std::uint32_t layoutKey, UIElementID id) override;
};

// The fixture's worlds and services; the fake clock stands a second past zero.
class CraftingWorld {
public:
    CraftingWorld();
    ~CraftingWorld();
    CraftingWorld(const CraftingWorld&) = delete;
    CraftingWorld& operator=(const CraftingWorld&) = delete;

    UIElement* Window() { return root.CreateElementFromMappedLayout(0x10000024, 0x10000674); }
    void Message(UIMessageHandlerBase& handler, std::uint32_t type, UIElement* target, std::uintptr_t param = 0);
    void Click(UIMessageHandlerBase& handler, UIElement* target) { Message(handler, 53, target); }
    void Advance(double seconds);

    NoticeTestSources sources;
    gameuitest::GameUIElementWorld elements;
    testsupport::FakeClock clock;
    std::unique_ptr<WorldEntity> player;
    CraftingRoot root{elements.World()};

private:
    CraftingServices m_previous{};
};

} // namespace craftingtest
