/*
 * Turns a filled-in search form into the filter list and decides whether Search may be pressed.
 * ForEachCategoryFilter is the shared walk over the selected category's filters: TierAllowed looks
 * for the tier key with it, and BuildSearchFilters copies the values. The builder appends in a
 * fixed order, category first and tier last, and leaves out what is not set. The form is only
 * read; level fields that need new text are reported in the result.
 */
#include "game/client/ui/items/auction/AuctionSearch.h"

#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace auction {

namespace {

PropertyValue Nested(PropertyID id)
{
    PropertyValue value(id);
    value.MakePayloadUnique();
    return value;
}

// Each element of a category's filter list names its key and holds the value under that key.
template <class Visit> void ForEachCategoryFilter(const AuctionSearchForm& form, Visit visit)
{
    if (!form.categoryFilters.has_value()) return;
    std::uint32_t count = 0;
    if (!form.categoryFilters->GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        // An element that cannot be read, holds no collection or names no key is skipped, and the
        // walk goes on with the next.
        if (!form.categoryFilters->GetArrayElement(i, element)) continue;
        const PropertyCollection* fields = element.GetSubCollection();
        std::uint32_t key = 0;
        if (fields == nullptr || !fields->GetEnum(kFilterKey, key)) continue;
        visit(key, *fields);
    }
}

} // namespace

bool TierAllowed(const AuctionSearchForm& form)
{
    bool allowed = false;
    ForEachCategoryFilter(form, [&](std::uint32_t key, const PropertyCollection&) { allowed |= key == kTierKey; });
    return allowed;
}

AuctionSearchFilters BuildSearchFilters(const AuctionSearchForm& form)
{
    AuctionSearchFilters out;
    ForEachCategoryFilter(form, [&](std::uint32_t key, const PropertyCollection& fields) {
        PropertyValue value;
        if (!fields.Get(key, value)) return;
        // The same 64 bits go out under kReboundTo instead of kReboundKey; a value of another type
        // under that key is sent unchanged.
        if (key == kReboundKey && value.GetType() == PropertyType::Bitfield64) {
            std::uint64_t bits = 0;
            value.GetBitfield64(bits);
            PropertyValue rebound(kReboundTo);
            rebound.SetBitfield64(bits);
            value = rebound;
        }
        // Set only once the key's value was found. The tier filter further down depends on it, so
        // this walk has to come first.
        if (key == kTierKey) out.tierAllowed = true;
        out.filters.PushBack(value);
    });
    if (form.categoryExtra.has_value()) out.filters.PushBack(*form.categoryExtra);
    if (form.restrictionBox || form.restrictionOption) {
        PropertyValue restriction = Nested(kRestrictionFilter);
        if (PropertyCollection* fields = restriction.GetWritableSubCollection()) {
            fields->SetInstanceID(kRestrictionValue, form.restrictionId);
            fields->SetBool(kRestrictionOthers, !form.restrictionOption);
        }
        out.filters.PushBack(restriction);
    }
    if (!form.name.empty() && form.name.size() >= form.minimumNameLength) {
        PropertyValue name = Nested(kNameFilter);
        StringInfo literal;
        literal.SetLiteral(RefWString(form.name.c_str()), false);
        if (PropertyCollection* fields = name.GetWritableSubCollection()) fields->SetStringInfo(kNameValue, literal);
        out.filters.PushBack(name);
    }
    const LevelRange levels = ReadLevelRange(form.minimumLevel, form.maximumLevel);
    if (!levels.IsDefault()) {
        // Typing 50 and 10 sends 10 to 50 and hands that range back for the fields; 0 with an
        // empty maximum is the default and sends no level filter.
        if (levels.swapped) out.rewrittenLevels = levels;
        PropertyValue level = Nested(kLevelFilter);
        if (PropertyCollection* fields = level.GetWritableSubCollection()) {
            fields->SetInt(kLevelMinimum, levels.minimum);
            fields->SetInt(kLevelMaximum, levels.maximum);
        }
        out.filters.PushBack(level);
    }
    if (form.menu1 != 0) {
        PropertyValue menu(kMenu1Filter);
        menu.SetEnum(form.menu1);
        out.filters.PushBack(menu);
    }
    if (out.tierAllowed && form.tier.has_value()) {
        PropertyValue tier = Nested(kTierFilter);
        if (PropertyCollection* fields = tier.GetWritableSubCollection()) {
            fields->SetInt(kTierValue, *form.tier);
            fields->SetEnum(kTierGrade, form.grade.value_or(1));
        }
        out.filters.PushBack(tier);
    }
    return out;
}

std::uint32_t SearchRefusal(const AuctionSearchForm& form)
{
    if (form.busy) return kBusyMessage;
    // A typed name decides alone: with a minimum length of 3, "ab" is refused even when a category
    // is selected.
    if (!form.name.empty()) return form.name.size() >= form.minimumNameLength ? 0 : kNameTooShort;
    if (form.categoryFilters.has_value() || form.categoryExtra.has_value() || form.restrictionOption ||
        form.restrictionBox)
        return 0;
    const std::int32_t minimum = ReadTypedNumber(form.minimumLevel, 0);
    const std::int32_t maximum = ReadTypedNumber(form.maximumLevel, kNoBuyoutOrder);
    const bool levelsSet = !(minimum == 0 && maximum == kNoBuyoutOrder);
    // The numbers are compared as typed, without a swap: 10 and 50 enable the search, 50 and 10 or
    // 20 and 20 do not.
    return levelsSet && minimum < maximum ? 0 : kNoCriterion;
}

} // namespace auction
