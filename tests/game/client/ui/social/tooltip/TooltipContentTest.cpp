// Which layout a game object's tooltip takes and which related sections its kind appends, and the
// process's tooltip manager.
#include <gtest/gtest.h>

#include <map>

#include "game/client/ui/GameUIQueryElement.h"
#include "game/client/ui/social/tooltip/GameTooltips.h"
#include "game/client/ui/social/tooltip/TooltipContentBuilder.h"

namespace {

// Checks tooltip style lookup, the related sections chosen for each kind, building without an
// element manager, and the installed manager instance. A fake source answers the queries from
// plain fields and maps, so a test fills in the data, calls CollectRelatedSections and inspects
// the returned sections. Several answers ignore their target or data argument, which means one
// filled source serves every kind.
class FakeTooltipSource final : public TooltipContentSource {
public:
    // The style is added to the base, so style 3 gives layout 0x21000003. Element 5 marks the
    // entity route and element 6 the data route below.
    bool GetLayoutFromEntity(std::uint64_t, std::uint32_t style, DID& layout, std::uint32_t& element) override
    {
        layout = 0x21000000 + style;
        element = 5;
        return true;
    }
    bool GetLayoutFromData(DID, std::uint32_t style, DID& layout, std::uint32_t& element) override
    {
        layout = 0x21000000 + style;
        element = 6;
        return true;
    }
    bool IsLiveEntity(std::uint64_t instance) override { return live.count(instance) != 0; }
    bool IsEntityHiddenFromRelated(std::uint64_t instance) override { return hidden.count(instance) != 0; }
    // A target's own data id wins. An entity target falls back to entityData, which defaults to
    // the id in kDataTarget, so both targets lead to the same map entries.
    DID GetTargetDataID(const TooltipTarget& target) override { return target.HasData() ? target.data : entityData; }
    bool InqTargetEnum(const TooltipTarget&, PropertyID, std::uint32_t&) override { return false; }
    // The target is ignored. A missing property returns false and leaves out untouched.
    bool InqTargetUInt(const TooltipTarget&, PropertyID id, std::uint32_t& out) override
    {
        const auto it = uints.find(id);
        if (it == uints.end()) return false;
        out = it->second;
        return true;
    }
    // Succeeds even when bits is 0, so a test can tell a bitfield that was read as zero from one
    // that was not read.
    bool InqTargetBits(const TooltipTarget&, PropertyID, std::uint32_t& out) override
    {
        out = bits;
        return true;
    }
    // Keyed by data id and property together, so a value set for one data id is not found under
    // another.
    bool InqDataUInt(DID data, PropertyID id, std::uint32_t& out) override
    {
        const auto it = dataUInts.find({data, id});
        if (it == dataUInts.end()) return false;
        out = it->second;
        return true;
    }
    bool InqDataInt(DID data, PropertyID id, std::int32_t& out) override
    {
        const auto it = dataInts.find({data, id});
        if (it == dataInts.end()) return false;
        out = it->second;
        return true;
    }
    bool LocalPlayerShowsRelated() override { return showsRelated; }
    std::vector<DID> RelatedDataIDs(DID) override { return related; }
    std::int32_t RelatedCount(DID) override { return relatedCount; }
    // A zero id has no link, whatever linked holds.
    DID LinkedDataID(DID data) override { return data != 0 ? linked : 0; }
    std::vector<std::uint64_t> RelatedInstances(std::uint32_t) override { return instances; }

    // Only the presence of a key counts, not the mapped bool: live[x] = false would still make x
    // live. Erase the key or clear the map to undo an entry.
    std::map<std::uint64_t, bool> live, hidden;
    DID entityData = 0x70000001;
    std::map<PropertyID, std::uint32_t> uints;
    std::map<std::pair<DID, PropertyID>, std::uint32_t> dataUInts;
    std::map<std::pair<DID, PropertyID>, std::int32_t> dataInts;
    std::uint32_t bits = 0;
    bool showsRelated = true;
    std::vector<DID> related;
    std::int32_t relatedCount = 0;
    DID linked = 0;
    std::vector<std::uint64_t> instances;
};

TEST(TooltipStyles, styleOneHasNoLayoutAndTheOthersNameTheirTwoProperties)
{
    TooltipStyleProperties props;
    // 1 and 5 sit just outside the accepted range, 2 to 4.
    EXPECT_FALSE(GetTooltipStyleProperties(1, props));
    EXPECT_FALSE(GetTooltipStyleProperties(5, props));
    ASSERT_TRUE(GetTooltipStyleProperties(2, props));
    EXPECT_EQ(props.layout, 0x10000C29u);
    EXPECT_EQ(props.element, 0x10000242u);
    ASSERT_TRUE(GetTooltipStyleProperties(3, props));
    EXPECT_EQ(props.layout, 0x100014B8u);
    EXPECT_EQ(props.element, 0x100009A5u);
    ASSERT_TRUE(GetTooltipStyleProperties(4, props));
    EXPECT_EQ(props.layout, 0x1000032Eu);
    EXPECT_EQ(props.element, 0x10000FFEu);
}

// One style is expected of all sections a case yields; where sections is 0 the style is not
// checked.
struct KindCase {
    std::uint32_t kind;
    TooltipTarget target;
    std::size_t sections;
    std::uint32_t style;
};

class RelatedSectionKinds : public ::testing::TestWithParam<KindCase> {};

TEST_P(RelatedSectionKinds, eachKindAppendsItsSections)
{
    // The source is filled for all kinds at once, so the differing section counts come from the
    // kind and the target and not from different data.
    FakeTooltipSource source;
    source.related = {0x70000010, 0, 0x70000011};
    source.relatedCount = 2;
    source.linked = 0x70000020;
    source.bits = 0x3;
    source.instances = {0x5000000000000001ull, 0x5000000000000002ull};
    source.live[0x5000000000000009ull] = true;
    // Two lookups form a chain: the target's property gives 0x70000030, and that id's property
    // 0x10000DEC gives 0x70000031, the target data the next test expects for kind 4.
    source.uints[0x1000056F] = 0x70000030;
    source.dataUInts[{0x70000030, 0x10000DEC}] = 0x70000031;
    source.dataInts[{0x70000030, 0x1000079D}] = 4;
    // Stored under 0x70000001, the id that data targets carry and that entity targets resolve to.
    source.dataUInts[{0x70000001, 0x1000199F}] = 0x70000040;
    source.dataUInts[{0x70000001, 0x10003BC1}] = 0x70000041;
    const TooltipSectionOptions options{1, 1};
    const KindCase& c = GetParam();
    const std::vector<TooltipRelatedSection> sections = CollectRelatedSections(c.kind, c.target, options, source, nullptr);
    // Stops on a wrong count, since the loop below would pass without checking anything if the
    // result were empty.
    ASSERT_EQ(sections.size(), c.sections) << "kind " << c.kind;
    for (const TooltipRelatedSection& s : sections)
        EXPECT_EQ(s.style, c.style) << "kind " << c.kind;
}

constexpr TooltipTarget kDataTarget{0, 0x70000001};
// Names the instance that the tests mark as live and carries no data id, so HasData is what
// separates it from kDataTarget.
constexpr TooltipTarget kEntityTarget{0x5000000000000009ull, 0};

// Kinds 6 and 10 yield nothing although the source is full, and the last case shows that a target
// naming neither entity nor data yields nothing for kind 1.
INSTANTIATE_TEST_SUITE_P(Kinds, RelatedSectionKinds,
                         ::testing::Values(KindCase{1, kDataTarget, 2, 3},   // the invalid id of the list is passed over
                                           KindCase{1, kEntityTarget, 0, 3}, // only for a data reference
                                           KindCase{2, kEntityTarget, 2, 2}, KindCase{3, kDataTarget, 1, 2},
                                           KindCase{4, kDataTarget, 1, 3}, KindCase{5, kDataTarget, 1, 3},
                                           KindCase{6, kDataTarget, 0, 3}, KindCase{7, kDataTarget, 1, 3},
                                           KindCase{8, kDataTarget, 1, 3}, KindCase{9, kDataTarget, 2, 3},
                                           KindCase{10, kDataTarget, 0, 3}, KindCase{1, TooltipTarget{}, 0, 3}));

TEST(RelatedSectionKinds, kindTwoAddsNothingForAnEntityHiddenFromRelatedOrWithoutBitsAndKindFourCarriesItsCount)
{
    FakeTooltipSource source;
    source.live[0x5000000000000009ull] = true;
    source.hidden[0x5000000000000009ull] = true;
    // Bits and instances are both set, so being hidden is what empties the first result. Each
    // following step lifts the previous obstacle before adding its own.
    source.bits = 1;
    source.instances = {1};
    const TooltipSectionOptions options;
    EXPECT_TRUE(CollectRelatedSections(2, kEntityTarget, options, source, nullptr).empty());
    source.hidden.clear();
    source.bits = 0;
    // Starts at 99 so that reading 0 afterwards proves the value was written.
    std::uint32_t kept = 99;
    EXPECT_TRUE(CollectRelatedSections(2, kEntityTarget, options, source, &kept).empty());
    EXPECT_EQ(kept, 0u) << "the bitfield is stored even when it is zero";
    // Stays false for the rest of the test, so the kind 4 section below also shows that this
    // switch does not stop that kind.
    source.showsRelated = false;
    source.bits = 1;
    EXPECT_TRUE(CollectRelatedSections(2, kEntityTarget, options, source, nullptr).empty());

    source.uints[0x1000056F] = 0x70000030;
    source.dataUInts[{0x70000030, 0x10000DEC}] = 0x70000031;
    // The data chain is set up but no count is, so the section falls back to a count of 1.
    const auto withoutCount = CollectRelatedSections(4, kDataTarget, options, source, nullptr);
    ASSERT_EQ(withoutCount.size(), 1u);
    EXPECT_TRUE(withoutCount[0].withCount);
    EXPECT_EQ(withoutCount[0].count, 1) << "a missing count is 1";
    EXPECT_EQ(withoutCount[0].target.data, 0x70000031u);
    // Kinds 3 and 9 need the options' flag.
    EXPECT_TRUE(CollectRelatedSections(9, kDataTarget, options, source, nullptr).empty());
    EXPECT_TRUE(CollectRelatedSections(3, kDataTarget, options, source, nullptr).empty());
}

TEST(TooltipBuilder, withoutAnElementManagerNoTooltipIsBuilt)
{
    FakeTooltipSource source;
    // The source offers a layout for either target, so the null results are not for want of one.
    TooltipContentBuilder builder(source);
    EXPECT_EQ(builder.BuildTooltip(kDataTarget, 3, nullptr), nullptr);
    EXPECT_EQ(builder.CreateTooltipElement(kEntityTarget, 3, nullptr), nullptr);
}

TEST(GameTooltipsInstance, theManagerInstallsItselfAndClearsTheInstanceOnlyWhileItNamesIt)
{
    // The instance is shared by the whole process, so the previous one is kept and put back at the
    // end.
    GameTooltipManager* before = GameTooltipManager::Instance();
    FakeTooltipSource source;
    auto first = std::make_unique<GameTooltips>(&source);
    EXPECT_EQ(GameTooltipManager::Instance(), first.get());
    auto second = std::make_unique<GameTooltips>(&source);
    EXPECT_EQ(GameTooltipManager::Instance(), second.get());
    // Destroying the older manager must compare before clearing; clearing unconditionally would
    // remove the second one while it is still alive.
    first.reset();
    EXPECT_EQ(GameTooltipManager::Instance(), second.get()) << "the older manager leaves the newer installed";
    second.reset();
    EXPECT_EQ(GameTooltipManager::Instance(), nullptr);
    // The checks above are EXPECT and not ASSERT, so a failed one still reaches this restore.
    GameTooltipManager::SetInstance(before);
}

} // namespace
