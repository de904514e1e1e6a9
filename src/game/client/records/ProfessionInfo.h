// ProfessionInfo, Recipe and RecipeIngredient: the titled record lists that game scripts fill
// for the crafting, social and character windows (script value types and script classes 288,
// 289 and 299, that is 0x0120, 0x0121 and 0x012B).
//
// An entry (RecipeIngredient) is a text with four numbers; a record (Recipe) carries four
// texts, numbers, flags, two entry lists, a progress entry and two id lists; a titled list
// (ProfessionInfo) holds records. Copies are deep. Ids that are not filled in hold the process-wide none ids
// (GameNoneIds.h), read when a record is built or reset.
//
// Saved form: the fields in wire order, no version or tag; lists are a 32-bit count and the
// elements. Reading a count larger than the bytes left records E_FAIL and leaves that list as
// it was; an element that fails part-way leaves the list at the new count, later elements
// at their defaults.
#pragma once

#include <cstdint>
#include <functional>

#include "core/container/Buffer.h"
#include "engine/shared/stringtable/StringInfo.h"

class Archive;

class RecipeIngredient {
public:
    RecipeIngredient();
    RecipeIngredient(const RecipeIngredient&) = default;
    RecipeIngredient& operator=(const RecipeIngredient&) = default;
    virtual ~RecipeIngredient() = default;

    void SetText(const StringInfo& value) { text = value; }
    std::uint32_t GetId() const noexcept { return id; }
    bool IsSatisfied() const noexcept { return current >= total; }
    virtual void Serialize(Archive& archive);

    StringInfo text;
    std::uint32_t id;
    std::uint32_t total = 0;
    std::uint32_t current;
    std::uint32_t extra = 0;
};

// Asked by CraftableCount when a recipe has a gate value: the game script's answer for the recipe
// id (with the script's double and float out-values). An empty function answers false.
using RecipeGateQuery = std::function<bool(std::uint32_t recipeId, double& value, float& amount)>;

class Recipe {
public:
    Recipe();
    Recipe(const Recipe&) = default;
    Recipe& operator=(const Recipe&) = default;
    virtual ~Recipe() = default;

    // Every field back to its default; the lists keep their storage.
    void Reset();
    // Appends unless the list already holds the value.
    bool AddToIds1(std::uint32_t value) { return ids1.AddUnique(value); }
    bool AddToIds2(std::uint32_t value) { return ids2.AddUnique(value); }
    // The tier at the index; 0 outside the count.
    std::uint32_t GetTier(std::uint32_t index) const noexcept { return index < ids1.Count() ? ids1[index] : 0; }
    bool ContainsValue(std::uint32_t value) const noexcept;
    void MarkFourthFlag() noexcept { flag5 = true; }

    void AddIngredient(const StringInfo& name, std::uint32_t item, std::uint32_t required, std::uint32_t available);
    void AddOptionalIngredient(const StringInfo& name, std::uint32_t item, std::uint32_t required,
                               std::uint32_t available, std::uint32_t criticalBonus);
    void SetIngredientPack(const StringInfo& name, std::uint32_t item, std::uint32_t required, std::uint32_t available);
    // Plug-ins pass these indices: outside the list, `out` becomes the default ingredient and the
    // answer is false.
    bool GetIngredient(std::uint32_t index, RecipeIngredient& out) const;
    bool GetOptionalIngredient(std::uint32_t index, RecipeIngredient& out) const;
    RecipeIngredient GetIngredientPack() const { return progress; }
    bool HasIngredientPack() const noexcept;
    // Available over required of the pack; 0 without a pack or with a required quantity of 0.
    std::uint32_t PackCount() const noexcept;
    // How many times the recipe can be made with the available quantities (0xFFFFFFFF: no limit).
    // An ingredient that requires 0 sets no limit (a script can append one).
    std::uint32_t CraftableCount(const RecipeGateQuery& gate) const;
    // The pack's item takes precedence; otherwise the first ingredient with the item, if any.
    void SetAvailableQuantity(std::uint32_t item, std::uint32_t count);

    bool IsSingleUse() const noexcept { return unsavedBytes[0] != 0; }
    float GateValue() const noexcept;
    virtual void Serialize(Archive& archive);

    std::uint32_t id;
    StringInfo text1;
    std::uint32_t number1;
    std::uint32_t number2;
    std::uint32_t number3;
    StringInfo text2;
    std::uint32_t number4;
    bool flag1 = false;
    std::uint32_t number5 = 0;
    std::uint32_t number6 = 0;
    Buffer<RecipeIngredient> entries1;
    Buffer<RecipeIngredient> entries2;
    std::uint32_t number7 = 0;
    StringInfo text3;
    bool flag2 = false;
    StringInfo text4;
    bool flag3 = false;
    float amount1 = 0.0f;
    float amount2 = 0.0f;
    bool flag4 = false;
    std::uint32_t number8 = 0;
    RecipeIngredient progress;
    std::uint32_t number9;
    std::uint32_t number10;
    Buffer<std::uint32_t> ids1;
    Buffer<std::uint32_t> ids2;
    bool flag5 = false;
    // Kept with the record for the game UI, never saved.
    std::uint32_t unsavedWords[2] = {0, 0};
    std::uint8_t unsavedBytes[3] = {0, 0, 0};
};

class ProfessionInfo {
public:
    ProfessionInfo();
    ProfessionInfo(const ProfessionInfo&) = default;
    ProfessionInfo& operator=(const ProfessionInfo& other);
    virtual ~ProfessionInfo() = default;

    // Texts and records emptied (the records' storage kept), the defaults set.
    void Reset();
    // A copy at the end; false (nothing added) when the array cannot grow.
    bool AddRecipe(const Recipe& record) { return records.Add(record); }
    // The first record with the id is replaced by the last one and the list shortened; the
    // order of the rest changes. False when no record has the id.
    bool RemoveRecord(std::uint32_t recordId);
    // Count 0, storage kept.
    void ClearRecords() { records.Resize(0); }
    // Plug-ins pass the index: outside the list, `out` becomes the default recipe and the
    // answer is false.
    bool GetRecipe(std::uint32_t index, Recipe& out) const;
    std::uint32_t GetNumber1() const noexcept { return number1; }
    virtual void Serialize(Archive& archive);

    StringInfo title;
    std::uint32_t number1;
    Buffer<Recipe> records;
    std::uint32_t values[6] = {0, 0, 0, 0, 0, 0};
    StringInfo text2;
    StringInfo text3;
    std::uint32_t number2;
    std::uint32_t number3 = 0;
    std::uint32_t number4;
    bool flag = false;
};
