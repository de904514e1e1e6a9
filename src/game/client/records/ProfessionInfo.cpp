/*
 * Fills, queries and serializes recipe lists: a ProfessionInfo owns Recipe records, and a Recipe
 * owns its required ingredients in entries1, optional ones in entries2 and one ingredient pack in
 * progress. The constructors of both go through Reset, which fetches the none ids by calls at run
 * time. SetAvailableQuantity changes what is at hand, and CraftableCount and PackCount derive
 * their results from it anew on each call. The Serialize methods fix the wire order, so moving a
 * line there changes the saved form.
 */
#include "game/client/records/ProfessionInfo.h"

#include <algorithm>
#include <cstring>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeBuffer.h"
#include "core/serialize/SerializeWords.h"
#include "game/client/records/GameNoneIds.h"

// current starts at the none id too, not at 0, while total starts at 0, so a default ingredient
// passes IsSatisfied.
RecipeIngredient::RecipeIngredient() : id(GetScriptEntryNoneId()), current(GetScriptEntryNoneId()) {}

void RecipeIngredient::Serialize(Archive& archive)
{
    text.Serialize(archive);
    archive.SerializeUInt32(id);
    archive.SerializeUInt32(total);
    archive.SerializeUInt32(current);
    archive.SerializeUInt32(extra);
}

Recipe::Recipe()
{
    Reset();
}

void Recipe::Reset()
{
    const std::uint32_t none = GetScriptRecordNoneId();
    id = none;
    text1 = StringInfo();
    number1 = none;
    number2 = none;
    number3 = none;
    text2 = StringInfo();
    number4 = none;
    flag1 = false;
    number5 = 0;
    number6 = 0;
    entries1.Resize(0);
    entries2.Resize(0);
    number7 = 0;
    text3 = StringInfo();
    flag2 = false;
    text4 = StringInfo();
    flag3 = false;
    amount1 = 0.0f;
    amount2 = 0.0f;
    flag4 = false;
    number8 = 0;
    progress = RecipeIngredient();
    // The fresh ingredient carries GetScriptEntryNoneId in id and current. The pack needs
    // GetScriptRecordNoneId as its id, because HasIngredientPack compares with that one, and a
    // quantity of 0.
    progress.id = none;
    progress.current = 0;
    number9 = none;
    number10 = none;
    ids1.Resize(0);
    ids2.Resize(0);
    flag5 = false;
    // Clearing these also switches off single use and the gate, which are stored in the unsaved
    // fields.
    unsavedWords[0] = unsavedWords[1] = 0;
    unsavedBytes[0] = unsavedBytes[1] = unsavedBytes[2] = 0;
}

bool Recipe::ContainsValue(std::uint32_t value) const noexcept
{
    for (std::uint32_t i = 0; i < ids2.Count(); ++i) {
        if (ids2[i] == value) return true;
    }
    return false;
}

namespace {

RecipeIngredient MakeIngredient(const StringInfo& name, std::uint32_t item, std::uint32_t required,
                                std::uint32_t available, std::uint32_t criticalBonus)
{
    RecipeIngredient ingredient;
    ingredient.text = name;
    ingredient.id = item;
    ingredient.total = required;
    ingredient.current = available;
    ingredient.extra = criticalBonus;
    return ingredient;
}

// out is written on both paths, so a caller does not see a leftover from an earlier call.
bool CopyAt(const Buffer<RecipeIngredient>& list, std::uint32_t index, RecipeIngredient& out)
{
    if (index >= list.Count()) {
        out = RecipeIngredient();
        return false;
    }
    out = list[index];
    return true;
}

bool IsValidItem(std::uint32_t item) noexcept
{
    return item != 0 && item != GetScriptRecordNoneId();
}

} // namespace

void Recipe::AddIngredient(const StringInfo& name, std::uint32_t item, std::uint32_t required, std::uint32_t available)
{
    entries1.Add(MakeIngredient(name, item, required, available, 0));
}

void Recipe::AddOptionalIngredient(const StringInfo& name, std::uint32_t item, std::uint32_t required,
                                   std::uint32_t available, std::uint32_t criticalBonus)
{
    entries2.Add(MakeIngredient(name, item, required, available, criticalBonus));
}

void Recipe::SetIngredientPack(const StringInfo& name, std::uint32_t item, std::uint32_t required,
                               std::uint32_t available)
{
    progress.text = name;
    progress.id = item;
    progress.total = required;
    progress.current = available;
}

bool Recipe::GetIngredient(std::uint32_t index, RecipeIngredient& out) const
{
    return CopyAt(entries1, index, out);
}

bool Recipe::GetOptionalIngredient(std::uint32_t index, RecipeIngredient& out) const
{
    return CopyAt(entries2, index, out);
}

bool Recipe::HasIngredientPack() const noexcept
{
    return IsValidItem(progress.id);
}

std::uint32_t Recipe::PackCount() const noexcept
{
    // The test for 0 guards the division, which rounds down: 7 available at 3 per pack give 2.
    if (!HasIngredientPack() || progress.total == 0) return 0;
    return progress.current / progress.total;
}

float Recipe::GateValue() const noexcept
{
    float value = 0.0f;
    // The second unsaved word holds the bit pattern of a float, and memcpy reads it without
    // breaking the aliasing rules. 0x3F800000 gives 1.0.
    std::memcpy(&value, &unsavedWords[1], sizeof value);
    return value;
}

// The scarcest required ingredient decides: needs of 2 and 5 with 7 and 10 at hand allow 3 and 2,
// so the result is 2. Optional ingredients and the pack are not counted. The shortage check comes
// first, so a missing ingredient gives 0 even for a single-use or gated recipe, whose answer is
// otherwise at most 1.
std::uint32_t Recipe::CraftableCount(const RecipeGateQuery& gate) const
{
    std::uint32_t result = 0xFFFFFFFFu;
    for (std::uint32_t i = 0; i < entries1.Count(); ++i) {
        const RecipeIngredient& ingredient = entries1[i];
        if (ingredient.total == 0) continue;
        const std::uint32_t times = ingredient.current / ingredient.total;
        if (times == 0) return 0;
        result = std::min(result, times);
    }
    // Single use wins over the gate, so the query is not asked for such a recipe.
    if (IsSingleUse()) return 1;
    if (GateValue() > 0.0f) {
        double value = -1.0;
        float amount = 0.0f;
        // A true answer yields 0 and a false one yields 1. An empty function is tested for first,
        // since calling it would throw std::bad_function_call. The two out-values are discarded.
        const bool open = gate ? gate(id, value, amount) : false;
        return open ? 0 : 1;
    }
    return result;
}

// Optional ingredients are left alone, and when an item is listed twice in entries1 only the first
// entry is updated.
void Recipe::SetAvailableQuantity(std::uint32_t item, std::uint32_t count)
{
    if (item == progress.id) {
        progress.current = count;
        return;
    }
    for (std::uint32_t i = 0; i < entries1.Count(); ++i) {
        if (entries1[i].id == item) {
            entries1[i].current = count;
            return;
        }
    }
}

// The unsaved words and bytes are not touched, so after a read they still hold what the object had
// before.
void Recipe::Serialize(Archive& archive)
{
    archive.SerializeUInt32(id);
    text1.Serialize(archive);
    archive.SerializeUInt32(number1);
    archive.SerializeUInt32(number2);
    archive.SerializeUInt32(number3);
    text2.Serialize(archive);
    archive.SerializeUInt32(number4);
    archive.SerializeBool(flag1);
    archive.SerializeUInt32(number5);
    archive.SerializeUInt32(number6);
    SerializeBuffer(archive, entries1);
    SerializeBuffer(archive, entries2);
    archive.SerializeUInt32(number7);
    text3.Serialize(archive);
    archive.SerializeBool(flag2);
    text4.Serialize(archive);
    archive.SerializeBool(flag3);
    SerializeFloatField(archive, amount1);
    SerializeFloatField(archive, amount2);
    archive.SerializeBool(flag4);
    archive.SerializeUInt32(number8);
    progress.Serialize(archive);
    archive.SerializeUInt32(number9);
    archive.SerializeUInt32(number10);
    SerializeBuffer(archive, ids1);
    SerializeBuffer(archive, ids2);
    archive.SerializeBool(flag5);
}

ProfessionInfo::ProfessionInfo()
{
    Reset();
}

// The fields are copied one by one, so a new field has to be added here as well as in Reset and
// Serialize.
ProfessionInfo& ProfessionInfo::operator=(const ProfessionInfo& other)
{
    if (this == &other) return *this;
    title = other.title;
    number1 = other.number1;
    records = other.records;
    for (int i = 0; i < 6; ++i) values[i] = other.values[i];
    text2 = other.text2;
    text3 = other.text3;
    number2 = other.number2;
    number4 = other.number4;
    number3 = other.number3;
    flag = other.flag;
    return *this;
}

void ProfessionInfo::Reset()
{
    const std::uint32_t none = GetScriptRecordNoneId();
    title = StringInfo();
    number1 = none;
    records.Resize(0);
    for (std::uint32_t& value : values) value = 0;
    text2 = StringInfo();
    text3 = StringInfo();
    number2 = none;
    number4 = none;
    number3 = 0;
    flag = false;
}

bool ProfessionInfo::GetRecipe(std::uint32_t index, Recipe& out) const
{
    if (index >= records.Count()) {
        out = Recipe();
        return false;
    }
    out = records[index];
    return true;
}

// The last record moves into the gap, so at most one record is copied: ids 1, 2, 3, 4 without 2
// become 1, 4, 3. An empty list skips the loop, so count - 1 cannot wrap around.
bool ProfessionInfo::RemoveRecord(std::uint32_t recordId)
{
    const std::uint32_t count = records.Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        if (records[i].id != recordId) continue;
        if (i != count - 1) records[i] = records[count - 1];
        // Resize resets the vacated last slot to the default record.
        return records.Resize(count - 1);
    }
    return false;
}

void ProfessionInfo::Serialize(Archive& archive)
{
    title.Serialize(archive);
    archive.SerializeUInt32(number1);
    SerializeBuffer(archive, records);
    for (std::uint32_t& value : values) archive.SerializeUInt32(value);
    text2.Serialize(archive);
    text3.Serialize(archive);
    archive.SerializeUInt32(number2);
    // number4 goes before number3, against the declaration order; swapping them would exchange the
    // two values when existing data is read.
    archive.SerializeUInt32(number4);
    archive.SerializeUInt32(number3);
    archive.SerializeBool(flag);
}
