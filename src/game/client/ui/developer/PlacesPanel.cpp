/*
 * Builds one row per place and keeps the rows alive while filtering only moves them in and out of
 * the list box. Text changes in the input either filter the list and reset the completion state,
 * or, for Tab, step the completion through the rows listed at that moment. A selected row's text
 * is copied to the input; a double click or the go button sends its name, without the indoor mark,
 * to the services.
 */
#include "game/client/ui/developer/PlacesPanel.h"

#include <algorithm>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/DeveloperText.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

// An indoor place: a region, a block on both axes and a cell of its own (neither the landscape's
// nor none).
bool IsInside(const Position& position)
{
    return position.region != 0 && position.blockX != 255 && position.blockY != 255 && position.cell != CellInvalid &&
           position.cell != CellOutside;
}

// The caret command that moves to the end of the text.
constexpr std::uint32_t kCaretToEnd = 1;

} // namespace

PlacesPanel::PlacesPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    SetEnumProperty(GetKindPropertyID(), kPanelKind);
}

PlacesPanel::~PlacesPanel()
{
    // Listed rows go with the list; the ones the filter took out have no parent and go now.
    // The list itself may be gone already when the whole interface is torn down.
    UIElementManager* manager = GetUIElementManager();
    // The registration test must come before GetParent: a row destroyed along with the list leaves
    // a stale pointer here, which may be compared but not followed.
    for (UIElement* row : m_made)
        if (manager != nullptr && manager->IsElementRegistered(kRow, row) && row->GetParent() == nullptr)
            row->DestroyLater();
    m_made.clear();
    m_rows.clear();
}

UIElement* PlacesPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

// Works from m_made rather than m_rows, because a row with a duplicate name is only in m_made.
// Both containers are cleared together, as they hold the same pointers.
void PlacesPanel::DestroyRows()
{
    for (UIElement* row : m_made) {
        if (m_list != nullptr) m_list->RemoveItem(row);
        row->DestroyLater();
    }
    m_made.clear();
    m_rows.clear();
}

void PlacesPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindChildElement(this, kList);
    // IsA(7) yields null for a child that is not a list box, and the other methods test m_list for
    // that.
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(7)) : nullptr;
    Fill();
    ResetCompletion();
}

void PlacesPanel::Fill()
{
    if (m_list == nullptr) return;
    // The old rows go before the places are fetched, so a failed fetch leaves the list empty.
    DestroyRows();
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    std::vector<DeveloperPlace> places;
    if (!services.Places(places)) return;
    std::vector<std::u16string> names;
    names.reserve(places.size());
    for (const DeveloperPlace& place : places) {
        std::u16string name = devtext::Lower(devtext::Wide(place.name));
        // Added after lowering, so the mark keeps its capital letter and the exact search in
        // GoToSelectedPlace finds it.
        if (IsInside(place.position)) name += kInsideMark;
        names.push_back(std::move(name));
    }
    // Gives the same ordinal order as the m_rows map, so rows do not change order when Filter
    // lists them again.
    std::sort(names.begin(), names.end());
    for (const std::u16string& name : names) {
        UIElement* row = services.MakeMappedElement(kRowLayout, kRow);
        if (row == nullptr) break;
        if (UIElement_Text* text = devtext::AsText(row)) text->SetLiteralText(RefWString(name.c_str()));
        m_list->AppendItem(row);
        m_made.push_back(row);
        // The first row of a name wins; a second one stays listed until the first filter.
        m_rows.emplace(name, row);
    }
}

void PlacesPanel::ResetCompletion()
{
    m_completionIndex = 0;
    m_completionPrefix.clear();
    m_lastCompletion.clear();
}

void PlacesPanel::Filter()
{
    UIElement_Text* input = devtext::AsText(FindChildElement(this, kInput));
    if (m_list == nullptr || input == nullptr) return;
    // The row names are lower case apart from the mark, so the typed text is trimmed and lowered
    // to compare with them.
    const RefWString filter(devtext::Lower(devtext::Trim(devtext::Wide(input->GetText()))).c_str());
    while (m_list->GetItemCount() > 0) m_list->RemoveItemAt(m_list->GetItemCount() - 1);
    for (const auto& [name, row] : m_rows) {
        const RefWString text(name.c_str());
        if (TextMatchesFilter(&filter, &text)) m_list->AppendItem(row);
    }
}

// Steps through the rows sharing a beginning. With "ba" typed and rows "bar", "baz", "cat", the
// first Tab gives "bar" and stores the prefix "ba"; the second starts at index 0, skips "bar" as
// the last completion and gives "baz"; the third starts at 1, passes "cat" and wraps round to
// "bar".
void PlacesPanel::Complete()
{
    UIElement_Text* input = devtext::AsText(FindChildElement(this, kInput));
    if (m_list == nullptr || input == nullptr) return;
    const std::u16string typed = devtext::Wide(input->GetText());
    if (typed.empty()) return;
    // After the first Tab the input holds a whole completed name, so the stored prefix is used
    // until ResetCompletion clears it.
    const std::u16string asTyped = !m_completionPrefix.empty() ? m_completionPrefix : devtext::Trim(typed);
    const std::u16string prefix = devtext::Lower(asTyped);
    const std::u16string last = devtext::Lower(m_lastCompletion);
    const std::int32_t count = m_list->GetItemCount();
    // The stored index can lie beyond a list that has since become shorter. An empty list is
    // handled apart, because clamp needs an upper bound no lower than 0.
    const std::int32_t start = count > 0 ? std::clamp(m_completionIndex, 0, count - 1) : 0;
    std::int32_t won = -1;
    std::u16string wonText;
    for (std::int32_t step = 0; step < count && won < 0; ++step) {
        const std::int32_t index = (start + step) % count;
        const std::u16string text = devtext::TextOf(m_list->GetItem(index));
        if (text.size() < prefix.size()) continue;
        const std::u16string lower = devtext::Lower(text);
        // Compared by text, so a duplicate row with the same name is passed over too.
        if (lower == last) continue;
        if (devtext::StartsWith(lower, prefix)) {
            won = index;
            wonText = text;
        }
    }
    m_completionPrefix = asTyped;
    // Empty when no row won. With a single matching row, the second Tab therefore finds nothing
    // and leaves the input alone, and the third can choose that row again.
    m_lastCompletion = wonText;
    if (won < 0) return;
    m_completionIndex = won;
    input->SetLiteralText(RefWString(wonText.c_str()));
    input->MoveCaret(kCaretToEnd);
    m_list->ScrollToItem(m_list->ShownIndexOf(m_list->GetItem(won)));
}

void PlacesPanel::GoToSelectedPlace()
{
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    WorldEntity* player = services.LocalPlayer();
    if (m_list == nullptr || player == nullptr || m_list->GetCurrentItem() == nullptr) return;
    std::u16string name = devtext::TextOf(m_list->GetCurrentItem());
    // Cuts from the mark onwards: "cave [Inside]" is sent as "cave".
    if (const std::size_t at = name.find(kInsideMark); at != std::u16string::npos) name.resize(at);
    services.GoToPlace(player, RefWString(devtext::Trim(name).c_str()));
}

int PlacesPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kListSelection && message.targetId == kList) {
        if (m_list != nullptr && m_list->GetCurrentItem() != nullptr)
            SetChildLiteralText(this, kInput, RefWString(devtext::TextOf(m_list->GetCurrentItem()).c_str()));
    } else if (message.type == kTextChanged && message.targetId == kInput) {
        // Tab must not reach the else branch, which would drop the stored prefix and filter the
        // list by the completed name.
        if (message.param1 == kTabKey) {
            Complete();
        } else {
            ResetCompletion();
            Filter();
        }
    } else if ((message.type == kPointerDown && message.param1 == kDoubleClick && m_list != nullptr &&
                message.target == m_list) ||
               (message.type == kClick && message.targetId == kGoButton)) {
        GoToSelectedPlace();
    } else if (message.type == kClick && message.targetId == kRunButton) {
        DeveloperPanelServices& services = GetDeveloperPanelServices();
        if (WorldEntity* player = services.LocalPlayer()) {
            const std::u16string text = devtext::TextOf(FindChildElement(this, kCommandInput));
            if (!text.empty()) services.RunPlaceText(player, RefWString(text.c_str()));
        }
    }
    // The base class gets every message, including those acted on above.
    return UIElement_Type14::HandleMessage(message);
}
