// What one offer notice costs the NPC offer panel's lists: the record filter over 500 offers and
// the entries' order at the list's next update. Side by side: the panel's rules, which read the
// entries' properties (requirement and name text) in every comparison, and the alternative of
// keys read once per notice (requirement and the name folded to lower case) sorted by value.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/client/ui/uielement/UITestWorld.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/dialogs/offers/NpcOfferPanel.h"

namespace offerlist_bench {

// Filters 500 offer entries and sorts the ones that remain, in two ways over equal data. World
// defines the three properties and fills the entries from a fixed seed, so both benchmarks work on
// the same requirements, names and hidden flags. Each iteration empties its vector and refills it
// from the entries in their original order, so the sort never starts from its own earlier result.
constexpr int kOffers = 500;

struct World {
    World()
    {
        const std::pair<PropertyID, PropertyType> defs[] = {{NpcOfferPanel::kRequirement, PropertyType::Int},
                                                            {NpcOfferPanel::kName, PropertyType::StringInfo},
                                                            {NpcOfferPanel::kHiddenByList, PropertyType::Bool}};
        // Each benchmark run builds a World of its own, so the definitions may already be there
        // from an earlier one and are added only when not found.
        for (const auto& [id, type] : defs)
            if (MasterProperty::Get()->FindDefinition(id) == nullptr)
                MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(id, type));
        std::mt19937 random(192);
        for (int i = 0; i < kOffers; ++i) {
            UIElement* entry = ui.Build(uitest::MakeDesc(0x7000 + i, 14, 0, 0, 100, 18));
            // Requirements fall in 0 to 59, so 500 entries give about eight to each value and the
            // name often has to decide the order.
            entry->SetIntProperty(NpcOfferPanel::kRequirement, static_cast<std::int32_t>(random() % 60));
            std::u16string name;
            for (int c = 0; c < 12; ++c)
                name.push_back(static_cast<char16_t>((random() % 2 != 0 ? u'a' : u'A') + random() % 26));
            StringInfo text;
            text.SetLiteral(RefWString(name.c_str()), false);
            entry->SetStringInfoProperty(NpcOfferPanel::kName, text);
            entry->SetBoolProperty(NpcOfferPanel::kHiddenByList, random() % 5 == 0);
            entries.push_back(entry);
        }
    }
    uitest::UIWorld ui;
    std::vector<UIElement*> entries;
};

void BM_OfferNoticeRulesReadingProperties(benchmark::State& state)
{
    World world;
    std::vector<UIElement*> shown;
    for (auto _ : state) {
        shown.clear();
        // A true result means the entry is left out. The arguments must stay the same as in the
        // other benchmark, or the two would sort different sets.
        for (UIElement* entry : world.entries)
            if (!NpcOfferPanel::FilterRecordEntry(entry, true, 50, true)) shown.push_back(entry);
        // The three-way result is turned into a strict "comes before"; accepting 0 as well would
        // break the ordering that stable_sort requires.
        std::stable_sort(shown.begin(), shown.end(), [](const UIElement* a, const UIElement* b) {
            return NpcOfferPanel::CompareEntries(a, b) < 0;
        });
        benchmark::DoNotOptimize(shown.data());
    }
}
BENCHMARK(BM_OfferNoticeRulesReadingProperties);

// A copy of what the sort compares, with the entry carried along so that the sorted keys still
// lead back to their elements.
struct OfferKey {
    std::int32_t requirement;
    std::u16string folded;
    UIElement* entry;
};

void BM_OfferNoticeKeysReadOnce(benchmark::State& state)
{
    World world;
    std::vector<OfferKey> keys;
    for (auto _ : state) {
        // Keys are built anew in every pass, so reading the properties and folding the names count
        // towards the time, not just the sort.
        keys.clear();
        for (UIElement* entry : world.entries) {
            if (NpcOfferPanel::FilterRecordEntry(entry, true, 50, true)) continue;
            OfferKey key{0, {}, entry};
            entry->GetIntProperty(NpcOfferPanel::kRequirement, key.requirement);
            StringInfo name;
            entry->GetStringInfoProperty(NpcOfferPanel::kName, name);
            const RefWString text = name.GetText(false);
            // Folds only A to Z by adding 32, so Q (81) becomes q (113). Other characters pass
            // unchanged, which is enough for the names World makes.
            for (char16_t c : text.GetView()) key.folded.push_back(c >= u'A' && c <= u'Z' ? c + 32 : c);
            keys.push_back(std::move(key));
        }
        // The lower requirement comes first and the folded name breaks ties: 12 with "zeta"
        // precedes 30 with "alpha". Entries equal in both keep their original order.
        std::stable_sort(keys.begin(), keys.end(), [](const OfferKey& a, const OfferKey& b) {
            if (a.requirement != b.requirement) return a.requirement < b.requirement;
            return a.folded < b.folded;
        });
        benchmark::DoNotOptimize(keys.data());
    }
}
BENCHMARK(BM_OfferNoticeKeysReadOnce);

} // namespace offerlist_bench
