/*
 * Passes the search field's text to a process-wide listener list and handles the panel's marker,
 * toggle button and help dialog. Messages go through the installed SearchFieldServices, or a
 * static default when none is set, so the panel itself never touches the listener list. The entity
 * watcher supplies the player whose count property drives the marker. A help request is remembered
 * by its number until the matching dialog notice arrives, and hiding the panel clears the field
 * and broadcasts the empty text.
 */
#include "game/client/ui/blocks/controls/SearchFieldPanel.h"
#include "game/client/ui/blocks/controls/ClosedDialogReply.h"

#include <algorithm>
#include <vector>

#include "engine/client/ui/uidialog/UIDialog.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kNoticeDialogKind = 3;

SearchFieldServices g_defaultSearchServices;
SearchFieldServices* g_searchServices = nullptr;

std::vector<SearchTextListener*>& SearchListeners()
{
    static std::vector<SearchTextListener*> listeners;
    return listeners;
}

} // namespace

void AddSearchTextListener(SearchTextListener* listener)
{
    std::vector<SearchTextListener*>& listeners = SearchListeners();
    // Null and already listed listeners are ignored, so each listener hears a text once and a
    // single removal is enough.
    if (listener != nullptr && std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void RemoveSearchTextListener(SearchTextListener* listener)
{
    std::vector<SearchTextListener*>& listeners = SearchListeners();
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool SearchFieldServices::BroadcastText(const RefWString& text)
{
    // A listener may leave while it hears the text: the others hear it from a copy of the list.
    const std::vector<SearchTextListener*> listeners = SearchListeners();
    // The copy keeps the loop valid while listeners change the real list, and the lookup skips
    // those removed meanwhile. With A, B and C listed, if A removes B, then B is not called but C
    // still is. A listener added during the loop first hears the next text.
    for (SearchTextListener* listener : listeners)
        if (std::find(SearchListeners().begin(), SearchListeners().end(), listener) != SearchListeners().end())
            listener->OnSearchText(text);
    return !listeners.empty();
}

void SearchFieldServices::ToggleSharedPanel() {}

void SearchFieldServices::OpenSharedPanelHelp() {}

std::uint32_t SearchFieldServices::OpenHelpDialog(const StringInfo& text, std::uint32_t)
{
    return ShowUIDialogWithText(kNoticeDialogKind, dialogprop::kNoticeText, text);
}

void SetSearchFieldServices(SearchFieldServices* services)
{
    // The pointer is kept without ownership, so the services must stay alive until another object
    // or null is set.
    g_searchServices = services;
}

SearchFieldServices& GetSearchFieldServices()
{
    return g_searchServices != nullptr ? *g_searchServices : g_defaultSearchServices;
}

SearchFieldPanel::SearchFieldPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    BindWatcher();
}

SearchFieldPanel::~SearchFieldPanel()
{
    if (WorldEntity* player = GetEntityByInstanceID(m_watched)) EntityProperties::RemoveAllListeners(player, this);
}

void SearchFieldPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // A layout without the field leaves m_searchField null, which BroadcastText and SetVisible
    // both accept.
    UIElement* field = FindChildElement(this, kSearchField);
    m_searchField = field != nullptr ? static_cast<UIElement_Text*>(field->IsA(UIElement_Text::kClassNumber)) : nullptr;
}

void SearchFieldPanel::OnEntityAttached(WorldEntity* entity)
{
    if (entity == nullptr) return;
    m_watched = entity->instanceID;
    EntityProperties::AddListener(entity, kCount, this, true);
    ECM_Client::Subscribe(ECM_Client::kId_00000015, this);
}

void SearchFieldPanel::OnEntityDetached(WorldEntity* entity)
{
    if (entity != nullptr) EntityProperties::RemoveAllListeners(entity, this);
    m_watched = kInvalidEntityInstanceID;
}

void SearchFieldPanel::OnPropertyAdded(void*, const PropertyValue& value)
{
    OnCount(value);
}

void SearchFieldPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    OnCount(newValue);
}

void SearchFieldPanel::OnCount(const PropertyValue& value)
{
    if (value.GetPropertyID() != kCount) return;
    std::int32_t count = 0;
    // A value that is not an integer or cannot be read counts as 0.
    if (value.GetType() != PropertyType::Int || !value.GetInt(count)) count = 0;
    const std::uint32_t limit = InvokeScript_0AF4_0020();
    // The sign is tested first because -1 cast to unsigned is 4294967295 and would hide the
    // marker. With a limit of 5, the counts -1 and 4 show it and 5 hides it.
    SetChildElementVisible(this, kLimitMarker, count < 0 || static_cast<std::uint32_t>(count) < limit);
}

bool SearchFieldPanel::BroadcastText()
{
    if (m_searchField == nullptr) return false;
    return GetSearchFieldServices().BroadcastText(m_searchField->GetText());
}

int SearchFieldPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kTextChanged && message.targetId == kSearchField) {
        BroadcastText();
    } else if (message.type == kPressed && message.targetId == kToggleButton) {
        GetSearchFieldServices().ToggleSharedPanel();
    } else if (message.type == kPressed && message.targetId == kHelpButton) {
        StringInfo help;
        help.SetTokenAndTable(kHelpToken, kHelpTable);
        // The request number is kept so that RecvNotice_00000015 can tell this dialog's end from
        // that of other dialogs.
        m_helpRequest = GetSearchFieldServices().OpenHelpDialog(help, kHelpOption);
    }
    return UIElement_Type14::HandleMessage(message);
}

void SearchFieldPanel::RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties)
{
    const bool answer = IsUIDialogAccepted(properties);
    // Zero means that no help dialog is pending, so a notice with request 0 never matches.
    if (m_helpRequest == 0 || request != m_helpRequest) return;
    bool open = false;
    TakeClosedDialogReply(request, answer).GetBool(dialogprop::kQuestionAnswer, open);
    OnHelpReply(request, open);
}

void SearchFieldPanel::OnHelpReply(std::uint32_t request, bool open)
{
    if (m_helpRequest == 0 || request != m_helpRequest) return;
    // Cleared before the help opens, so a second reply with the same number is ignored.
    m_helpRequest = 0;
    if (open) GetSearchFieldServices().OpenSharedPanelHelp();
}

void SearchFieldPanel::SetVisible(bool visible)
{
    UIElement_Type14::SetVisible(visible);
    // The field may be gone already while the element tree is taken down.
    if (m_searchField != nullptr && FindChildElement(this, kSearchField) != m_searchField) m_searchField = nullptr;
    // Visibility is read after the base class has applied the change, and from the screen state
    // instead of the argument: a call with true still empties the field if the panel is not on
    // screen.
    if (IsVisibleOnScreen() || m_searchField == nullptr) return;
    m_searchField->ResetContent();
    // Sent after the reset, so listeners receive the emptied field's text and drop the old search.
    BroadcastText();
}
