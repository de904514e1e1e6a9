/*
 * Shows one crafting recipe in a panel and turns clicks on that panel into craft requests. Select
 * stores the recipe and tier, ReloadRecipe loads the matching record into m_record, and Refresh
 * rewrites the elements from it. Activate attaches the panel to the local player, whose property
 * changes and cooldown notices then lead to a reload or a smaller update. Craft clicks pass
 * CanCraft before StartCrafting puts the quantity into m_busy; OnCraftResult counts it down and
 * may open the naming dialog. While m_busy or m_pendingItem is non-zero, CanCraft refuses a new
 * batch.
 */
#include "game/client/ui/social/crafting/CraftingRecipePanel.h"

#include <algorithm>
#include <cmath>

#include "core/log/LogSystem.h"
#include "core/string/NameHash.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/DBProperties.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/records/GameNoneIds.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/blocks/text/CountdownTextElement.h"
#include "game/client/ui/blocks/services/text/GameUIText.h"
#include "game/client/ui/blocks/services/text/DurationText.h"
#include "game/client/ui/social/crafting/CraftingRecipeFields.h"
#include "game/client/ui/social/crafting/CraftingServices.h"

namespace {

constexpr PropertyID kNameAnswer = 0xBA;
constexpr UIElementID kAlternativeExtra = 0x1000279D;

// Null goes in and comes out as null. Callers test the result, so an element that is missing or of
// another class is skipped instead of being miscast.
UIElement_Text* PanelText(UIElement* element)
{
    return element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

ItemSlotElement* PanelSlot(UIElement* element)
{
    return element != nullptr ? static_cast<ItemSlotElement*>(element->IsA(ItemSlotElement::kClassId)) : nullptr;
}

void ShowPanelElement(UIElement* element, bool shown)
{
    if (element != nullptr) element->SetVisible(shown);
}

bool IsChecked(const UIElement* box)
{
    return box != nullptr && box->IsPropertyTrue(CraftingRecipePanel::kChecked);
}

void SetChecked(UIElement* box, bool checked)
{
    if (box != nullptr) box->SetBoolProperty(CraftingRecipePanel::kChecked, checked);
}

// Two values mean "no item" here: zero and the none id of the script records. Both must be tested
// before an id is given to a slot.
bool IsItem(std::uint32_t item)
{
    return item != 0 && item != GetScriptRecordNoneId();
}

// Builds a text from the panel's own string table. The caller fills in the variables afterwards.
StringInfo CraftingText(std::uint32_t token)
{
    StringInfo text;
    text.SetTokenAndTable(token, CraftingRecipePanel::kTable);
    return text;
}

// The slot is cleared before the item is tested, so calling this without an item empties the slot
// and removes what the previous recipe showed.
void ShowSlotItem(ItemSlotElement* slot, std::uint32_t item, std::uint32_t quantity)
{
    if (slot == nullptr) return;
    slot->ClearSlot();
    if (!IsItem(item)) return;
    slot->SetDataId(item);
    slot->SetQuantity(static_cast<std::int32_t>(quantity));
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
}

// An icon by its data id (shown by the art's own image mode), hidden without one.
void ShowIcon(UIElement* icon, std::uint32_t image)
{
    if (icon == nullptr) return;
    const bool shown = image != 0 && image != GetScriptRecordNoneId();
    if (shown) icon->SetImageWithMode(image, 4);
    icon->SetVisible(shown);
}

} // namespace

// Caches the elements that later updates use. With no window or no panel element, m_panel stays
// null; Find then returns null and the update methods skip their work.
CraftingRecipePanel::CraftingRecipePanel(UIMessageHandlerBase* host, UIElement* window) : UIMessageHandler(host)
{
    m_panel = window != nullptr ? window->FindDescendant(kPanel) : nullptr;
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
    if (m_panel == nullptr) return;
    // Each element on its own: a layout without one part keeps the others working.
    m_nameText = PanelText(Find(kName));
    m_quantityBox = PanelText(Find(kQuantity));
    if (m_quantityBox != nullptr) m_quantityBox->SetCharacterFilter(&DigitCharFilter);
    m_timeLine = PanelText(Find(kTimeLine));
    m_chanceText = PanelText(Find(kCriticalChance));
    m_tierSelector = dynamic_cast<PageSelector*>(Find(kTierSelector));
    if (m_tierSelector != nullptr) m_tierSelector->SetListener(this);
    if (UIElement* cooldown = Find(kCooldown))
        m_cooldown = static_cast<CountdownTextElement*>(cooldown->IsA(CountdownTextElement::kClassId));
    for (std::uint32_t i = 0; i < kIngredientRows; ++i) {
        Row& row = m_rows[i];
        // Row elements have consecutive ids: i = 0 gives 0x100006B7 and i = 5 gives 0x100006BC.
        // The name and slot ids repeat inside the rows, so those lookups must start at the row and
        // not at the panel.
        row.row = Find(kFirstIngredientRow + i);
        if (row.row == nullptr) continue;
        row.name = PanelText(row.row->FindDescendant(kIngredientName));
        row.slot = PanelSlot(row.row->FindDescendant(kIngredientSlot));
    }
    m_optional.row = Find(kOptionalRow);
    if (m_optional.row != nullptr) {
        // The optional ingredient sits one level deeper and reuses the same name and slot ids, so
        // its parts are searched below this inner element.
        m_optional.ingredient.row = m_optional.row->FindDescendant(kOptionalIngredient);
        if (UIElement* inner = m_optional.ingredient.row) {
            m_optional.ingredient.name = PanelText(inner->FindDescendant(kIngredientName));
            m_optional.ingredient.slot = PanelSlot(inner->FindDescendant(kIngredientSlot));
        }
        m_optional.bonus = PanelText(m_optional.row->FindDescendant(kOptionalBonus));
        m_optional.check = m_optional.row->FindDescendant(kOptionalCheck);
    }
    m_alternative.row = Find(kAlternativeRow);
    if (m_alternative.row != nullptr) {
        m_alternative.name = PanelText(m_alternative.row->FindDescendant(kIngredientName));
        m_alternative.slot = PanelSlot(m_alternative.row->FindDescendant(kIngredientSlot));
    }
    m_record.Reset();
}

// The tier selector and the player hold a pointer to this panel as their listener. Both must drop
// it here, or a later page or property change would call a destroyed object.
CraftingRecipePanel::~CraftingRecipePanel()
{
    if (m_tierSelector != nullptr) m_tierSelector->SetListener(nullptr);
    if (m_dialog != 0) CloseUIDialog(m_dialog);
    WatchPlayer(false);
}

// Drops the previous registration before making a new one, so repeated calls do not register twice
// and a changed local player is picked up. Passing false just detaches.
void CraftingRecipePanel::WatchPlayer(bool watch)
{
    if (m_watchedPlayer != 0)
        if (WorldEntity* previous = GetEntityByInstanceID(m_watchedPlayer)) EntityProperties::RemoveAllListeners(previous, this);
    // The notice source is only a key: it is let go even when the player is gone.
    if (m_noticeSource != nullptr) ECM_Game34::UnsubscribeFromSource(m_noticeSource, ECM_Game34::kId_10000131, this);
    m_noticeSource = nullptr;
    // Zero means no player is being watched. It is set again at the end, once the listeners are in
    // place, so it matches what has to be removed next time.
    m_watchedPlayer = 0;
    if (!watch) return;
    WorldEntity* player = GetCraftingServices().localPlayer();
    if (player == nullptr) return;
    for (PropertyID id : {kRecipeDataProperty, kCraftingState, kExperienceRate})
        EntityProperties::AddListener(player, id, this, false);
    m_noticeSource = AsNoticeEntity(player);
    ECM_Game34::SubscribeToSource(m_noticeSource, ECM_Game34::kId_10000131, this);
    m_watchedPlayer = player->instanceID;
}

// Additions, changes and removals all arrive here. The value serves only for its property id; the
// methods called read the current state themselves, which is why a removal needs no separate
// handling.
void CraftingRecipePanel::OnPlayerProperty(const PropertyValue& value)
{
    switch (value.GetPropertyID()) {
    case kRecipeDataProperty: ReloadRecipe(); break;
    case kCraftingState: UpdateMakeButtons(); break;
    case kExperienceRate:
        // The experience line is computed from m_record and needs a loaded one. The marker loads
        // its own data by recipe id, so it is updated either way.
        if (m_haveRecord) UpdateExperienceLine();
        UpdateMarker();
        break;
    default: break;
    }
}

// Searches the panel on each call and returns null when there is no panel or no such element, so
// callers must test the result.
UIElement* CraftingRecipePanel::Find(UIElementID id) const
{
    return m_panel != nullptr ? m_panel->FindDescendant(id) : nullptr;
}

// Only stores the choice. The display changes with the next ReloadRecipe, and m_tierIndex is kept
// as it was.
void CraftingRecipePanel::Select(std::uint32_t recipe, std::uint32_t tier)
{
    m_recipe = recipe;
    m_tier = tier;
}

// CanCraft, MakeableCount and StartCrafting read these boxes directly, so a tick left over from
// the previous recipe would carry over to the next one.
void CraftingRecipePanel::ClearOptionToggles()
{
    SetChecked(m_optional.check, false);
    SetChecked(Find(kAlternativeCheck), false);
}

void CraftingRecipePanel::ReloadRecipe()
{
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr) return;
    if (m_recipe == 0) {
        ShowPanelElement(m_panel, false);
        return;
    }
    // Loading goes into a local record, so a failed load cannot leave m_record partly overwritten.
    Recipe record;
    // A record that cannot be loaded leaves the previous display.
    if (!services.loadRecipe(player, m_recipe, m_tierIndex, record)) return;
    m_record = record;
    m_haveRecord = true;
    Refresh();
    ShowPanelElement(m_panel, true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Crafting recipe panel: recipe 0x%08X shown, %u ingredients\n",
                     static_cast<unsigned>(m_recipe), static_cast<unsigned>(m_record.entries1.Count()));
}

// Converts the selector's numbering to a zero-based index: tier 3 becomes index 2. Zero also
// becomes index 0 instead of wrapping around.
void CraftingRecipePanel::SelectTierNumber(std::uint32_t tierNumber)
{
    m_tierIndex = tierNumber > 0 ? tierNumber - 1 : 0;
    ReloadRecipe();
}

void CraftingRecipePanel::Activate()
{
    WatchPlayer(true);
    ReloadRecipe();
}

void CraftingRecipePanel::Stop()
{
    if (m_dialog != 0) CloseUIDialog(m_dialog);
    // With m_dialog at zero, a closing notice that arrives later for this dialog no longer matches
    // and is ignored.
    m_dialog = 0;
    WatchPlayer(false);
}

bool CraftingRecipePanel::AlternativeChecked() const
{
    return IsChecked(Find(kAlternativeCheck));
}

bool CraftingRecipePanel::CooldownRunning() const
{
    return m_cooldown != nullptr && m_cooldown->IsRunning();
}

// Gives 0 before a record is loaded. With the alternative box ticked, the record's extra count
// applies; otherwise the record computes the count and asks for cooldowns through the callback.
std::uint32_t CraftingRecipePanel::MakeableCount() const
{
    if (!m_haveRecord) return 0;
    if (AlternativeChecked()) return recipefields::ExtraCount(m_record);
    const std::uint32_t count = m_record.CraftableCount([](std::uint32_t recipe, double& start, float& duration) {
        return GetCraftingServices().cooldown(recipe, start, duration);
    });
    // A recipe whose ingredients set no limit is made at most as often as make-all allows.
    return count == 0xFFFFFFFFu ? kMakeAllLimit : count;
}

// With 5 makeable, 0 becomes 1 and 9 becomes 5; with 0 makeable, the result is 0. The lower bound
// drops to 0 in that case because std::clamp requires low not to exceed high.
std::uint32_t CraftingRecipePanel::ClampQuantity(std::int64_t value, std::uint32_t makeable)
{
    const std::int64_t low = makeable > 0 ? 1 : 0;
    return static_cast<std::uint32_t>(std::clamp<std::int64_t>(value, low, makeable));
}

// Comparing before adding means the sum cannot overflow, and a value above the limit falls back to
// it: 9 with 5 makeable gives 5.
std::uint32_t CraftingRecipePanel::StepUp(std::uint32_t value, std::uint32_t makeable)
{
    return value >= makeable ? makeable : value + 1;
}

// Stops at 1 while anything can be made. A value far above the limit lands on the limit: 9 with 5
// makeable gives min(8, 5) = 5.
std::uint32_t CraftingRecipePanel::StepDown(std::uint32_t value, std::uint32_t makeable)
{
    if (makeable == 0) return 0;
    return value <= 1 ? 1 : std::min(value - 1, makeable);
}

// Clamping comes first because a sum of bonuses may pass 1: a chance of 1.3 gives 100. A chance of
// 0.125 is 12.5 percent and rounds to 13.
std::int32_t CraftingRecipePanel::ChancePercent(float chance)
{
    return static_cast<std::int32_t>(std::lround(std::clamp(chance, 0.0f, 1.0f) * 100.0f));
}

// Reads the number from the box text and does not limit it to the makeable count; HandleMessage
// does that when the text changes. A typed 0 returns 0, unlike an empty box.
std::uint32_t CraftingRecipePanel::GetQuantity() const
{
    const std::uint32_t makeable = MakeableCount();
    if (m_quantityBox == nullptr) return makeable > 0 ? 1 : 0;
    const RefWString text = m_quantityBox->GetText();
    std::int64_t value = 0;
    bool digits = false;
    for (char16_t c : text.GetView()) {
        // Other characters are skipped and do not end the number, so "1,250" reads as 1250.
        if (c < u'0' || c > u'9') continue;
        digits = true;
        // Capping after each digit keeps value * 10 well inside 64 bits however long the text is,
        // and lets the final cast to 32 bits lose nothing.
        value = std::min<std::int64_t>(value * 10 + (c - u'0'), 0xFFFFFFFFll);
    }
    // An empty box counts as one when anything can be made.
    if (!digits) return makeable > 0 ? 1 : 0;
    return static_cast<std::uint32_t>(value);
}

// A written text comes back as a change message, which HandleMessage answers by calling this again
// with the clamped value. The equality test ends that loop.
void CraftingRecipePanel::SetQuantity(std::uint32_t quantity)
{
    if (m_quantityBox == nullptr) return;
    const RefWString text = RefWString::FromFormat(u"%u", quantity);
    // The box reports its own text change: only a different text is written.
    if (m_quantityBox->GetText() == text) return;
    StringInfo info;
    info.SetLiteral(text, false);
    m_quantityBox->SetTextContent(info);
}

// Serves the ordinary, optional and alternative ingredients alike. It makes the row visible, so
// hiding unused rows is left to Refresh. The overlay flag marks an ingredient that is not
// available.
void CraftingRecipePanel::FillRow(Row& row, const RecipeIngredient& ingredient)
{
    StringInfo text = CraftingText(kIngredientToken);
    text.SetVariableStringInfo(NameHash("NAME"), ingredient.text);
    text.SetUIntVariable(NameHash("COUNT"), ingredient.current);
    text.SetUIntVariable(NameHash("TOTAL"), ingredient.total);
    if (row.name != nullptr) row.name->SetTextContent(text);
    ShowSlotItem(row.slot, ingredient.id, ingredient.total);
    if (row.slot != nullptr) row.slot->SetOverlayFlagA(!recipefields::IsAvailable(ingredient));
    ShowPanelElement(row.row, true);
}

// Redraws from m_record and the check boxes without loading anything, so ticking a box can call it
// directly. The order matters in places: the optional box is settled before the chance is summed,
// and the cooldown before the buttons.
void CraftingRecipePanel::Refresh()
{
    const CraftingServices& services = GetCraftingServices();
    const Recipe& r = m_record;
    // 1. Name, and which parts the record has.
    const std::uint32_t result = recipefields::ResultItem(r);
    // The result item's own name is preferred. The record's name is used when there is no item or
    // its name is empty.
    StringInfo name = IsItem(result) ? services.itemName(result) : StringInfo();
    if (name.IsEmpty()) name = recipefields::Name(r);
    if (m_nameText != nullptr) m_nameText->SetTextContent(name);
    const bool alternative = recipefields::HasAlternative(r);
    ShowPanelElement(Find(kAlternativeCheck), alternative);
    ShowPanelElement(Find(kAlternativeExtra), alternative);
    ShowPanelElement(Find(kText), recipefields::ShowsText(r));
    ShowPanelElement(Find(kTierArea), recipefields::HasTiers(r));
    // 2. Experience.
    UpdateExperienceLine();
    // 3. Tier selector.
    if (m_tierSelector != nullptr && recipefields::HasTiers(r)) {
        m_tierSelector->SetLastPage(static_cast<std::int32_t>(recipefields::TierCount(r) + 1));
        // Pages count from 1 and m_tierIndex from 0, so index 2 is shown as page 3.
        // SelectTierNumber does the reverse.
        m_tierSelector->SetCurrentPage(static_cast<std::int32_t>(m_tierIndex + 1));
    }
    // 4. Crafting time.
    if (m_timeLine != nullptr) {
        const std::uint32_t seconds = recipefields::CraftingSeconds(r);
        // A recipe without a crafting time hides the line, so its text need not be rewritten.
        if (seconds > 0) {
            StringInfo time, line = CraftingText(kTimeToken);
            FormatDurationLargestUnit(seconds, &time);
            line.SetVariableStringInfo(NameHash("TIME"), time);
            m_timeLine->SetTextContent(line);
        }
        m_timeLine->SetVisible(seconds > 0);
    }
    // 5. Requirements.
    if (UIElement_Text* first = PanelText(Find(kFirstRequirement))) {
        StringInfo text = CraftingText(kFirstRequirementToken);
        text.SetVariableStringInfo(0x05B9DC5C, recipefields::FirstRequirement(r));
        first->SetTextContent(text);
        // The colour state rests on the same test that CanCraft uses, so an unmet requirement
        // shown here also blocks the make buttons.
        first->SetState(recipefields::FirstRequirementMet(r) ? kReadyState : kUnmetState);
    }
    if (UIElement_Text* second = PanelText(Find(kSecondRequirement))) {
        StringInfo text = CraftingText(kSecondRequirementToken);
        text.SetVariableStringInfo(NameHash("FACILITY"), recipefields::SecondRequirement(r));
        second->SetTextContent(text);
        second->SetState(recipefields::SecondRequirementMet(r) ? kReadyState : kUnmetState);
    }
    // 6. Result: the item (described for the tier when the record says so), else the icon.
    ItemSlotElement* resultSlot = PanelSlot(Find(kResultSlot));
    ShowSlotItem(resultSlot, result, recipefields::ResultCount(r));
    if (IsItem(result)) {
        ShowPanelElement(Find(kResultIcon), false);
        if (recipefields::HasCriticalValue(r)) ShowSlotValue(resultSlot, result);
    } else {
        if (resultSlot != nullptr) resultSlot->SetBoolProperty(uiprop::kShowsTooltip, false);
        ShowIcon(Find(kResultIcon), recipefields::ResultIcon(r));
    }
    // 7. Quantity, while idle.
    if (m_busy == 0) {
        // During a batch the box holds the remaining count that OnCraftResult writes, so the
        // quantity is normalised here only when no batch runs.
        std::uint32_t quantity = GetQuantity();
        if (quantity == 0 && MakeableCount() == 0) quantity = 1;
        SetQuantity(quantity);
    }
    // 8. Ingredients.
    const std::uint32_t count = std::min<std::uint32_t>(r.entries1.Count(), kIngredientRows);
    // The loop covers the six rows and not just the used ones, so rows filled by a longer recipe
    // disappear: with 2 ingredients, rows 0 and 1 are filled and rows 2 to 5 hidden. Entries past
    // the sixth have no row, yet CanCraft still checks them.
    for (std::uint32_t i = 0; i < kIngredientRows; ++i) {
        if (i < count) FillRow(m_rows[i], r.entries1[i]);
        else ShowPanelElement(m_rows[i].row, false);
    }
    // The alternative replaces the whole ingredient list, so exactly one of the two lists is
    // shown.
    const bool useAlternative = alternative && AlternativeChecked();
    if (useAlternative) FillRow(m_alternative, r.GetIngredientPack());
    ShowPanelElement(m_alternative.row, useAlternative);
    ShowPanelElement(Find(kAlternativeList), useAlternative);
    ShowPanelElement(Find(kIngredientList), !useAlternative);
    // 9. Critical availability and the optional row.
    const bool critical = recipefields::HasCriticalResult(r);
    const bool criticalAllowed = recipefields::CriticalAllowedForTier(r, m_tier);
    ShowPanelElement(Find(kCriticalArea), critical);
    ShowPanelElement(Find(kCriticalBlocked), critical && !criticalAllowed);
    if (r.entries2.Count() > 0 && m_optional.row != nullptr) {
        // Just the first optional entry is offered; CanCraft and the chance below read the same
        // entry.
        const RecipeIngredient& optional = r.entries2[0];
        FillRow(m_optional.ingredient, optional);
        if (m_optional.bonus != nullptr) {
            StringInfo bonus = CraftingText(kBonusToken);
            bonus.SetIntVariable(NameHash("PERCENT"), ChancePercent(recipefields::OptionalBonus(optional)));
            m_optional.bonus->SetTextContent(bonus);
        }
        m_optional.usable = recipefields::IsAvailable(optional) && criticalAllowed;
        if (m_optional.usable) {
            // Only the blocked state is lifted. A box in another state keeps it, so a refresh does
            // not disturb it.
            if (m_optional.check != nullptr && m_optional.check->GetState() == kBlockedState)
                m_optional.check->SetState(kReadyState);
        } else {
            // The tick is removed as well as the box blocked, because the chance and StartCrafting
            // go by the tick and would otherwise still count an unusable ingredient.
            SetChecked(m_optional.check, false);
            if (m_optional.check != nullptr) m_optional.check->SetState(kBlockedState);
        }
        m_optional.row->SetVisible(true);
    } else {
        ShowPanelElement(m_optional.row, false);
        SetChecked(m_optional.check, false);
        m_optional.usable = false;
    }
    // 10. Critical result and chance.
    if (critical) {
        ItemSlotElement* criticalSlot = PanelSlot(Find(kCriticalSlot));
        const std::uint32_t item = recipefields::CriticalItem(r);
        ShowSlotItem(criticalSlot, item, recipefields::CriticalCount(r));
        ShowPanelElement(criticalSlot, IsItem(item));
        if (IsItem(item)) {
            ShowPanelElement(Find(kCriticalIcon), false);
            if (recipefields::HasCriticalValue(r)) ShowSlotValue(criticalSlot, item);
        } else {
            ShowIcon(Find(kCriticalIcon), recipefields::CriticalIcon(r));
        }
        if (UIElement_Text* text = PanelText(Find(kCriticalText))) {
            // The record's text stands in for a critical result that is not an item; with an item
            // the slot is enough and the text is hidden.
            if (!IsItem(item)) text->SetTextContent(recipefields::CriticalText(r));
            text->SetVisible(!IsItem(item));
        }
        // Base and bonus are added, then the optional part if ticked. For example, 0.25 + 0.125 =
        // 0.375 shows as 38, and a ticked 0.25 raises it to 0.625, shown as 63.
        float chance = recipefields::BaseCriticalChance(r) + recipefields::CriticalBonus(r);
        if (r.entries2.Count() > 0 && IsChecked(m_optional.check))
            chance += recipefields::OptionalBonus(r.entries2[0]);
        if (m_chanceText != nullptr) {
            StringInfo text = CraftingText(kChanceToken);
            text.SetIntVariable(NameHash("PERCENT"), ChancePercent(chance));
            m_chanceText->SetTextContent(text);
        }
    }
    // 11. Cooldown, 12. buttons, 13. the marker.
    UpdateCooldown();
    // Must follow UpdateCooldown: CanCraft asks the countdown element whether it runs, and an
    // element not yet updated would answer for the previous recipe.
    UpdateMakeButtons();
    UpdateMarker();
}

// When no value is found for the item and tier, the slot keeps what ShowSlotItem put there.
void CraftingRecipePanel::ShowSlotValue(ItemSlotElement* slot, std::uint32_t item) const
{
    PropertyValue value;
    if (slot != nullptr && GetCraftingServices().resultValue(item, m_tier, value)) slot->SetFromValue(value);
}

void CraftingRecipePanel::UpdateMarker()
{
    UIElement* marker = Find(kMarker);
    if (marker == nullptr) return;
    // Hidden first, so each early return below leaves no marker from an earlier recipe.
    marker->SetVisible(false);
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr || m_recipe == 0 || !services.recipeMarkable(m_recipe)) return;
    ProfessionInfo answer;
    if (!services.loadProfession(player, m_recipe, answer)) return;
    // A rate above one (past rounding) already rewards the player: no marker then.
    PropertyValue rate;
    float value = 0.0f;
    // A rate of 1.0001 still counts as one, since the limit is 1.0002, while 1.01 suppresses the
    // marker. A missing or unreadable rate does not suppress it.
    if (EntityProperties::Inq(player, kExperienceRate, rate) && rate.GetFloat(value) && value > 1.0f + kRateTolerance)
        return;
    const std::uint32_t mark = recipefields::MarkerValue(answer);
    if (mark == 0) return;
    marker->SetEnumProperty(kMarkerValue, mark);
    marker->SetVisible(true);
}

void CraftingRecipePanel::UpdateExperienceLine()
{
    UIElement_Text* experience = PanelText(Find(kExperience));
    if (experience == nullptr) return;
    const std::uint32_t base = recipefields::BaseExperience(m_record);
    float rate = 0.0f;
    StringInfo text;
    std::uint32_t value = base;
    if (InvokeScript_0107_0034(static_cast<std::int32_t>(recipefields::ResultItem(m_record)), rate)) {
        text.SetTokenAndTable(kRatedExperienceToken, kTable);
        // The rate scales the base and the fraction is cut off: 25 at 1.25 is 31.25 and shows 31.
        // Negative products become 0 first, because converting a negative float to an unsigned
        // type is undefined.
        value = static_cast<std::uint32_t>(std::max(0.0f, rate * static_cast<float>(base)));
    } else {
        text.SetTokenAndTable(kExperienceToken, kTable);
    }
    StringInfo tierText;
    if (GetCraftingServices().enumText(0x10000042, m_tier, tierText)) text.SetVariableStringInfo(NameHash("TIER"), tierText);
    text.SetUIntVariable(0x04967744, value);
    experience->SetTextContent(text);
}

void CraftingRecipePanel::UpdateCooldown()
{
    if (m_cooldown == nullptr) return;
    // A start of -1 means no cooldown. Preset here, it also counts as none if the query succeeds
    // without giving a start time.
    double start = -1.0;
    float duration = 0.0f;
    const bool running = GetCraftingServices().cooldown(m_recipe, start, duration) && start != -1.0;
    if (running) {
        m_cooldown->SetDuration(duration);
        m_cooldown->Start(start);
    } else {
        m_cooldown->Reset();
    }
    // The element is asked again after Start, so a cooldown it does not regard as running stays
    // hidden.
    m_cooldown->SetVisible(running && m_cooldown->IsRunning());
}

// The one gate for both make buttons and both craft clicks. It does not look at the quantity;
// StartCrafting refuses zero by itself.
bool CraftingRecipePanel::CanCraft() const
{
    if (m_busy != 0 || m_pendingItem != 0 || !m_haveRecord) return false;
    const Recipe& r = m_record;
    if (!recipefields::FirstRequirementMet(r) || !recipefields::SecondRequirementMet(r) || CooldownRunning())
        return false;
    if (AlternativeChecked()) {
        // With the alternative chosen, the ingredient pack alone decides and the ordinary
        // ingredients are not looked at.
        if (!recipefields::IsAvailable(r.GetIngredientPack())) return false;
    } else {
        for (std::uint32_t i = 0; i < r.entries1.Count(); ++i)
            if (!recipefields::IsAvailable(r.entries1[i])) return false;
    }
    // An optional ingredient that is not available blocks crafting only while it is ticked.
    if (r.entries2.Count() > 0 && IsChecked(m_optional.check) && !recipefields::IsAvailable(r.entries2[0]))
        return false;
    WorldEntity* player = GetCraftingServices().localPlayer();
    if (player == nullptr) return false;
    // A crafting state whose object carries the blocking bit stops crafting.
    if (const std::uint32_t state = ReadEntityDataId(player, kCraftingState); state != 0) {
        DBObjectRef holder;
        holder.Attach(GetDBObject(state, 50));
        // A state object of another type, or one without this bitfield, does not block: the
        // condition needs the object, the field and the set bit together.
        std::uint32_t flags = 0;
        if (const auto* properties = dynamic_cast<DBProperties*>(holder.Get());
            properties != nullptr && properties->GetBitfield32(kStateFlags, flags) && (flags & kBlockingStateBit) != 0)
            return false;
    }
    return true;
}

void CraftingRecipePanel::SetMakeButtonsState(std::uint32_t state)
{
    if (UIElement* make = Find(kMake)) make->SetState(state);
    if (UIElement* all = Find(kMakeAll)) all->SetState(state);
}

// Call this after changing anything CanCraft reads, such as m_busy, m_pendingItem, the record or
// the cooldown, because the buttons do not follow by themselves.
void CraftingRecipePanel::UpdateMakeButtons()
{
    SetMakeButtonsState(CanCraft() ? kReadyState : kBlockedState);
}

void CraftingRecipePanel::StartCrafting()
{
    const CraftingServices& services = GetCraftingServices();
    WorldEntity* player = services.localPlayer();
    if (player == nullptr) return;
    Buffer<std::uint32_t> optional;
    if (m_optional.row != nullptr && IsChecked(m_optional.check)) optional.Add(1);
    const std::uint32_t quantity = GetQuantity();
    if (quantity == 0) return;
    // Set before the request goes out, so a result that arrives during the call already finds the
    // batch counted. A quantity of 5 then needs five results, or one that ends the batch early.
    m_busy = quantity;
    SetMakeButtonsState(kBlockedState);
    services.startCrafting(player, m_recipe, m_tier, m_tierIndex, optional, quantity, AlternativeChecked());
}

void CraftingRecipePanel::MakeAll()
{
    // The amount travels through the quantity box, which StartCrafting reads back. With 1200
    // makeable, the box gets 999.
    SetQuantity(std::min(MakeableCount(), kMakeAllLimit));
    StartCrafting();
}

void CraftingRecipePanel::OnCraftResult(std::uint64_t item, bool mayBeNamed)
{
    // The test keeps the unsigned counter from wrapping when a result arrives with no batch
    // running.
    if (m_busy > 0) --m_busy;
    // A failed craft or an item that may be named ends the batch whatever remains. In a batch of 5
    // whose third result is 0, the counter goes 5, 4, 3, 2 and then straight to 0.
    if (item == 0 || mayBeNamed) m_busy = 0;
    if (m_busy == 0) {
        // The batch is over: the window shows the record as it is now.
        ReloadRecipe();
        SetMakeButtonsState(kReadyState);
    }
    // Shows what is left to make: after the first of 3, the box reads 2 if at least 2 are
    // makeable. At the end, 0 is clamped to 1, or stays 0 when nothing can be made.
    SetQuantity(ClampQuantity(m_busy, MakeableCount()));
    if (item != 0) {
        if (mayBeNamed) {
            // Stored before the buttons are updated, so CanCraft sees it and keeps them blocked
            // until the item is named or naming is abandoned.
            m_pendingItem = item;
            UpdateMakeButtons();
            OpenNamingDialog();
        } else {
            UpdateMakeButtons();
        }
    } else {
        UpdateMakeButtons();
    }
}

void CraftingRecipePanel::OnCooldown(std::uint32_t recipe)
{
    // Notices arrive for other recipes too; they do not concern the one on display.
    if (recipe != m_recipe) return;
    UpdateCooldown();
    UpdateMakeButtons();
}

void CraftingRecipePanel::OpenNamingDialog()
{
    // The id is kept to recognise the closing notice of this dialog among others.
    m_dialog = GetCraftingServices().openNamingDialog(this);
}

void CraftingRecipePanel::ApplyName(const RefWString& name)
{
    // The dialog has already closed, so its id is dropped first; a reopened dialog below stores a
    // new one.
    m_dialog = 0;
    if (name.IsEmpty()) {
        m_pendingItem = 0;
        UpdateMakeButtons();
        return;
    }
    // A refused name opens the dialog again for the same item. m_pendingItem stays set, so
    // crafting remains blocked meanwhile.
    if (!GetCraftingServices().nameItem(m_pendingItem, name)) {
        OpenNamingDialog();
        return;
    }
    m_pendingItem = 0;
    UpdateMakeButtons();
}

void CraftingRecipePanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    if (m_dialog == 0 || request != m_dialog) return;
    PropertyCollection answer;
    StringInfo name;
    RefWString text;
    // If the dialog closed without an answer, the text stays empty, and ApplyName treats that as
    // abandoning the name.
    if (GetClosedUIDialogAnswer(request, answer) && answer.GetStringInfo(kNameAnswer, name)) name.Render(text, 0, false);
    ApplyName(text);
}

int CraftingRecipePanel::HandleMessage(UIMessage& message)
{
    // While the naming dialog is open, the panel's own controls do nothing and messages go
    // straight to the base handler.
    if (m_dialog != 0) return UIMessageHandler::HandleMessage(message);
    const UIElementID id = message.targetId;
    if (message.type == kTextChanged && id == kQuantity) {
        SetQuantity(ClampQuantity(GetQuantity(), MakeableCount()));
    } else if (message.type == kClick) {
        if (id == kOptionalCheck || id == kAlternativeCheck) {
            // The boxes change the ingredient list, the chance and the buttons but not the record,
            // so redrawing is enough.
            if (m_haveRecord) Refresh();
        } else if (id == kMake) {
            // Checked again at the click, because the button's look reflects the last update and
            // conditions may have changed since.
            if (CanCraft()) StartCrafting();
        } else if (id == kMakeAll) {
            if (CanCraft()) MakeAll();
        } else if (id == kQuantityUp) {
            SetQuantity(StepUp(GetQuantity(), MakeableCount()));
        } else if (id == kQuantityDown) {
            SetQuantity(StepDown(GetQuantity(), MakeableCount()));
        }
    } else if (message.type == CountdownTextElement::kTimeUpMessage && id == kCooldown) {
        // The cooldown is queried afresh instead of being assumed over, and the buttons follow
        // once the countdown element is up to date.
        UpdateCooldown();
        UpdateMakeButtons();
    }
    return UIMessageHandler::HandleMessage(message);
}
