/*
 * Shows a list of records in which each record row heads rows for the player's objects that belong
 * to it, and lets the player confirm one record. An open notice sets the list id, shows the window
 * and tells the scripts; a second notice brings the record ids, from which Rebuild creates the
 * elements and the matching entries in m_rows. Player properties supply the candidate objects and
 * the known records, and a change to them refreshes the rows. Search, the known-only option and
 * expanding work on the existing rows through Filter. Confirming passes the head row's record to
 * the scripts and then closes, which forgets the list but keeps the search text and player data.
 */
#include "game/client/ui/dialogs/script/gmCategoryChoiceHandler.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/DBProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyPayload.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/ui/dialogs/script/ScriptPanelScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"

namespace {

constexpr std::uint32_t kKnownTable = 0x10000071, kKnownToken = 0xD86B783, kUnknownToken = 0xA50E463;
// Values compared with param1 of a kKey message: 51 and 76 select a row and confirm it, 86 only
// selects it.
constexpr std::uintptr_t kDoubleClickA = 51, kDoubleClickB = 76, kDoubleClickC = 86;

UIElement* MakeCategoryRow(std::uint32_t layoutKey, UIElementID row)
{
    return CreateUIElementFromMappedLayout(nullptr, layoutKey, row);
}

// Rebuild creates both row kinds through this pointer and copes with a null result, so the row
// data can be built without elements.
gmCategoryChoiceHandler::RowMaker g_categoryRowMaker = &MakeCategoryRow;

RefWString RecordName(std::uint32_t record, StringInfo* info)
{
    StringInfo name;
    // Without the name property the result is empty and info is left unchanged, so Rebuild keeps
    // the previous title and gives a nameless record an empty text.
    if (!InqDBPropertyStringInfo(record, gmCategoryChoiceHandler::kRecordNameProperty, name)) return RefWString();
    if (info != nullptr) *info = name;
    RefWString text;
    name.GetText(text, false);
    return text;
}

std::uint64_t CategoryInstance(const PropertyValue& value)
{
    // Starts as invalid, so a removed property, which arrives with its id but no value, clears the
    // stored object.
    std::uint64_t id = kInvalidEntityInstanceID;
    value.GetInstanceID(id);
    return id;
}

// The words of an array value, in order (DataIDs stored as unsigned, enumerated or id values).
std::vector<std::uint32_t> CategoryWords(const PropertyValue& array)
{
    std::vector<std::uint32_t> out;
    std::uint32_t count = 0;
    if (!array.GetArraySize(count)) return out;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue element;
        std::uint32_t word = 0;
        // An element that reads as neither kind is skipped, so the result can be shorter than the
        // array.
        if (array.GetArrayElement(i, element) && (element.GetUInt(word) || element.GetEnum(word))) out.push_back(word);
    }
    return out;
}

} // namespace

void gmCategoryChoiceHandler::SetRowMaker(RowMaker maker)
{
    g_categoryRowMaker = maker != nullptr ? maker : &MakeCategoryRow;
}

// Passes 0 as the close button because this window has two, which its own HandleMessage deals
// with.
gmCategoryChoiceHandler::gmCategoryChoiceHandler(UIMessageHandlerBase* host)
    : ScriptPanelHandler(host, "gmCategoryChoiceHandler", kLayoutKey, kRoot, 0)
{
    // The list must be of class 7 and also pass the cast; otherwise m_list stays null, and each
    // later use checks for that.
    if (UIElement* list = Child(kList, 7)) m_list = dynamic_cast<UIElement_ListBox*>(list);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000257, this);
    ECM_Game51::Subscribe(ECM_Game51::kId_10000270, this);
    for (const PropertyID id : {kSingleA, kSingleB, kObjectSet, kKnownLists, kKnownFilter})
        WatchPlayerProperty(id);
    PropertyValue filter;
    bool on = false;
    // With no player or no stored property the filter starts switched off.
    if (WorldEntity* player = GetLocalPlayerEntity(); player != nullptr && EntityProperties::Inq(player, kKnownFilter, filter))
        filter.GetBool(on);
    m_knownOnly = on;
    if (UIElement* box = Child(kOptionBox)) box->SetBoolProperty(kChecked, on);
}

gmCategoryChoiceHandler::~gmCategoryChoiceHandler()
{
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000257, this);
    ECM_Game51::Unsubscribe(ECM_Game51::kId_10000270, this);
    // This runs before the base destructor, so the list is emptied before the base reports the
    // root to the host.
    if (m_list != nullptr) m_list->ClearItems();
}

void gmCategoryChoiceHandler::RecvNotice_10000257(std::uint64_t object, std::int32_t list)
{
    if (GetRoot() == nullptr) return;
    // Closing must come before the new ids are stored, since OnClose resets both. With list 5
    // shown, a notice for list 7 closes 5, then stores 7; a notice for 5 again just switches to
    // the new object.
    if (GetShownByte() && m_listId != static_cast<std::uint32_t>(list)) Close("another list");
    m_object = object;
    m_listId = static_cast<std::uint32_t>(list);
    ShowFor(object);
    // The list id is already stored here, so records that arrive in answer to this call pass the
    // check in TakeData.
    ScriptPanelScripts::Get().ListOpened(m_listId);
    WatchRange(object);
}

void gmCategoryChoiceHandler::RecvNotice_10000270(std::int32_t list, NoticeObject* data)
{
    // The cast is unchecked: this notice must carry a PropertyCollection. Null data or a missing
    // record array leaves the present rows alone.
    const auto* given = static_cast<const PropertyCollection*>(data);
    PropertyValue records;
    if (given == nullptr || !given->Get(kListRecords, records)) return;
    TakeData(static_cast<std::uint32_t>(list), CategoryWords(records));
}

void gmCategoryChoiceHandler::TakeData(std::uint32_t list, const std::vector<std::uint32_t>& records)
{
    // Drops records meant for another list, and any that arrive after closing, when m_listId is 0.
    if (list != m_listId || m_listId == 0) return;
    m_records = records;
    Rebuild();
}

// The two single objects come before the set, and this order decides the order of object rows and
// icons under a record.
std::vector<InstanceID> gmCategoryChoiceHandler::CandidateObjects() const
{
    std::vector<InstanceID> out;
    for (const InstanceID single : m_singles)
        if (single != kInvalidEntityInstanceID) out.push_back(single);
    for (const InstanceID id : m_objectSet)
        if (id != kInvalidEntityInstanceID) out.push_back(id);
    return out;
}

// Builds everything anew from m_records and the candidates, so the selection and the rows'
// expanded state are lost. Each record is checked against every candidate: 3 records and 10
// objects make 30 RecordOfObject calls. An object whose record is not in the list gets no row.
void gmCategoryChoiceHandler::Rebuild()
{
    ScriptPanelScripts& scripts = ScriptPanelScripts::Get();
    std::uint32_t titleRecord = 0;
    StringInfo title;
    if (InqDBPropertyUInt(m_listId, kTitleRecord, titleRecord) && RecordName(titleRecord, &title).GetView().size() > 0)
        SetElementText(Child(kTitle), title);
    // The entries in m_rows point to the list's elements, so both are emptied together, and the
    // selection, an index into m_rows, goes with them.
    if (m_list != nullptr) m_list->ClearItems();
    m_rows.Clear();
    m_selected = -1;
    const std::vector<InstanceID> candidates = CandidateObjects();
    for (const std::uint32_t record : m_records) {
        StringInfo info;
        const RefWString name = RecordName(record, &info);
        UIElement* row = g_categoryRowMaker(kLayoutKey, kRecordRow);
        if (row != nullptr) {
            SetElementText(row->FindDescendant(kRecordName), info);
            SetChildElementVisible(row, kExpandToggle, false);
            for (const UIElementID icon : kIcons)
                SetChildElementVisible(row, icon, false);
            if (m_list != nullptr) m_list->AppendItem(row);
        }
        // The entry is added even when no element could be made, so searching, selecting and
        // confirming do not depend on elements.
        const std::size_t head = m_rows.AddHead(row, record, name);
        UpdateInspect(m_rows.At(head));
        // The record row shows each of its objects' icons once, in its first hidden icon places.
        std::vector<std::uint32_t> shownImages;
        for (const InstanceID object : candidates) {
            if (scripts.RecordOfObject(object) != record) continue;
            const std::uint32_t objectRecord = record;
            UIElement* objectRow = g_categoryRowMaker(kLayoutKey, kObjectRow);
            const StringInfo objectName = scripts.ObjectName(objectRecord);
            const std::uint32_t category = scripts.ObjectCategory(objectRecord);
            const std::uint32_t image = scripts.ObjectIcon(objectRecord);
            RefWString text;
            objectName.GetText(text, false);
            if (objectRow != nullptr) {
                SetElementText(objectRow->FindDescendant(kObjectName), objectName);
                SetElementText(objectRow->FindDescendant(kObjectCategory), ScriptPanelCategoryName(category));
                ShowScriptPanelCategoryIcon(objectRow->FindDescendant(kObjectIcon), image, category);
                if (m_list != nullptr) m_list->AppendItem(objectRow);
            }
            // Confirming and inspecting read the head row's id, never the id stored for this
            // child.
            m_rows.AddChild(objectRow, static_cast<std::uint32_t>(object), category, text);
            if (row == nullptr) continue;
            // Set before the icon checks, so a record with an object can be expanded even if that
            // object has no image.
            SetChildElementVisible(row, kExpandToggle, true);
            // Skips missing images, repeats and anything beyond the icon places. Images 11, 11, 0,
            // 12 put 11 in the first place and 12 in the second.
            if (image == 0 || shownImages.size() >= std::size(kIcons) ||
                std::find(shownImages.begin(), shownImages.end(), image) != shownImages.end())
                continue;
            if (UIElement* icon = row->FindDescendant(kIcons[shownImages.size()])) {
                icon->SetImage(DID{image});
                icon->SetVisible(true);
            }
            shownImages.push_back(image);
        }
    }
    // The selection is -1 by now, so this disables confirming; Filter then applies the current
    // search and known-only option to the new rows.
    UpdateButtons();
    Filter();
}

// Makes the inspect button usable only for a record in m_known, with a tooltip to match. It runs
// when a row is built and again when the known records change.
void gmCategoryChoiceHandler::UpdateInspect(const CategorisedListRows::Row& row)
{
    if (row.element == nullptr) return;
    UIElement* inspect = row.element->FindDescendant(kInspectButton);
    if (inspect == nullptr) return;
    const bool known = m_known.count(row.id) != 0;
    inspect->SetState(known ? kUsable : kUnusable);
    StringInfo tip;
    tip.SetTokenAndTable(known ? kKnownToken : kUnknownToken, kKnownTable);
    SetElementTooltip(inspect, tip);
}

void gmCategoryChoiceHandler::CollectKnown(const PropertyValue& value)
{
    // The set is replaced, not extended. The value is an array of bags, each with its own id
    // array, and their ids are merged: {5, 0} and {5, 9} give 5 and 9. A value that is not an
    // array leaves the set empty.
    m_known.clear();
    std::uint32_t count = 0;
    if (value.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue entry, ids;
            if (!value.GetArrayElement(i, entry)) continue;
            const PropertyPayload* bag = entry.GetPayload();
            if (bag == nullptr || !bag->GetMember(kKnownIds, ids)) continue;
            for (const std::uint32_t id : CategoryWords(ids))
                if (id != 0 && id != 0xFFFFFFFFu) m_known.insert(id);
        }
    // Only head rows carry a record id and an inspect button. The rows are updated in place, so
    // the selection and expanded state survive, unlike in Rebuild.
    for (std::size_t i = 0; i < m_rows.Count(); ++i)
        if (m_rows.At(i).head) UpdateInspect(m_rows.At(i));
    UpdateButtons();
    Filter();
}

void gmCategoryChoiceHandler::Filter()
{
    // With the option off every row passes this test, and only the search text can still rule it
    // out.
    const auto known = [this](const CategorisedListRows::Row& row) { return !m_knownOnly || m_known.count(row.id) != 0; };
    m_rows.Filter(m_search, known);
    // The result must reach the elements before the list is asked for a new layout.
    m_rows.ApplyToElements();
    if (m_list != nullptr) m_list->MarkLayoutNeeded();
}

void gmCategoryChoiceHandler::SetSearch(const RefWString& text)
{
    m_search = text;
    Filter();
}

void gmCategoryChoiceHandler::SetKnownOnly(bool on)
{
    m_knownOnly = on;
    if (UIElement* box = Child(kOptionBox)) box->SetBoolProperty(kChecked, on);
    Filter();
}

void gmCategoryChoiceHandler::UpdateButtons()
{
    // A selected object row counts as its record, so confirming is possible from either kind of
    // row.
    const std::int32_t head = m_rows.HeadOf(m_selected);
    if (UIElement* confirm = Child(kConfirmButton)) confirm->SetState(head >= 0 ? kUsable : kUnusable);
}

void gmCategoryChoiceHandler::SelectRow(std::int32_t row)
{
    // Any index outside the rows becomes -1: with 4 rows, 0 to 3 are kept and 4 clears the
    // selection.
    m_selected = row >= 0 && static_cast<std::size_t>(row) < m_rows.Count() ? row : -1;
    if (m_list != nullptr && m_selected >= 0 && m_rows.At(static_cast<std::size_t>(m_selected)).element != nullptr)
        m_list->SetCurrentItem(m_rows.At(static_cast<std::size_t>(m_selected)).element, false);
    UpdateButtons();
}

void gmCategoryChoiceHandler::ToggleExpanded(std::int32_t headRow)
{
    if (headRow < 0 || static_cast<std::size_t>(headRow) >= m_rows.Count()) return;
    CategorisedListRows::Row& row = m_rows.At(static_cast<std::size_t>(headRow));
    // Only record rows expand. A negative index, as from a failed row lookup, has already been
    // turned away above.
    if (!row.head) return;
    row.expanded = !row.expanded;
    if (row.element != nullptr)
        if (UIElement* toggle = row.element->FindDescendant(kExpandToggle)) toggle->SetState(row.expanded ? kExpanded : kCollapsed);
    Filter();
}

void gmCategoryChoiceHandler::Confirm()
{
    const std::int32_t head = m_rows.HeadOf(m_selected);
    if (head < 0) return;
    // Must run before Close, because OnClose resets the object, the list id and the rows used
    // here. The script's answer is not used; the window closes either way.
    ScriptPanelScripts::Get().ConfirmRecord(m_object, m_listId, m_rows.At(static_cast<std::size_t>(head)).id);
    Close("confirmed");
}

// Returns 2 for each message it deals with itself and leaves the rest to the base class.
int gmCategoryChoiceHandler::HandleMessage(UIMessage& message)
{
    const UIElementID id = message.targetId;
    if (message.type == kClick) {
        if (id == kConfirmButton) {
            Confirm();
            return 2;
        }
        if (id == kCloseA || id == kCloseB) {
            Close("close button");
            return 2;
        }
        if (id == kInspectButton) {
            const std::int32_t head = m_rows.HeadOf(m_selected);
            if (head >= 0) ScriptPanelScripts::Get().InspectRecord(m_rows.At(static_cast<std::size_t>(head)).id);
            return 2;
        }
        if (id == kOptionBox) {
            if (ScriptPanelScripts::Get().KnownFilterToggles())
                Filter();
            else
                SetKnownOnly(!m_knownOnly);
            return 2;
        }
        if (id == kExpandAll || id == kCollapseAll) {
            m_rows.SetAllExpanded(id == kExpandAll);
            Filter();
            return 2;
        }
        if (id == kExpandToggle && message.target != nullptr) {
            // The button sits inside its record row, so the row is found by climbing from the
            // clicked element.
            UIElement* row = message.target->FindAncestorByID(kRecordRow);
            ToggleExpanded(m_rows.IndexOf(row));
            return 2;
        }
    }
    if (message.type == kTextChanged && id == kSearch && message.target != nullptr) {
        if (auto* text = dynamic_cast<UIElement_Text*>(message.target)) SetSearch(text->GetText());
        return 2;
    }
    if (message.type == kSelectionChanged && id == kList && m_list != nullptr) {
        // The list has already changed its current item, so the index is stored directly;
        // SelectRow would set that item again.
        m_selected = m_rows.IndexOf(m_list->GetCurrentItem());
        UpdateButtons();
        return 2;
    }
    if (message.type == kKey && message.target != nullptr &&
        (message.param1 == kDoubleClickA || message.param1 == kDoubleClickB || message.param1 == kDoubleClickC)) {
        // The message may come from the row itself or from an element inside it, so the target is
        // tried first, then the enclosing object row, then the record row. If none is known, the
        // base class gets the message.
        std::int32_t row = m_rows.IndexOf(message.target);
        if (row < 0) row = m_rows.IndexOf(message.target->FindAncestorByID(kObjectRow));
        if (row < 0) row = m_rows.IndexOf(message.target->FindAncestorByID(kRecordRow));
        if (row >= 0) {
            // Selects the record even when one of its objects was hit: with a head at 0 and its
            // objects at 1 and 2, a hit on 2 selects 0.
            SelectRow(m_rows.HeadOf(row));
            if (message.param1 != kDoubleClickC) Confirm();
            return 2;
        }
    }
    return ScriptPanelHandler::HandleMessage(message);
}

// Stores changes even while the window is hidden, so the next rebuild works with current objects.
// The former value is not needed, as each case replaces what it holds.
void gmCategoryChoiceHandler::OnPlayerProperty(const PropertyValue&, const PropertyValue& after)
{
    switch (after.GetPropertyID()) {
    case kSingleA: m_singles[0] = CategoryInstance(after); break;
    case kSingleB: m_singles[1] = CategoryInstance(after); break;
    case kObjectSet: {
        m_objectSet.clear();
        std::uint32_t count = 0;
        if (after.GetArraySize(count))
            for (std::uint32_t i = 0; i < count; ++i) {
                PropertyValue element;
                if (after.GetArrayElement(i, element)) m_objectSet.push_back(CategoryInstance(element));
            }
        break;
    }
    // Returns at once because CollectKnown refreshes the rows itself, and a full rebuild would
    // lose the selection.
    case kKnownLists: CollectKnown(after); return;
    case kKnownFilter: return;
    default: return;
    }
    if (GetShownByte()) Rebuild();
}

// Called by Close before the window is hidden. Setting the list id to 0 makes TakeData refuse late
// records. The search text, known-only option, known records and candidate objects are kept for
// the next opening.
void gmCategoryChoiceHandler::OnClose()
{
    m_object = kInvalidEntityInstanceID;
    m_listId = 0;
    m_records.clear();
    m_rows.Clear();
    m_selected = -1;
    if (m_list != nullptr) m_list->ClearItems();
}
