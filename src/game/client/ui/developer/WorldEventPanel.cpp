/*
 * Lists world events as text rows that can be filtered and selected, and sends chat commands for
 * the selected one. A world event list notice goes through Rebuild, which destroys the old rows,
 * makes new ones with AddRow and lets Filter choose those shown. m_made holds the rows made since
 * the last rebuild, and m_rows finds a row by its label; rows the filter takes out stay alive. The
 * selection is remembered as label text, because row pointers do not last over a rebuild.
 */
#include "game/client/ui/developer/WorldEventPanel.h"

#include <algorithm>
#include <string>

#include "core/container/Buffer.h"
#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyEnumText.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/developer/DeveloperPanelServices.h"
#include "game/client/ui/developer/DeveloperText.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/base/NoticeHeardLog.h"

namespace {

// The world event list carries its three id arrays as word buffers.
std::vector<std::uint32_t> Ids(const NoticeObjectList* list)
{
    std::vector<std::uint32_t> out;
    // A null list gives an empty result.
    if (const auto* words = reinterpret_cast<const Buffer<std::uint32_t>*>(list))
        for (std::uint32_t i = 0; i < words->Count(); ++i) out.push_back((*words)[i]);
    return out;
}

// Zero stands for no event. It covers both a null row and a row without the property, so callers
// need just one test.
std::uint32_t RowEvent(UIElement* row)
{
    DataID id;
    if (row == nullptr || !row->GetDataIDProperty(WorldEventPanel::kRowEvent, id)) return 0;
    return id.did;
}

} // namespace

WorldEventPanel::WorldEventPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc)
{
    SetEnumProperty(GetKindPropertyID(), kPanelKind);
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
    ECM_Game105::Subscribe(ECM_Game105::kId_10000232, this);
}

WorldEventPanel::~WorldEventPanel()
{
    // Listed rows go with the list; the ones the filter took out have no parent and go now.
    UIElementManager* manager = GetUIElementManager();
    // Registration is tested first: the list may have destroyed a row already, and m_made would
    // then hold a dead pointer on which GetParent must not be called.
    for (UIElement* row : m_made)
        if (manager != nullptr && manager->IsElementRegistered(kRow, row) && row->GetParent() == nullptr)
            row->DestroyLater();
    m_made.clear();
    m_rows.clear();
}

UIElement* WorldEventPanel::IsA(std::uint32_t id)
{
    return id == kClassId ? this : UIElement_Type14::IsA(id);
}

void WorldEventPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    UIElement* list = FindChildElement(this, kList);
    m_list = list != nullptr ? static_cast<UIElement_ListBox*>(list->IsA(7)) : nullptr;
    UIElement* option = FindChildElement(this, kOption);
    m_option = option != nullptr ? option->IsA(9) : nullptr;
    ShowSelectionState();
}

bool WorldEventPanel::OptionOn() const
{
    return m_option != nullptr && m_option->GetState() == kOptionOn;
}

void WorldEventPanel::DestroyRows()
{
    // Rows leave the list before they are marked for destruction, and both containers are emptied
    // together, so neither keeps a pointer to a dying row.
    for (UIElement* row : m_made) {
        if (m_list != nullptr) m_list->RemoveItem(row);
        row->DestroyLater();
    }
    m_made.clear();
    m_rows.clear();
}

void WorldEventPanel::RecvNotice_10000232(NoticeObjectList* listed, NoticeObjectList* inactive, NoticeObjectList* extra)
{
    // Logged before the rebuild, which a panel without its list box skips.
    LogNoticeHeard("WorldEventPanel", *this, "the world event list");
    Rebuild(Ids(listed), Ids(inactive), Ids(extra));
}

void WorldEventPanel::Rebuild(const std::vector<std::uint32_t>& listed, const std::vector<std::uint32_t>& inactive,
                              const std::vector<std::uint32_t>& extra)
{
    // Nothing is touched unless all three exist. AddRow relies on this and uses the player and the
    // list without testing them again.
    if (GetDeveloperPanelServices().LocalPlayer() == nullptr || GetUIElementManager() == nullptr || m_list == nullptr)
        return;
    // The list itself takes no mouse input; AddRow turns it on for each row instead.
    m_list->SetMouseEnabled(false);
    DestroyRows();
    m_list->ClearItems();
    // The inactive ids only mark listed ones: an id found in that array alone gets no row. Extra
    // events are added without the mark.
    for (std::uint32_t id : listed) AddRow(id, std::find(inactive.begin(), inactive.end(), id) != inactive.end());
    for (std::uint32_t id : extra) AddRow(id, false);
    RestoreSelection();
    Filter();
    std::string first;
    // The log line is narrow text, so characters beyond ASCII are written as question marks.
    if (m_list->GetItemCount() > 0)
        if (UIElement_Text* label = devtext::AsText(m_list->GetItem(0)))
            for (char16_t c : devtext::Wide(label->GetText())) first += c < 0x80 ? static_cast<char>(c) : '?';
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "WorldEventPanel: %zu world events (%zu listed, %zu inactive, %zu extra), %d shown, the first \"%s\"\n",
                     m_made.size(), listed.size(), inactive.size(), extra.size(), m_list->GetItemCount(), first.c_str());
}

// Builds the label from the id, the value text if there is one, and a mark. An inactive event with
// id 26 and value text V reads "0x0000001a = V (Inactive)". A property of 0 means that the event
// has none, and such a label goes without a value. The (Inactive) mark is given only when
// WorldEventEditable is false.
void WorldEventPanel::AddRow(std::uint32_t id, bool inactive)
{
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    std::u16string text = devtext::Lower(devtext::Wide(DeveloperIdText(id)));
    const PropertyID property = services.WorldEventProperty(id);
    PropertyValue value;
    if (property != 0 && EntityProperties::Inq(services.LocalPlayer(), property, value)) {
        RefWString valueText;
        if (GetEnumText(value, valueText, false)) text += u" = " + devtext::Wide(valueText);
    }
    if (services.WorldEventEditable(id)) {
        // The property's definition says whether the server lets the developer change it at all.
        PropertyValue definition;
        const bool readOnly = property != 0 && definition.InitForProperty(property) && definition.HasFlag2();
        text += readOnly ? u" (Read Only)" : u" (Driven)";
    } else if (inactive) {
        text += u" (Inactive)";
    }
    UIElement* row = services.MakeMappedElement(kRowLayout, kRow);
    if (row == nullptr) return;
    // The label must equal the key in m_rows: HandleMessage stores the selected label in
    // m_selection, and RestoreSelection looks it up there.
    if (UIElement_Text* label = devtext::AsText(row)) label->SetLiteralText(RefWString(text.c_str()));
    row->SetMouseEnabled(true);
    row->SetFlags1(kRowFlag, true);
    row->SetDataIDProperty(kRowEvent, DataID::Raw(id, 0));
    row->SetDataIDProperty(kRowEventCopy, DataID::Raw(id, 0));
    m_list->AppendItem(row);
    m_made.push_back(row);
    // The first row for a text keeps its place in the map. If an id is both listed and extra and
    // gets the same label twice, the second row is held only by m_made, and Filter shows just the
    // first.
    m_rows.emplace(std::move(text), row);
}

void WorldEventPanel::Filter()
{
    if (m_list == nullptr) return;
    // Typed "1A" becomes "1a", which matches the lowered id in a label. An empty filter is found
    // in any text, so all of m_rows is shown.
    m_filter = devtext::Lower(devtext::Trim(devtext::TextOf(FindChildElement(this, kFilterInput))));
    while (m_list->GetItemCount() > 0) m_list->RemoveItemAt(m_list->GetItemCount() - 1);
    std::vector<std::u16string> shown;
    for (const auto& [text, row] : m_rows)
        if (text.find(m_filter) != std::u16string::npos) shown.push_back(text);
    // The rows appear in label order, whatever order the notice had. The lookup below cannot
    // insert anything, as each text was just read from the map.
    std::sort(shown.begin(), shown.end());
    for (const std::u16string& text : shown) m_list->AppendItem(m_rows[text]);
    RestoreSelection();
}

void WorldEventPanel::RestoreSelection()
{
    if (m_selection.empty()) {
        ShowSelectionState();
        return;
    }
    // A label carries the event's value, so an event whose value text has changed is not found
    // under its old label, and the selection is cleared.
    const auto it = m_rows.find(m_selection);
    if (it == m_rows.end() || m_list == nullptr) {
        m_selection.clear();
        return;
    }
    m_list->SetCurrentItem(it->second, true);
}

// With no current row, all five buttons turn off and keep their labels. With one, the query button
// turns on, and the other four depend on the event.
void WorldEventPanel::ShowSelectionState()
{
    UIElement* query = FindChildElement(this, kQuery);
    UIElement* buttons[] = {FindChildElement(this, kIncrement), FindChildElement(this, kDecrement),
                            FindChildElement(this, kReset), FindChildElement(this, kForceActive)};
    if (query != nullptr) query = query->IsA(9);
    UIElement* selected = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    if (selected == nullptr) {
        for (UIElement* button : buttons)
            if (button != nullptr) button->SetState(kButtonOff);
        if (query != nullptr) query->SetState(kButtonOff);
        return;
    }
    if (query != nullptr) query->SetState(kButtonOn);
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    const std::uint32_t id = RowEvent(selected);
    const bool toggle = services.WorldEventIsToggle(id);
    SetChildLiteralText(this, kIncrement, RefWString(toggle ? u"Set True" : u"Increment"));
    SetChildLiteralText(this, kDecrement, RefWString(toggle ? u"Set False" : u"Decrement"));
    // A true answer turns the four buttons off. These are the same events that AddRow marks as
    // (Read Only) or (Driven).
    const StateID state = services.WorldEventEditable(id) ? kButtonOff : kButtonOn;
    for (UIElement* button : buttons)
        if (button != nullptr) button->SetState(state);
}

void WorldEventPanel::RefreshEvents()
{
    GetDeveloperPanelServices().RefreshWorldEvents(OptionOn());
}

// Each command ends in a space so that the id can follow: with id 26 the reset button sends
// "/worldevent reset 0x0000001A". A missing list, no selected row and a row without an event all
// come out as id 0 and send nothing.
void WorldEventPanel::SendCommand(const char16_t* command, bool refresh)
{
    DeveloperPanelServices& services = GetDeveloperPanelServices();
    const std::uint32_t id = m_list != nullptr ? RowEvent(m_list->GetCurrentItem()) : 0;
    if (services.LocalPlayer() == nullptr || id == 0) return;
    services.RunChatCommand(RefWString((std::u16string(command) + devtext::Wide(DeveloperIdText(id))).c_str()));
    if (refresh) RefreshEvents();
}

int WorldEventPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kTextChanged && message.targetId == kFilterInput && message.param1 != kTabKey) {
        Filter();
    } else if (message.type == kSelectionChanged) {
        // The button states come from the list's current item and not from m_selection, so they
        // can be updated before the new label is stored.
        ShowSelectionState();
        if (m_list != nullptr) m_selection = devtext::TextOf(m_list->GetCurrentItem());
    } else if (message.type == kClick) {
        switch (message.targetId) {
        case kIncrement: SendCommand(u"/worldevent increment ", true); break;
        case kDecrement: SendCommand(u"/worldevent decrement ", true); break;
        case kReset: SendCommand(u"/worldevent reset ", true); break;
        case kQuery: SendCommand(u"/worldevent query ", false); break;
        case kForceActive: SendCommand(u"/worldevent forceactive ", true); break;
        case kRefresh:
            // Unlike the command buttons, a refresh needs no selected row, only a local player.
            if (GetDeveloperPanelServices().LocalPlayer() != nullptr) RefreshEvents();
            break;
        default: break;
        }
    }
    return UIElement_Type14::HandleMessage(message);
}
