/*
 * Runs one chat type's row, keeping the default, the loaded and the current value side by side and
 * storing the current one through ChatOptionsPort. Control messages are turned into a complete
 * ChatColourValue and passed to Choose, which updates the row and then commits. Undo and reset
 * copy the loaded or the default value into the current one and commit in the same way. The key
 * must be set before the row loads or commits, since it selects the player's entry.
 */
#include "game/client/ui/options/widgets/gmOptionChatColorRow.h"

#include "engine/client/render/core/texture/SurfaceRegion.h"
#include "engine/client/ui/uicontrol/UIElement_ColorPicker.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"

namespace {

constexpr std::uint32_t kColourMenuClass = 4, kSwatchClass = 2;
// The swatch's picture is drawn stretched over it.
constexpr std::uint32_t kSwatchDrawMode = 2;

} // namespace

gmOptionChatColorRow::gmOptionChatColorRow(UIMessageHandlerBase* host) : gmOptionWidget(host)
{
    CreateRow(kRootId, 0);
    m_text = FindPart(m_root, kTextId, kTextClass);
    m_menu = FindPart(m_root, kMenuId, kColourMenuClass);
    m_swatch = FindPart(m_root, kSwatchId, kSwatchClass);
    DataID swatchImage;
    if (m_root != nullptr && m_swatch != nullptr && m_root->GetDataIDProperty(kSwatchImage, swatchImage) &&
        swatchImage.IsValid())
        m_swatch->SetImageSource(swatchImage.did, kSwatchDrawMode);
    ChatOptionsPort& port = ChatOptionsPort::Get();
    // Each value goes in first, so the menu lists the last value first.
    const std::uint32_t count = port.GetColourNameCount();
    for (std::uint32_t value = 0; value < count; ++value) {
        // Recorded even when there is no menu element. With three names the loop inserts 0, 1 and
        // 2 at the front, giving 2, 1, 0, the same order as the items inserted at index 0 below.
        m_menuValues.insert(m_menuValues.begin(), value);
        auto* menu = static_cast<UIElement_Menu*>(m_menu);
        if (menu == nullptr) continue;
        StringInfo name;
        name.SetLiteral(port.GetColourName(value), false);
        UIElement* item = menu->InsertItem(name, 0);
        if (item == nullptr) continue;
        // The item carries its enumerated value, which UpdateDisplay and HandleMessage read back,
        // so neither depends on the item's position.
        item->SetEnumProperty(kItemValue, value);
        Color colour;
        if (port.GetColorForId(value, colour)) item->SetVector4Property(kTextColour, colour);
    }
}

void gmOptionChatColorRow::SetLabelToken(std::uint32_t token, std::uint32_t table)
{
    gmOptionWidget::SetLabelToken(token, table);
    ShowText(m_text, m_label);
}

ChatColourValue gmOptionChatColorRow::ReadEntry() const
{
    ChatColourValue value;
    // Returns a new default value, 0 with white, when there is no entry, and not whatever a failed
    // read may have left in the local.
    if (!ChatOptionsPort::Get().ReadEntry(m_key, value)) return ChatColourValue{};
    return value;
}

void gmOptionChatColorRow::UpdateDisplay()
{
    if (m_text == nullptr || m_menu == nullptr || m_swatch == nullptr) return;
    auto* menu = static_cast<UIElement_Menu*>(m_menu);
    // Looks for the item by its stored value; when none matches, the menu's selection is left
    // alone.
    for (std::int32_t i = 0; i < menu->GetItemCount(); ++i) {
        std::uint32_t value = 0;
        UIElement* item = menu->GetItem(i);
        if (item != nullptr && item->GetEnumProperty(kItemValue, value) && value == m_current.value) {
            menu->SelectItem(item, false);
            break;
        }
    }
    m_text->ClearText();
    // The property holds the entry's own colour, which HandleMessage reads from the swatch under
    // the same id, while the text below is drawn in the colour of the enumerated value.
    m_text->SetVector4Property(kTextColour, m_current.colour);
    // The label reads in the colour of the chosen value, as its menu item does.
    Color valueColour;
    if (auto* text = static_cast<UIElement_Text*>(m_text->IsA(UIElement_Text::kClassNumber));
        text != nullptr && ChatOptionsPort::Get().GetColorForId(m_current.value, valueColour))
        text->SetColour(FloatColour{valueColour.r, valueColour.g, valueColour.b, valueColour.a}, true);
    ShowText(m_text, m_label);
    TellPage();
}

bool gmOptionChatColorRow::Revert()
{
    // The current value is set first because Commit writes m_current; the undo is thus stored with
    // the player at once and not merely shown.
    m_current = m_committed;
    Commit(false);
    UpdateDisplay();
    ClearPickedColour();
    return true;
}

bool gmOptionChatColorRow::ResetToDefault()
{
    m_current = m_default;
    Commit(false);
    UpdateDisplay();
    ClearPickedColour();
    return true;
}

void gmOptionChatColorRow::ClearPickedColour()
{
    if (m_swatch == nullptr) return;
    // IsA gives null for an element of another class, so a swatch that is no colour picker is left
    // alone.
    if (auto* picker = static_cast<UIElement_ColorPicker*>(m_swatch->IsA(UIElement_ColorPicker::kClassNumber)))
        picker->ClearSelection();
}

bool gmOptionChatColorRow::LoadFromOption()
{
    // Loading sets both values, so the row counts as unmodified and a later undo returns to this
    // entry.
    m_committed = m_current = ReadEntry();
    return true;
}

void gmOptionChatColorRow::RefreshFromSetting()
{
    const ChatColourValue value = ReadEntry();
    // An equal value ends here, which spares the redraw when a notice concerns something else.
    // Only m_current follows a change, so undo still goes back to the value that was loaded.
    if (value == m_current) return;
    m_current = value;
    UpdateDisplay();
}

bool gmOptionChatColorRow::Commit(bool byUser)
{
    bool changed = false;
    const bool requested = ChatOptionsPort::Get().WriteEntry(m_key, m_current, changed);
    // Committing a value the player already holds sends no notices and skips AfterCommit; the page
    // is told in either case.
    if (changed) {
        ECM_Game32::SendNoticeToSource_100001FA(reinterpret_cast<Entity*>(GetLocalPlayerEntity()));
        ECM_Game15::SendNotice_10000061();
        AfterCommit(byUser);
    }
    TellPage();
    return requested;
}

void gmOptionChatColorRow::Choose(const ChatColourValue& value)
{
    m_current = value;
    UpdateDisplay();
    Commit(true);
}

int gmOptionChatColorRow::HandleMessage(UIMessage& message)
{
    if (message.type == kSelectionMessage && m_menu != nullptr && message.target == m_menu) {
        if (m_pendingDialog != 0) {
            // While a dialog is pending the choice is refused, and redrawing puts the menu back on
            // the current value.
            UpdateDisplay();
        } else if (UIElement* item = static_cast<UIElement_Menu*>(m_menu)->GetSelectedItem()) {
            // Starts from the current value so that a menu choice replaces only the enumerated
            // part and keeps the colour; the swatch branch does the reverse.
            ChatColourValue value = m_current;
            item->GetEnumProperty(kItemValue, value.value);
            Choose(value);
        }
    } else if (message.type == kColourChosen && m_swatch != nullptr && message.target == m_swatch) {
        ChatColourValue value = m_current;
        m_swatch->GetVector4Property(kTextColour, value.colour);
        Choose(value);
    }
    return gmOptionWidget::HandleMessage(message);
}
