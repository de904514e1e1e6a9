/*
 * Keeps a list of text and value pairs in step with an optional menu element, and moves one
 * integer between that list and a player property or a named preference. Values come in through
 * ReadOption and OnRenderOptionChanged, and UpdateDisplay looks m_current up among the items to
 * choose what is shown. A selection in the menu passes through HandleMessage to CommitFromControl,
 * while SetValue calls Commit directly. The derived rows replace single steps of this path: where
 * items come from, how the value is stored, or what follows a commit. Positions in m_items and in
 * the menu must agree, because a selection arrives as an index.
 */
#include "game/client/ui/options/widgets/gmOptionDropDown.h"

#include <algorithm>
#include <cmath>

#include "core/console/Console.h"
#include "core/string/NameHash.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "platform/crt/Format.h"
#include "platform/crt/Utf16.h"

namespace {

constexpr std::uint32_t kSelectionMessage = 28;
constexpr std::uint32_t kMenuClass = 4;
constexpr std::uint16_t kAnsiCodePage = 1252;

// The rendered text in lower case: texts compare case-insensitively through it.
std::u16string FoldedText(const StringInfo& text)
{
    // Folding goes one UTF-16 unit at a time, so the resulting order is by code unit and not by
    // the rules of a language.
    const RefWString shown = text.GetText(false);
    std::u16string folded(shown.CStr(), shown.Length());
    for (char16_t& c : folded)
        c = platform::ToLowerW(c);
    return folded;
}

StringInfo LiteralText(const RefWString& text)
{
    StringInfo info;
    info.SetLiteral(text, false);
    return info;
}

} // namespace

gmOptionDropDown::gmOptionDropDown(UIMessageHandlerBase* host, UIElementID rootId) : gmOptionValueWidget(host)
{
    // The row is created before the menu is looked up, because the search starts at m_root. m_menu
    // may stay null; the item list and the value keep working, and each use of the menu tests for
    // it. The later static_casts rely on the class asked for here.
    CreateRow(rootId, kLabelId);
    m_menu = FindPart(m_root, kMenuId, kMenuClass);
}

std::uint32_t gmOptionDropDown::CustomLabelToken() const
{
    return NameHash("ID_DefaultLabel_Custom");
}

// The first item whose value equals m_current wins, so of two items with the same value the later
// one is never shown from the value. Without a match either the custom text or item 0 is shown;
// m_current keeps its value in both cases, so GetValue can differ from the value of the item on
// display.
void gmOptionDropDown::UpdateDisplay()
{
    auto* menu = static_cast<UIElement_Menu*>(m_menu);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].value != m_current) continue;
        m_shownIndex = static_cast<std::int32_t>(i);
        m_showingCustom = false;
        if (menu != nullptr) ShowItem(*menu, m_shownIndex);
        return;
    }
    if (m_allowCustomLabel) {
        m_shownIndex = -1;
        m_showingCustom = true;
        if (menu != nullptr)
            if (UIElement* text = FindPart(menu, kCustomTextId, kTextClass)) {
                StringInfo custom;
                custom.SetTokenAndTable(CustomLabelToken(), kCustomTable);
                ShowText(text, custom);
            }
    } else {
        m_shownIndex = m_items.empty() ? -1 : 0;
        m_showingCustom = false;
        if (menu != nullptr && !m_items.empty()) ShowItem(*menu, 0);
    }
    TellPage();
}

// Without a bound property there is nothing to load, which counts as success and leaves the
// default as it was. A property that reads but is not of an enumeration type sets the default to
// 0; only a failed read returns false.
bool gmOptionDropDown::LoadDefaultFromProperty()
{
    if (m_property == 0) return true;
    OptionPropertyValue value;
    if (!OptionsServices::Get().ReadPlayerDefault(m_property, value)) return false;
    const bool isEnum = value.type == PropertyType::Enum || value.type == PropertyType::PropertyName;
    SetDefault(isEnum ? value.intValue : 0);
    return true;
}

void gmOptionDropDown::SetEnabled(bool enabled)
{
    // The state is recorded before the elements are tested, so a row without its elements still
    // remembers whether it is enabled.
    m_shownEnabled = enabled;
    if (m_menu == nullptr || m_labelElement == nullptr) return;
    m_menu->SetState(enabled ? kEnabledState : kDisabledState);
    m_labelElement->SetState(enabled ? kEnabledState : kDisabledState);
}

void gmOptionDropDown::SetValue(std::int32_t value)
{
    m_current = value;
    // Committed as not being the player's action, so the connection speed row, for example, stores
    // the value without opening its dialog.
    Commit(false);
    UpdateDisplay();
}

// The result tells whether an item carries the current value, not whether out has text: with the
// custom label allowed, out receives that label and the result is still false.
bool gmOptionDropDown::GetValueText(StringInfo& out) const
{
    for (const Item& item : m_items)
        if (item.value == m_current) {
            out = LiteralText(item.text.GetText(false));
            return true;
        }
    out = StringInfo();
    if (m_allowCustomLabel) out.SetTokenAndTable(CustomLabelToken(), kCustomTable);
    return false;
}

// Stores m_current in one place only: a bound property takes precedence and the preference name is
// then not used. Nothing is stored before the row is initialised. AfterCommit and TellPage run
// only once the request or the write has succeeded, so the notices that derived rows raise in
// AfterCommit do not appear for a refused change.
bool gmOptionDropDown::Commit(bool byUser)
{
    if (!m_initialised) return false;
    if (m_property != 0) {
        OptionPropertyValue value;
        value.type = PropertyType::Enum;
        value.intValue = m_current;
        if (!OptionsServices::Get().RequestPlayerChange(m_property, value)) return false;
    } else if (m_name.IsEmpty() || !SetUIPreferenceEnum(m_name, m_current)) {
        return false;
    }
    AfterCommit(byUser);
    TellPage();
    return true;
}

// Every failure reads as 0: an unreadable property, a property of another type, a missing name or
// an unreadable preference. Callers cannot tell these from a stored 0.
std::int32_t gmOptionDropDown::ReadOption() const
{
    if (m_property != 0) {
        OptionPropertyValue value;
        if (!OptionsServices::Get().ReadPlayerProperty(m_property, value)) return 0;
        const bool isEnum = value.type == PropertyType::Enum || value.type == PropertyType::PropertyName;
        return isEnum ? value.intValue : 0;
    }
    std::int32_t value = 0;
    if (m_name.IsEmpty() || !GetUIPreferenceEnum(m_name, value)) return 0;
    return value;
}

void gmOptionDropDown::ShowItem(UIElement_Menu& menu, std::int32_t index)
{
    // The menu reports the selection as a choice; shown from the option's value it is not the
    // player's, so it commits nothing (nor asks for a confirmation or a restart).
    m_showingItem = true;
    menu.SelectItem(menu.GetItem(index), true);
    m_showingItem = false;
    // Selecting the item already selected changes nothing in the menu, so the box keeps the text
    // it was given before; a box filled before the player arrived can show none. The box takes
    // its item's text again each time the value is shown.
    menu.Refresh();
}

int gmOptionDropDown::HandleMessage(UIMessage& message)
{
    // m_showingItem filters out the selection messages that ShowItem itself causes while it
    // selects an item.
    if (message.type == kSelectionMessage && m_menu != nullptr && message.target == m_menu && !m_showingItem) {
        // While a dialog is open a new selection is not accepted; the menu has already moved, so
        // the display is set back to the item of m_current.
        if (m_pendingDialog != 0) {
            UpdateDisplay();
        } else {
            // The index refers to m_items, not to the value property on the menu item, which is
            // why both lists have to change together. A negative index or one past the end commits
            // nothing.
            const std::int32_t index = static_cast<UIElement_Menu*>(m_menu)->GetSelectedIndex();
            if (index >= 0 && static_cast<std::size_t>(index) < m_items.size())
                CommitFromControl(m_items[static_cast<std::size_t>(index)].value);
        }
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionDropDown::OnRenderOptionChanged(const RefString& name)
{
    // Only the row's own preference matters here, compared without regard to case. A row bound to
    // a property has no use for this notice unless it also has a name.
    if (m_name.IsEmpty() || !m_name.Equals(name, false)) return;
    std::int32_t value = 0;
    GetUIPreferenceEnum(m_name, value);
    m_current = value;
    // A value taken from the notice counts as initialisation, so Commit works from here on even if
    // the row had not been filled before.
    m_initialised = true;
    UpdateDisplay();
}

bool gmOptionDropDown::BindToPreference(const RefString& name)
{
    if (!BindName(name)) return false;
    std::vector<std::uint32_t> tokens;
    // A preference without choices is still bound successfully; the row then simply has no items
    // from here.
    if (!GetUIPreferenceChoices(name, tokens) || tokens.empty()) return true;
    std::vector<RefString> names;
    Console::GetVariableValueNames(name, names);
    std::vector<std::uint32_t> stored;
    std::vector<std::int32_t> values;
    // The stored values are used only when there is exactly one for each name; otherwise the
    // position serves as the value. With three names and stored values 0, 2 and 4 the items carry
    // 0, 2 and 4; with only two stored values, three tokens get 0, 1 and 2.
    if (GetUIPreferenceConsoleChoices(name, stored) && !stored.empty() && stored.size() == names.size()) {
        for (std::uint32_t v : stored)
            values.push_back(static_cast<std::int32_t>(v));
    } else {
        for (std::size_t i = 0; i < tokens.size(); ++i)
            values.push_back(static_cast<std::int32_t>(i));
    }
    std::uint32_t table = 0, label = 0, help = 0;
    GetUIPreferenceInfo(name, table, label, help);
    AddItemsFromTokens(names, tokens, values, table);
    return true;
}

bool gmOptionDropDown::BindToPreferenceNames(const RefString& name, const std::vector<RefWString>* names)
{
    if (!BindName(name)) return false;
    // The values always come from the console variable, even when the caller supplies the names.
    // Names and values are paired by position and the longer list is cut, so a variable without
    // values yields no items.
    std::vector<std::uint32_t> stored;
    Console::GetVariableValues(name, stored);
    std::vector<std::int32_t> values(stored.begin(), stored.end());
    if (names != nullptr) {
        AddItemsWide(*names, values);
    } else {
        std::vector<RefString> own;
        Console::GetVariableValueNames(name, own);
        AddItemsFromNames(own, values);
    }
    return true;
}

void gmOptionDropDown::InsertItemAt(const StringInfo& text, std::int32_t value, std::size_t index)
{
    // An index past the end means append; the clamp also keeps the iterator below within the
    // vector.
    index = std::min(index, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), Item{text, value, FoldedText(text)});
    // An insertion at an arbitrary place may break the text order, so it has to be checked again
    // before the next sorted insertion. InsertItemSorted, which knows the outcome, overwrites this
    // flag afterwards.
    m_orderKnown = false;
    if (auto* menu = static_cast<UIElement_Menu*>(m_menu))
        if (UIElement* item = menu->InsertItem(text, static_cast<std::int32_t>(index)))
            item->SetIntProperty(kItemValue, value);
}

void gmOptionDropDown::AddItems(const std::vector<StringInfo>& texts, const std::vector<std::int32_t>& values)
{
    // One value a text; texts beyond the values are not shown rather than given a made-up value.
    const std::size_t n = std::min(texts.size(), values.size());
    // Insertion starts at index 0, so items already in the list end up behind the new ones.
    // Callers that want to replace the list call ClearItems first.
    for (std::size_t i = 0; i < n; ++i)
        InsertItemAt(texts[i], values[i], i);
}

void gmOptionDropDown::AddItemsFromTokens(const std::vector<RefString>& names, const std::vector<std::uint32_t>& tokens,
                                          const std::vector<std::int32_t>& values, std::uint32_t table)
{
    std::vector<StringInfo> texts;
    std::vector<std::int32_t> kept;
    // Texts and values are collected in parallel so that a dropped entry shifts nothing. With
    // tokens 5, 0, 7, a single name and values 0, 1, 2, the second entry has neither token nor
    // name and is left out, and the items carry 0 and 2.
    for (std::size_t i = 0; i < tokens.size() && i < values.size(); ++i) {
        StringInfo text;
        if (tokens[i] != 0) {
            text.SetTokenAndTable(tokens[i], table);
        } else if (i < names.size()) {
            text = LiteralText(RefWString::FromNarrowCString(names[i].CStr(), kAnsiCodePage));
        } else {
            continue; // the entry goes with its value
        }
        texts.push_back(text);
        kept.push_back(values[i]);
    }
    AddItems(texts, kept);
}

void gmOptionDropDown::AddItemsWide(const std::vector<RefWString>& names, const std::vector<std::int32_t>& values)
{
    std::vector<StringInfo> texts;
    for (const RefWString& name : names)
        texts.push_back(LiteralText(name));
    AddItems(texts, values);
}

void gmOptionDropDown::AddItemsFromNames(const std::vector<RefString>& names, const std::vector<std::int32_t>& values)
{
    std::vector<RefWString> wide;
    for (const RefString& name : names)
        wide.push_back(RefWString::FromNarrowCString(name.CStr(), kAnsiCodePage));
    AddItemsWide(wide, values);
}

bool gmOptionDropDown::InsertItemSorted(const StringInfo& text, std::int32_t value)
{
    const std::u16string folded = FoldedText(text);
    // The order is checked at most once between plain insertions, so a run of sorted insertions
    // does not scan the whole list each time.
    if (!m_orderKnown) {
        m_ordered = std::is_sorted(m_items.begin(), m_items.end(),
                                   [](const Item& a, const Item& b) { return a.folded < b.folded; });
        m_orderKnown = true;
    }
    // In ordered items the first that is not below the new text is found by halving; otherwise
    // the walk goes from the first item. An equal text stops either and inserts nothing.
    std::size_t index = 0;
    if (m_ordered) {
        index = static_cast<std::size_t>(
            std::lower_bound(m_items.begin(), m_items.end(), folded,
                             [](const Item& item, const std::u16string& key) { return item.folded < key; }) -
            m_items.begin());
    } else {
        while (index < m_items.size() && m_items[index].folded < folded)
            ++index;
    }
    if (index < m_items.size() && m_items[index].folded == folded) return false;
    // Saved because InsertItemAt marks the order as unknown. An insertion at the lower bound keeps
    // an ordered list ordered, and no insertion can make an unordered list ordered, so the old
    // answer still holds.
    const bool stillOrdered = m_ordered;
    InsertItemAt(text, value, index);
    m_orderKnown = true;
    m_ordered = stillOrdered;
    return true;
}

void gmOptionDropDown::ClearItems()
{
    m_items.clear();
    // An empty list is trivially in order, so sorted insertions after this can search by halving
    // at once.
    m_orderKnown = m_ordered = true;
    if (auto* menu = static_cast<UIElement_Menu*>(m_menu)) menu->ClearItems();
}

bool gmOptionD3D10DropDown::BindToPreference(const RefString& name)
{
    if (!BindName(name)) return false;
    std::vector<std::uint32_t> tokens;
    if (!GetUIPreferenceChoices(name, tokens) || tokens.empty()) return true;
    std::vector<RefString> names;
    Console::GetVariableValueNames(name, names);
    std::uint32_t table = 0, label = 0, help = 0;
    GetUIPreferenceInfo(name, table, label, help);
    // The values are fixed by position instead of being read from the console variable.
    // AddItemsFromTokens stops at the shorter list, so a fourth token would get no item.
    AddItemsFromTokens(names, tokens, {0, 1, 2}, table);
    return true;
}

void gmOptionD3D10DropDown::OnRenderOptionChanged(const RefString& name)
{
    // Two different names matter to this row: the base call handles its own preference, and the
    // rest follows the graphics core. Choices 1 and 2 enable the row; 0, 3 and the initial -1
    // disable it.
    gmOptionDropDown::OnRenderOptionChanged(name);
    if (!name.Equals(RefString("Render.GraphicsCore"), false)) return;
    std::int32_t choice = -1;
    GetUIPreferenceEnum(name, choice);
    SetEnabled(choice == 1 || choice == 2);
}

void gmOptionTextureDetailDropDown::UpdateDisplay()
{
    gmOptionDropDown::UpdateDisplay();
    std::int32_t detail = 0;
    // The stored preference is tested, not m_current: a detail of 3 never warns, 4 and above do
    // when the data is missing. The test for a pending dialog keeps repeated display updates,
    // including the one HandleMessage makes while the dialog is open, from stacking up warnings.
    if (!m_name.IsEmpty() && GetUIPreferenceEnum(m_name, detail) && detail >= kHighDetail && m_pendingDialog == 0 &&
        OptionsServices::Get().IsTextureDataMissing()) {
        OptionDialog dialog;
        dialog.kind = 3;
        dialog.text.SetTokenAndTable(kMissingDataToken, kOptionsTable);
        dialog.modal = true;
        m_pendingDialog = OptionsServices::Get().ShowDialog(this, dialog);
    }
    // The warning about 32-bit systems with a small address space has no case here: the
    // client runs only as an x86-64 program.
}

void gmOptionTextureDetailDropDown::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    // The number has to be cleared when its dialog answers, because HandleMessage turns down
    // selections as long as it is set. Answers to other dialogs are ignored.
    if (m_pendingDialog != 0 && request == m_pendingDialog) m_pendingDialog = 0;
}

std::int32_t ConnectionSpeedFromKilobits(float kilobits)
{
    // A NaN would pass both range comparisons below, since each would be false, so it has to be
    // caught first. The result 0 is the value of the unknown-speed item.
    if (!std::isfinite(kilobits)) return 0;
    // 28.8 has no exact float form and is held slightly below, so multiplying and truncating alone
    // would give 28799. The addition is worth 0.05 bits per second: 28.8 becomes about 28800.05
    // and truncates to 28800.
    const double bits = (static_cast<double>(kilobits) + 0.00005) * 1000.0;
    // Converting a double outside the 32-bit range to an integer is undefined, so such values are
    // turned into 0 before the cast.
    if (bits <= -2147483648.0 || bits >= 2147483647.0) return 0;
    return static_cast<std::int32_t>(bits);
}

gmOptionConnectionSpeedDropDown::gmOptionConnectionSpeedDropDown(UIMessageHandlerBase* host)
    : gmOptionDropDown(host, kPlainRowId)
{
    // The name is set before ReadOption is called, because ReadOption looks the variable up by it.
    m_name = RefString("Net.ConnectionSpeed");
    m_current = ReadOption();
    StringInfo unknown;
    unknown.SetTokenAndTable(kUnknownToken, kCustomTable);
    std::vector<StringInfo> texts{unknown};
    std::vector<std::int32_t> values{0};
    for (std::int32_t speed : kSpeeds) {
        // The text shows kilobits with one decimal while the item carries bits per second: 28800
        // is listed as 28.8 and 128000 as 128.0.
        texts.push_back(LiteralText(RefWString(platform::MsFormatToWString(u"%0.1f", speed / 1000.0).c_str())));
        values.push_back(speed);
    }
    AddItems(texts, values);
    // A stored speed that is not in the list, such as 50000, shows the custom label instead of
    // falling back to the first item.
    AllowCustomLabel();
    std::uint32_t table = 0, label = 0, help = 0;
    if (GetUIPreferenceInfo(m_name, table, label, help)) {
        SetLabelToken(label, table);
        SetTooltipToken(help, table);
    }
}

std::int32_t gmOptionConnectionSpeedDropDown::ReadOption() const
{
    float kilobits = 0.0f;
    if (!Console::GetVariable(m_name, kilobits)) return 0;
    return ConnectionSpeedFromKilobits(kilobits);
}

bool gmOptionConnectionSpeedDropDown::Commit(bool byUser)
{
    // Converts back to the stored unit, so 28800 is written as 28.8 and ReadOption returns 28800
    // from it again.
    SetUIPreferenceFloat(m_name, static_cast<float>(m_current) / 1000.0f);
    if (byUser) {
        OptionDialog dialog;
        dialog.kind = 3;
        dialog.text.SetTokenAndTable(kChangedToken, kOptionsTable);
        dialog.modal = true;
        // Keeping the dialog's number blocks further selections until RecvNotice_00000015 reports
        // that dialog.
        m_pendingDialog = OptionsServices::Get().ShowDialog(this, dialog);
    }
    return true;
}

void gmOptionConnectionSpeedDropDown::RecvNotice_00000015(std::uint32_t request, PropertyCollection*)
{
    if (m_pendingDialog != 0 && request == m_pendingDialog) m_pendingDialog = 0;
}

gmOptionQualityPresetDropDown::gmOptionQualityPresetDropDown(UIMessageHandlerBase* host, UIElementID rootId)
    : gmOptionDropDown(host, rootId)
{
    StartObserving();
}

std::int32_t gmOptionQualityPresetDropDown::ReadOption() const
{
    return CurrentQualityLevel();
}

// Takes effect through the base class's UpdateDisplay and GetValueText, and only when the custom
// label has been allowed.
std::uint32_t gmOptionQualityPresetDropDown::CustomLabelToken() const
{
    return NameHash("ID_Display_GraphicsQuality_Custom");
}

// The name is ignored on purpose of the lookup: the level is read anew for whichever render option
// changed, since the preset is not stored under this row's own name.
void gmOptionQualityPresetDropDown::OnRenderOptionChanged(const RefString&)
{
    m_current = ReadOption();
    UpdateDisplay();
}

bool gmOptionQualityPresetDropDown::Commit(bool byUser)
{
    if (!m_initialised) return false;
    // Applied before the notice goes out, so that rows reading their settings in response find the
    // new ones.
    SetGraphicsQuality(m_current);
    AfterCommit(byUser);
    TellPage();
    ECM_Game15::SendNotice_100001DF();
    return true;
}

bool gmOptionAntialiasingDropDown::BindToPreference(const RefString& name)
{
    if (!BindName(name)) return false;
    TakeLevels();
    return true;
}

void gmOptionAntialiasingDropDown::TakeLevels()
{
    std::vector<std::uint32_t> levels;
    std::vector<RefString> names;
    Console::GetVariableValues(m_name, levels);
    Console::GetVariableValueNames(m_name, names);
    // A variable registered without its own values numbers its names from 0.
    if (levels.empty())
        for (std::size_t i = 0; i < names.size(); ++i)
            levels.push_back(static_cast<std::uint32_t>(i));
    // AddItems pairs names with values and stops at the shorter list, so names are padded or cut
    // to the number of levels. Without the padding, unnamed levels would be lost and the size
    // comparison below would ask for a rebuild each time.
    if (names.size() != levels.size()) names.resize(levels.size());
    bool same = levels.size() == m_items.size();
    for (std::size_t i = 0; same && i < levels.size(); ++i)
        same = m_items[i].value == static_cast<std::int32_t>(levels[i]);
    // Equal values in equal order leave the menu alone; only a real difference in levels clears
    // and refills it.
    if (same) return;
    ClearItems();
    AddItemsFromNames(names, std::vector<std::int32_t>(levels.begin(), levels.end()));
}

void gmOptionAntialiasingDropDown::OnRenderOptionChanged(const RefString& name)
{
    // The levels are renewed before the base class reads the value, so that its display update
    // searches the new items.
    if (!m_name.IsEmpty()) TakeLevels();
    gmOptionDropDown::OnRenderOptionChanged(name);
}

std::int32_t GraphicsCoreChoiceFromType(int type)
{
    switch (type) {
    case 1: return 0;
    case 2: return 1;
    case 5: return 2;
    case 6: return 3;
    default: return -1;
    }
}

void ShowRestartNotice(UIMessageHandlerBase* owner)
{
    OptionDialog dialog;
    dialog.kind = 3;
    dialog.text.SetTokenAndTable(0x00A9F704, gmOptionWidget::kOptionsTable);
    dialog.label.SetTokenAndTable(0x09001A3B, 0x10000065);
    dialog.modal = true;
    // The dialog's number is not kept, so unlike the warnings above this notice does not hold back
    // further selections in the row.
    OptionsServices::Get().ShowDialog(owner, dialog);
}

bool gmOptionGraphicsCoreDropDown::BindToPreference(const RefString& name)
{
    if (m_property != 0) return false;
    m_name = name;
    std::uint32_t table = 0, label = 0, help = 0;
    if (GetUIPreferenceInfo(name, table, label, help)) {
        SetLabelToken(label, table);
        SetTooltipToken(help, table);
    }
    std::vector<StringInfo> texts;
    std::vector<std::int32_t> values;
    const auto add = [&](std::uint32_t token, std::int32_t value) {
        texts.emplace_back();
        texts.back().SetTokenAndTable(token, kCustomTable);
        values.push_back(value);
    };
    // Each item carries its core's fixed choice value, not its position. With Direct3D 11
    // available and Direct3D 10 not, the items carry 2 and 0.
    if (Direct3D11Available()) add(kD3D11Token, 2);
    if (Direct3D10Available()) add(kD3D10Token, 1);
    add(kD3D9Token, 0);
    AddItems(texts, values);
    // Direct3D 9 is always added, so a count of one means there is nothing to choose and the row
    // is disabled.
    SetEnabled(texts.size() > 1);
    return true;
}

void gmOptionGraphicsCoreDropDown::AfterCommit(bool byUser)
{
    gmOptionDropDown::AfterCommit(byUser);
    if (m_suppress != 0) return;
    // With core type 5 running, choice 2 matches and stays silent, while choice 0 brings the
    // notice. An unlisted core type maps to -1, which differs from every item, so each choice then
    // brings it.
    if (GraphicsCoreChoiceFromType(OptionsServices::Get().GetGraphicsCoreType()) != m_current) ShowRestartNotice(this);
}

void gmOptionCoreNoticeDropDown::AfterCommit(bool byUser)
{
    gmOptionDropDown::AfterCommit(byUser);
    if (m_shown || m_suppress != 0 || GetActiveGraphicsCore() == nullptr ||
        OptionsServices::Get().GetGraphicsCoreType() != kOpenGLCoreType)
        return;
    ShowRestartNotice(this);
    // Set only after the notice was really shown: a commit that returned early, for instance while
    // suppressed, does not use up the one showing. The flag belongs to this row, so another row
    // can still show its own.
    m_shown = true;
}
