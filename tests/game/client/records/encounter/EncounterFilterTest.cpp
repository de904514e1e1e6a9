/*
 * Checks a filter that accepts encounters in three ways: by id alone, by the presence of an
 * attribute key, or by an attribute key with one of a set of values. One filled filter with an
 * entry of each kind feeds most tests, and its saved bytes are the base for the damaged variants.
 * Removal has to prune emptied inner tables, because an entry left behind would still be saved and
 * counted as present. The last test hands the accepted values on to a selection, which must own
 * its copy.
 */
#include "game/client/records/encounter/EncounterFilter.h"

#include <gtest/gtest.h>

#include <string>

#include "game/client/records/RecordArchive.h"
#include "game/client/records/encounter/EncounterSelection.h"

namespace records_test {
namespace {

using Attributes = HashTable<HashMapNode<std::uint32_t, std::uint32_t>>;

constexpr std::uint32_t kFixedEncounter = 0x70000001;
constexpr std::uint32_t kListedEncounter = 0x70000002;
constexpr std::uint32_t kKeyedEncounter = 0x70000003;

EncounterFilter FilledFilter()
{
    EncounterFilter filter;
    filter.AddAttributeValue(kFixedEncounter, 3, 5);
    filter.AddEncounter(kListedEncounter);
    filter.AddAttributeKey(kKeyedEncounter, 4);
    return filter;
}

// Values {encounter 1: {key 3: {5}}}, encounters {2}, keys {encounter 3: {4}}.
const Bytes kFilterBytes = Join({"01 01 01000070", "01 01 03000000", "01000001 05000000", "01000001 02000070",
                                 "01 01 03000070 01000001 04000000"});

TEST(EncounterFilter, writesNestedTablesAndReadsThemBackIntoEmptiedOnes)
{
    EncounterFilter filter = FilledFilter();
    EXPECT_BYTES_EQ(kFilterBytes, WriteRecord(filter));

    EncounterFilter back;
    // These entries are not in the saved bytes, so finding them after the read would mean it had
    // merged instead of replaced.
    back.AddEncounter(9);
    back.AddAttributeKey(9, 9);
    // Starts at 1 so that the 0 checked below proves the read consumed every byte.
    std::uint32_t left = 1;
    ASSERT_EQ(S_OK, ReadRecord(kFilterBytes, back, &left));
    EXPECT_EQ(0u, left);
    EXPECT_FALSE(back.encounters.Contains(9));
    EXPECT_FALSE(back.attributeKeys.Contains(9));
    EXPECT_BYTES_EQ(kFilterBytes, WriteRecord(back));
}

TEST(EncounterFilter, damagedFormsAreRefused)
{
    struct Case {
        const char* name;
        std::size_t at;
        std::uint8_t byte;
    };
    const Case cases[] = {
        {"encounter map index past the prime table", 0, 0x17},
        {"encounter map count beyond the bytes left", 1, 0x7F},
        {"nested map count beyond the bytes left", 7, 0x7F},
        {"value set count beyond the bytes left", 12, 0xFF},
        {"encounter set count beyond the bytes left", 20, 0x30},
    };
    for (const Case& c : cases) {
        Bytes bad = kFilterBytes;
        ASSERT_LT(c.at, bad.size());
        bad[c.at] = c.byte;
        EncounterFilter back;
        EXPECT_EQ(E_FAIL, ReadRecord(bad, back)) << c.name;
    }
    // Only the last byte is missing, so all counts look plausible and the failure has to come from
    // reading the final key.
    const Bytes cut(kFilterBytes.begin(), kFilterBytes.end() - 1);
    EncounterFilter back;
    EXPECT_NE(S_OK, ReadRecord(cut, back));
}

TEST(EncounterFilter, matchesListedEncountersAcceptedKeysAndAcceptedValues)
{
    const EncounterFilter filter = FilledFilter();
    const Attributes none;
    EXPECT_TRUE(filter.Matches(kListedEncounter, none));
    EXPECT_FALSE(filter.Matches(kKeyedEncounter, none));

    Attributes attributes;
    attributes.Set(4, 77);
    EXPECT_TRUE(filter.Matches(kKeyedEncounter, attributes)) << "key 4 is accepted whatever its value";
    // The attributes hold only key 4, and this encounter asks for key 3, so a missing key counts
    // as no match.
    EXPECT_FALSE(filter.Matches(kFixedEncounter, attributes));
    attributes.Set(3, 6);
    EXPECT_FALSE(filter.Matches(kFixedEncounter, attributes)) << "key 3 only with value 5";
    attributes.Set(3, 5);
    EXPECT_TRUE(filter.Matches(kFixedEncounter, attributes));
    EXPECT_FALSE(filter.Matches(0x70000009, attributes));
}

TEST(EncounterFilter, removingTheLastValueOrKeyDropsTheEncounter)
{
    EncounterFilter filter = FilledFilter();
    // Key 3 now accepts 5 and 6, and key 8 accepts 1, so the removals below empty first a value
    // set and then the encounter's whole map.
    filter.AddAttributeValue(kFixedEncounter, 3, 6);
    filter.AddAttributeValue(kFixedEncounter, 8, 1);
    filter.RemoveAttributeValue(kFixedEncounter, 3, 5);
    ASSERT_TRUE(filter.attributeValues.Contains(kFixedEncounter));
    filter.RemoveAttributeValue(kFixedEncounter, 3, 6);
    EXPECT_FALSE(filter.attributeValues.FindValue(kFixedEncounter)->Contains(3)) << "an emptied set drops its key";
    filter.RemoveAttributeValue(kFixedEncounter, 8, 1);
    EXPECT_FALSE(filter.attributeValues.Contains(kFixedEncounter));
    // Repeating the removal must do nothing, although the encounter's map is already gone.
    filter.RemoveAttributeValue(kFixedEncounter, 8, 1); // nothing left to remove

    filter.AddAttributeKey(kKeyedEncounter, 5);
    filter.RemoveAttributeKey(kKeyedEncounter, 4);
    EXPECT_TRUE(filter.attributeKeys.Contains(kKeyedEncounter));
    filter.RemoveAttributeKey(kKeyedEncounter, 5);
    EXPECT_FALSE(filter.attributeKeys.Contains(kKeyedEncounter));

    filter.RemoveEncounter(kListedEncounter);
    EXPECT_TRUE(filter.encounters.IsEmpty());
}

TEST(EncounterFilter, debugTextShowsOnlyLineEndsIndentsAndValues)
{
    EncounterFilter filter = FilledFilter();
    // 4000000000 lies above the signed 32-bit range, so printing it as a signed number would show
    // a minus sign.
    filter.AddAttributeValue(kFixedEncounter, 3, 4000000000u);
    const RefWString text = filter.GetDebugText();
    const std::u16string expected = u"\n\n\n  \n\n\n  \n    5\n    4000000000\n";
    std::u16string got(text.GetView());
    // The two values of one set may come in either order.
    if (got.find(u"4000000000\n    5") != std::u16string::npos) {
        EXPECT_EQ(u"\n\n\n  \n\n\n  \n    4000000000\n    5\n", got);
    } else {
        EXPECT_EQ(expected, got);
    }
}

TEST(EncounterFilter, aSelectionTakesTheFiltersValuesForItsEncounterOnly)
{
    EncounterFilter filter = FilledFilter();
    EncounterSelection selection;
    selection.encounter = kListedEncounter;
    WordKeyHashSet kept;
    kept.InsertKey(1);
    selection.attributeValues.Set(2, kept);
    // The filter accepts this encounter by id and has no attribute values for it, so the
    // selection's own values must survive.
    selection.TakeAttributeValues(filter);
    EXPECT_TRUE(selection.attributeValues.Contains(2)) << "no entry for the encounter: nothing changes";

    selection.encounter = kFixedEncounter;
    selection.TakeAttributeValues(filter);
    // Once the filter has values for the encounter, they replace the old map as a whole; key 2 is
    // not merged in.
    EXPECT_FALSE(selection.attributeValues.Contains(2));
    ASSERT_TRUE(selection.attributeValues.Contains(3));
    EXPECT_TRUE(selection.attributeValues.FindValue(3)->Contains(5));
    // Changing the filter afterwards tells a deep copy from one that shares the nested set.
    filter.AddAttributeValue(kFixedEncounter, 3, 6);
    EXPECT_FALSE(selection.attributeValues.FindValue(3)->Contains(6)) << "a copy, not a share";
}

} // namespace
} // namespace records_test
