/*
 * Keeps a list of texts, and the menu that displays them, in step with one text property of the
 * local player. AddItems fills both in the same order, so UpdateDisplay can use a position in the
 * list as a position in the menu. A pick by the player enters at HandleMessage, passes through
 * CommitFromControl to Commit, and is put back when the write is refused. Selections made by the
 * widget itself go through ShowItem, whose flag keeps them off that path.
 */
#include "game/client/ui/options/widgets/gmOptionTextDropDown.h"

#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"

namespace {

constexpr std::uint32_t kTextMenuClass = 4;

// Compares the texts as rendered, so values built in different ways still match when they read the
// same.
bool SameRendered(const StringInfo& a, const StringInfo& b)
{
    return a.GetText(false) == b.GetText(false);
}

} // namespace

gmOptionTextDropDown::gmOptionTextDropDown(UIMessageHandlerBase* host, UIElementID rootId) : gmOptionValueWidget(host)
{
    CreateRow(rootId, kLabelId);
    m_menu = FindPart(m_root, kMenuId, kTextMenuClass);
}

void gmOptionTextDropDown::UpdateDisplay()
{
    auto* menu = static_cast<UIElement_Menu*>(m_menu);
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (SameRendered(m_items[i], m_current)) {
            m_shownIndex = static_cast<std::int32_t>(i);
            if (menu != nullptr) ShowItem(*menu, m_shownIndex);
            return;
        }
    // Nothing matched: with items A, B, C and current D, index 0 is shown and the page is told,
    // but m_current stays D and nothing is written. An empty list gives -1.
    m_shownIndex = m_items.empty() ? -1 : 0;
    if (menu != nullptr && !m_items.empty()) ShowItem(*menu, 0);
    TellPage();
}

bool gmOptionTextDropDown::LoadDefaultFromProperty()
{
    if (m_property == 0) return true;
    OptionPropertyValue value;
    if (!OptionsServices::Get().ReadPlayerDefault(m_property, value)) return false;
    // A property of another type yields an empty default, while a failed read above keeps the old
    // one.
    SetDefault(value.type == PropertyType::StringInfo ? value.textValue : StringInfo());
    return true;
}

bool gmOptionTextDropDown::GetValueText(StringInfo& out) const
{
    out = m_current;
    return true;
}

bool gmOptionTextDropDown::Commit(bool byUser)
{
    // False here makes CommitFromControl return the control to the committed value.
    if (!m_initialised || m_property == 0) return false;
    OptionPropertyValue value;
    value.type = PropertyType::StringInfo;
    value.textValue = m_current;
    if (!OptionsServices::Get().RequestPlayerChange(m_property, value)) return false;
    AfterCommit(byUser);
    TellPage();
    return true;
}

StringInfo gmOptionTextDropDown::ReadOption() const
{
    OptionPropertyValue value;
    if (m_property == 0 || !OptionsServices::Get().ReadPlayerProperty(m_property, value) ||
        value.type != PropertyType::StringInfo)
        return StringInfo();
    return value.textValue;
}

void gmOptionTextDropDown::ShowItem(UIElement_Menu& menu, std::int32_t index)
{
    // The menu reports the selection as a choice; shown from the option's value it is not the
    // player's, so it commits nothing (nor asks for a confirmation or a restart).
    m_showingItem = true;
    menu.SelectItem(menu.GetItem(index), true);
    m_showingItem = false;
}

int gmOptionTextDropDown::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectionMessage && m_menu != nullptr && message.target == m_menu && !m_showingItem) {
        // While a confirmation is open a new pick is dropped and the menu goes back to the current
        // value.
        if (m_pendingDialog != 0) {
            UpdateDisplay();
        } else if (UIElement* item = static_cast<UIElement_Menu*>(m_menu)->GetSelectedItem()) {
            StringInfo text;
            item->GetStringInfoProperty(kItemText, text);
            CommitFromControl(text);
        }
    }
    return gmOptionWidget::HandleMessage(message);
}

void gmOptionTextDropDown::AddItems(const std::vector<StringInfo>& texts)
{
    for (const StringInfo& text : texts) {
        m_items.push_back(text);
        // The text is stored on the item as well, because HandleMessage reads the pick from there
        // and not from m_items.
        if (auto* menu = static_cast<UIElement_Menu*>(m_menu))
            if (UIElement* item = menu->AppendItem(text)) item->SetStringInfoProperty(kItemText, text);
    }
}
