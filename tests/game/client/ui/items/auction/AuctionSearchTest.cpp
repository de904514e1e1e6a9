// The auction search form: the filters a search sends, in their order, and the Search button's rules.
#include <gtest/gtest.h>

#include <vector>

#include "../../../../../engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/items/auction/AuctionSearch.h"
#include "support/gameui/GameUITestKit.h"

namespace auction_search_test {

void DefineSearchProperties()
{
    // The type listed for an id has to match the setter used on it: kReboundKey is Bitfield64
    // because CategoryFilters stores 0xABCD in it, while kTierKey is Bool. The bare 0x7100 is the
    // struct that CategoryFilters uses for each list element.
    const std::pair<PropertyID, PropertyType> defs[] = {
        {auction::kCategoryFilters, PropertyType::Array}, {auction::kCategoryExtra, PropertyType::Enum},
        {auction::kFilterKey, PropertyType::Enum},        {auction::kTierKey, PropertyType::Bool},
        {auction::kReboundKey, PropertyType::Bitfield64}, {auction::kReboundTo, PropertyType::Bitfield64},
        {auction::kLevelFilter, PropertyType::Struct},    {auction::kLevelMinimum, PropertyType::Int},
        {auction::kLevelMaximum, PropertyType::Int},      {auction::kNameFilter, PropertyType::Struct},
        {auction::kNameValue, PropertyType::StringInfo},  {auction::kRestrictionFilter, PropertyType::Struct},
        {auction::kRestrictionValue, PropertyType::InstanceID}, {auction::kRestrictionOthers, PropertyType::Bool},
        {auction::kMenu1Filter, PropertyType::Enum},      {auction::kTierFilter, PropertyType::Struct},
        {auction::kTierValue, PropertyType::Int},         {auction::kTierGrade, PropertyType::Enum},
        {0x7100, PropertyType::Struct}};
    // An id that already has a definition keeps it. The fixture runs this before every test and
    // after AddGameUIProperties, so some ids can be present already.
    for (const auto& [id, type] : defs)
        if (MasterProperty::Get()->FindDefinition(id) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
}

// A category filter list whose elements name the keys given, each holding a value under its key.
PropertyValue CategoryFilters(const std::vector<PropertyID>& keys)
{
    // With no keys the result is a list without elements. The tests below rely on that: it counts
    // as a chosen category for the Search button, yet adds no filter and does not allow the tier.
    PropertyValue list(auction::kCategoryFilters);
    list.MakePayloadUnique();
    for (PropertyID key : keys) {
        PropertyValue element(0x7100);
        PropertyCollection* fields = element.GetWritableSubCollection();
        // ADD_FAILURE is used because a fatal assertion cannot stand in a function that returns a
        // value. The test is marked as failed and goes on with the elements built so far.
        if (fields == nullptr) {
            ADD_FAILURE() << "no nested collection";
            return list;
        }
        // The key is stored twice over: as the enum that names it, and as the id of the property
        // holding the value. For kTierKey the element holds kFilterKey = kTierKey and kTierKey =
        // true.
        fields->SetEnum(auction::kFilterKey, key);
        // Any key other than kReboundKey is written as a Bool, so a new key passed in here must be
        // defined with that type.
        if (key == auction::kReboundKey) fields->SetBitfield64(key, 0xABCDull);
        else fields->SetBool(key, true);
        list.Append(element);
    }
    return list;
}

// Flattening the filters to their ids lets one comparison check their number, kind and order.
std::vector<PropertyID> Ids(const auction::AuctionSearchFilters& built)
{
    std::vector<PropertyID> ids;
    for (std::uint32_t i = 0; i < built.filters.Count(); ++i) ids.push_back(built.filters[i].GetPropertyID());
    return ids;
}

class AuctionSearch : public ::testing::Test {
protected:
    AuctionSearch()
    {
        // The member ui is built before this body runs, so the property table exists by the time
        // definitions are added to it.
        gameuitest::AddGameUIProperties();
        DefineSearchProperties();
    }
    // The element world installs the property table the values are defined in.
    gameuitest::GameUIElementWorld ui;
};

TEST_F(AuctionSearch, theFiltersGoInTheirOrderAndTheCategorysCodedValueIsRebound)
{
    auction::AuctionSearchForm form;
    // The rebound key is listed first and the tier key second, and both lead the result in that
    // same order. The tier key is also what lets the tier set below through.
    form.categoryFilters = CategoryFilters({auction::kReboundKey, auction::kTierKey});
    PropertyValue extra(auction::kCategoryExtra);
    extra.SetEnum(3);
    form.categoryExtra = extra;
    form.restrictionBox = true;
    form.restrictionId = 0x55;
    form.name = u"sword";
    form.minimumNameLength = 3;
    // The levels are typed text and are compared as numbers: "050" reads as 50, which is below
    // 100, so the pair counts as reversed.
    form.minimumLevel = u"100";
    form.maximumLevel = u"050";
    form.menu1 = 4;
    form.tier = 2;
    const auction::AuctionSearchFilters built = auction::BuildSearchFilters(form);
    EXPECT_TRUE(built.tierAllowed);
    // Only the first category key changes its id, from kReboundKey to kReboundTo; the tier key
    // goes out under its own.
    const std::vector<PropertyID> expected = {auction::kReboundTo,    auction::kTierKey,   auction::kCategoryExtra,
                                              auction::kRestrictionFilter, auction::kNameFilter, auction::kLevelFilter,
                                              auction::kMenu1Filter,  auction::kTierFilter};
    // This has to be fatal, since the checks below pick filters by position: 0 the rebound value,
    // 3 the restriction, 5 the levels and 7 the tier.
    ASSERT_EQ(Ids(built), expected);
    std::uint64_t bits = 0;
    EXPECT_TRUE(built.filters[0].GetBitfield64(bits));
    EXPECT_EQ(bits, 0xABCDull);
    // The reversed levels are sent as 50 to 100 and the fields are to be rewritten.
    ASSERT_TRUE(built.rewrittenLevels.has_value());
    // Starting from 0 makes a level missing from the struct fail the checks below, as neither
    // expected value is 0.
    std::int32_t minimum = 0, maximum = 0;
    built.filters[5].GetSubCollection()->GetInt(auction::kLevelMinimum, minimum);
    built.filters[5].GetSubCollection()->GetInt(auction::kLevelMaximum, maximum);
    EXPECT_EQ(minimum, 50);
    EXPECT_EQ(maximum, 100);
    // Menu 3 without a selection grades 1; the option off asks for others' listings too.
    std::uint32_t grade = 0;
    built.filters[7].GetSubCollection()->GetEnum(auction::kTierGrade, grade);
    EXPECT_EQ(grade, 1u);
    bool others = false;
    built.filters[3].GetSubCollection()->GetBool(auction::kRestrictionOthers, others);
    EXPECT_TRUE(others);
}

// The category is present but has no kTierKey element. A tier of 2 is then left out without an
// error, and the search has no filters at all.
TEST_F(AuctionSearch, theTierFilterNeedsACategoryThatAllowsIt)
{
    auction::AuctionSearchForm form;
    form.categoryFilters = CategoryFilters({});
    form.tier = 2;
    EXPECT_FALSE(auction::TierAllowed(form));
    EXPECT_EQ(auction::BuildSearchFilters(form).filters.Count(), 0u);
}

// SearchRefusal gives the id of the message to show, or 0 when the search may go out. Each form
// sets just what its rule needs, so the rest stays at the defaults.
TEST_F(AuctionSearch, theSearchButtonsRules)
{
    struct Case {
        const char* what;
        auction::AuctionSearchForm form;
        std::uint32_t refusal;
    };
    // The name alone would be a criterion, so a refusal here shows that being busy is decided
    // first.
    auction::AuctionSearchForm busy;
    busy.busy = true;
    busy.name = u"sword";
    // Two characters against a minimum of three. The category would be enough by itself, but it
    // does not excuse a short name.
    auction::AuctionSearchForm shortName;
    shortName.name = u"ab";
    shortName.minimumNameLength = 3;
    shortName.categoryFilters = CategoryFilters({});
    // Exactly the minimum length is accepted: three characters with a minimum of three.
    auction::AuctionSearchForm name;
    name.name = u"abc";
    name.minimumNameLength = 3;
    auction::AuctionSearchForm category;
    category.categoryFilters = CategoryFilters({});
    // The texts differ but both read as 20. Equal levels do not count as a criterion, whereas a
    // minimum alone does.
    auction::AuctionSearchForm equalLevels;
    equalLevels.minimumLevel = u"20";
    equalLevels.maximumLevel = u"020";
    auction::AuctionSearchForm levels;
    levels.minimumLevel = u"20";
    auction::AuctionSearchForm option;
    option.restrictionOption = true;
    const Case cases[] = {
        {"busy", busy, auction::kBusyMessage},
        {"a name shorter than the language's minimum, even with a category", shortName, auction::kNameTooShort},
        {"a long enough name", name, 0},
        {"a category", category, 0},
        {"equal levels and nothing else", equalLevels, auction::kNoCriterion},
        {"a minimum level", levels, 0},
        {"the restriction option", option, 0},
        {"an empty form", auction::AuctionSearchForm{}, auction::kNoCriterion},
    };
    for (const Case& c : cases) EXPECT_EQ(auction::SearchRefusal(c.form), c.refusal) << c.what;
}

} // namespace auction_search_test
