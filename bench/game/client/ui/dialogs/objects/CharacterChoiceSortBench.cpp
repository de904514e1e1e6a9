// Sorting the character choice list's 200 rows by the name column (texts compared by their code
// units) beside sorting them by the value column (floats). Each pass sorts twice, forward and
// back, so every pass has work to do.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/MasterProperty.h"
#include "engine/shared/property/support/PropertyTestWorld.h"
#include "game/client/ui/GameUIClassRegistry.h"
#include "game/client/ui/dialogs/objects/CharacterChoiceRowSort.h"
#include "support/gameui/GameUITestKit.h"

namespace choice_sort_bench {

namespace S = choicesort;
constexpr int kRows = 200;

struct ChoiceList {
    ChoiceList()
    {
        if (MasterProperty::Get()->FindDefinition(S::kValueProperty) == nullptr)
            MasterProperty::Get()->AddDefinition(proptest::MakeDefinition(S::kValueProperty, PropertyType::Float));
        RegisterGameUIFactories(&ui.World().Manager());
        list = dynamic_cast<UIElement_ListBox*>(
            ui.World().Build(uitest::MakeDesc(0x7101, UIElement_ListBox::kClassNumber, 0, 0, 300, 3000)));
        std::mt19937 random(11);
        for (int i = 0; i < kRows; ++i) {
            ElementDesc desc = uitest::MakeDesc(0x1000035A, 14, 0, 0, 200, 14);
            for (UIElementID id : {S::kNameText, S::kCategoryText, S::kValueText}) desc.AddChild(uitest::MakeDesc(id, 16, 0, 0, 60, 14));
            UIElement* row = ui.World().Build(desc);
            // Names share their first letters, as names of one realm often do.
            std::u16string name = u"Character";
            for (int c = 0; c < 6; ++c) name.push_back(static_cast<char16_t>((random() % 2 ? u'a' : u'A') + random() % 26));
            static_cast<UIElement_Text*>(row->FindDescendant(S::kNameText)->IsA(16))->SetLiteralText(RefWString(name.c_str()));
            row->FindDescendant(S::kValueText)->SetFloatProperty(S::kValueProperty, static_cast<float>(random() % 1000) / 10.0f);
            list->AppendItem(row);
        }
    }
    gameuitest::GameUIElementWorld ui;
    UIElement_ListBox* list = nullptr;
};

void SortRowsBy(benchmark::State& state, UIElementID column)
{
    ChoiceList page;
    for (auto _ : state) {
        SortRows(nullptr, page.list, column, false);
        SortRows(nullptr, page.list, column, true);
        benchmark::DoNotOptimize(page.list->GetItem(0));
    }
    state.SetItemsProcessed(state.iterations() * 2 * kRows);
}

void SortRows200ByName(benchmark::State& state)
{
    SortRowsBy(state, S::kNameHeader);
}
BENCHMARK(SortRows200ByName);

void SortRows200ByValue(benchmark::State& state)
{
    SortRowsBy(state, S::kValueHeader);
}
BENCHMARK(SortRows200ByValue);

} // namespace choice_sort_bench
