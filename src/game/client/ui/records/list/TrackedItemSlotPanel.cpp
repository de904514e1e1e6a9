/*
 * Shows items in slots named by the layout and sounds when a tracked item becomes complete.
 * Binding the player leads to OnEntityAttached, which fills the slots first, then subscribes to
 * the player's notice and listens to one property whose id comes from a record. A change of that
 * property runs through the tracked slots in fill order and compares each script answer with the
 * one stored in m_tracked. Clicks take a separate path: they flip sections, and m_openSections
 * decides when the container changes size. The script calls go through g_slotScripts, which is
 * shared by all panels.
 */
#include "game/client/ui/records/list/TrackedItemSlotPanel.h"

#include "core/log/LogSystem.h"
#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/entity/WorldEntity.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"
#include "game/client/ui/blocks/shortcuts/ShortcutSlotElement.h"
#include "game/client/ui/blocks/services/GameUIDataTables.h"
#include "game/client/ui/blocks/services/UISounds.h"

namespace recordpanels {

namespace {

TrackedSlotScripts g_defaultSlotScripts;
TrackedSlotScripts* g_slotScripts = &g_defaultSlotScripts;

constexpr std::uint32_t kSoundTableKey = 121;

// Answers true only when the member exists, is an enum and can be read, so a member of another
// type counts as absent.
bool EnumMember(const PropertyCollection& bag, PropertyID id, std::uint32_t& out)
{
    PropertyValue value;
    return bag.Get(id, value) && value.GetType() == PropertyType::Enum && value.GetEnum(out);
}

// Reads the item back from the slot's own property, the one FillSlots wrote, so later checks and
// clicks use what the slot holds now. A missing or differently typed value gives InvalidDID.
DID SlotItem(ShortcutSlotElement* slot)
{
    PropertyValue value;
    DID item = InvalidDID;
    if (slot->GetProperty(TrackedItemSlotPanel::kItemId, value) && value.GetType() == PropertyType::UInt32) value.GetUInt(item);
    return item;
}

} // namespace

DID TrackedSlotScripts::RecordForKey(std::uint32_t key)
{
    return InvokeScript_0691_0001(static_cast<std::int32_t>(key));
}

bool TrackedSlotScripts::ItemComplete(DID item)
{
    std::int32_t detail = 0;
    return InvokeScript_017A_0152(static_cast<std::int32_t>(item), detail);
}

void TrackedSlotScripts::ItemClicked(WorldEntity* player, DID item)
{
    InvokeEntityScript_017A_0016(player, static_cast<std::int32_t>(item));
}

DID TrackedSlotScripts::CompletionSound()
{
    return LookupKeyedDataId(kSoundTableKey, 0);
}

void SetTrackedSlotScripts(TrackedSlotScripts* scripts)
{
    // The pointer is kept without taking ownership, so an installed object must live until another
    // one, or null, replaces it.
    g_slotScripts = scripts != nullptr ? scripts : &g_defaultSlotScripts;
}

bool IsBuiltInTrackedSlotScripts()
{
    return g_slotScripts == &g_defaultSlotScripts;
}

// Example: with ancestor id 7 and target id 9, the search climbs from the element to 7, then looks
// down from there for 9. An ancestor id that matches nothing above gives null rather than falling
// back to the element, and so does an absent target property.
UIElement* FindLinkedElement(UIElement* element, PropertyID ancestorProperty, PropertyID targetProperty)
{
    if (element == nullptr) return nullptr;
    std::uint32_t ancestorId = 0, targetId = 0;
    UIElement* ancestor = element;
    if (element->GetEnumProperty(ancestorProperty, ancestorId) && ancestorId != 0)
        ancestor = element->GetElementID() == ancestorId ? element : element->FindAncestorByID(ancestorId);
    if (ancestor == nullptr || !element->GetEnumProperty(targetProperty, targetId)) return nullptr;
    if (targetId == ancestor->GetElementID()) return ancestor;
    return ancestor->FindDescendant(targetId);
}

UIElement* FindListAncestor(UIElement* element)
{
    for (UIElement* parent = element != nullptr ? element->GetParent() : nullptr; parent != nullptr;
         parent = parent->GetParent())
        if (parent->IsA(TrackedItemSlotPanel::kListClass) != nullptr) return parent;
    return nullptr;
}

TrackedItemSlotPanel::TrackedItemSlotPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}

TrackedItemSlotPanel::~TrackedItemSlotPanel()
{
    // The player's property listeners and the notice subscriptions refer to this object, so they
    // have to be gone before its memory is.
    UnbindWatcher();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    DetachAll();
}

void TrackedItemSlotPanel::UpdateChildren()
{
    UIElement_Type14::UpdateChildren();
    // Layout may run this more than once; the watcher check keeps the panel from binding again
    // while it is bound. The base call goes first because filling needs the child slots.
    if (GetBinding().GetWatcher() == nullptr) BindWatcher();
}

void TrackedItemSlotPanel::OnEntityAttached(WorldEntity* player)
{
    // The slots are filled before the listener is added, so a property change finds m_trackedOrder
    // ready.
    FillSlots(kTrackedList, true);
    FillSlots(kOtherList, false);
    ECM_Game13::SubscribeToSource(AsNoticeEntity(player), ECM_Game13::kId_10000172, this);
    std::uint32_t key = 0;
    if (!GetEnumProperty(kRecordKey, key)) key = 0;
    m_recordRef.SetDataID(g_slotScripts->RecordForKey(key));
    PropertyValue observed;
    std::uint32_t id = 0;
    // Zero means that nothing is observed. It stays so when the record does not load or names no
    // property, and OnPropertyChanged then ignores every call. The id is stored before AddListener
    // so that a call made during registration would already match.
    m_observed = 0;
    if (m_recordRef && m_recordRef.Get()->Get(kObservedProperty, observed) && observed.GetUInt(id) && id != 0) {
        m_observed = id;
        EntityProperties::AddListener(player, m_observed, this, true);
    }
}

void TrackedItemSlotPanel::OnEntityDetached(WorldEntity* player)
{
    ECM_Game13::DetachAll();
    EntityProperties::RemoveAllListeners(player, this);
    m_observed = 0;
}

// Each list entry is a bag holding a slot's element id and an item id. An entry without a usable
// slot id, or whose element is not a shortcut slot, is skipped and the rest still go in.
void TrackedItemSlotPanel::FillSlots(PropertyID listProperty, bool track)
{
    PropertyValue list;
    std::uint32_t count = 0;
    if (!GetProperty(listProperty, list) || list.GetType() != PropertyType::Array || !list.GetArraySize(count)) return;
    for (std::uint32_t i = 0; i < count; ++i) {
        PropertyValue entry;
        if (!list.GetArrayElement(i, entry)) continue;
        const PropertyCollection* bag = entry.GetSubCollection();
        std::uint32_t slotId = 0;
        if (bag == nullptr || !EnumMember(*bag, kSlotId, slotId)) continue;
        UIElement* found = FindDescendant(slotId);
        auto* slot = dynamic_cast<ShortcutSlotElement*>(found != nullptr ? found->IsA(kSlotClass) : nullptr);
        if (slot == nullptr) continue;
        PropertyValue item;
        DID did = InvalidDID;
        // An entry without a readable item still takes its slot: InvalidDID is written to it,
        // which replaces whatever item the slot had before.
        if (!bag->Get(kItemId, item) || item.GetType() != PropertyType::UInt32 || !item.GetUInt(did)) did = InvalidDID;
        PropertyValue shown(kItemId);
        shown.SetUInt(did);
        slot->SetProperty(shown);
        m_slots.push_back(slot);
        // The emplace succeeds once per slot, so a slot listed twice is asked, and can sound, only
        // once per change.
        if (track && m_tracked.emplace(slot, false).second) m_trackedOrder.push_back(slot);
    }
}

// Works on the step from incomplete to complete. With stored false and done true the sound plays;
// with both true it stays silent; with done false the mark is cleared, so completing the item
// again sounds again.
void TrackedItemSlotPanel::OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& newValue)
{
    if (m_observed == 0 || newValue.GetPropertyID() != m_observed) return;
    for (ShortcutSlotElement* slot : m_trackedOrder) {
        const bool done = g_slotScripts->ItemComplete(SlotItem(slot));
        bool& stored = m_tracked[slot];
        if (done && !stored) {
            const DID sound = g_slotScripts->CompletionSound();
            if (sound != InvalidDID) PlayUISound(sound);
        }
        stored = done;
    }
}

void TrackedItemSlotPanel::RecvNotice_10000172(Entity*, std::uint32_t value, NoticeObjectList*)
{
    // Other values of this notice leave the slots as they are.
    if (value != 1) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "TrackedItemSlotPanel 0x%08X: the player's records refresh its %zu slots\n",
                     GetElementID(), m_slots.size());
    for (ShortcutSlotElement* slot : m_slots) slot->Refresh();
}

int TrackedItemSlotPanel::HandleMessage(UIMessage& message)
{
    UIElement* sender = message.target;
    if (message.type == kClickMessage && sender != nullptr && sender->IsDescendantOf(this)) {
        UIElement* header = nullptr;
        const UIElementID id = sender->GetElementID();
        // The click may land on the header itself or on something inside it, so the sender is
        // tested first and its ancestors after. Header matches win over slots: a slot placed
        // inside a header would act as the header.
        if (id == kHeaderA || id == kHeaderB) header = sender;
        else if (!(header = sender->FindAncestorByID(kHeaderA))) header = sender->FindAncestorByID(kHeaderB);
        if (header != nullptr) {
            if (UIElement* section = FindLinkedElement(header, kLinkAncestor, kLinkTarget)) Toggle(section);
        } else if (auto* slot = dynamic_cast<ShortcutSlotElement*>(sender->IsA(kSlotClass))) {
            // The script is told about the click before any section is flipped, and the flip below
            // does not depend on a player being present.
            if (WorldEntity* player = GetLocalPlayerEntity()) g_slotScripts->ItemClicked(player, SlotItem(slot));
            if (UIElement* list = FindListAncestor(sender)) {
                std::uint32_t sectionId = 0;
                UIElement* section = list->GetEnumProperty(kListSection, sectionId) ? list->FindAncestorByID(sectionId) : nullptr;
                // A slot click flips the section its list names only while that section is on
                // screen, so it does not open one that is out of sight.
                if (section != nullptr && section->IsVisibleOnScreen()) Toggle(section);
            }
        }
    }
    return UIElement_Type14::HandleMessage(message);
}

void TrackedItemSlotPanel::Toggle(UIElement* section)
{
    const bool wasEmpty = m_openSections.empty();
    const bool shown = !section->IsVisible();
    section->SetVisible(shown);
    if (shown) m_openSections.insert(section);
    else m_openSections.erase(section);
    // The container has two sizes, not one per section, so it is resized only when the first
    // section opens or the last one closes. Opening a second section goes from one open to two and
    // leaves the size alone.
    if (wasEmpty != m_openSections.empty()) Resize(!m_openSections.empty());
}

void TrackedItemSlotPanel::Resize(bool expanded)
{
    UIElement* container = FindAncestorByID(kContainer);
    if (container == nullptr) return;
    // The target size is copied from one of two elements inside the container, so the layout sets
    // both sizes. If either lookup fails, the size stays as it is.
    UIElement* size = container->FindDescendant(expanded ? kExpandedSize : kCollapsedSize);
    if (size == nullptr) return;
    UIElement* window = FindTopLevelAncestor();
    const UIElementManager* manager = GetUIElementManager();
    std::int32_t shift = 0;
    // Example: on a screen 768 high the last row is 767, so a window bottom from 766 to 768 counts
    // as standing on the edge. Shrinking the container from 400 to 250 then gives a shift of 150,
    // and the window's top moves down by that much.
    if (!expanded && window != nullptr && manager != nullptr && size->GetHeight() < container->GetHeight()) {
        const std::int64_t lastRow = std::int64_t{manager->GetScreenHeight()} - 1;
        const std::int64_t bottom = window->GetLayoutRect().bottom;
        if (bottom >= lastRow - 1 && bottom <= lastRow + 1) shift = container->GetHeight() - size->GetHeight();
    }
    // The shift is worked out above because it needs the container's old height, which this call
    // replaces.
    container->SetSize(size->GetWidth(), size->GetHeight());
    if (shift != 0) window->SetPosition(window->GetLayoutRect().left, window->GetLayoutRect().top + shift);
}

} // namespace recordpanels
