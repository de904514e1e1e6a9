/*
 * Turns a constant table of row descriptions into live option widgets on a page. BuildOptionRows
 * walks the table in order: it drops rows whose conditions fail, opens a section header where a
 * row names one, has MakeRow create and bind the widget, then adds choices, texts, gates and rules
 * before offering it to the page. The result has one slot per table row, null where no widget was
 * kept, so callers can index it by table position. The page takes ownership only when it accepts a
 * widget; otherwise the builder deletes it. The name count reads such tables without building
 * anything.
 */
#include "game/client/ui/options/pages/OptionRowTable.h"

#include <algorithm>
#include <string>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"

#include "core/console/Console.h"
#include "core/string/NameHash.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/gmOptionsPage.h"
#include "game/client/ui/options/pages/gmGraphicsOptionsPage.h"
#include "game/client/ui/options/pages/gmMouseCameraOptionsPage.h"
#include "game/client/ui/options/pages/gmSoundOptionsPage.h"
#include "game/client/ui/options/pages/gmTroubleshootingOptionsPage.h"
#include "game/client/ui/options/widgets/gmDirect3D11DropDown.h"
#include "game/client/ui/options/widgets/gmOptionCheckBox.h"
#include "game/client/ui/options/widgets/gmOptionDropDown.h"
#include "game/client/ui/options/widgets/gmOptionSlider.h"
#include "game/client/ui/options/widgets/gmOptionTextDropDown.h"
#include "game/client/ui/options/widgets/gmOptionToggleButton.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"

namespace {

// The widget comes back unowned, and BuildOptionRows calls through it without a null test, so each
// OptionRowKind has its case here and a new one needs its own. Fields a kind does not use are
// silently ignored: mask, for instance, matters only to FlagCheckBox.
gmOptionWidget* MakeRow(gmOptionsPage& page, const OptionRowDesc& row)
{
    const RefString name = row.option != nullptr ? RefString(row.option) : RefString();
    // A console variable wins when a row also names a property. The default is set for either
    // binding, while the two binders below set it only for a console variable.
    const auto bindList = [&](gmOptionDropDown* list) {
        if (row.option != nullptr) list->BindToPreference(name);
        else list->BindToPlayerProperty(row.property);
        list->SetDefault(static_cast<std::int32_t>(row.defaultValue));
        return list;
    };
    // With a console variable the property goes along as a second argument, so a row can name
    // both. A box bound to a player property alone gets no default, so defaultValue has no effect
    // there.
    const auto bindBox = [&](gmOptionCheckBox* box) {
        if (row.option != nullptr) box->BindToPreference(name, row.property);
        else box->BindToPlayerProperty(row.property);
        if (row.option != nullptr) box->SetDefault(row.defaultValue != 0.0f);
        return box;
    };
    const auto bindSlider = [&](gmOptionSlider* slider) {
        slider->SetIntegerMode(row.integerRange);
        if (row.option != nullptr) slider->BindToPreference(name);
        else slider->BindToPlayerProperty(row.property);
        if (row.option != nullptr) slider->SetDefault(row.defaultValue);
        if (row.steps != 0) slider->SetStepCount(row.steps);
        // The cast is reached only from 0 up, so the -1 that means "keep" never wraps to 65535,
        // and 0 remains a real setting.
        if (row.precision >= 0) slider->SetPrecision(static_cast<std::uint16_t>(row.precision));
        return slider;
    };
    // Only the cases below that pass layout on honour rowLayout; the texture detail, connection
    // speed and D3D11 lists are constructed without it.
    const UIElementID layout = row.rowLayout != 0 ? row.rowLayout : gmOptionDropDown::kPlainRowId;
    switch (row.kind) {
    case OptionRowKind::CheckBox: return bindBox(new gmOptionCheckBox(&page));
    case OptionRowKind::D3D10CheckBox: return bindBox(new gmOptionD3D10CheckBox(&page));
    case OptionRowKind::D3D11CheckBox: return bindBox(new gmOptionD3D11CheckBox(&page));
    case OptionRowKind::DropDown: return bindList(new gmOptionDropDown(&page, layout));
    case OptionRowKind::D3D10DropDown: return bindList(new gmOptionD3D10DropDown(&page, layout));
    case OptionRowKind::D3D11DropDown: return bindList(new gmDirect3D11DropDown(&page));
    case OptionRowKind::TextureDetailDropDown: return bindList(new gmOptionTextureDetailDropDown(&page));
    case OptionRowKind::ConnectionSpeedDropDown: {
        // Nothing is bound here, so the row's option and property do not reach this widget; of the
        // value fields only defaultValue does. The quality preset case works the same way.
        auto* list = new gmOptionConnectionSpeedDropDown(&page);
        list->SetDefault(static_cast<std::int32_t>(row.defaultValue));
        return list;
    }
    case OptionRowKind::Slider: {
        auto* slider = new gmOptionSlider(&page);
        if (row.hasRange) slider->SetRange(row.rangeMin, row.rangeMax);
        return bindSlider(slider);
    }
    case OptionRowKind::FrameRateSlider: return bindSlider(new gmOptionFrameRateSlider(&page));
    case OptionRowKind::FlagCheckBox: {
        auto* box = new gmOptionFlagCheckBox(&page);
        box->BindToPlayerProperty(row.property);
        box->SetMask(row.mask);
        return box;
    }
    case OptionRowKind::QualityPresetDropDown: {
        auto* list = new gmOptionQualityPresetDropDown(&page, layout);
        list->SetDefault(static_cast<std::int32_t>(row.defaultValue));
        return list;
    }
    case OptionRowKind::GraphicsCoreDropDown: return bindList(new gmOptionGraphicsCoreDropDown(&page, layout));
    case OptionRowKind::AutoDetectButton: return new gmOptionAutoDetectButton(&page);
    case OptionRowKind::InfoRow: {
        auto* info = new gmOptionToggleButton(&page);
        info->BindToPlayerProperty(row.property, true);
        if (row.valueToken != 0) info->SetMessageToken(row.valueToken);
        return info;
    }
    case OptionRowKind::NameListDropDown: {
        auto* list = new gmOptionTextDropDown(&page, layout);
        list->BindToPlayerProperty(row.property);
        StringInfo defaultName;
        // For this kind labelToken is the text of the first entry and of the default, not the
        // row's label, which is why BuildOptionRows leaves its label step out.
        defaultName.SetTokenAndTable(row.labelToken, gmOptionsPage::kOptionsTable);
        list->SetDefault(defaultName);
        std::vector<StringInfo> names{defaultName};
        std::vector<std::u16string> sets;
        if (UIElementManager* manager = GetUIElementManager(); manager != nullptr) {
            std::vector<RefWString> skins;
            manager->GetUserSkinNames(skins);
            for (const RefWString& skin : skins)
                sets.emplace_back(skin.GetView());
            // The default entry is already in names, so it stays first whatever the sort gives.
            // Comparison is by UTF-16 code unit, so "Zeta" comes before "alpha".
            std::sort(sets.begin(), sets.end());
            for (const std::u16string& set : sets) {
                StringInfo name;
                name.SetLiteral(RefWString(set.c_str()), false);
                names.push_back(name);
            }
        }
        list->AddItems(names);
        return list;
    }
    case OptionRowKind::AntialiasingDropDown: return bindList(new gmOptionAntialiasingDropDown(&page, layout));
    }
    return nullptr;
}

// A row that asks for a player's enumeration value exists only when the player has it.
bool PlayerCondition(const OptionRowDesc& row)
{
    // Zero means no restriction, so a mode whose value is 0 cannot be excluded through this field.
    if (row.notInMode != 0 && GetGameUIMode() == row.notInMode) return false;
    if (row.onlyWhenProperty == 0) return true;
    OptionPropertyValue value;
    // The read must come first, since value means something only after it succeeds. A failed read,
    // a value of another type and a different number all drop the row.
    return OptionsServices::Get().ReadPlayerProperty(row.onlyWhenProperty, value) &&
           (value.type == PropertyType::Enum || value.type == PropertyType::PropertyName) &&
           static_cast<std::uint32_t>(value.intValue) == row.onlyWhenValue;
}

} // namespace

std::vector<gmOptionWidget*> BuildOptionRows(gmOptionsPage& page, std::span<const OptionRowDesc> rows,
                                             std::uint32_t sectionTable, int coreType)
{
    // A core type of 5 opens both gates, 2 opens only Core10or11, and any other value opens
    // neither.
    const bool core11 = coreType == 5, core10or11 = coreType == 2 || coreType == 5;
    std::vector<gmOptionWidget*> made;
    made.reserve(rows.size());
    for (const OptionRowDesc& row : rows) {
        // The null keeps later rows at their table positions. This test runs before the header
        // step, so a dropped row that opens a section adds no header either.
        if ((row.playerOnly && !page.ArePlayerOptionsAvailable()) || !PlayerCondition(row)) {
            made.push_back(nullptr);
            continue;
        }
        if (row.section != nullptr || row.sectionToken != 0) {
            StringInfo header;
            // A section name wins over a section token, and the row's own string table wins over
            // the page's.
            header.SetTokenAndTable(row.section != nullptr ? NameHash(row.section) : row.sectionToken,
                                    row.sectionTable != 0 ? row.sectionTable : sectionTable);
            UIElement* element = page.AddHeader(header);
            if (element != nullptr && row.worldFilter != 0)
                element->SetEnumProperty(gmOptionsPage::kHiddenByWorldProperty, row.worldFilter);
        }
        gmOptionWidget* widget = MakeRow(page, row);
        // The named sets are the element manager's: without it the page ends at that row.
        if (row.kind == OptionRowKind::NameListDropDown && GetUIElementManager() == nullptr) {
            // A header this row opened has already been added and stays. The resize fills the open
            // slots with null: with 8 rows and this one at index 3, three slots are filled and
            // five nulls follow.
            delete widget;
            made.resize(rows.size(), nullptr);
            return made;
        }
        if (gmOptionDropDown* list = widget->AsDropDown()) {
            if (row.customLabel) list->AllowCustomLabel();
            if (row.choiceCount != 0) {
                std::vector<StringInfo> texts;
                std::vector<std::int32_t> values;
                for (std::uint8_t i = 0; i < row.choiceCount; ++i) {
                    StringInfo text;
                    // Texts and values are pushed together, so entry i of one belongs to entry i
                    // of the other.
                    text.SetTokenAndTable(row.choices[i].token,
                                          row.choices[i].table != 0 ? row.choices[i].table : sectionTable);
                    texts.push_back(text);
                    values.push_back(row.choices[i].value);
                }
                list->AddItems(texts, values);
            }
        }
        if (row.worldFilter != 0 && widget->GetElement() != nullptr)
            widget->GetElement()->SetEnumProperty(gmOptionsPage::kHiddenByWorldProperty, row.worldFilter);
        if (row.labelName != nullptr) {
            // A labelName of "ID_X" gives the label hash of "ID_X" and the tooltip hash of
            // "ID_X_TT"; tooltipToken is not consulted on this path.
            const std::string tooltip = std::string(row.labelName) + "_TT";
            widget->SetLabelToken(NameHash(row.labelName), sectionTable);
            widget->SetTooltipToken(NameHash(tooltip.c_str()), sectionTable);
        } else if (row.labelToken != 0 && row.kind != OptionRowKind::NameListDropDown) {
            widget->SetLabelToken(row.labelToken, sectionTable);
            widget->SetTooltipToken(row.tooltipToken, sectionTable);
        }
        // Gated rows are still built and only switched on or off. With gate None, SetEnabled is
        // not called and the widget keeps its own state.
        if (row.gate == OptionCoreGate::Core11) widget->SetEnabled(core11);
        else if (row.gate == OptionCoreGate::Core10or11) widget->SetEnabled(core10or11);
        widget->SetConfirmAfterChange(row.confirm);
        widget->SetNotifyPlayer(row.notify);
        // The function pointer is copied into the closure, so the callback does not refer back to
        // the row. Its bool result is dropped.
        if (row.callback != nullptr) widget->SetChangeCallback([notice = row.callback] { notice(); });
        if (row.afterApply != nullptr) widget->AddRule(row.afterApply);
        if (row.changeMessage != 0 || row.changeMessageName != nullptr)
            widget->SetChangeMessageToken(row.changeMessageName != nullptr ? NameHash(row.changeMessageName)
                                                                           : row.changeMessage,
                                          gmOptionsPage::kOptionsTable);
        // Preview value 0 is valid, hence the test against 0 rather than for non-zero.
        const bool adopted = row.preview >= 0 ? page.AddPreviewWidget(widget, row.preview) : page.AddWidget(widget);
        if (!adopted) {
            // Without a list the page keeps nothing: the row is not made.
            delete widget;
            // Without this the push below would hand callers a pointer to a deleted widget.
            widget = nullptr;
        }
        made.push_back(widget);
    }
    return made;
}

OptionNameCount CountRegisteredOptionNames()
{
    OptionNameCount count;
    for (std::span<const OptionRowDesc> rows :
         {gmGraphicsOptionsPage::Rows(), gmMouseCameraOptionsPage::Rows(), gmTroubleshootingOptionsPage::Rows(),
          gmSoundOptionsPage::Rows()})
        for (const OptionRowDesc& row : rows) {
            if (row.option == nullptr) continue;
            // Rows are counted, not distinct names, so a variable used by two rows counts twice.
            // In the result, named equals registered plus the size of missing.
            ++count.named;
            ConsoleEntry* entry = nullptr;
            if (Console::FindVariable(RefString(row.option), entry)) ++count.registered;
            else count.missing.push_back(row.option);
        }
    return count;
}
