/*
 * Builds a tree list of action entries under group headers from a buffer of records, and passes
 * the use of an entry on to a set of service functions. Rebuild is incremental: m_shownIds holds
 * the record ids that already have an entry, so a later call adds only what is not in it.
 * m_entries and m_headers lead from record ids and group keys to the elements in the list, and
 * m_list is looked up again at the start of each Rebuild. Taking entries out is left to derived
 * classes, through ForgetEntry and ShownIds.
 */
#include "game/client/ui/blocks/shortcuts/ShortcutListElement.h"

#include <utility>

#include "engine/client/ui/uicontrol/UIElement_TreeView.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uitext/element/UIElement_Text.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/base/ElementLookup.h"
#include "game/client/ui/blocks/base/ElementPropertyDeclarations.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"

namespace {

constexpr std::uint32_t kActionMessage = 50, kUseCodeA = 51, kUseCodeB = 76;

UIElement* EntryFromLayout(UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromMappedLayout(nullptr, ShortcutListElement::kEntryLayout, id)
                              : nullptr;
}
UIElement* HeaderFromLayout(std::uint32_t layout, UIElementID id)
{
    UIElementManager* manager = GetUIElementManager();
    return manager != nullptr ? manager->CreateElementFromLayout(nullptr, layout, id) : nullptr;
}
void UseByScript(std::uint32_t actionId)
{
    // The use is dropped while there is no local player.
    if (WorldEntity* player = GetLocalPlayerEntity())
        InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(actionId));
}

ShortcutListServices g_listServices = DefaultShortcutListServices();

StringInfo GroupName(std::uint32_t groupKey)
{
    StringInfo name;
    name.SetTokenAndTableID(groupKey, ShortcutListElement::kGroupNames);
    return name;
}

} // namespace

ShortcutListServices DefaultShortcutListServices()
{
    return {&EntryFromLayout, &HeaderFromLayout, &UseByScript};
}

ShortcutListServices SetShortcutListServices(const ShortcutListServices& services)
{
    // The lists share these functions, so a swap reaches all of them at once, but entries and
    // headers already made stay as they are.
    return std::exchange(g_listServices, services);
}

ShortcutListElement::ShortcutListElement(LayoutDesc* layout, const ElementDesc& desc) : GamePanel_16C(layout, desc)
{
}

ShortcutListElement::~ShortcutListElement() = default;

std::uint32_t ShortcutListElement::EntryActionId(UIElement* entry)
{
    DataID id;
    // A null entry and one without the action property both give InvalidDID, so a failed lookup
    // can be passed straight in.
    return entry != nullptr && entry->GetDataIDProperty(ShortcutSlotElement::kActionProperty, id) ? id.did
                                                                                                  : InvalidDID;
}

bool ShortcutListElement::DescribeProperties(PropertyCollection& out)
{
    const bool base = GamePanel_16C::DescribeProperties(out);
    DeclareElementProperties(out, {kFilterKind, kEmptyTextValue, kUsesActions, kBindsDraggable, kEntryId});
    return base;
}

void ShortcutListElement::ApplyProperty(const PropertyValue& value)
{
    GamePanel_16C::ApplyProperty(value);
    if (value.GetPropertyID() == kFilterKind) {
        // This only stores the kind; the entries follow at the next Rebuild.
        value.GetEnum(m_filterKind);
    } else if (value.GetPropertyID() == kEmptyTextValue) {
        StringInfo text;
        if (value.GetStringInfo(text))
            if (UIElement* empty = FindDescendant(kEmptyText)) empty->SetStringInfoProperty(0x70, text);
    }
}

// The list's own header bag names the id and layout of its header rows, so m_list must be set
// before this is called. Fields that are missing leave id 0 and an invalid layout, which
// createHeader still receives; when it answers null, the caller skips the record.
UIElement* ShortcutListElement::MakeHeader(std::uint32_t groupKey)
{
    PropertyValue bag;
    const PropertyCollection* fields = m_list->GetProperty(kHeaderBag, bag) ? bag.GetSubCollection() : nullptr;
    PropertyValue entry;
    std::uint32_t id = 0, layout = InvalidDID;
    if (fields != nullptr) {
        if (fields->Get(kHeaderId, entry)) entry.GetEnum(id);
        if (fields->Get(kHeaderLayout, entry)) entry.GetUInt(layout);
    }
    UIElement* header = g_listServices.createHeader(layout, id);
    if (header == nullptr) return nullptr;
    if (UIElement_Text* text = AsTextElement(header)) text->SetTextContent(GroupName(groupKey));
    return header;
}

// Walks the records in buffer order and makes a group's header when its first entry needs one.
// With filter kind 2 and the records 7 (kind 2), 8 (kind 3) and 7 again (kind 2), the first gets
// an entry, the second fails the filter and the third is already in m_shownIds. If the list child
// is absent or is no tree view, m_list becomes null and nothing else happens.
void ShortcutListElement::Rebuild()
{
    UIElement* child = FindDescendant(kListChild);
    m_list = child != nullptr ? dynamic_cast<UIElement_TreeView*>(child->IsA(UIElement_TreeView::kClassNumber)) : nullptr;
    if (m_list == nullptr) return;
    bool draggable = true;
    GetBoolProperty(kBindsDraggable, draggable);
    for (const ShortcutActionRecord& record : m_records) {
        if (record.kind != m_filterKind || m_shownIds.count(record.id) != 0) continue;
        UIElement* header = nullptr;
        // A remembered header counts only while the list still holds it; otherwise a new one is
        // made and takes its place in m_headers.
        if (const auto found = m_headers.find(record.groupKey);
            found != m_headers.end() && m_list->ContainsItem(found->second))
            header = found->second;
        if (header == nullptr) {
            header = MakeHeader(record.groupKey);
            if (header == nullptr) continue;
            if (!m_list->AppendItem(header)) {
                // A refused header is destroyed here and kept out of m_headers, so the next record
                // of the group makes a fresh one.
                header->DestroyLater();
                continue;
            }
            m_headers[record.groupKey] = header;
        }
        std::uint32_t entryId = 0;
        GetEnumProperty(kEntryId, entryId);
        // An entry id set on this element wins; 0 or an unset property falls back to one of two
        // built-in ids.
        if (entryId == 0) entryId = IsPropertyTrue(kUsesActions) ? kActionEntry : kPlainEntry;
        UIElement* made = g_listServices.createEntry(entryId);
        auto* entry = made != nullptr ? dynamic_cast<ShortcutSlotElement*>(made->IsA(ShortcutSlotElement::kClassId))
                                      : nullptr;
        if (entry == nullptr) {
            if (made != nullptr) made->DestroyLater();
            // The entry id comes from this element's properties, not from the record, so the
            // remaining records would fail alike. Leaving the loop, not the method, still lets the
            // empty text be updated.
            break;
        }
        if (UIElement* extra = entry->FindDescendant(kExtraChild)) extra->SetVisible(!m_hideExtraChild);
        entry->SetDataIDProperty(ShortcutSlotElement::kActionProperty, DataID{record.id});
        entry->SetDraggable(draggable);
        entry->SetActionId(record.id);
        entry->SetStringInfoProperty(kEntryText, record.first);
        RefWString rendered;
        const StringInfo group = GroupName(record.groupKey);
        // The group name is rendered only to test it; a name that does not resolve or is empty
        // sets no tooltip.
        if (group.GetText(rendered, false) && !rendered.IsEmpty()) entry->SetStringInfoProperty(uiprop::kTooltipText, group);
        if (!m_list->InsertItemBefore(entry, header)) {
            // The record is not yet in m_entries or m_shownIds at this point, so a later Rebuild
            // tries it again.
            entry->DestroyLater();
            continue;
        }
        m_entries[record.id] = entry;
        m_shownIds.insert(record.id);
        m_list->ExpandItem(true, header, false);
    }
    if (UIElement* empty = FindDescendant(kEmptyText)) empty->SetVisible(m_shownIds.empty());
}

// An action message on a slot entry below this element hides the entry's extra child whatever its
// code. Only codes 51 and 76 also run the action, and only if the uses-actions property is true.
// The base handler gets the message in every case.
int ShortcutListElement::HandleMessage(UIMessage& message)
{
    UIElement* target = message.target;
    if (message.type == kActionMessage && target != nullptr && target->IsDescendantOf(this))
        if (UIElement* entry = target->IsA(ShortcutSlotElement::kClassId)) {
            if (UIElement* extra = entry->FindDescendant(kExtraChild)) extra->SetVisible(false);
            if (IsPropertyTrue(kUsesActions) && (message.param1 == kUseCodeA || message.param1 == kUseCodeB))
                g_listServices.useAction(EntryActionId(entry));
        }
    return GamePanel_16C::HandleMessage(message);
}

// Sends the notice only when the on-screen state flips, not on each call. If SetVisible(true)
// leaves the element off screen, the state still equals the initial false and nothing is sent.
// ShortcutBar hears this notice as OnDragState, so showing the list reaches the bars the way the
// start of a drag does.
void ShortcutListElement::SetVisible(bool visible)
{
    GamePanel_16C::SetVisible(visible);
    const bool onScreen = IsVisibleOnScreen();
    if (onScreen == m_visibleOnScreen) return;
    m_visibleOnScreen = onScreen;
    ECM_Game82::SendNotice_100000E7(onScreen);
}

ShortcutSlotElement* ShortcutListElement::GetSelectedEntry() const
{
    // The result is null until Rebuild has found the list, and also when the current item is not a
    // slot entry, such as a header row.
    UIElement* current = m_list != nullptr ? m_list->GetCurrentItem() : nullptr;
    return current != nullptr ? dynamic_cast<ShortcutSlotElement*>(current->IsA(ShortcutSlotElement::kClassId)) : nullptr;
}

void ShortcutListElement::CollectShownIds(std::vector<std::uint32_t>& out) const
{
    // Walking the records instead of the unordered set gives the ids in record order; out is
    // appended to, not cleared.
    for (const ShortcutActionRecord& record : m_records)
        if (m_shownIds.count(record.id) != 0) out.push_back(record.id);
}

void ShortcutListElement::SelectEntry(std::uint32_t id)
{
    const auto found = m_entries.find(id);
    if (m_list != nullptr && found != m_entries.end()) m_list->SetCurrentItem(found->second, false);
}

ShortcutSlotElement* ShortcutListElement::GetEntry(std::uint32_t id) const
{
    const auto found = m_entries.find(id);
    return found != m_entries.end() ? found->second : nullptr;
}

UIElement* ShortcutListElement::GetHeader(std::uint32_t groupKey) const
{
    const auto found = m_headers.find(groupKey);
    return found != m_headers.end() ? found->second : nullptr;
}

// Takes the entry out of the list and out of m_entries, so the pointer cannot be found again once
// it is destroyed. The id stays in m_shownIds: the caller has to remove it there, or Rebuild goes
// on skipping the record.
void ShortcutListElement::ForgetEntry(std::uint32_t id)
{
    const auto found = m_entries.find(id);
    if (found == m_entries.end()) return;
    if (m_list != nullptr) m_list->RemoveItem(found->second);
    found->second->DestroyLater();
    m_entries.erase(found);
}
