/*
 * Connects an allocation source, found as a child element, with the rows, name elements, meters
 * and dialog buttons of a paged entry panel. Set-up needs both the children and the player, which
 * may come in either order, so UpdateChildren and OnEntityAttached each call SetUp when the other
 * half is there. SetUp fills two maps from key to element, and the later updates of values,
 * enabled state and filter text go through them. Property changes on the player refresh the
 * selection, the entry reason or the entries, while PerformSecondAction hands the pending values
 * to a script.
 */
#include "game/client/ui/character/sheet/allocation/OptionAllocationPanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"

#include "engine/client/ui/uicontrol/UIElement_Meter.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/base/GameUIInlineOperations.h"
#include "game/client/ui/character/sheet/ElementListItems.h"

// The panel meter's base and step are the game UI's clamped int properties.
static_assert(OptionAllocationPanel::kMeterBase == gameui::kClampedIntA && OptionAllocationPanel::kMeterStep == gameui::kClampedIntB);

namespace {

OptionAllocationStat* DefaultStat(UIElement* child)
{
    // The result is null for a child that does not implement the stat interface, so callers have
    // to check it.
    return dynamic_cast<OptionAllocationStat*>(child);
}

// Shared by all panels and never null, since SetStatResolver puts the default back for null.
OptionAllocationPanel::StatResolver g_statResolver = &DefaultStat;

StringInfo TableText(std::uint32_t token, std::uint32_t table)
{
    StringInfo text;
    text.SetTokenAndTable(token, table);
    return text;
}

std::int32_t IntOf(const UIElement& element, PropertyID id)
{
    std::int32_t value = 0;
    return element.GetIntProperty(id, value) ? value : 0;
}

// The (element, key) pairs of a list property of the panel.
template <class Visit> void ForEachPair(const UIElement& panel, PropertyID list, Visit&& visit)
{
    ForEachElementListItem(panel, list, [&](const PropertyValue& item) {
        const PropertyCollection* fields = item.GetSubCollection();
        std::uint32_t element = 0, key = 0;
        // This return leaves only the visitor, so an incomplete pair or one with element 0 is
        // skipped and the walk goes on.
        if (fields == nullptr || !fields->GetEnum(OptionAllocationPanel::kPairElement, element) ||
            !fields->GetEnum(OptionAllocationPanel::kPairKey, key) || element == 0)
            return;
        visit(element, key);
    });
}

} // namespace

// Computes (base + step * count) / height as the filled share of a meter. A base of 10, a step of
// 20, a count of 3 and a height of 140 give 70 / 140 = 0.5. The result has no upper limit: a count
// of 10 gives 1.5. Height 0 returns false and leaves out untouched.
bool AllocationMeterFill(std::int32_t base, std::int32_t step, std::int32_t count, std::int32_t height,
                         bool negativeAsZero, float& out)
{
    if (height == 0) return false;
    if (negativeAsZero) {
        base = std::max(base, 0);
        step = std::max(step, 0);
    }
    // The product is formed in double because step * count could overflow a 32-bit integer.
    out = static_cast<float>(static_cast<double>(base) + static_cast<double>(step) * count) / static_cast<float>(height);
    return true;
}

void OptionAllocationPanel::SetStatResolver(StatResolver resolver)
{
    g_statResolver = resolver != nullptr ? resolver : &DefaultStat;
}

OptionAllocationPanel::OptionAllocationPanel(LayoutDesc* layout, const ElementDesc& desc) : PagedEntryPanel(layout, desc)
{
    // Both properties come back in OnPropertyChanged, where the first refreshes the selection and
    // the second the entry reason.
    SetSelectionProperty(kWatchedA);
    SetRequirementProperty(kWatchedB);
    SetScriptObject(kModeValue);
}

OptionAllocationPanel::~OptionAllocationPanel()
{
    // A rank tree destroyed before the panel has said so (TreeGone); one still there is told.
    if (m_rankTree != nullptr) m_rankTree->SetPointsDisplay(nullptr);
    // The watcher goes first, so that no entity event finds the maps already emptied. The maps
    // only point to elements of the layout.
    UnbindWatcher();
    m_rows.Clear();
    m_names.Clear();
}

UIElement* OptionAllocationPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : PagedEntryPanel::IsA(id);
}

void OptionAllocationPanel::UpdateChildren()
{
    PagedEntryPanel::UpdateChildren();
    SetPageGroup(kStyle);
    // The sub-panel can fill up to three roles at once: page, allocation source and rank tree.
    // Each is tested on its own, and a role it lacks leaves the matching member as it was.
    if (UIElement* sub = FindDescendant(kSubPanel); sub != nullptr && sub->IsA(kSubPanelClass) != nullptr) {
        if (auto* page = dynamic_cast<PagedEntryPage*>(sub)) AddPage(page->GetKey(), page);
        if (auto* source = dynamic_cast<OptionAllocationSource*>(sub)) m_watched = source;
        if (auto* tree = dynamic_cast<RankTreePanel*>(sub)) {
            m_rankTree = tree;
            // The tree now holds a pointer to this panel, which the destructor takes back.
            tree->SetPointsDisplay(this);
        }
    }
    SetDialogOwner(this);
    SetResultElement(FindDescendant(kNotice));
    const UIElementID buttons[3] = {kFirstButton, kSecondButton, kOptionButton};
    for (int i = 0; i < 3; ++i) {
        UIElement* button = FindDescendant(buttons[i]);
        // A missing button, or one that is not of class 9, leaves a null slot, so the reason
        // targets set below may be null.
        m_buttons[i] = button != nullptr ? button->IsA(9) : nullptr;
    }
    SetReasonTargets(m_buttons[0], m_buttons[2]);
    SetEntryReasonTarget(m_buttons[1]);
    m_panelMeter = FindDescendant(kPanelMeter);
    if (m_panelMeter != nullptr) m_panelMeter = m_panelMeter->IsA(UIElement_Meter::kClassNumber);
    // From here on OnEntityAttached may run SetUp itself; before this point it only adds its
    // listeners.
    m_childrenReady = true;
    // The base watches the player from its construction on: a player already there is set up now
    // that the children are known.
    if (WorldEntity* player = GetLocalPlayerEntity()) SetUp(player);
}

void OptionAllocationPanel::OnEntityAttached(WorldEntity* entity)
{
    PagedEntryPanel::OnEntityAttached(entity);
    // The base is told about a null entity too, but there is nothing to listen to.
    if (entity == nullptr) return;
    EntityProperties::AddListener(entity, kWatchedB, this, false);
    EntityProperties::AddListener(entity, kWatchedC, this, false);
    EntityProperties::AddListener(entity, kWatchedA, this, false);
    if (m_childrenReady) SetUp(entity);
}

// Can run again when another entity is attached, which is why the two builders empty their maps
// before filling them. The entity itself is not used: the steps work from the panel's members.
void OptionAllocationPanel::SetUp(WorldEntity*)
{
    InitializeEntries();
    UpdateEntryReason();
    UpdatePageReason();
    if (m_watched != nullptr) m_panelMeterValue = static_cast<std::int32_t>(InvokeScript_0125_0064(m_watched->GetRecord()));
    UpdatePanelMeter();
    BuildRows();
    BuildNameElements();
    RefreshSelection();
}

void OptionAllocationPanel::OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue)
{
    PagedEntryPanel::OnPropertyChanged(owner, oldValue, newValue);
    // The id is taken from the new value. One listener serves several properties, and each id
    // refreshes just the parts that depend on it.
    const PropertyID id = newValue.GetPropertyID();
    if (id == kWatchedA) {
        RefreshSelection();
        OnWatchedObjectChanged();
    } else if (id == kWatchedB) {
        UpdateEntryReason();
    } else if (id == kAccountA || id == kAccountB || id == kWatchedC) {
        RefreshEntries();
    }
}

int OptionAllocationPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kPressed) {
        switch (message.targetId) {
        case kFirstButton: OpenFirstDialog(); break;
        case kSecondButton: OpenSecondDialog(); break;
        case kOptionButton: {
            const auto& entries = GetEntries();
            const std::uint32_t chosen = GetSelectedEntry();
            // The selected index may lie outside the list, for instance when the list is empty;
            // then no dialog opens.
            if (chosen < entries.Count())
                OpenEntryDialog(entries[chosen], GetOptionDialogText(static_cast<std::int32_t>(chosen)));
            break;
        }
        case kTextButton: OpenTextEntryDialog(); break;
        default: {
            const auto& entries = GetEntries();
            // A press on anything else may be a press on an entry, recognised by comparing element
            // pointers. Pressing the entry that is already selected sets nothing pending.
            for (std::uint32_t i = 0; i < entries.Count(); ++i)
                if (entries[i] != nullptr && entries[i] == message.target && i != GetSelectedEntry())
                    SetPendingEntry(entries[i]);
            break;
        }
        }
    }
    // Handled presses go on to the base as well.
    return PagedEntryPanel::HandleMessage(message);
}

void OptionAllocationPanel::UpdatePanelMeter()
{
    if (m_watched == nullptr || m_panelMeter == nullptr) return;
    float fill = 0.0f;
    // The panel's meter counts a negative base or step as 0, unlike the row meters.
    if (AllocationMeterFill(gameui::ReadClampedInt(this, kMeterBase), gameui::ReadClampedInt(this, kMeterStep),
                            m_watched->GetCount(),
                            m_panelMeter->GetHeight(), true, fill))
        m_panelMeter->SetFloatProperty(kMeterFill, fill);
}

// Gives the stat child as an element, which is enough for setting properties. RowStat goes one
// step further to the stat interface and may be null even where this is not.
UIElement* OptionAllocationPanel::RowStatElement(UIElement* row) const
{
    UIElement* stat = row != nullptr ? row->FindDescendant(kRowStat) : nullptr;
    return stat != nullptr ? stat->IsA(kStatClass) : nullptr;
}

OptionAllocationStat* OptionAllocationPanel::RowStat(UIElement* row) const
{
    UIElement* stat = RowStatElement(row);
    return stat != nullptr ? g_statResolver(stat) : nullptr;
}

void OptionAllocationPanel::UpdateRowMeter(std::uint32_t key, std::int32_t value)
{
    UIElement* row = FindRow(key);
    if (row == nullptr || RowStatElement(row) == nullptr) return;
    UIElement* meter = row->FindDescendant(kRowMeter);
    meter = meter != nullptr ? meter->IsA(UIElement_Meter::kClassNumber) : nullptr;
    float fill = 0.0f;
    // Negative settings are kept here: a base of -10, a step of 5, a value of 4 and a height of 20
    // give 10 / 20 = 0.5, where the panel meter would give 20 / 20 = 1.
    if (meter != nullptr &&
        AllocationMeterFill(IntOf(*row, kMeterBase), IntOf(*row, kMeterStep), value, meter->GetHeight(), false, fill))
        meter->SetFloatProperty(kMeterFill, fill);
}

void OptionAllocationPanel::BuildRows()
{
    // Each stat record is derived from the source's record, so without a source there are no rows
    // to build.
    if (m_watched == nullptr) return;
    m_rows.Clear();
    std::uint32_t withStat = 0;
    ForEachPair(*this, kRowPairs, [&](std::uint32_t id, std::uint32_t key) {
        UIElement* row = FindDescendant(id);
        row = row != nullptr ? row->IsA(14) : nullptr;
        // The first pair for a key wins; a later one with the same key is ignored.
        if (row == nullptr || m_rows.FindNode(key) != nullptr) return;
        m_rows.InsertNode(new HashMapNode<std::uint32_t, UIElement*>(key, row));
        UIElement* statElement = RowStatElement(row);
        // The row is already in the map at this point, so it can be found by key even though it
        // gets no record or caption.
        if (statElement == nullptr) return;
        if (OptionAllocationStat* stat = RowStat(row)) {
            stat->SetStatRecord(InvokeScript_0125_005F(m_watched->GetRecord(), static_cast<std::int32_t>(key)));
            ++withStat;
        }
        // The caption is set on the element, so it appears even where the resolver found no stat
        // interface.
        StringInfo caption = TableText(kCaptionToken, kCaptionTable);
        StringInfo name;
        EnumMapper::LookupStringInfo(kKeyNames, key, name);
        caption.SetVariableStringInfo(kCaptionVariable, name);
        statElement->SetStringInfoProperty(kStatCaption, caption);
    });
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "OptionAllocationPanel: %u rows, %u with a stat element\n",
                     m_rows.Count(), withStat);
}

void OptionAllocationPanel::BuildNameElements()
{
    m_names.Clear();
    ForEachPair(*this, kNamePairs, [&](std::uint32_t id, std::uint32_t key) {
        UIElement* element = FindDescendant(id);
        // As with the rows, the first element for a key stays. No source is needed here.
        if (element == nullptr || m_names.FindNode(key) != nullptr) return;
        m_names.InsertNode(new HashMapNode<std::uint32_t, UIElement*>(key, element));
    });
}

UIElement* OptionAllocationPanel::FindRow(std::uint32_t key) const
{
    const auto* node = m_rows.FindNode(key);
    return node != nullptr ? node->value : nullptr;
}

UIElement* OptionAllocationPanel::FindNameElement(std::uint32_t key) const
{
    const auto* node = m_names.FindNode(key);
    return node != nullptr ? node->value : nullptr;
}

void OptionAllocationPanel::OnWatchedObjectChanged()
{
    if (m_watched != nullptr) UpdatePanelMeter();
}

// Receives just a key, fetches the value from the source and passes it to the row's stat, the
// row's meter and the name element. Each may be missing without holding up the others, since the
// row helpers accept a null row.
void OptionAllocationPanel::OnOptionValue(std::uint32_t key)
{
    std::int32_t value = 0;
    if (m_watched == nullptr || !m_watched->GetOptionValue(key, value)) return;
    if (OptionAllocationStat* stat = RowStat(FindRow(key))) stat->SetStatValue(value);
    UpdateRowMeter(key, value);
    if (UIElement* name = FindNameElement(key)) name->SetIntProperty(kNameValue, value);
}

void OptionAllocationPanel::OnEnable(bool enabled)
{
    for (auto it = m_rows.Begin(); it != m_rows.End(); ++it)
        if (UIElement* stat = RowStatElement(it->value)) stat->SetBoolProperty(kStatEnabled, enabled);
}

StringInfo OptionAllocationPanel::GetOptionName(std::uint32_t index)
{
    const std::vector<StringInfo>& names = GetEntryTexts();
    // An index past the list or an empty name falls through to the numbered text.
    if (index < names.size() && !names[index].IsEmpty()) return names[index];
    StringInfo text = TableText(kNumberedToken, kTextTable);
    // Numbering starts at 1, so index 0 shows as 1. Widening to 64 bits before adding keeps the
    // largest index from wrapping round to 0.
    text.SetIntVariable(kNumberVariable, std::int64_t{index} + 1);
    return text;
}

StringInfo OptionAllocationPanel::GetEntryTooltip(std::uint32_t index)
{
    return GetOptionName(index);
}

void OptionAllocationPanel::OnSelectionRefreshed()
{
    UIElement* child = FindDescendant(kOptionText);
    // The static cast relies on IsA, which has just confirmed the class number.
    auto* text = child != nullptr ? static_cast<UIElement_Text*>(child->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (text != nullptr) text->SetTextContent(GetOptionName(GetSelectedEntry()));
}

std::int32_t OptionAllocationPanel::GetRequiredValue(std::int32_t)
{
    // The argument is ignored: the script gives one requirement for all entries.
    return static_cast<std::int32_t>(InvokeScript_0F12_0002());
}

bool OptionAllocationPanel::HasRequirement()
{
    return InvokeScript_0F12_0001();
}

StringInfo OptionAllocationPanel::GetFirstDialogText()
{
    return TableText(kFirstToken, kTextTable);
}

StringInfo OptionAllocationPanel::GetOptionDialogText(std::int32_t option)
{
    StringInfo text = TableText(kOptionToken, kTextTable);
    text.SetVariableStringInfo(kOptionVariable, InvokeScript_0194_0005(option));
    return text;
}

StringInfo OptionAllocationPanel::GetSecondDialogText(std::int32_t)
{
    return TableText(kThirdToken, kTextTable);
}

void OptionAllocationPanel::ApplyFilterText(const RefWString& text)
{
    PagedEntryPanel::ApplyFilterText(text);
    StringInfo literal;
    literal.SetLiteral(text, false);
    // Each row whose stat interface can be resolved gets the filter text as a literal, not as a
    // string table entry.
    for (auto it = m_rows.Begin(); it != m_rows.End(); ++it)
        if (OptionAllocationStat* stat = RowStat(it->value)) stat->SetStatText(literal);
}

// Sends the source's pending values to the script and reports whether it accepted them. Without a
// source, pending values or a player it returns false before the script is reached.
bool OptionAllocationPanel::PerformSecondAction()
{
    if (m_watched == nullptr) return false;
    HashTable<HashMapNode<std::uint32_t, PropertyCollection>> pending{23};
    // An empty set counts as nothing to do, even when the source answered successfully.
    if (!m_watched->GetPendingValues(pending) || pending.IsEmpty()) return false;
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return false;
    if (!InvokeScript_0E16_0006(kModeValue, GetPlayerIntProperty(kWatchedB), static_cast<std::int32_t>(kStyle), pending))
        return false;
    // The notice appears only after the script has succeeded; a layout without one does not change
    // the result.
    if (UIElement* notice = FindDescendant(kNotice)) notice->SetVisible(true);
    return true;
}
