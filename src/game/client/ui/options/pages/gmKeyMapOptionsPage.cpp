/*
 * Turns the key map description into rows: an entry with an action becomes a binding row, one
 * without becomes a header. Default inputs come from tables that are loaded only while the page is
 * being built. Labels are first filled with the build token, then given the relabel token once a
 * local player exists, either straight from the constructor or when the login notice arrives.
 */
#include "game/client/ui/options/pages/gmKeyMapOptionsPage.h"

#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "game/client/ui/options/OptionsServices.h"
#include "game/client/ui/options/widgets/OptionKeyMapPort.h"
#include "game/client/ui/options/widgets/gmOptionKeyBindingRow.h"

// The two lists differ in one table: 0x10000005 is part of a reset but is not loaded when the
// rows' defaults are gathered.
const std::vector<std::uint32_t> gmKeyMapOptionsPage::kResetTables = {0x10000002, 0x10000005, 0x10000001, 2};
const std::vector<std::uint32_t> gmKeyMapOptionsPage::kDefaultTables = {0x10000002, 0x10000001, 2};

// The last argument is ignored and the base is given true, whatever the caller asked for.
gmKeyMapOptionsPage::gmKeyMapOptionsPage(UIMessageHandlerBase* owner, UIElement* host, UIElementID pageId, bool)
    : gmOptionsPage(owner, host, pageId, true)
{
    BuildPage();
    if (OptionsServices::Get().HasLocalPlayer())
        RelabelRows();
    else
        m_waiting = ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

gmKeyMapOptionsPage::~gmKeyMapOptionsPage()
{
    if (m_waiting) ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
}

void gmKeyMapOptionsPage::BuildPage()
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    std::vector<OptionKeyMapEntry> entries;
    // These checks come before LoadDefaults, so returning here leaves no default tables to
    // release.
    if (GetPageRoot() == nullptr || !port.IsAvailable() || !port.GetDescription(entries)) return;
    port.LoadDefaults(kDefaultTables);
    const std::uint32_t tooltip = NameHash("ID_ActionKeyMap_Tooltip");
    for (const OptionKeyMapEntry& entry : entries) {
        // An entry must be a collection, be allowed by the port and have a label; anything else
        // yields neither row nor header.
        if (!entry.isCollection || !port.IsActionAllowed(entry.action) || !entry.hasLabel) continue;
        StringInfo label = entry.label;
        label.SetTokenTableVariable(kLabelVariable, kBuildToken, kOptionsTable);
        if (entry.action != 0) {
            std::vector<OptionBinding> defaults;
            // A missing set ends the page here, keeping the rows made so far.
            if (!port.GetDefaultActionInputs(entry.action, entry.set, defaults)) break;
            auto* row = new gmOptionKeyBindingRow(this);
            row->SetLabel(label);
            row->SetTooltipToken(tooltip, kOptionsTable);
            row->SetAction(entry.action);
            row->SetDefaultBindings(std::move(defaults));
            row->SetSet(entry.set);
            // A refused row is still owned here and must be deleted. Current bindings are loaded
            // only for a row the page has accepted.
            if (!AddWidget(row)) {
                delete row;
                continue;
            }
            row->LoadCurrentBindings();
            continue;
        }
        if (entry.categoryMarker)
            if (UIElement* category = CreateUIElementFromMappedLayout(nullptr, kLayoutKey, kCategoryId)) {
                // When the category has no text that resolves, its right-hand element is hidden.
                if (entry.hasCategoryText && entry.categoryText.Resolve(false, false))
                    gmOptionWidget::ShowText(category, entry.categoryText);
                else if (UIElement* right = category->FindDescendant(kCategoryRightId))
                    right->SetVisible(false);
                if (GetList() != nullptr) GetList()->AppendItem(category);
            }
        AddHeader(label);
    }
    // Also reached by the break above, so the default tables are released even when the page ends
    // early.
    port.ReleaseDefaults();
}

bool gmKeyMapOptionsPage::ResetAllToDefaults()
{
    OptionKeyMapPort& port = OptionKeyMapPort::Get();
    if (!port.IsAvailable()) return false;
    // The tables have to be restored before the base class resets the rows. With no port available
    // nothing is reset and the result is false.
    port.ResetToTables(kResetTables);
    return gmOptionsPage::ResetAllToDefaults();
}

void gmKeyMapOptionsPage::RecvNotice_LoginFinished()
{
    // If the notice comes before the player exists, the subscription is kept so that a later one
    // can finish the job.
    if (!OptionsServices::Get().HasLocalPlayer()) return;
    ECM_Session::Unsubscribe(ECM_Session::kId_LoginFinished, this);
    m_waiting = false;
    RelabelRows();
}

// Sets the same label variable that BuildPage filled, replacing its token. Labels stay as built
// only when the alignment code is readable, is an Int and equals 1; a failed read still relabels.
void gmKeyMapOptionsPage::RelabelRows()
{
    if (!OptionsServices::Get().HasLocalPlayer()) return;
    OptionPropertyValue code;
    if (OptionsServices::Get().ReadPlayerProperty(kAlignmentCode, code) && code.type == PropertyType::Int &&
        code.intValue == 1)
        return;
    for (const auto& widget : GetWidgets()) {
        if (widget == nullptr) continue;
        StringInfo label;
        widget->GetLabel(label);
        label.SetTokenTableVariable(kLabelVariable, kRelabelToken, kOptionsTable);
        widget->SetLabel(label);
    }
}
