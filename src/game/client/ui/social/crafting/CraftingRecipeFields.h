// How the crafting window reads the recipe records the game scripts fill (ProfessionInfo's
// Recipe): one place for the fields, so the page, the panel and the benchmark agree.
#pragma once

#include <cstdint>

#include "game/client/records/ProfessionInfo.h"

namespace recipefields {

inline std::uint32_t Category(const Recipe& r) { return r.number1; }
inline const StringInfo& Name(const Recipe& r) { return r.text1; }
// The rows' two kinds: a single-use recipe (flag A) and the second row kind (flag B).
inline bool RowFlagA(const Recipe& r) { return r.IsSingleUse(); }
inline bool RowFlagB(const Recipe& r) { return r.unsavedBytes[1] != 0; }
// Seconds; a recipe with a length above 0 has a cooldown row.
inline float CooldownLength(const Recipe& r) { return r.GateValue(); }
inline std::uint32_t ResultItem(const Recipe& r) { return r.number3; }
inline std::uint32_t CriticalItem(const Recipe& r) { return r.number4; }
inline std::uint32_t ResultCount(const Recipe& r) { return r.number5; }
inline std::uint32_t CriticalCount(const Recipe& r) { return r.number6; }
inline std::uint32_t BaseExperience(const Recipe& r) { return r.number7; }
inline std::uint32_t CraftingSeconds(const Recipe& r) { return r.number8; }
inline std::uint32_t ResultIcon(const Recipe& r) { return r.number9; }
inline std::uint32_t CriticalIcon(const Recipe& r) { return r.number10; }
inline bool HasCriticalResult(const Recipe& r) { return r.flag1; }
inline bool FirstRequirementMet(const Recipe& r) { return r.flag2; }
inline bool SecondRequirementMet(const Recipe& r) { return r.flag3; }
inline bool ShowsText(const Recipe& r) { return r.flag4; }
// The result (and the critical result) is described per tier by the game (an item value).
inline bool HasCriticalValue(const Recipe& r) { return r.flag5; }
// The tier values for which a critical result can happen.
inline bool CriticalAllowedForTier(const Recipe& r, std::uint32_t tier) { return r.ContainsValue(tier); }
inline const StringInfo& FirstRequirement(const Recipe& r) { return r.text2; }
inline const StringInfo& SecondRequirement(const Recipe& r) { return r.text3; }
inline const StringInfo& CriticalText(const Recipe& r) { return r.text4; }
inline float BaseCriticalChance(const Recipe& r) { return r.amount1; }
inline float CriticalBonus(const Recipe& r) { return r.amount2; }
// An optional ingredient's bonus to the critical chance, kept in hundredths.
inline float OptionalBonus(const RecipeIngredient& ingredient) { return static_cast<float>(ingredient.extra) / 100.0f; }
inline bool IsAvailable(const RecipeIngredient& ingredient) { return ingredient.IsSatisfied(); }
// The tier list: one row under each tier.
inline std::uint32_t TierCount(const Recipe& r) { return r.ids1.Count(); }
inline bool HasTiers(const Recipe& r) { return r.ids1.Count() > 1; }
// The extra component (the page's extra count) is also the alternative ingredient the panel offers.
inline bool HasAlternative(const Recipe& r) { return r.HasIngredientPack(); }
inline std::uint32_t ExtraCount(const Recipe& r) { return r.PackCount(); }

} // namespace recipefields

namespace recipefields {
// The crafting data's marker value (0: none), shown by the page's marker element.
inline std::uint32_t MarkerValue(const ProfessionInfo& p) { return p.number3; }
// The tier headers' two experience measures (0: proficiency, 1: mastery), each current against
// its target: the six words hold both levels, then the two pairs.
inline void ProgressMeasure(const ProfessionInfo& p, std::uint32_t measure, std::uint32_t& current,
                            std::uint32_t& maximum)
{
    const std::uint32_t at = measure == 0 ? 2 : 4;
    current = p.values[at];
    maximum = p.values[at + 1];
}
} // namespace recipefields
