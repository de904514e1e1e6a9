/*
 * Turns a summary notice into a filled window. The notice's object passes through a replaceable
 * reader shared by all panels, and Show then fills the name, the item list, the main item's view
 * and the markers before the window opens. Show checks the record catalogue first, and the private
 * fill methods rely on that check when they use it. Both lists are emptied before each filling, so
 * a new summary replaces the old one.
 */
#include "game/client/ui/hud/controllers/RecordSummaryPanel.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/records/list/MedalTogglePanel.h"
#include "game/client/ui/blocks/services/element/ElementPlacement.h"
#include "game/client/ui/blocks/records/catalogue/ElementMaps.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"

namespace {

// A null root, a missing element and a class mismatch all give null, so calls can be chained
// without separate tests.
UIElement* ChildOfClass(UIElement* root, UIElementID id, std::uint32_t classNumber)
{
    UIElement* found = root != nullptr ? root->FindDescendant(id) : nullptr;
    return found != nullptr ? found->IsA(classNumber) : nullptr;
}

bool RefuseSummary(NoticeObject*, RecordSummary&)
{
    return false;
}

// Never null, because SetSummaryReader turns null into the refusing reader; the notice handler
// therefore calls it without a test.
RecordSummaryPanel::SummaryReader g_summaryReader = &RefuseSummary;

} // namespace

void RecordSummaryPanel::SetSummaryReader(SummaryReader reader)
{
    g_summaryReader = reader != nullptr ? reader : &RefuseSummary;
}

bool RecordSummaryPanel::HasSummaryReader()
{
    return g_summaryReader != &RefuseSummary;
}

RecordSummaryPanel::RecordSummaryPanel(UIMessageHandlerBase* host) : GameUIPanel(host, kLayoutKey, kRoot, 0)
{
    ECM_Game28::Subscribe(ECM_Game28::kId_100004C2, this);
    if (UIElement* root = GetElement()) {
        PropertyValue on;
        if (root->GetProperty(kStatesOnList, on) &&
            recordpanels::MedalTogglePanel::LoadEnumIdMap(on, kStateKey, kStateValue, m_statesOn)) {
            // The second table is read only after the first one loaded. A table that is not loaded
            // leaves its map empty, and its markers then get state 0.
            PropertyValue off;
            if (root->GetProperty(kStatesOffList, off))
                recordpanels::MedalTogglePanel::LoadEnumIdMap(off, kStateKey, kStateValue, m_statesOff);
        }
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordSummaryPanel: made %s, %zu marker looks\n",
                     GetElement() != nullptr ? "with its window" : "without a window", m_statesOn.size() + m_statesOff.size());
}

RecordSummaryPanel::~RecordSummaryPanel()
{
    DetachAll();
}

int RecordSummaryPanel::HandleMessage(UIMessage& message)
{
    // The id alone is not enough: the clicked element must also lie inside this panel's window.
    if (message.type == kClickMessage && message.targetId == kClose && message.target != nullptr && GetElement() != nullptr &&
        message.target->IsDescendantOf(GetElement()))
        SetState(false);
    return GameUIPanel::HandleMessage(message);
}

void RecordSummaryPanel::RecvNotice_100004C2(std::int32_t record, NoticeObject* summary)
{
    if (summary == nullptr) return;
    RecordSummary read;
    if (!g_summaryReader(summary, read)) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordSummaryPanel: record 0x%08X, its summary is not readable\n",
                         static_cast<unsigned>(record));
        return;
    }
    Show(static_cast<DID>(record), read);
}

// Order within the group decides: for items of types 3, 1 and 1 the second one is returned.
// Without a catalogue or a group the result is InvalidDID.
DID RecordSummaryPanel::MainItem(DID record)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    std::vector<DID> items;
    if (catalogue == nullptr || !catalogue->GroupItems(record, items)) return InvalidDID;
    for (DID item : items)
        if (catalogue->ItemType(item) == 1) return item;
    return InvalidDID;
}

void RecordSummaryPanel::Show(DID record, const RecordSummary& summary)
{
    if (RecordCatalogue::Get() == nullptr) return;
    UIElement* root = GetElement();
    const DID main = MainItem(record);
    if (main != InvalidDID)
        if (auto* name = dynamic_cast<UIElement_Text*>(ChildOfClass(root, kName, 16))) {
            DBPropertiesRef properties(main);
            StringInfo text;
            if (InqDBStringInfo(&properties, kMainName, text)) name->SetTextContent(text);
        }
    // Shows the kNothingListed element when the summary holds no item besides the main one, or
    // when the list could not be filled.
    const bool listed = FillItems(summary, main);
    if (UIElement* nothing = root != nullptr ? GameUIPanelServices::Get().FindChildElement(root, kNothingListed) : nullptr)
        nothing->SetVisible(!listed);
    FillMarkers(summary);
    SetState(true);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordSummaryPanel: record 0x%08X, %zu items, %zu markers\n",
                     static_cast<unsigned>(record), summary.counts.size(), summary.markers.size());
}

// Puts every item but the main one in the list and sends the main one's count to its own view.
// With X of type 5 counted 2, main of type 1 counted 3 and Y of type 2 counted 4, the list is
// offered Y then X, the main view gets 3, and the result is true.
bool RecordSummaryPanel::FillItems(const RecordSummary& summary, DID main)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    auto* list = dynamic_cast<UIElement_ListBox*>(ChildOfClass(GetElement(), kItemList, kListClass));
    if (GetUIElementManager() == nullptr || list == nullptr) return false;
    list->ClearItems();
    // Stands when the summary has no count for the main item.
    std::uint32_t mainCount = 1;
    std::vector<std::pair<DID, std::uint32_t>> pairs(summary.counts.begin(), summary.counts.end());
    // The map yields its pairs in ascending id order, and the stable sort keeps that order among
    // items of equal type.
    std::stable_sort(pairs.begin(), pairs.end(), [catalogue](const auto& a, const auto& b) {
        return catalogue->ItemType(a.first) < catalogue->ItemType(b.first);
    });
    bool listed = false;
    for (const auto& [item, count] : pairs) {
        if (item == main) {
            mainCount = count;
            continue;
        }
        AddEntry(list, item, count);
        listed = true;
    }
    FillMainEntry(main, mainCount);
    CentreInParent(list, true, false);
    return listed;
}

// The list must be the list box FillItems has already checked, since it is cast back below without
// a test.
void RecordSummaryPanel::AddEntry(UIElement* list, DID item, std::uint32_t count)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    UIElementManager* manager = GetUIElementManager();
    const std::uint32_t element = catalogue->EntryElementFor(item);
    if (element == 0 || manager == nullptr) return;
    // Created without a parent, so this method owns the entry until AppendItem accepts it; each
    // failure after this point has to delete it.
    UIElement* entry = manager->CreateElementFromMappedLayout(nullptr, kLayoutKey, kEntry);
    if (entry == nullptr) return;
    UIElement* box = ChildOfClass(entry, kEntryBox, 14);
    if (box == nullptr || manager->CreateElementFromMappedLayout(box, kItemLayoutKey, element) == nullptr) {
        delete entry;
        return;
    }
    catalogue->FillEntry(entry, item, count);
    if (catalogue->FlagOf(item, count) == 1)
        if (UIElement* flag = ChildOfClass(entry, kEntryFlag, 14)) flag->SetState(kFlaggedState);
    if (!static_cast<UIElement_ListBox*>(list)->AppendItem(entry)) delete entry;
}

// The view lies outside the list, so it is set on each filling, with kNoMainState when the record
// has no main item.
void RecordSummaryPanel::FillMainEntry(DID main, std::uint32_t count)
{
    UIElement* view = ChildOfClass(GetElement(), kMainView, 14);
    if (view == nullptr) return;
    if (main == InvalidDID)
        view->SetState(kNoMainState);
    else
        RecordCatalogue::Get()->FillEntry(view, main, count);
}

void RecordSummaryPanel::FillMarkers(const RecordSummary& summary)
{
    auto* list = dynamic_cast<UIElement_ListBox*>(ChildOfClass(GetElement(), kMarkerList, kListClass));
    if (list == nullptr) return;
    list->ClearItems();
    for (const RecordSummary::Marker& marker : summary.markers) {
        UIElement* item = list->CreateItemFromTemplate(kMarkerItem, nullptr);
        if (item == nullptr) continue;
        // The flag picks the table and the key picks the state in it: key 7 with its flag set is
        // looked up in m_statesOn, and state 0 is used if it is not there.
        const auto& states = marker.flag ? m_statesOn : m_statesOff;
        const auto found = states.find(marker.key);
        item->SetState(found != states.end() ? found->second : 0);
    }
    CentreInParent(list, true, false);
}
