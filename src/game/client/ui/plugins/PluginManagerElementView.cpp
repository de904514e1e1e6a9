/*
 * Wraps the plug-in manager window's elements behind plain calls that take texts, flags and row
 * numbers. The constructor creates the hidden window and finds its list and character menu; the
 * other methods look children up by id when called and do nothing, or return an empty result, when
 * one is missing. m_rows holds the list's row elements in order and is the link between row
 * numbers and elements, so SetRows, SelectRow, RowOf and SelectedRow all depend on it. Destruction
 * releases the options content first, then the rows, then the window.
 */
#include "game/client/ui/plugins/PluginManagerElementView.h"

#include <cstdio>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uicontrol/UIElement_Menu.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"

namespace {

// Plug-in texts are third-party: shown as they are, never read as markup or a table reference.
void SetLiteralText(UIElement* element, const std::u16string& text)
{
    // A missing element, or one that is not a text element, is left alone, so callers pass lookup
    // results straight in.
    auto* shown = element != nullptr ? static_cast<UIElement_Text*>(element->IsA(UIElement_Text::kClassNumber)) : nullptr;
    if (shown == nullptr) return;
    StringInfo info;
    info.SetLiteral(RefWString(text.c_str()), true);
    shown->SetTextContent(info);
}

void SetBoolProperty(UIElement* element, PropertyID id, bool value)
{
    if (element == nullptr) return;
    PropertyValue property(id);
    // The property reaches the element only if it accepted a bool value.
    if (property.SetBool(value)) element->SetProperty(property);
}

// Looks a token up in a string table and returns the rendered text as an owned copy.
std::u16string TableText(std::uint32_t table, std::uint32_t token)
{
    StringInfo info;
    info.SetTokenAndTable(token, table);
    RefWString out;
    info.Render(out, 0, false);
    return out.CStr();
}

} // namespace

// The view does not own the host but uses it again in the destructor, so the host must outlive the
// view. If the host or the window is missing, the object is still usable and its calls have no
// effect.
PluginManagerElementView::PluginManagerElementView(UIMessageHandlerBase* host) : m_host(host)
{
    if (m_host == nullptr) return;
    m_window = m_host->CreateElementFromMappedLayout(kLayout, kWindow);
    if (m_window == nullptr) return;
    m_window->SetVisible(false);
    if (UIElement* list = Child(kList))
        m_list = static_cast<UIElement_ListBox*>(list->IsA(UIElement_ListBox::kClassNumber));
    if (UIElement* characters = Child(kCharacterList))
        m_characters = static_cast<UIElement_Menu*>(characters->IsA(UIElement_Menu::kClassNumber));
}

void PluginManagerElementView::ClearPicture()
{
    if (UIElement* picture = Child(kPicture)) picture->ClearImage();
}

// Only a file that opens for reading makes a picture; anything else leaves the placeholder.
bool PluginManagerElementView::ShowPicture(const std::string& path)
{
    UIElement* picture = Child(kPicture);
    if (picture == nullptr || path.empty()) return false;
    // The file is opened only as a test and closed again before the element loads it by path. On
    // false the picture is unchanged, so the caller decides about clearing it and showing the
    // placeholder.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    picture->SetImageFromFile(RefString(path.c_str()), kPictureMode);
    return true;
}

std::int32_t PluginManagerElementView::CharacterRowCount()
{
    return m_characters != nullptr ? m_characters->GetItemCount() : 0;
}

std::u16string PluginManagerElementView::CharacterRowName(std::int32_t row)
{
    UIElement* item = m_characters != nullptr ? m_characters->GetItem(row) : nullptr;
    if (item == nullptr) return {};
    auto* text = static_cast<UIElement_Text*>(item->IsA(UIElement_Text::kClassNumber));
    // The item may be a text element itself or a container; in the second case its first direct
    // child that is a text element gives the name. Deeper descendants are not searched.
    if (text == nullptr)
        for (UIElement* child = item->GetFirstChild(); child != nullptr && text == nullptr; child = child->GetNextSibling())
            text = static_cast<UIElement_Text*>(child->IsA(UIElement_Text::kClassNumber));
    return text != nullptr ? std::u16string(text->GetText().GetView()) : std::u16string();
}

// A choice names its item as the message's second parameter.
std::int32_t PluginManagerElementView::CharacterRowOf(const UIMessage& message)
{
    if (m_characters == nullptr) return -1;
    // The pointer is only compared with the menu's items, never followed, so a message that names
    // something else simply gives -1.
    const auto* chosen = reinterpret_cast<const UIElement*>(message.param2);
    for (std::int32_t i = 0; i < m_characters->GetItemCount(); ++i)
        if (chosen != nullptr && m_characters->GetItem(i) == chosen) return i;
    return -1;
}

void PluginManagerElementView::SetCharacterRow(std::int32_t row, std::uint32_t state, bool checkShown)
{
    UIElement* item = m_characters != nullptr ? m_characters->GetItem(row) : nullptr;
    if (item == nullptr) return;
    item->SetState(state);
    // The state is set even when the item has no check mark element.
    if (UIElement* check = item->FindDescendant(kCharacterCheck)) check->SetVisible(checkShown);
}

PluginManagerElementView::~PluginManagerElementView()
{
    // The options content belongs to the plug-in and must leave the list before the window is
    // destroyed, or it would still be attached to the window's tree at that point.
    SetOptionsContent(nullptr);
    ClearRows();
    if (m_window != nullptr && m_host != nullptr) m_host->DestroyElement(m_window);
}

UIElement* PluginManagerElementView::Child(UIElementID id) const
{
    return m_window != nullptr ? m_window->FindDescendant(id) : nullptr;
}

void PluginManagerElementView::SetWindowShown(bool shown)
{
    if (m_window != nullptr) m_window->SetVisible(shown);
}

void PluginManagerElementView::ClearRows()
{
    for (UIElement*& row : m_rows) {
        // Each row leaves the list before it is destroyed, so the list is not left holding a dead
        // element.
        if (m_list != nullptr) m_list->RemoveItem(row);
        if (m_host != nullptr) m_host->DestroyElement(row);
    }
    m_rows.clear();
}

// Replaces all rows, and an empty vector just clears the list. Elements kept from an earlier call
// are destroyed by this, and the selection has to be made again with SelectRow.
void PluginManagerElementView::SetRows(const std::vector<PluginListRow>& rows)
{
    ClearRows();
    if (m_list == nullptr || m_host == nullptr) return;
    for (const PluginListRow& row : rows) {
        UIElement* element = m_host->CreateElementFromMappedLayout(kLayout, kRow);
        // Filling stops at the first failure instead of skipping a row. That keeps m_rows a prefix
        // of the given rows, so element i always stands for rows[i].
        if (element == nullptr) break;
        SetLiteralText(element->FindDescendant(kRowName), row.name);
        SetLiteralText(element->FindDescendant(kRowVersion), row.version);
        if (UIElement* marker = element->FindDescendant(kRowLoaded)) marker->SetVisible(row.loaded);
        if (!m_list->AppendItem(element)) {
            // The refused element is not yet in m_rows, so ClearRows would never reach it; it is
            // destroyed here.
            m_host->DestroyElement(element);
            break;
        }
        m_rows.push_back(element);
    }
}

void PluginManagerElementView::SelectRow(std::int32_t row)
{
    // The range check lets callers pass on the -1 that RowOf and SelectedRow return for no row.
    if (m_list != nullptr && row >= 0 && row < static_cast<std::int32_t>(m_rows.size()))
        m_list->SetCurrentItem(m_rows[static_cast<std::size_t>(row)], false);
}

std::int32_t PluginManagerElementView::RowOf(const UIMessage& message)
{
    // A click often lands on a child such as the row's name text, so the search climbs from the
    // target through its parents until it meets a row. A target outside the rows runs out of
    // parents and gives -1.
    for (const UIElement* element = message.target; element != nullptr; element = element->GetParent())
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == element) return static_cast<std::int32_t>(i);
    return -1;
}

std::int32_t PluginManagerElementView::SelectedRow()
{
    // m_rows holds no null entries, so having no current item matches nothing and gives -1.
    const UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i] == current) return static_cast<std::int32_t>(i);
    return -1;
}

void PluginManagerElementView::SetInfo(const std::u16string& name, const std::u16string& author,
                                       const std::u16string& version, const std::u16string& description)
{
    SetLiteralText(Child(kName), name);
    SetLiteralText(Child(kAuthor), author);
    SetLiteralText(Child(kVersion), version);
    SetLiteralText(Child(kDescription), description);
}

void PluginManagerElementView::SetPlaceholderShown(bool shown)
{
    if (UIElement* placeholder = Child(kPlaceholder)) placeholder->SetVisible(shown);
}

void PluginManagerElementView::SetDisabled(UIElementID id, bool disabled)
{
    SetBoolProperty(Child(id), buttonprop::kDisabled, disabled);
}

// Sets both tabs and both pages from one flag, so exactly one side is checked and visible among
// the elements that exist.
void PluginManagerElementView::SelectTab(bool options)
{
    SetBoolProperty(Child(kOptionsTab), buttonprop::kChecked, options);
    SetBoolProperty(Child(kInfoTab), buttonprop::kChecked, !options);
    if (UIElement* page = Child(kOptionsPage)) page->SetVisible(options);
    if (UIElement* page = Child(kInfoPage)) page->SetVisible(!options);
}

// Takes the previous content out of the options list and puts the new one in; null only takes it
// out.
void PluginManagerElementView::SetOptionsContent(UIElement* content)
{
    UIElement* view = Child(kOptionsView);
    if (view == nullptr) return;
    auto* list = static_cast<UIElement_ListBox*>(view->IsA(UIElement_ListBox::kClassNumber));
    if (list == nullptr) return;
    // The options panel's element is the plug-in's: it leaves the view, it is not destroyed.
    if (m_optionsContent != nullptr) list->RemoveItem(m_optionsContent);
    m_optionsContent = nullptr;
    // Content is remembered only if the list accepted it, so the next call removes only something
    // that was really added. If the list refuses it, the view stays empty.
    if (content != nullptr && list->AppendItem(content)) m_optionsContent = content;
}

std::int32_t PluginManagerElementView::OptionsViewWidth()
{
    const UIElement* view = Child(kOptionsView);
    // A width of 0 means the options view was not found.
    return view != nullptr ? view->GetWidth() : 0;
}

void PluginManagerElementView::SetHintShown(bool shown)
{
    if (UIElement* hint = Child(kHint)) hint->SetVisible(shown);
}

// Picks one of three texts: nothing for an empty line, the table text when a token is set,
// otherwise the joined names. A token wins over names given along with it.
void PluginManagerElementView::SetStatus(const PluginStatusLine& line)
{
    std::u16string text;
    if (!line.empty) {
        if (line.token != 0) {
            text = TableText(kStatusTable, line.token);
        } else {
            const std::u16string separator = TableText(kStatusTable, line.separatorToken);
            for (std::size_t i = 0; i < line.names.size(); ++i) {
                // The separator goes before each name but the first, so three names get two
                // separators and a single name gets none.
                if (i != 0) text += separator;
                text += line.names[i];
            }
        }
    }
    // The text is written in every case, so an empty line also wipes the previous status.
    SetLiteralText(Child(kStatus), text);
}
