/*
 * Shows the entries of the player's returns property as priced slot rows and asks the scripts to
 * give a chosen one back. Open fills the rows and then attaches the listeners; Fill reads the
 * whole property anew each time, so m_rows is a copy that is never edited in place. The cached
 * m_money decides both the marks on rows that cost too much and whether the button is enabled, so
 * ReadMoney has to run before UpdateMarks. Close and the destructor detach and clear the rows.
 */
#include "game/client/ui/items/store/StoreReturnsPage.h"

#include "engine/client/entity/ClientEntityClasses.h"
#include "engine/client/ui/uicontrol/UIElement_ListBox.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/EntityProperties.h"
#include "engine/shared/property/PropertyCollection.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/store/StoreMessages.h"
#include "game/client/ui/items/store/StoreScripts.h"
#include "game/client/ui/blocks/services/element/ElementHelpers.h"
#include "game/client/ui/blocks/services/entity/EntityQueries.h"
#include "game/client/ui/blocks/services/text/ListSearchFilter.h"

namespace {

using namespace store_messages;

} // namespace

// Without its page element the object stays idle and does not subscribe to anything.
StoreReturnsPage::StoreReturnsPage(UIMessageHandlerBase* host, UIElement* window) : UIMessageHandler(host)
{
    m_page = FindChildElement(window, kPage);
    if (m_page == nullptr) return;
    if (UIElement* frame = m_page->FindDescendant(kListFrame))
        if (UIElement* list = frame->FindDescendant(kList)) m_list = list->IsA(UIElement_ListBox::kClassNumber);
    if (UIElement* button = m_page->FindDescendant(kTakeBack)) m_button = button->IsA(9);
    // ReadMoney also sets the button, which starts disabled as no row is selected.
    ReadMoney();
    UpdateMarks();
    ECM_Session::Subscribe(ECM_Session::kId_LoginFinished, this);
}

StoreReturnsPage::~StoreReturnsPage()
{
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
    ClearRows();
}

void StoreReturnsPage::Open(InstanceID npc)
{
    m_npc = npc;
    Fill();
    Attach();
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->ScrollToItem(0);
}

// Does nothing unless an NPC is set and the player exists, so a second Close has no effect. The
// NPC is reset last because it is what marks the page as open.
void StoreReturnsPage::Close()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_npc == kInvalidEntityInstanceID || player == nullptr) return;
    DetachAll();
    EntityProperties::RemoveAllListeners(player, this);
    ClearRows();
    m_npc = kInvalidEntityInstanceID;
}

void StoreReturnsPage::Attach()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (player == nullptr) return;
    ECM_Game07::SubscribeToSource(AsNoticeEntity(player), ECM_Game07::kId_100000F7, this);
    ECM_Game05::Subscribe(ECM_Game05::kId_1000047F, this);
    // Old listeners are removed first, so opening the page again without a Close does not leave it
    // registered twice.
    EntityProperties::RemoveAllListeners(player, this);
    EntityProperties::AddListener(player, kReturns, this, false);
}

void StoreReturnsPage::ClearRows()
{
    if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list))
        list->ClearItems();
    else
        for (Row& row : m_rows)
            if (row.element != nullptr) row.element->DestroyLater();
    m_rows.clear();
    m_selected = -1;
}

// Key, item and price must be present or the entry is refused before an element is made. The
// description is optional and supplies the look and the quantity.
bool StoreReturnsPage::MakeRow(const PropertyCollection& entry, Row& out)
{
    std::int32_t key = 0, price = 0;
    std::uint64_t item = 0;
    PropertyValue probe;
    if (!entry.Get(kKey, probe) || !entry.GetInstanceID(kItem, item) || !entry.GetInt(kPrice, price)) return false;
    // The check above only proves that the key exists; its number is read here, with 0 as the
    // starting value.
    entry.GetInt(kKey, key);
    UIElement* element = StoreScripts::Get().MakeRow(kRowLayout, kRow);
    auto* slot = element != nullptr ? dynamic_cast<ItemSlotElement*>(element->IsA(0x10000075)) : nullptr;
    if (slot == nullptr) {
        if (element != nullptr) element->DestroyLater();
        return false;
    }
    // The quantity is nested: the description holds a list, and the first element in it whose id
    // is kQuantity gives the number. If the second of three elements is kQuantity with 20, the row
    // gets 20 and the third is not looked at. Without a description, a list or such an element it
    // stays 1.
    std::int32_t quantity = 1;
    PropertyValue description;
    if (entry.Get(kDescription, description)) {
        slot->SetFromValue(description);
        if (const PropertyCollection* described = description.GetSubCollection()) {
            PropertyValue list;
            std::uint32_t count = 0;
            if (described->Get(kDescriptionList, list) && list.GetArraySize(count))
                for (std::uint32_t i = 0; i < count; ++i) {
                    PropertyValue value;
                    if (list.GetArrayElement(i, value) && value.GetPropertyID() == kQuantity) {
                        value.GetInt(quantity);
                        break;
                    }
                }
        }
    }
    // Set outside the description block so that a slot without a description gets its quantity of
    // 1 too.
    slot->SetQuantity(quantity);
    slot->SetSlotValue(static_cast<std::uint32_t>(price));
    slot->SetValueShown(true);
    slot->SetCooldownWatch(true);
    slot->SetOverlaySuppressFlag(true);
    slot->SetCategory(0);
    // The slot carries the entry's key and item id as well as the row.
    slot->SetIntProperty(kKey, key);
    slot->SetInstanceIDProperty(kItem, item);
    out.element = slot;
    out.key = key;
    out.item = item;
    out.price = static_cast<std::uint32_t>(price);
    out.quantity = quantity;
    return true;
}

// Without an NPC or a player the old rows stay untouched. A player without the property gets an
// empty list, and the money and marks are still brought up to date.
void StoreReturnsPage::Fill()
{
    WorldEntity* player = GetLocalPlayerEntity();
    if (m_npc == kInvalidEntityInstanceID || player == nullptr) return;
    ClearRows();
    PropertyValue returns;
    std::uint32_t count = 0;
    if (EntityProperties::Inq(player, kReturns, returns) && returns.GetArraySize(count))
        for (std::uint32_t i = 0; i < count; ++i) {
            PropertyValue element;
            if (!returns.GetArrayElement(i, element)) continue;
            const PropertyCollection* entry = element.GetSubCollection();
            // An element that holds no collection is passed over, and the loop goes on with the
            // next.
            if (entry == nullptr) continue;
            Row row;
            // A malformed entry ends the list where it stands; the rows before it stay.
            if (!MakeRow(*entry, row)) return;
            if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) list->AppendItem(row.element);
            m_rows.push_back(row);
        }
    ReadMoney();
    UpdateMarks();
}

// Fill can return before it reaches its own update at the end, so the button and marks are set
// here again for whatever rows it made.
void StoreReturnsPage::Rebuild()
{
    Fill();
    UpdateButton();
    UpdateMarks();
}

// Updates the button but not the marks; callers follow it with UpdateMarks.
void StoreReturnsPage::ReadMoney()
{
    WorldEntity* player = GetLocalPlayerEntity();
    m_money = player != nullptr ? static_cast<std::uint32_t>(ReadEntityInt(player, kMoney, 0)) : 0;
    UpdateButton();
}

// A price equal to the money is affordable: with 100 in hand, a row at 100 stays plain and one at
// 101 is marked. UpdateButton draws the line at the same place.
void StoreReturnsPage::UpdateMarks()
{
    for (Row& row : m_rows) {
        row.marked = m_money < row.price;
        if (row.element != nullptr) row.element->SetOverlayFlagA(row.marked);
    }
}

void StoreReturnsPage::UpdateButton()
{
    const bool selected = m_selected >= 0 && static_cast<std::size_t>(m_selected) < m_rows.size();
    m_enabled = selected && m_money >= m_rows[static_cast<std::size_t>(m_selected)].price;
    if (m_button != nullptr) m_button->SetState(m_enabled ? kNormalState : kDisabledState);
}

void StoreReturnsPage::Select(std::int32_t index)
{
    m_selected = index >= 0 && static_cast<std::size_t>(index) < m_rows.size() ? index : -1;
    UpdateButton();
}

// The entry is named to the scripts by its key, not by its place in the list. Neither the rows nor
// the selection change here; the list follows when Fill next reads the property.
void StoreReturnsPage::TakeBack()
{
    if (m_selected < 0 || static_cast<std::size_t>(m_selected) >= m_rows.size()) return;
    StoreScripts::Get().TakeBack(GetLocalPlayerEntity(), m_npc, m_rows[static_cast<std::size_t>(m_selected)].key);
}

int StoreReturnsPage::HandleMessage(UIMessage& message)
{
    // An element that belongs to no row gives -1, which Select turns into no selection.
    const auto rowIndexOf = [this](const UIElement* element) -> std::int32_t {
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].element == element) return static_cast<std::int32_t>(i);
        return -1;
    };
    if (message.type == kSlotEvent && message.targetId == kRow &&
        (message.param1 == kSlotUse || message.param1 == kSlotPick)) {
        const std::int32_t index = rowIndexOf(message.target);
        if (index >= 0) {
            // TakeBack reads m_selected, so the slot's row must be selected before the call.
            Select(index);
            TakeBack();
        }
    } else if (message.type == kClick && message.targetId == kTakeBack) {
        TakeBack();
    } else if (message.type == kSelectionChanged && message.targetId == kList) {
        if (auto* list = dynamic_cast<UIElement_ListBox*>(m_list)) Select(rowIndexOf(list->GetCurrentItem()));
    }
    return UIMessageHandler::HandleMessage(message);
}

// The notice is tied to the player's entity, so subscribing waits until login has finished and
// that entity can be looked up.
void StoreReturnsPage::RecvNotice_LoginFinished()
{
    if (WorldEntity* player = GetLocalPlayerEntity())
        ECM_Physics::SubscribeToSource(AsNoticeEntity(player), ECM_Physics::kId_0000001F, this);
}

// Only the subscriptions and listeners end here; the rows and m_npc stay until Close, the
// destructor or the next Fill deals with them.
void StoreReturnsPage::RecvNotice_0000001F(Entity*, std::uint32_t)
{
    DetachAll();
    if (WorldEntity* player = GetLocalPlayerEntity()) EntityProperties::RemoveAllListeners(player, this);
}

// The amount is read from the player's property, not from the notice's arguments. The marks come
// second because they compare against the m_money just read.
void StoreReturnsPage::RecvNotice_100000F7(Entity*, std::int32_t)
{
    ReadMoney();
    UpdateMarks();
}

// The search touches neither m_rows nor m_selected; a selection arrives through HandleMessage.
void StoreReturnsPage::RecvNotice_1000047F(NoticeObject* text)
{
    // The raiser hands the search text as its StringInfo.
    if (text == nullptr) return;
    const RefWString filter = static_cast<const StringInfo*>(text)->GetText(false);
    SelectFirstMatchingItem(dynamic_cast<UIElement_ListBox*>(m_list), &filter);
}
