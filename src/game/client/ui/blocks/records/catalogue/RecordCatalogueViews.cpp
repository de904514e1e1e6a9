/*
 * Shows the catalogue's records in two forms: a list panel where a record is a header that can be
 * swapped for an expanded entry, and a status element with one record's layout and state. On the
 * records-received notice the panel asks RecordCatalogue for titles, entries and values, builds
 * both elements for a record, lists one and keeps the other as a hidden child. Layout creation,
 * the record state and the player's notice source go through a replaceable services object.
 * UpdateChildren has to run before records can be listed, since it finds the list and subscribes
 * to the notice.
 */
#include "game/client/ui/blocks/records/catalogue/RecordCatalogueViews.h"

#include <algorithm>

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/records/catalogue/RecordCatalogue.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kCatalogueLayoutKey = 0x10000102, kNoPlayerState = 0x10000369;
// The token and table pick the text of a total; the hash names the variable in it that takes the
// count.
constexpr std::uint32_t kTotalToken = 178278580, kTotalTable = 0x100000AC, kTotalHash = 21405;
// Both messages carry an element pointer in an integer parameter: toggle in param1, expand in
// param2.
constexpr std::uint32_t kToggleMessage = 4, kExpandMessage = 60;

RecordCatalogueViewServices g_programViews;
// Never null: the setter turns null back into g_programViews, so the getter can dereference it
// unchecked.
RecordCatalogueViewServices* g_views = &g_programViews;

// Null for a null element and for one that is not a list box, so callers need a single null check
// for both cases.
UIElement_ListBox* AsList(UIElement* element)
{
    return element != nullptr && element->IsA(UIElement_ListBox::kClassNumber) != nullptr
               ? dynamic_cast<UIElement_ListBox*>(element)
               : nullptr;
}

RefWString TitleOf(const UIElement* item)
{
    UIElement* title = item != nullptr ? item->FindDescendant(RecordCatalogueListPanel::kTitle) : nullptr;
    auto* text = title != nullptr ? dynamic_cast<UIElement_Text*>(title) : nullptr;
    return text != nullptr ? text->GetText() : RefWString();
}

// The aggregate's entries ordered by their kind, ascending.
std::vector<DID> EntriesByKind(RecordCatalogue& catalogue, DID record)
{
    DID group = InvalidDID;
    std::vector<DID> entries;
    // A record without a group key, or whose group has no aggregate yet, gives an empty result:
    // its header and expanded entry then carry just the title.
    if (!catalogue.Data().GroupKeyOf(record, group)) return entries;
    if (const RecordAggregate* aggregate = catalogue.LookupAggregate(group)) entries = aggregate->Entries();
    // Sorts the copy, so the aggregate keeps its own order. Entries of kinds 3, 1, 3 come out as
    // 1, 3, 3, with the two of kind 3 in the order they were added.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](DID a, DID b) { return catalogue.Data().KindOf(a) < catalogue.Data().KindOf(b); });
    return entries;
}

} // namespace

UIElement* RecordCatalogueViewServices::CreateLayout(UIElement* parent, std::uint32_t layoutId)
{
    UIElementManager* manager = GetUIElementManager();
    // A null result, here for want of a manager, is an expected outcome that the callers in the
    // panel and the status element check for.
    return manager != nullptr ? manager->CreateElementFromMappedLayout(parent, kCatalogueLayoutKey, layoutId) : nullptr;
}

std::uint32_t RecordCatalogueViewServices::RecordState(DID record)
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return kNoPlayerState;
    float a = 0.0f, c = 0.0f, d = 0.0f;
    std::int32_t state = 0;
    // The script writes its answer to state, which stays 0 if it writes nothing; a, c and d just
    // fill the call's other parameters and are dropped.
    InvokeEntityScript_011F_00EE(player, static_cast<std::int32_t>(record), a, state, c, d);
    return static_cast<std::uint32_t>(state);
}

Entity* RecordCatalogueViewServices::LocalPlayerSource()
{
    WorldEntity* player = GetLocalPlayerEntity();
    return player != nullptr ? AsNoticeEntity(player) : nullptr;
}

RecordCatalogueViewServices& GetRecordCatalogueViewServices()
{
    return *g_views;
}

// Returns the services used until now so that a caller can put them back later; null selects the
// program's own. The object is not owned and has to outlive its use here.
RecordCatalogueViewServices* SetRecordCatalogueViewServices(RecordCatalogueViewServices* services)
{
    RecordCatalogueViewServices* old = g_views;
    g_views = services != nullptr ? services : &g_programViews;
    return old;
}

// ------------------------------------------------------------------------------------- list panel

RecordCatalogueListPanel::~RecordCatalogueListPanel()
{
    DetachAll();
    // The headers and expanded entries not in the list are the panel's own children and go with it.
    m_headers.Clear();
    m_expandedElements.Clear();
}

void RecordCatalogueListPanel::ReadPairs(PropertyID id, HashMap<HashMapNode<std::uint32_t, std::uint32_t>>& out)
{
    PropertyValue array;
    std::uint32_t count = 0;
    // A missing property, or one that is not an array, leaves out as it was, so pairs set earlier
    // through SetTotalTexts survive.
    if (!GetProperty(id, array) || !array.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        const PropertyCollection* pair = array.GetArrayElement(i, entry) ? entry.GetSubCollection() : nullptr;
        std::uint32_t key = 0, value = 0;
        // A pair counts when both its enums can be read; a broken one is skipped and the rest of
        // the array is still used.
        if (pair != nullptr && pair->GetEnum(kPairKey, key) && pair->GetEnum(kPairValue, value)) out.Set(key, value);
    }
}

void RecordCatalogueListPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    m_list = AsList(FindDescendant(kList));
    // From here on the catalogue's records-received notice reaches RecvNotice_100004BD. Records
    // announced earlier are not fetched here.
    ECM_Game28::Subscribe(ECM_Game28::kId_100004BD, this);
    ReadPairs(kSummaryTotals, m_summaryTexts);
    ReadPairs(kOtherTotals, m_otherTexts);
}

// Adds to the same maps that UpdateChildren fills from the properties: category to the id of the
// text element showing its total. The texts themselves change at the next RefreshTotals.
void RecordCatalogueListPanel::SetTotalTexts(const std::vector<std::pair<std::uint32_t, UIElementID>>& summaries,
                                             const std::vector<std::pair<std::uint32_t, UIElementID>>& others)
{
    for (const auto& [category, id] : summaries) m_summaryTexts.Set(category, id);
    for (const auto& [category, id] : others) m_otherTexts.Set(category, id);
}

int RecordCatalogueListPanel::HandleMessage(UIMessage& message)
{
    if (message.type == kToggleMessage && message.param1 != 0)
        Toggle(reinterpret_cast<UIElement*>(message.param1));
    else if (message.type == kExpandMessage && message.param2 != 0 &&
             reinterpret_cast<UIElement*>(message.param2) != m_expanded) {
        // Selecting the expanded result announces it again: that one is already shown.
        if (m_expanded != nullptr) Collapse(m_expanded);
        // Collapse leaves m_expanded alone and Expand sets it only on success, so without this a
        // failed Expand would leave it pointing at the entry just set aside.
        m_expanded = nullptr;
        Expand(reinterpret_cast<UIElement*>(message.param2));
        if (m_list != nullptr) m_list->SetCurrentItem(m_expanded, true);
    }
    // The base class gets the message in every case, including the ones handled above.
    return UIElement_Type14::HandleMessage(message);
}

void RecordCatalogueListPanel::RecvNotice_100004BD(NoticeRecord* records)
{
    // The notice's pointer stands for a vector of DataIDs. The cast through void checks nothing,
    // so whoever raises the notice must pass exactly that type.
    const auto* received = static_cast<const std::vector<DID>*>(static_cast<const void*>(records));
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordCatalogueListPanel 0x%08X: %zu records received, %s\n",
                     static_cast<unsigned>(GetElementID()), received != nullptr ? received->size() : std::size_t{0},
                     m_list != nullptr ? "its list bound" : "no list to show them");
    if (received == nullptr) return;
    OnRecordsReceived(*received);
}

bool RecordCatalogueListPanel::TitleLess(const UIElement* a, const UIElement* b)
{
    if (a == nullptr || b == nullptr || a->FindDescendant(kTitle) == nullptr || b->FindDescendant(kTitle) == nullptr)
        return true;
    const RefWString x = TitleOf(a), y = TitleOf(b);
    const char16_t* p = x.CStr() != nullptr ? x.CStr() : u"";
    const char16_t* q = y.CStr() != nullptr ? y.CStr() : u"";
    // Compares UTF-16 code units, not by language or ignoring case: "Zoo" sorts before "apple"
    // because Z is 0x5A and a is 0x61. For "Ab" and "Abc" the loop stops at the terminator against
    // c, so the shorter title is less; equal titles give false.
    for (; *p != 0 && *p == *q; ++p, ++q) {
    }
    return *p < *q;
}

void RecordCatalogueListPanel::OnRecordsReceived(const std::vector<DID>& records)
{
    if (RecordCatalogue::Get() == nullptr) return;
    // Taken before the loop adds anything. Only the batch that fills an empty list is sorted; in
    // later batches a known record keeps its place and a new one goes to the end, so the list does
    // not jump under the player.
    const bool wasEmpty = m_list == nullptr || m_list->GetItemCount() == 0;
    for (DID record : records) AddOrReplace(record);
    if (wasEmpty && m_list != nullptr) {
        m_list->SortItems([](const UIElement* a, const UIElement* b) { return TitleLess(a, b); });
        m_list->MarkLayoutNeeded();
        m_list->Invalidate();
    }
    RefreshTotals();
}

UIElement* RecordCatalogueListPanel::MakeHeader(DID record, const StringInfo& title)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    UIElement* header = GetRecordCatalogueViewServices().CreateLayout(this, kHeaderLayout);
    if (header == nullptr || catalogue == nullptr) return header;
    if (UIElement* child = header->FindDescendant(kTitle)) ShowElementText(child, title);
    header->SetDataIDProperty(kRecord, DataID(record));
    for (DID entry : EntriesByKind(*catalogue, record)) {
        // A summary entry (kind 1) fills the header's own summary element in place, while entries
        // of other kinds each get a new element of their kind's layout in the inner list.
        if (catalogue->Data().KindOf(entry) == 1) {
            catalogue->FillEntryElement(header->FindDescendant(kSummary), entry, catalogue->AggregateValueOf(entry));
            continue;
        }
        UIElement_ListBox* entries = AsList(header->FindDescendant(kList));
        UIElement* own = GetRecordCatalogueViewServices().CreateLayout(header, catalogue->LayoutIdOf(entry));
        if (own == nullptr) continue;
        catalogue->FillEntryElement(own, entry, catalogue->AggregateValueOf(entry));
        if (entries != nullptr) entries->AppendItem(own);
    }
    return header;
}

UIElement* RecordCatalogueListPanel::MakeExpanded(DID record, const StringInfo& title)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    UIElement* expanded = GetRecordCatalogueViewServices().CreateLayout(this, kExpandedLayout);
    if (expanded == nullptr || catalogue == nullptr) return expanded;
    if (UIElement* child = expanded->FindDescendant(kTitle)) ShowElementText(child, title);
    UIElement* description = expanded->FindDescendant(kDescription);
    expanded->SetDataIDProperty(kRecord, DataID(record));
    for (DID entry : EntriesByKind(*catalogue, record)) {
        if (catalogue->Data().KindOf(entry) == 1) {
            catalogue->FillEntryElement(expanded->FindDescendant(kSummary), entry, catalogue->AggregateValueOf(entry));
            // The description text comes from the summary entry; a record without one keeps
            // whatever the layout put there.
            if (description != nullptr)
                SetTextFromRecordDescription(
                    dynamic_cast<UIElement_Text*>(description->IsA(UIElement_Text::kClassNumber)), entry);
            continue;
        }
        UIElement* frame = GetRecordCatalogueViewServices().CreateLayout(expanded, kFrameLayout);
        if (frame == nullptr) continue;
        UIElement* area = frame->FindDescendant(kEntryArea);
        // The kind's layout is made inside the frame's entry area, but the filling is done on the
        // frame, so that the frame's own elements around the area can be reached as well. If the
        // area or layout is missing, the unfilled frame is still listed.
        if (area != nullptr && GetRecordCatalogueViewServices().CreateLayout(area, catalogue->LayoutIdOf(entry)) != nullptr)
            catalogue->FillEntryElement(frame, entry, catalogue->AggregateValueOf(entry));
        if (UIElement_ListBox* entries = AsList(expanded->FindDescendant(kList))) entries->AppendItem(frame);
    }
    return expanded;
}

// Takes an element out of view without destroying it: it becomes a hidden child of the panel,
// ready for PutInList. Also used for newly made elements that were never in the list.
void RecordCatalogueListPanel::SetAside(UIElement* element)
{
    if (element == nullptr) return;
    if (m_list != nullptr) m_list->RemoveItem(element);
    element->SetParent(this);
    element->SetVisible(false);
}

// The index is where the element ends up; passing the item count appends it.
void RecordCatalogueListPanel::PutInList(UIElement* element, std::int32_t at)
{
    if (element == nullptr || m_list == nullptr) return;
    element->SetVisible(true);
    m_list->InsertItemAt(element, at);
}

void RecordCatalogueListPanel::AddOrReplace(DID record)
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    if (catalogue == nullptr || m_list == nullptr) return;
    // A record that has a map entry holding null is left alone. A record with no entry at all
    // passes this test and is added as new.
    if ((m_expandedElements.Contains(record) && m_expandedElements.Find(record) == nullptr) ||
        (m_headers.Contains(record) && m_headers.Find(record) == nullptr))
        return;
    const StringInfo title = catalogue->TitleText(record);
    // Both new elements are made before the old ones go: when either cannot be made, the record
    // keeps the entry it had, and the maps never point at an element handed to DestroyLater.
    UIElement* header = MakeHeader(record, title);
    UIElement* expanded = MakeExpanded(record, title);
    if (header == nullptr || expanded == nullptr) {
        for (UIElement* made : {header, expanded})
            if (made != nullptr) {
                SetAside(made);
                made->DestroyLater();
            }
        LogPrintfChannel(kLogLevelWarning, kLogChannelDefault,
                         "RecordCatalogueListPanel: element 0x%08X could not make the %s of record 0x%08X; its entry "
                         "stays as it was\n",
                         static_cast<unsigned>(GetElementID()), header == nullptr ? "header" : "expanded entry",
                         static_cast<unsigned>(record));
        return;
    }
    // Starts as an append and is overwritten when an old element is found in the list. With 5
    // items, a new record goes to index 5, while one listed at index 2 is removed and its
    // replacement inserted at 2.
    std::int32_t position = m_list->GetItemCount();
    bool wasExpanded = false;
    if (UIElement* old = m_expandedElements.Find(record); old != nullptr) {
        const std::int32_t at = m_list->IndexOfItem(old);
        // Only the shown expanded entry decides the new form: a record that was open stays open
        // after an update, with its contents rebuilt.
        if (old == m_expanded && at >= 0) {
            m_list->RemoveItem(old);
            wasExpanded = true;
            position = at;
        }
        // Cleared before the old entry is handed to DestroyLater, so that no later message
        // collapses an element on its way out.
        if (old == m_expanded) m_expanded = nullptr;
        old->DestroyLater();
    }
    if (UIElement* old = m_headers.Find(record); old != nullptr) {
        const std::int32_t at = m_list->IndexOfItem(old);
        if (at >= 0) {
            m_list->RemoveItem(old);
            position = at;
        }
        old->DestroyLater();
    }
    // Keeps the panel's rule that one of a record's two elements is in the list and the other is
    // set aside. Expand and Collapse rely on it when they swap them.
    if (wasExpanded) {
        PutInList(expanded, position);
        m_expanded = expanded;
        SetAside(header);
    } else {
        PutInList(header, position);
        SetAside(expanded);
    }
    m_headers.Set(record, header);
    m_expandedElements.Set(record, expanded);
    UIElement_ListBox* entries = header != nullptr ? AsList(header->FindDescendant(kList)) : nullptr;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                     "RecordCatalogueListPanel 0x%08X: lists record 0x%08X %s at %d, its header with %d entries\n",
                     static_cast<unsigned>(GetElementID()), static_cast<unsigned>(record),
                     wasExpanded ? "expanded" : "collapsed", static_cast<int>(position),
                     entries != nullptr ? static_cast<int>(entries->GetItemCount()) : 0);
}

// Replaces a listed header by its record's expanded entry. An item that is not in the list,
// carries no valid record or has no expanded entry changes nothing, and m_expanded then keeps its
// value, which callers use to tell success.
void RecordCatalogueListPanel::Expand(UIElement* item)
{
    if (m_list == nullptr || item == nullptr) return;
    const std::int32_t at = m_list->IndexOfItem(item);
    DataID record;
    if (at < 0 || !item->GetDataIDProperty(kRecord, record) || !record.IsValid()) return;
    UIElement* expanded = m_expandedElements.Find(record.did);
    if (expanded == nullptr) return;
    // The index was read before this removal, so it is still the right slot: for item 3 of 5, the
    // list drops to 4 and the insertion at 3 restores 5 with the others unmoved.
    SetAside(item);
    PutInList(expanded, at);
    m_expanded = expanded;
}

// The reverse of Expand, returning the header now listed, or null when nothing was swapped. It
// does not touch m_expanded; the caller has to reset it.
UIElement* RecordCatalogueListPanel::Collapse(UIElement* item)
{
    if (m_list == nullptr || item == nullptr) return nullptr;
    const std::int32_t at = m_list->IndexOfItem(item);
    DataID record;
    if (at < 0 || !item->GetDataIDProperty(kRecord, record) || !record.IsValid()) return nullptr;
    UIElement* header = m_headers.Find(record.did);
    if (header == nullptr) return nullptr;
    SetAside(item);
    PutInList(header, at);
    return header;
}

// A second choice of the shown item: with one expanded it only collapses (whichever item was
// chosen), otherwise the chosen one expands.
void RecordCatalogueListPanel::Toggle(UIElement* item)
{
    if (m_list == nullptr) return;
    if (m_expanded != nullptr) {
        UIElement* header = Collapse(m_expanded);
        m_expanded = nullptr;
        // Quietly: a told change of the current item would expand the header straight back.
        if (header != nullptr) m_list->SetCurrentItem(header, false);
        return;
    }
    Expand(item);
    // Expand may have done nothing, in which case the current item stays as it is.
    if (m_expanded != nullptr) m_list->SetCurrentItem(m_expanded, true);
}

void RecordCatalogueListPanel::RefreshTotals()
{
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    if (catalogue == nullptr) return;
    // The first pass takes the summary totals, the second the others. In each node the key is the
    // category and the value the id of its text element, so a category whose text is not in the
    // layout is passed over.
    for (const bool summaries : {true, false})
        for (const auto& node : summaries ? m_summaryTexts : m_otherTexts) {
            UIElement* text = FindDescendant(node.value);
            if (text == nullptr) continue;
            StringInfo shown;
            shown.SetTokenAndTable(kTotalToken, kTotalTable);
            shown.SetIntVariable(kTotalHash, catalogue->TotalOf(node.key, summaries));
            ShowElementText(text, shown);
        }
}

// --------------------------------------------------------------------------------- status element

RecordStatusElement::~RecordStatusElement()
{
    DetachAll();
}

void RecordStatusElement::DropChildren()
{
    std::vector<UIElement*> children;
    // The children are gathered first because clearing a child's parent takes it out of the
    // sibling chain this loop walks.
    for (UIElement* child = GetFirstChild(); child != nullptr; child = child->GetNextSibling()) children.push_back(child);
    for (UIElement* child : children) {
        // Destruction is deferred, so the child is detached at once; otherwise FindChild could
        // still find it and it would show beside the new layout.
        child->SetParent(nullptr);
        child->DestroyLater();
    }
}

void RecordStatusElement::SetRecord(DID record)
{
    RecordCatalogueViewServices& services = GetRecordCatalogueViewServices();
    // The invalid DataID empties the element and ends the player subscription, after which state
    // notices no longer reach it.
    if (record == InvalidDID) {
        DropChildren();
        if (m_playerSource != nullptr) {
            ECM_Game11::UnsubscribeFromSource(m_playerSource, ECM_Game11::kId_1000020D, this);
            m_playerSource = nullptr;
        }
        m_record = InvalidDID;
        return;
    }
    // Stored before the catalogue and layout are looked up, since RecvNotice_1000020D compares
    // against it.
    m_record = record;
    RecordCatalogue* catalogue = RecordCatalogue::Get();
    if (catalogue == nullptr) return;
    const std::uint32_t layout = catalogue->LayoutIdOf(record);
    const std::uint32_t state = services.RecordState(record);
    // Layout 0 means that the record's kind has none, so it is not used as a child id to search
    // for.
    if (UIElement* shown = layout != 0 ? FindChild(layout) : nullptr) {
        shown->SetState(state);
        return;
    }
    DropChildren();
    UIElement* made = services.CreateLayout(this, layout);
    if (made == nullptr) return;
    made->SetState(state);
    catalogue->ApplyDescription(made, record);
    made->SetPosition(0, 0);
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "RecordStatusElement: record 0x%08X shows layout 0x%08X\n",
                     static_cast<unsigned>(record), static_cast<unsigned>(layout));
    // The comparison keeps repeated calls from subscribing again to the same player. The entity is
    // remembered because unsubscribing has to name the same source.
    if (Entity* player = services.LocalPlayerSource(); player != nullptr && player != m_playerSource) {
        ECM_Game11::SubscribeToSource(player, ECM_Game11::kId_1000020D, this);
        m_playerSource = player;
    }
}

void RecordStatusElement::RecvNotice_1000020D(Entity*, std::int32_t record)
{
    // Notices about other records are ignored. For the shown one SetRecord asks for the state
    // again, and while its layout is still there it only sets that state and rebuilds nothing.
    if (static_cast<DID>(record) == m_record) SetRecord(m_record);
}
