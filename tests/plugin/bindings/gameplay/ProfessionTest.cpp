/*
 * Checks the professions, recipes, ingredients and item descriptions that scripts reach through
 * the free-people attributes, and the events they raise when the game's data changes. A fake query
 * object supplies the game's records: a test edits them, calls NewState and Attributes, and reads
 * the resulting objects from Lua or through their native pointers. Objects take their data when
 * they are made, so a later edit shows after a notice or a refresh. The refresh tests work on a
 * single profession object and compare a log written by its event handlers. Two tests query
 * GamePluginQueries itself to see what it answers without the fake.
 */
#include "GameplayTestWorld.h"

#include "game/client/records/ProfessionInfo.h"
#include "game/client/ui/social/crafting/CraftingServices.h"

#include "plugin/bindings/gameplay/attributes/FreePeopleAttributesNative.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/skills/ProfessionNatives.h"
#include "plugin/runtime/ScriptState.h"

namespace profession_test {

// Answers the queries from two lists. The first, professions, holds what the player has now,
// recipes included; learnable is a separate pool in which a single recipe is looked up by id, so a
// test can offer a recipe to a notice before the profession lists it.
class FakeCraftingQueries final : public GamePluginQueries {
public:
    bool QueryProfessions(WorldEntity*, std::vector<GameProfessionRecord>& out) override
    {
        ++queries;
        // The whole list is replaced and the query succeeds even when it is empty, so clearing
        // professions reads as the player having lost them and not as a failed query.
        out = professions;
        return true;
    }
    // The item scripts are asked for the property collection (type 50) paired with the
    // result item's definition 0x70000100.
    bool QueryItemName(DID item, StringInfo& out) override
    {
        // The fake knows one item. Another one, such as the collection paired with the ore
        // 0x70000101, gets false and ends up with empty texts.
        if (item != 0x79000100) return false;
        out.SetLiteral(RefWString(u"Iron Blade"), false);
        return true;
    }
    bool QueryItemNameWithQuantity(DID item, std::uint32_t quantity, StringInfo& out) override
    {
        if (item != 0x79000100) return false;
        // The number goes into the text as it arrived, with no singular form, so a test can see
        // which quantity was passed: 3 gives "3 Iron Blades" and 0 gives "0 Iron Blades".
        out.SetLiteral(RefWString::FromFormat(u"%u Iron Blades", quantity), false);
        return true;
    }
    bool QueryItemDescription(DID item, StringInfo& out) override
    {
        if (item != 0x79000100) return false;
        out.SetLiteral(RefWString(u"Sharp."), false);
        return true;
    }
    // The recipe id alone decides; the profession argument is ignored. For an unknown id out is
    // left untouched and the result is false.
    bool QueryRecipe(WorldEntity*, std::uint32_t, std::uint32_t recipe, GameRecipeRecord& out) override
    {
        for (const GameRecipeRecord& record : learnable)
            if (record.id == recipe) {
                out = record;
                return true;
            }
        return false;
    }
    std::vector<GameProfessionRecord> professions;
    std::vector<GameRecipeRecord> learnable;
    int queries = 0;
};

StringInfo Text(const char16_t* text)
{
    StringInfo info;
    info.SetLiteral(RefWString(text), false);
    return info;
}

} // namespace profession_test

using profession_test::FakeCraftingQueries;
using profession_test::Text;

// Keeps the fake queries installed for the life of the fixture and holds a reference to the
// attributes objects that the tests make.
class ProfessionTest : public GameplayWorld {
protected:
    ProfessionTest()
    {
        // The fake is a member, so the previous queries are kept and put back by the destructor;
        // otherwise the global pointer would outlive the object it points to.
        m_previous = SetGamePluginQueries(&game);
        // The base data of the tests: profession 7 with one recipe that needs one ingredient.
        // Mastery level, experience, optional ingredients and the ingredient pack are left at
        // their defaults, and several tests count on that. The records are copied into one another
        // from the inside out, so ore has to be complete before it goes into recipe, and recipe
        // before it goes into smith.
        GameRecipeRecord recipe;
        recipe.name = Text(u"Iron Blade");
        recipe.resultQuantity = 2;
        recipe.resultItem = 0x70000100;
        recipe.tier = 3;
        recipe.cooldown = 1.5f;
        GameRecipeIngredientRecord ore;
        ore.name = Text(u"Ore");
        ore.requiredQuantity = 4;
        ore.item = 0x70000101;
        recipe.ingredients = {ore};
        GameProfessionRecord smith;
        smith.profession = 7;
        smith.name = Text(u"Smith");
        smith.proficiencyLevel = 2;
        smith.masteryExperienceTarget = 900;
        smith.proficiencyTitle = Text(u"Apprentice");
        smith.recipes = {recipe};
        game.professions = {smith};
    }
    ~ProfessionTest() override
    {
        // The references are dropped while the fake is still installed, and before the base class,
        // which the tests' script state comes from, is torn down.
        for (LuaObject* object : m_objects) object->Release();
        SetGamePluginQueries(m_previous);
    }
    // Needs a state from NewState, because the object is published there as the global f. The
    // reference from new stays with the fixture until its destructor, so the returned pointer
    // remains usable whatever the script does with f.
    FreePeopleAttributesNative* Attributes()
    {
        auto* attributes = new FreePeopleAttributesNative(kPlayerID);
        m_objects.push_back(attributes);
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, attributes).Push(L);
        lua_setglobal(L, "f");
        return attributes;
    }
    FakeCraftingQueries game;

private:
    GamePluginQueries* m_previous = nullptr;
    std::vector<LuaObject*> m_objects;
};

TEST_F(ProfessionTest, theFreePeoplesProfessionsCarryTheirRecipesAndTheirItemsAreMadeOnce)
{
    NewState();
    Attributes();
    // Recipe numbers start at 1: with a single recipe, 0 and 2 both give nil. A profession the
    // player lacks, here 8, is nil too.
    EXPECT_EQ(Run("p = f:GetProfessionInfo(7) return tostring(f:GetProfessionInfo(8)) .. ' ' .. p:GetName() .. ' ' ..\n"
                  "p:GetProficiencyLevel() .. ' ' .. p:GetMasteryExperienceTarget() .. ' ' .. p:GetProficiencyTitle() .. ' ' ..\n"
                  "p:GetRecipeCount() .. ' ' .. tostring(p:GetRecipe(0)) .. ' ' .. tostring(p:GetRecipe(2))"),
              "nil Smith 2 900 Apprentice 1 nil nil");
    EXPECT_EQ(Run("r = p:GetRecipe(1) return r:GetName() .. ' ' .. r:GetResultItemQuantity() .. ' ' .. r:GetTier() .. ' ' ..\n"
                  "r:GetCooldown() .. ' ' .. tostring(r:HasCriticalResultItem()) .. ' ' .. tostring(r:GetCriticalResultItemInfo())"),
              "Iron Blade 2 3 1.5 false nil");
    EXPECT_EQ(Run("local a = r:GetResultItemInfo() return tostring(a == r:GetResultItemInfo()) .. ' ' .. tostring(a:IsA(G.ItemInfo))"),
              "true true");
    // The ore has an item description object although the fake has no texts for it. The optional
    // list is empty, so its first entry is nil.
    EXPECT_EQ(Run("local i = r:GetIngredient(1) return r:GetIngredientCount() .. ' ' .. i:GetRequiredQuantity() .. ' ' ..\n"
                  "tostring(i == r:GetIngredient(1)) .. ' ' .. tostring(i:GetItemInfo() ~= nil) .. ' ' .. tostring(r:GetIngredient(2)) ..\n"
                  "' ' .. tostring(r:GetOptionalIngredient(1))"),
              "1 4 true true nil nil");
}

// A profession is no Object: the attributes' property getters, which take any Object as self,
// refuse it as they refuse a table, while the attributes object itself passes, also through
// the 2.9 of a profession number (truncated to 7 and 2).
TEST_F(ProfessionTest, aProfessionAsSelfOfAnAttributesPropertyGetterIsRefused)
{
    NewState();
    Attributes();
    EXPECT_EQ(Run("p = f:GetProfessionInfo(7.9) return tostring(f:GetProfessionInfo(2.9))"), "nil");
    for (const char* getter : {"GetFinesse", "CanBlock", "GetMeleeDamage"}) {
        // The getter is taken from the class table and not called with a colon, which lets the
        // test pass any value as self; pcall turns the error into its message.
        EXPECT_EQ(Run(std::string("local ok, e = pcall(A.FreePeopleAttributes.") + getter + ", p) return e"),
                  "Invalid member function call.")
            << getter;
        EXPECT_EQ(Run(std::string("local ok, e = pcall(A.FreePeopleAttributes.") + getter + ", {}) return e"),
                  "Invalid member function call.")
            << getter;
        // CanBlock is the one name in the list that starts with C, and the one getter here that
        // answers a boolean.
        EXPECT_EQ(Run(std::string("return type(f:") + getter + "())"), std::string(getter[0] == 'C' ? "boolean" : "number"))
            << getter;
    }
    // The snapshot methods are stricter: only the free-people class passes.
    EXPECT_NE(Run("return A.FreePeopleAttributes.GetMight(p)").find("Invaild member function call."), std::string::npos);
}

// With the player entity gone the snapshot falls to 0, the professions stay as the last refresh
// with the entity left them, and the property getters say the entity is gone.
TEST_F(ProfessionTest, withTheEntityGoneTheProfessionsStayAndThePropertyGettersRefuse)
{
    NewState();
    FreePeopleAttributesNative* attributes = Attributes();
    EXPECT_EQ(Run("p = f:GetProfessionInfo(7) return p:GetName()"), "Smith");
    // The local player's id is cleared before the entity goes, so a lookup by that id does not
    // lead to a destroyed entity, and the fixture's own pointer is nulled after it.
    SetLocalPlayerID(kInvalidEntityInstanceID);
    entities.Destroy(player);
    player = nullptr;
    attributes->Refresh();
    // The profession has to be the very object fetched before the refresh, while the money comes
    // from the snapshot and is 0.
    EXPECT_EQ(Run("return tostring(f:GetProfessionInfo(7) == p) .. ' ' .. f:GetMoney()"), "true 0");
    // GetFinesse needs the entity at the moment of the call, so it raises an error where GetMoney
    // still answers.
    EXPECT_EQ(Run("local ok, e = pcall(f.GetFinesse, f) return e"), "Invalid entity.");
}

TEST_F(ProfessionTest, anItemDescriptionNamesItsTypeWithTheGamesTextsAndIsEmptyWithoutThem)
{
    NewState();
    Attributes();
    // The blade is the item the fake has texts for. The ore has none, so its name and description
    // are both empty, which the brackets make visible.
    EXPECT_EQ(Run("local r = f:GetProfessionInfo(7):GetRecipe(1) local a = r:GetResultItemInfo()\n"
                  "local ore = r:GetIngredient(1):GetItemInfo()\n"
                  "return a:GetName() .. ' / ' .. a:GetNameWithQuantity(3) .. ' / ' .. a:GetDescription() .. ' / [' ..\n"
                  "ore:GetName() .. ore:GetDescription() .. ']'"),
              "Iron Blade / 3 Iron Blades / Sharp. / []");
}

// The quantity argument is a script number truncated toward zero; anything that is no number is 0,
// and 0 is rendered by the quantity script like any other quantity.
TEST_F(ProfessionTest, anItemNameForAQuantityAlwaysComesFromTheQuantityScript)
{
    NewState();
    Attributes();
    // Lua reads the string '3' as a number, so it counts as 3, while 'many' cannot be converted
    // and becomes 0. The 2.9 loses its fraction and gives 2.
    EXPECT_EQ(Run("local a = f:GetProfessionInfo(7):GetRecipe(1):GetResultItemInfo()\n"
                  "return a:GetNameWithQuantity(2.9) .. ' / ' .. a:GetNameWithQuantity('3') .. ' / ' ..\n"
                  "a:GetNameWithQuantity('many') .. ' / ' .. a:GetNameWithQuantity(0)"),
              "2 Iron Blades / 3 Iron Blades / 0 Iron Blades / 0 Iron Blades");
}

TEST_F(ProfessionTest, withoutTheItemInfoFeatureNoItemDescriptionIsMade)
{
    features.Disallow(kItemInfoFeature);
    NewState();
    Attributes();
    // The recipe and its ingredient are still made; just their item descriptions are nil.
    EXPECT_EQ(Run("local r = f:GetProfessionInfo(7):GetRecipe(1)\n"
                  "return tostring(r:GetResultItemInfo()) .. ' ' .. tostring(r:GetIngredient(1):GetItemInfo())"),
              "nil nil");
}

TEST_F(ProfessionTest, aRecipesIngredientPackIsOneIngredientAndNilWithoutAPackOrItsFeature)
{
    // A copy and not a reference, so the pack goes to the second recipe and the first stays
    // without one.
    GameRecipeRecord packed = game.professions[0].recipes[0];
    packed.ingredientPack.item = 0x70000102;
    packed.ingredientPack.requiredQuantity = 6;
    game.professions[0].recipes.push_back(packed);
    NewState();
    Attributes();
    // The plain recipe is asked twice, so its nil has to hold on a repeated call. For the pack,
    // rawequal compares identity without a metamethod: the second call must return the same object
    // and not an equal one.
    EXPECT_EQ(Run("p = f:GetProfessionInfo(7) local plain, packed = p:GetRecipe(1), p:GetRecipe(2)\n"
                  "local pack = packed:GetIngredientPack()\n"
                  "return tostring(plain:GetIngredientPack()) .. ' ' .. tostring(plain:GetIngredientPack()) .. ' ' ..\n"
                  "tostring(pack:IsA(G.RecipeIngredient)) .. ' ' .. tostring(pack:IsA(G.ItemInfo)) .. ' ' ..\n"
                  "pack:GetRequiredQuantity() .. ' ' .. tostring(rawequal(pack, packed:GetIngredientPack()))"),
              "nil nil true false 6 true");
    features.Disallow(RecipeNative::kIngredientPackFeature);
    // A pack already made stays; new professions' recipes make none.
    EXPECT_EQ(Run("return tostring(p:GetRecipe(2):GetIngredientPack() ~= nil)"), "true");
    // Needs new objects, because the earlier recipe keeps the pack it made while the feature was
    // allowed.
    NewState();
    FreePeopleAttributesNative* attributes = Attributes();
    EXPECT_EQ(Run("return tostring(f:GetProfessionInfo(7):GetRecipe(2):GetIngredientPack())"), "nil");
    // Refused, nothing is made, and the next call once allowed makes it.
    RecipeNative* recipe = attributes->GetProfessionInfo(7)->GetRecipe(2);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->GetIngredientPack(), nullptr);
    features.Allow(RecipeNative::kIngredientPackFeature);
    RecipeIngredientNative* pack = recipe->GetIngredientPack();
    ASSERT_NE(pack, nullptr);
    EXPECT_EQ(pack->GetRequiredQuantity(), 6u);
    EXPECT_EQ(recipe->GetIngredientPack(), pack);
}

// While feature 234 is refused a recipe still counts its ingredients but makes none of them;
// allowed again, the next call builds the whole list.
TEST_F(ProfessionTest, aRecipesIngredientsAreNilWhileTheirFeatureIsRefused)
{
    GameRecipeIngredientRecord flux;
    flux.item = 0x70000103;
    flux.requiredQuantity = 1;
    // One optional ingredient, so both lists have a count of 1 and a nil entry can only come from
    // the refusal.
    game.professions[0].recipes[0].optionalIngredients = {flux};
    // The same feature constant governs the ingredients and the ingredient pack.
    features.Disallow(RecipeNative::kIngredientPackFeature);
    NewState();
    FreePeopleAttributesNative* attributes = Attributes();
    EXPECT_EQ(Run("r = f:GetProfessionInfo(7):GetRecipe(1)\n"
                  "return r:GetIngredientCount() .. ' ' .. tostring(r:GetIngredient(1)) .. ' ' ..\n"
                  "r:GetOptionalIngredientCount() .. ' ' .. tostring(r:GetOptionalIngredient(1))"),
              "1 nil 1 nil");
    RecipeNative* recipe = attributes->GetProfessionInfo(7)->GetRecipe(1);
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->GetIngredient(1), nullptr);
    features.Allow(RecipeNative::kIngredientPackFeature);
    RecipeIngredientNative* ore = recipe->GetIngredient(1);
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->GetRequiredQuantity(), 4u);
    EXPECT_EQ(recipe->GetIngredient(1), ore);
    // With the feature allowed, a null here means that the index is past the end of the list.
    EXPECT_EQ(recipe->GetIngredient(2), nullptr);
    ASSERT_NE(recipe->GetOptionalIngredient(1), nullptr);
    EXPECT_EQ(recipe->GetOptionalIngredient(1)->GetRequiredQuantity(), 1u);
}

TEST_F(ProfessionTest, professionsReachScriptsByTheProfessionEnumerationsMappingAndUnmappedOnesAsZero)
{
    game.professions[0].recipes[0].profession = 7;
    // A recipe record has its own profession field, so this one says 9 although it sits in the
    // list of profession 7.
    GameRecipeRecord stray = game.professions[0].recipes[0];
    stray.profession = 9;
    game.professions[0].recipes.push_back(stray);
    // The pairs run from stored value to script value, and 7 appears twice. The first pair counts:
    // a script asks for 3 to get the stored profession 7 and finds nothing under 7. The stray
    // recipe's 9 has no pair and reads as 0.
    SetEnumValueMapping(kProfessionEnumType, {{7, 3}, {7, 5}});
    NewState();
    Attributes();
    EXPECT_EQ(Run("local p = f:GetProfessionInfo(3)\n"
                  "return tostring(f:GetProfessionInfo(7)) .. ' ' .. p:GetName() .. ' ' .. p:GetRecipe(1):GetProfession() .. ' ' ..\n"
                  "p:GetRecipe(2):GetProfession()"),
              "nil Smith 3 0");
    ClearEnumValueMapping(kProfessionEnumType);
    // Without a mapping the stored values are the script values.
    EXPECT_EQ(Run("return f:GetProfessionInfo(3):GetRecipe(2):GetProfession()"), "9");
}

namespace profession_test {

// The crafting window's sources as the game scripts would fill them: two professions, of which
// the second has no crafting data.
bool TwoProfessions(WorldEntity*, Buffer<std::uint32_t>& values, StringInfo&)
{
    values.Add(0x79000001);
    values.Add(0x79000002);
    return true;
}
bool SmithData(WorldEntity*, std::uint32_t profession, ProfessionInfo& out)
{
    if (profession != 0x79000001) return false;
    out.title = Text(u"Smith");
    // In the order the test below expects them: proficiency level 4, mastery level 2, proficiency
    // experience 150 of 300, mastery experience 40 of 900.
    const std::uint32_t values[6] = {4, 2, 150, 300, 40, 900};
    std::copy(std::begin(values), std::end(values), std::begin(out.values));
    out.text2 = Text(u"Journeyman");
    out.text3 = Text(u"Novice");
    Recipe blade;
    blade.text1 = Text(u"Iron Blade");
    // Of the recipe's numbered fields, number1 ends up as the category, number3 as the result
    // item, number5 as the result quantity and number7 as the experience reward.
    blade.number1 = 12;
    blade.number3 = 0x70000100;
    blade.number5 = 2;
    blade.number7 = 35;
    blade.AddIngredient(Text(u"Ore"), 0x70000101, 4, 1);
    // The final 250 comes out as a critical chance bonus of 2.5, so it is counted in hundredths.
    blade.AddOptionalIngredient(Text(u"Flux"), 0x70000102, 1, 0, 250);
    blade.SetIngredientPack(Text(u"Smithing kit"), 0x70000103, 3, 0);
    out.AddRecipe(blade);
    return true;
}

} // namespace profession_test

TEST_F(ProfessionTest, theProgramsProfessionsAreTheCraftingWindowsWithTheirRecipes)
{
    // Starts from the default services and replaces two callbacks, so the remaining ones stay as
    // they are by default.
    CraftingServices crafting = DefaultCraftingServices();
    crafting.professions = &profession_test::TwoProfessions;
    crafting.loadProfession = &profession_test::SmithData;
    const CraftingServices previous = SetCraftingServices(crafting);
    // An object of the base class and not the fixture's fake, so its own conversion from the
    // crafting data to records is what runs.
    GamePluginQueries program;
    std::vector<GameProfessionRecord> records;
    // The callbacks ignore the entity they are given, so the refusal of a null one comes from the
    // query itself.
    EXPECT_FALSE(program.QueryProfessions(nullptr, records));
    ASSERT_TRUE(program.QueryProfessions(player, records));
    SetCraftingServices(previous);
    // A profession without crafting data is left out.
    ASSERT_EQ(records.size(), 1u);
    const GameProfessionRecord& smith = records[0];
    EXPECT_EQ(smith.profession, 0x79000001u);
    EXPECT_TRUE(smith.name.GetText() == RefWString(u"Smith"));
    EXPECT_EQ(smith.proficiencyLevel, 4u);
    EXPECT_EQ(smith.masteryLevel, 2u);
    EXPECT_EQ(smith.proficiencyExperience, 150u);
    EXPECT_EQ(smith.proficiencyExperienceTarget, 300u);
    EXPECT_EQ(smith.masteryExperience, 40u);
    EXPECT_EQ(smith.masteryExperienceTarget, 900u);
    EXPECT_TRUE(smith.proficiencyTitle.GetText() == RefWString(u"Journeyman"));
    EXPECT_TRUE(smith.masteryTitle.GetText() == RefWString(u"Novice"));
    ASSERT_EQ(smith.recipes.size(), 1u);
    const GameRecipeRecord& blade = smith.recipes[0];
    EXPECT_TRUE(blade.name.GetText() == RefWString(u"Iron Blade"));
    EXPECT_EQ(blade.category, 12u);
    // SmithData sets no profession on the recipe; the value is that of the profession whose data
    // was being loaded.
    EXPECT_EQ(blade.profession, 0x79000001u);
    EXPECT_EQ(blade.resultItem, 0x70000100u);
    EXPECT_EQ(blade.resultQuantity, 2u);
    EXPECT_EQ(blade.experienceReward, 35u);
    ASSERT_EQ(blade.ingredients.size(), 1u);
    EXPECT_EQ(blade.ingredients[0].item, 0x70000101u);
    EXPECT_EQ(blade.ingredients[0].requiredQuantity, 4u);
    ASSERT_EQ(blade.optionalIngredients.size(), 1u);
    EXPECT_FLOAT_EQ(blade.optionalIngredients[0].criticalChanceBonus, 2.5f);
    // The pack is the whole entry, as an ingredient of its own.
    EXPECT_EQ(blade.ingredientPack.item, 0x70000103u);
    EXPECT_EQ(blade.ingredientPack.requiredQuantity, 3u);
    EXPECT_TRUE(blade.ingredientPack.name.GetText() == RefWString(u"Smithing kit"));
}

TEST_F(ProfessionTest, theProgramsItemTextsAnswerNothingWithoutTheGamesItemScripts)
{
    GamePluginQueries program;
    StringInfo text;
    // An invalid id and an ordinary one both have to give false, and for the ordinary one the
    // quantity makes no difference.
    for (DID item : {InvalidDID, DID{0x70000100}}) {
        EXPECT_FALSE(program.QueryItemName(item, text)) << item;
        EXPECT_FALSE(program.QueryItemNameWithQuantity(item, 0, text)) << item;
        EXPECT_FALSE(program.QueryItemNameWithQuantity(item, 3, text)) << item;
        EXPECT_FALSE(program.QueryItemDescription(item, text)) << item;
    }
}

// --- Refreshes and the crafting notices ---------------------------------------------------------

namespace profession_test {

// The notices name a recipe by its id and State prints its name; the other fields keep their
// defaults.
GameRecipeRecord Known(std::uint32_t id, const char16_t* name)
{
    GameRecipeRecord recipe;
    recipe.id = id;
    recipe.name = Text(name);
    return recipe;
}

} // namespace profession_test

using profession_test::Known;

// Works on one profession object made straight from a record, without an attributes object around
// it. A test calls Start first, since that fills info, the global p and the event log.
class ProfessionRefreshTest : public ProfessionTest {
protected:
    // The profession 7 of the fixture with recipes A, B, C, as "p" in a new state whose handlers
    // log every event ("RecipeAdded 2 B"; the recipe's name, and whether the list answers it at
    // that Index with the count the event implies).
    void Start()
    {
        game.professions[0].recipes = {Known(1, u"A"), Known(2, u"B"), Known(3, u"C")};
        game.professions[0].masteryTitle = Text(u"");
        NewState();
        // The object is built from the record as it is now, so the recipes have to be set before
        // this line.
        info = new ProfessionInfoNative(game.professions[0]);
        lua_State* L = current->GetLuaState();
        ScriptObjectOf(current, info).Push(L);
        lua_setglobal(L, "p");
        // The script object holds the profession from here on, so info stays usable as long as the
        // global p refers to it.
        info->Release();
        // The handlers also check when an event comes. RecipeAdded expects the recipe to be listed
        // already, as the last entry, so the count equals its Index. RecipeRemoved expects it to
        // be still in place, so the event comes before the removal. When that does not hold, the
        // entry ends in "misplaced".
        EXPECT_EQ(Run("log = {}\n"
                      "for _, e in ipairs({'ProficiencyLevelChanged', 'ProficiencyExperienceChanged', 'ProficiencyExperienceTargetChanged',\n"
                      "'ProficiencyTitleChanged', 'MasteryLevelChanged', 'MasteryExperienceChanged', 'MasteryExperienceTargetChanged',\n"
                      "'MasteryTitleChanged'}) do p[e] = function() log[#log + 1] = e end end\n"
                      "p.RecipeAdded = function(s, a) log[#log + 1] = 'RecipeAdded ' .. a.Index .. ' ' .. a.Recipe:GetName() ..\n"
                      "    ((rawequal(p:GetRecipe(a.Index), a.Recipe) and p:GetRecipeCount() == a.Index) and '' or ' misplaced') end\n"
                      "p.RecipeRemoved = function(s, a) log[#log + 1] = 'RecipeRemoved ' .. a.Index .. ' ' .. a.Recipe:GetName() ..\n"
                      "    (rawequal(p:GetRecipe(a.Index), a.Recipe) and '' or ' misplaced') end"),
                  "");
    }
    // The recipe names in order, then the events heard (the log is emptied).
    std::string State()
    {
        // Without recipes the result starts with " / ". A recipe with an empty name leaves just
        // its separator, which gives the two spaces in "A B C D E  / ".
        return Run("local names = {} for i = 1, p:GetRecipeCount() do names[i] = p:GetRecipe(i):GetName() end\n"
                   "local heard = table.concat(log, ', ') log = {} return table.concat(names, ' ') .. ' / ' .. heard");
    }

    ProfessionInfoNative* info = nullptr;
};

TEST_F(ProfessionRefreshTest, aRefreshRaisesTheEightChangeEventsInOrderAndFollowsTheKnownRecipes)
{
    Start();
    // Nothing changed: nothing heard.
    ECM_Game36::SendNotice_100001DB(0);
    EXPECT_EQ(State(), "A B C / ");
    // A reference into the fake's list: the edits reach the profession object with the query that
    // the next notice sets off.
    GameProfessionRecord& smith = game.professions[0];
    smith.proficiencyLevel = 3;
    smith.proficiencyExperience = 10;
    smith.proficiencyExperienceTarget = 100;
    smith.proficiencyTitle = Text(u"Journeyman");
    smith.masteryLevel = 1;
    smith.masteryExperience = 5;
    smith.masteryExperienceTarget = 901;
    smith.masteryTitle = Text(u"Novice");
    // B is missing, D and E are new. The removal comes first, at index 2, and leaves A C; then D
    // joins at 3 and E at 4.
    smith.recipes = {Known(1, u"A"), Known(3, u"C"), Known(4, u"D"), Known(5, u"E")};
    ECM_Game36::SendNotice_100001DB(0);
    EXPECT_EQ(State(), "A C D E / ProficiencyLevelChanged, ProficiencyExperienceChanged, ProficiencyExperienceTargetChanged, "
                       "ProficiencyTitleChanged, MasteryLevelChanged, MasteryExperienceChanged, "
                       "MasteryExperienceTargetChanged, MasteryTitleChanged, RecipeRemoved 2 B, RecipeAdded 3 D, RecipeAdded 4 E");
    EXPECT_EQ(Run("return p:GetProficiencyLevel() .. ' ' .. p:GetMasteryTitle()"), "3 Novice");
}

TEST_F(ProfessionRefreshTest, aLostProfessionEmptiesEveryValueAndRemovesEachRecipeFromTheFront)
{
    Start();
    // The query still succeeds with an empty list, which is taken as the profession being gone.
    // The recipes leave from the front, so the index is 1 three times: B and then C move up as the
    // one before them goes.
    game.professions.clear();
    ECM_Game36::SendNotice_100001DB(0);
    // The fixture's level, experience target and title were set; the other values were empty.
    EXPECT_EQ(State(), " / ProficiencyLevelChanged, ProficiencyTitleChanged, MasteryExperienceTargetChanged, "
                       "RecipeRemoved 1 A, RecipeRemoved 1 B, RecipeRemoved 1 C");
    EXPECT_EQ(Run("return p:GetProficiencyLevel() .. '[' .. p:GetProficiencyTitle() .. '] ' .. p:GetRecipeCount()"), "0[] 0");
}

TEST_F(ProfessionRefreshTest, withoutTheRecipeFeatureTheValuesStillChangeAndTheRecipesStay)
{
    Start();
    // Refused after Start, so the three recipes exist already. The new list with D is passed over,
    // while the level still changes from 2 to 9.
    features.Disallow(kRecipeFeature);
    game.professions[0].proficiencyLevel = 9;
    game.professions[0].recipes = {Known(4, u"D")};
    ECM_Game36::SendNotice_100001DB(0);
    EXPECT_EQ(State(), "A B C / ProficiencyLevelChanged");
}

TEST_F(ProfessionRefreshTest, aLearnedRecipeJoinsOnceWhetherItsNoticeOrARefreshComesFirst)
{
    Start();
    // The pool that a notice's recipe id is looked up in; the profession's own list does not hold
    // D or E yet.
    game.learnable = {Known(4, u"D"), Known(5, u"E")};
    // Another profession's recipe changes nothing.
    ECM_Game36::SendNotice_1000007B(8, 4);
    EXPECT_EQ(State(), "A B C / ");
    // The first argument is the profession and the second the recipe: 7 matches the object under
    // test, where the 8 above did not.
    ECM_Game36::SendNotice_1000007B(7, 4);
    EXPECT_EQ(State(), "A B C D / RecipeAdded 4 D");
    // The refresh that then brings it finds it listed.
    game.professions[0].recipes = {Known(1, u"A"), Known(2, u"B"), Known(3, u"C"), Known(4, u"D"), Known(5, u"E")};
    ECM_Game36::SendNotice_100001DB(0);
    EXPECT_EQ(State(), "A B C D E / RecipeAdded 5 E");
    // The notice after the refresh that brought it appends nothing.
    ECM_Game36::SendNotice_1000007B(7, 5);
    EXPECT_EQ(State(), "A B C D E / ");
    std::size_t listed = 0;
    // Counts in the native list of records, which is kept beside the recipe objects that State
    // prints.
    for (const GameRecipeRecord& known : info->GetKnownRecipes()) listed += known.id == 5 ? 1 : 0;
    EXPECT_EQ(listed, 1u);
    // A recipe the game does not deliver is still made, from an empty record; the next refresh
    // that brings its record replaces it with one made from that record.
    ECM_Game36::SendNotice_1000007B(7, 6);
    EXPECT_EQ(State(), "A B C D E  / RecipeAdded 6 ");
    game.professions[0].recipes.push_back(Known(6, u"F"));
    ECM_Game36::SendNotice_100001DB(0);
    // The nameless recipe leaves index 6 first, and F then takes the same place, although both
    // have the id 6.
    EXPECT_EQ(State(), "A B C D E F / RecipeRemoved 6 , RecipeAdded 6 F");
}

TEST_F(ProfessionRefreshTest, aForgottenRecipeLeavesWithLaterOnesMovingUp)
{
    Start();
    ECM_Game36::SendNotice_100001FD(8, 2);
    EXPECT_EQ(State(), "A B C / ");
    // B has index 2 and C index 3; once B has left, C is found at 2.
    ECM_Game36::SendNotice_100001FD(7, 2);
    EXPECT_EQ(State(), "A C / RecipeRemoved 2 B");
    // The list of records shrinks together with the recipe objects, so both stay at the same
    // length.
    EXPECT_EQ(info->GetKnownRecipes().size(), 2u);
}
