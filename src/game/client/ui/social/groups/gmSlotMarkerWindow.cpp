/*
 * Notices and clicks drive separate paths over one window obtained from the host. Opening selects
 * the tab and then goes through SetState, which asks IsAvailable whether the strip or the message
 * is shown; closing goes through SetState(false). Marker updates run apart from opening:
 * UpdateMarkers rebuilds the set from the scripts' range, and another notice takes markers off one
 * at a time. Marker placement and tab choice both read m_indexToElement, which the constructor
 * fills from a property of the window.
 */
#include "game/client/ui/social/groups/gmSlotMarkerWindow.h"

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_TabControl.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/database/DataTypeRegistry.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

SlotMarkerScripts g_defaultMarkerScripts;
SlotMarkerScripts* g_markerScripts = nullptr;
constexpr std::uint32_t kMarkerActivate = 53;
constexpr std::uint32_t kMarkerPropertyObjectType = 69;

} // namespace

bool SlotMarkerScripts::OpenSlots(WorldEntity* player, std::int32_t& first, std::int32_t& count)
{
    return InvokeEntityScript_084A_0097(player, first, count);
}

bool SlotMarkerScripts::ContentAvailable(std::uint32_t content)
{
    return InvokeScript_0125_003B(static_cast<std::int32_t>(content));
}

bool SlotMarkerScripts::PlayerMayView(WorldEntity* player)
{
    return InvokeEntityScript_084A_0053(player);
}

SlotMarkerScripts& SlotMarkerScripts::Get()
{
    return g_markerScripts != nullptr ? *g_markerScripts : g_defaultMarkerScripts;
}

void SlotMarkerScripts::Set(SlotMarkerScripts* scripts)
{
    // The pointer is stored as it is and not owned, so the caller's object must stay alive until
    // Set is called again, for example with null.
    g_markerScripts = scripts;
}

gmSlotMarkerWindow::gmSlotMarkerWindow(UIMessageHandlerBase* host) : UIMessageHandler(host)
{
    UIElement* window = QueryHost(kLayoutKey, kWindow);
    // A window of another class counts as no window: it goes to NotifyHost at once and m_window
    // stays null, so the destructor does not pass it on a second time. Without a window the
    // handler makes none of the subscriptions below and the slot table stays empty.
    m_window = window != nullptr && window->IsA(kWindowClass) != nullptr ? window : nullptr;
    if (window != nullptr && m_window == nullptr) NotifyHost(window);
    if (m_window != nullptr) {
        SetState(false);
        ECM_Game06::Subscribe(ECM_Game06::kId_1000004D, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_100002DE, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_10000286, this);
        ECM_Game52::Subscribe(ECM_Game52::kId_100003DC, this);
        ReadSlotTable();
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmSlotMarkerWindow: %s, %u slot places\n",
                     m_window != nullptr ? "window made" : "no window", static_cast<unsigned>(m_indexToElement.size()));
}

gmSlotMarkerWindow::~gmSlotMarkerWindow()
{
    DetachAll();
    for (UIElement* marker : m_markers)
        if (marker != nullptr) marker->DestroyLater();
    m_markers.clear();
    m_indexToElement.clear();
    if (m_window != nullptr) NotifyHost(m_window);
}

// Each array entry is a property collection holding an index and an element id. An entry lacking
// either is skipped without ending the read, and when two entries share an index the later one
// wins. A missing table leaves the map empty, which makes UpdateMarkers place nothing.
void gmSlotMarkerWindow::ReadSlotTable()
{
    m_indexToElement.clear();
    PropertyValue table;
    std::uint32_t count = 0;
    if (!m_window->GetProperty(kSlotTable, table) || !table.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!table.GetArrayElement(i, entry)) continue;
        const PropertyCollection* pair = entry.GetSubCollection();
        std::int32_t index = 0;
        std::uint32_t element = 0;
        if (pair == nullptr || !pair->GetInt(kSlotIndex, index) || !pair->GetEnum(kSlotElement, element)) continue;
        m_indexToElement[index] = element;
    }
}

// Two grants are tried in turn: the content script, asked when the mapped id is a property object
// with an unsigned 32-bit content value, then the player script. A failure on the first path
// leaves available false and falls through to the second, which gives false when there is no local
// player.
bool gmSlotMarkerWindow::IsAvailable() const
{
    SlotMarkerScripts& scripts = SlotMarkerScripts::Get();
    DID mapped = InvalidDID;
    LookupMappedDID(mapped, kContentKey, kContentMap);
    DBPropertiesRef content;
    bool available = false;
    // Only a property object names the content here.
    if (DataTypeRegistry::GetTypeOfDID(mapped) == kMarkerPropertyObjectType && content.SetDataID(mapped)) {
        PropertyValue value;
        if (content.Inq(kContentProperty, value) && value.GetType() == PropertyType::UInt32)
            available = scripts.ContentAvailable(value.GetWord32());
    }
    if (available) return true;
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr && scripts.PlayerMayView(player);
}

void gmSlotMarkerWindow::SetState(bool shown)
{
    UIMessageHandler::SetState(shown);
    if (m_window == nullptr) return;
    m_window->SetVisible(IsShown());
    UIElement* strip = m_window->FindDescendant(kTabStrip);
    UIElement* message = m_window->FindDescendant(kMessage);
    if (strip != nullptr && strip->IsA(UIElement_TabControl::kClassNumber) == nullptr) strip = nullptr;
    if (message != nullptr && message->IsA(16) == nullptr) message = nullptr;
    if (!shown) {
        SetElementVisible(strip, false);
        return;
    }
    // Availability is asked again at each opening and not remembered, so the strip and the message
    // can change places from one opening to the next.
    if (IsAvailable()) {
        SetElementVisible(strip, true);
        SetElementVisible(message, false);
    } else {
        SetElementVisible(strip, false);
        StringInfo text;
        text.SetTokenAndTable(kMessageToken, kMessageTable);
        SetElementText(message, text);
        SetElementVisible(message, true);
    }
}

void gmSlotMarkerWindow::UpdateMarkers()
{
    if (m_window == nullptr) return;
    // The scripts' count is bounded by the slots the layout knows.
    const std::int32_t known = m_indexToElement.empty() ? 0 : m_indexToElement.rbegin()->first + 1;
    std::int32_t first = 0, count = static_cast<std::int32_t>(m_indexToElement.size());
    if (WorldEntity* player = GetLocalPlayerEntity()) {
        std::int32_t reportedFirst = 0, reportedCount = 0;
        if (SlotMarkerScripts::Get().OpenSlots(player, reportedFirst, reportedCount)) {
            first = reportedFirst;
            count = reportedCount;
        }
    }
    // Here count is the exclusive end of the range, not a number of markers. After the clamps 0 <=
    // first <= count <= known holds, so the vector size below cannot go negative. With known 5, a
    // report of first 2 and count 9 becomes 2 to 5, which is three markers for slots 2, 3 and 4.
    if (count > known) count = known;
    if (count < 0) count = 0;
    if (first > count) first = count;
    if (first < 0) first = 0;
    if (first == count) return;
    // The old set goes before the new one is built.
    for (UIElement* marker : m_markers)
        if (marker != nullptr) marker->DestroyLater();
    // The entries start as null and stay so if the manager, the strip or a marker cannot be had,
    // so code that reads m_markers has to test each pointer.
    m_markers.assign(static_cast<std::size_t>(count - first), nullptr);
    UIElementManager* manager = GetUIElementManager();
    UIElement* strip = m_window->FindDescendant(kTabStrip);
    if (manager == nullptr || strip == nullptr) return;
    // The vector is filled from the back, so the lowest slot ends up last: slots 2, 3 and 4 are
    // stored as 4, 3, 2. RecvNotice_100003DC removes from the back and therefore takes slot 2
    // first.
    std::size_t slot = m_markers.size();
    for (std::int32_t i = first; i < count; ++i) {
        UIElement* marker = manager->CreateElementFromMappedLayout(strip, kLayoutKey, kMarker);
        if (const auto found = m_indexToElement.find(i); marker != nullptr && found != m_indexToElement.end())
            if (UIElement* place = m_window->FindDescendant(found->second))
                marker->SetPosition(place->GetLayoutRect().left - 1, place->GetLayoutRect().top - 1);
        m_markers[--slot] = marker;
    }
}

void gmSlotMarkerWindow::RecvNotice_100003DC(std::int32_t)
{
    if (m_markers.empty()) return;
    if (UIElement* last = m_markers.back()) last->DestroyLater();
    m_markers.pop_back();
}

void gmSlotMarkerWindow::RecvNotice_100002DE(std::uint64_t, std::int32_t slot)
{
    if (m_window == nullptr) return;
    const auto found = m_indexToElement.find(slot);
    // A slot the layout does not list gives button 0, which is still passed to the tab control.
    // The tab is chosen before SetState shows the strip.
    const UIElementID button = found != m_indexToElement.end() ? found->second : 0;
    UIElement* strip = m_window->FindDescendant(kTabStrip);
    if (auto* tabs = strip != nullptr ? static_cast<UIElement_TabControl*>(strip->IsA(UIElement_TabControl::kClassNumber)) : nullptr)
        tabs->SelectTabByButton(button);
    SetState(true);
    const bool stripShown = strip != nullptr && strip->IsVisible();
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "gmSlotMarkerWindow: opened on slot %d, %s, %u markers\n",
                     static_cast<int>(slot), stripShown ? "tab strip shown" : "message shown",
                     static_cast<unsigned>(m_markers.size()));
}

void gmSlotMarkerWindow::RecvNotice_1000004D(std::int32_t elementId, std::int32_t)
{
    // Zero or this window's own id closes it; other ids are ignored.
    if (elementId == 0 || static_cast<UIElementID>(elementId) == kWindow) SetState(false);
}

int gmSlotMarkerWindow::HandleMessage(UIMessage& message)
{
    if (message.type == kMarkerActivate && message.targetId == kClose) SetState(false);
    return UIMessageHandler::HandleMessage(message);
}
