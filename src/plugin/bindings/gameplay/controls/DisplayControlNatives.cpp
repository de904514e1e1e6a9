/*
 * Implements script controls that show or stand for a game object: an entity, an item, an item's
 * type or an effect. A control is constructed, has its element initialized, and, except for the
 * entity control, is then given its first script argument through its setter. Setters swap the
 * held object with ReplaceHeld and redraw through Refresh, and CreateElement also ends in Refresh,
 * so a rebuilt element shows the held object again. The entity control draws nothing from its
 * object and instead forwards selection and context menu messages to it.
 */
#include "plugin/bindings/gameplay/controls/DisplayControlNatives.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/ui/blocks/slots/ItemSlotElement.h"
#include "game/client/ui/items/storage/BankItemSlot.h"
#include "plugin/bindings/gameplay/skills/EffectNative.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/items/ItemNatives.h"
#include "plugin/bindings/gameplay/ScriptEntity.h"
#include "plugin/bindings/gameplay/controls/GameControlElements.h"

namespace {

// What a constructor's first argument shows: an object of the class (or one derived from it),
// else nothing; further arguments are not read.
template <class Native> Native* FirstArgumentAs(const LuaValueArray& args)
{
    if (args.GetCount() == 0) return nullptr;
    // The static_cast checks nothing itself; it relies on the lookup by Native's class key to
    // yield only objects of that class or of one derived from it.
    return static_cast<Native*>(GetNativeObjectOf(args[0].ToRef(), Native::kScriptClassKey));
}

constexpr UIElementID kItemSlotChild = 0x10000081;

// The held-object replacement every setter shares: false when the object is held already.
template <class T> bool ReplaceHeld(T*& slot, T* object)
{
    // Tested before the release, because letting go of an object and then holding it again could
    // destroy it in between. The result also tells the caller whether a redraw is needed. A null
    // object empties the slot.
    if (object == slot) return false;
    ReleaseHeld(slot);
    slot = object;
    HoldNative(object);
    return true;
}

} // namespace

// Accepts either the slot itself or an element that contains one, since layouts may wrap it. Null
// means that there is no slot to draw on, and callers then do nothing.
ItemSlotElement* FindControlItemSlot(UIElement* element)
{
    if (element == nullptr) return nullptr;
    if (auto* slot = dynamic_cast<ItemSlotElement*>(element)) return slot;
    return dynamic_cast<ItemSlotElement*>(element->FindDescendant(kItemSlotChild));
}

void ShowItemOnSlot(ItemSlotElement& slot, InstanceID item)
{
    // Cleared before anything is set, so an invalid item id leaves no earlier item on show, only
    // the background and the binding to the player.
    slot.ClearSlot();
    slot.SetBackgroundFlag(true);
    InstanceID player = kInvalidEntityInstanceID;
    // Without a local player entity the slot is bound to the invalid id.
    if (GetLocalPlayerEntity() != nullptr) GetLocalPlayerID(player);
    slot.SetBoundToId(player);
    if (item != kInvalidEntityInstanceID) slot.SetItemId(item);
}

// A stored item is no entity in the world: its slot shows the item's type with the quantity the
// storage keeps. The bank's own slot also carries the stored item's identity and chest, where its
// drags and tooltips read them.
void ShowBankItemOnSlot(ItemSlotElement& slot, const BankItemNative& item)
{
    slot.ClearSlot();
    slot.SetBackgroundFlag(true);
    DID definition = InvalidDID;
    // An item without info leaves the definition invalid: no type is set on the slot, but the
    // quantity still is.
    if (const ItemInfoNative* info = item.GetItemInfo()) definition = info->GetDefinition();
    if (definition != InvalidDID) slot.SetDataId(definition);
    slot.SetQuantity(item.GetQuantity());
    // Only the bank's own slot takes the full record; on any other slot the type and quantity set
    // above are all that is shown.
    if (auto* bankSlot = dynamic_cast<BankItemSlot*>(&slot)) {
        BankItemFacts facts;
        facts.item = item.GetStoredItemID();
        facts.data = definition;
        facts.quantity = item.GetQuantity();
        facts.group = static_cast<std::uint32_t>(item.GetChest());
        bankSlot->FillFromRecord(facts);
    }
}

// --- EntityControl ---------------------------------------------------------------------------

LuaObject* EntityControlClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* control = new EntityControlNative(object, args);
    // Called once the object is complete, since virtual calls made during a base constructor would
    // not reach this class's overrides.
    control->InitializeElement();
    return control;
}

EntityControlNative::~EntityControlNative()
{
    ReleaseHeld(m_entity);
}

void EntityControlNative::SetEntity(ScriptEntity* entity)
{
    // Needs no redraw: the entity is only looked at when a message arrives.
    ReplaceHeld(m_entity, entity);
}

void EntityControlNative::CreateElement()
{
    LuaControl::CreateElement();
    if (UIElement* element = GetElement()) element->SetFlags1(kElementFlag, true);
}

int EntityControlNative::HandleMessage(UIMessage& message)
{
    // Reacts only to messages aimed at the control's own element, not at one of its children, and
    // only while an entity is held. The message goes on to LuaControl in every case, and the
    // result returned is the one from there.
    if (message.target != nullptr && message.target == GetElement() && m_entity != nullptr) {
        if (message.type == kSelectMessage && m_selection) m_entity->Select();
        else if (message.type == kContextMenuMessage && m_contextMenu) m_entity->ShowContextMenu();
    }
    return LuaControl::HandleMessage(message);
}

// --- ItemControl -----------------------------------------------------------------------------

LuaObject* ItemControlClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* control = new ItemControlNative(object, args);
    control->InitializeElement();
    // Comes after InitializeElement, because SetItem draws on an existing element. A missing or
    // unsuitable argument arrives as null.
    control->SetItem(FirstArgumentAs<ItemNative>(args));
    return control;
}

ItemControlNative::~ItemControlNative()
{
    ReleaseHeld(m_item);
}

InstanceID ItemControlNative::GetShownItemId() const
{
    return m_item != nullptr ? m_item->GetInstanceID() : kInvalidEntityInstanceID;
}

void ItemControlNative::SetItem(ItemNative* item)
{
    if (!ReplaceHeld(m_item, item)) return;
    // Null counts as an ordinary item, so clearing a control that showed a bank item also brings
    // back the plain slot. Going from one ordinary item to another keeps the element and only
    // redraws it.
    const bool bankItem = item != nullptr && item->GetClassKey() == plugin_class_keys::kBankItem;
    if (bankItem == m_bankItem) {
        Refresh();
        return;
    }
    // The bank item slot is another element: the control builds it anew.
    m_bankItem = bankItem;
    // The flag must be set before this call, as MakeOwnElement picks the layout element by it.
    // Filling the new slot is left to CreateElement, which ends in Refresh.
    RecreateElement();
}

void ItemControlNative::Refresh()
{
    ItemSlotElement* slot = FindControlItemSlot(GetElement());
    if (slot == nullptr) return;
    // The flag is set only for a non-null item with the bank item's class key, which is what
    // allows the dereference and the static_cast below. No Refresh may run between SetItem's swap
    // of the item and its update of the flag.
    if (m_bankItem)
        ShowBankItemOnSlot(*slot, static_cast<const BankItemNative&>(*m_item));
    else
        ShowItemOnSlot(*slot, GetShownItemId());
}

UIElement* ItemControlNative::MakeOwnElement(UIElementManager& manager)
{
    return MakeGameControlElement(manager, kLayoutKey, m_bankItem ? kBankItemSlotId : kItemSlotId);
}

void ItemControlNative::CreateElement()
{
    LuaControl::CreateElement();
    // A newly made element knows nothing of the held item, so it is drawn here each time.
    Refresh();
}

// --- ItemInfoControl -------------------------------------------------------------------------

LuaObject* ItemInfoControlClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* control = new ItemInfoControlNative(object, args);
    control->InitializeElement();
    control->SetItemInfo(FirstArgumentAs<ItemInfoNative>(args));
    return control;
}

ItemInfoControlNative::~ItemInfoControlNative()
{
    ReleaseHeld(m_info);
}

void ItemInfoControlNative::SetItemInfo(ItemInfoNative* info)
{
    if (ReplaceHeld(m_info, info)) Refresh();
}

void ItemInfoControlNative::SetQuantity(std::int32_t quantity)
{
    ItemSlotElement* slot = FindControlItemSlot(GetElement());
    // Without a slot the call ends before storing, so m_quantity keeps its former value. With one,
    // a negative number is stored as 0: -3 becomes 0.
    if (slot == nullptr) return;
    m_quantity = quantity < 0 ? 0 : quantity;
    slot->SetQuantity(m_quantity);
}

void ItemInfoControlNative::Refresh()
{
    ItemSlotElement* slot = FindControlItemSlot(GetElement());
    if (slot == nullptr) return;
    slot->ClearSlot();
    if (m_info != nullptr) slot->SetDataId(m_info->GetDefinition());
    // The quantity belongs to the control and not to the item info, so it is written again after
    // each clearing and survives a change of info.
    slot->SetQuantity(m_quantity);
    slot->SetBackgroundFlag(true);
    slot->SetPlainIcon(true);
    slot->SetEnabled(IsEnabled());
}

UIElement* ItemInfoControlNative::MakeOwnElement(UIElementManager& manager)
{
    return MakeGameControlElement(manager, ItemControlNative::kLayoutKey, ItemControlNative::kItemSlotId);
}

void ItemInfoControlNative::CreateElement()
{
    LuaControl::CreateElement();
    Refresh();
}

void ItemInfoControlNative::OnEnabledChanged()
{
    // The slot is an element of its own and has to be told of the state separately; Refresh does
    // the same for a slot made later.
    if (ItemSlotElement* slot = FindControlItemSlot(GetElement())) slot->SetEnabled(IsEnabled());
    LuaControl::OnEnabledChanged();
}

// --- EffectDisplay ---------------------------------------------------------------------------

LuaObject* EffectDisplayClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* control = new EffectDisplayNative(object, args);
    control->InitializeElement();
    control->SetEffect(FirstArgumentAs<EffectNative>(args));
    return control;
}

EffectDisplayNative::~EffectDisplayNative()
{
    ReleaseHeld(m_effect);
}

void EffectDisplayNative::SetEffect(EffectNative* effect)
{
    if (ReplaceHeld(m_effect, effect)) Refresh();
}

UIElement* EffectDisplayNative::MakeOwnElement(UIElementManager& manager)
{
    return MakeGameControlElement(manager, kLayoutKey, kEntryId);
}

void EffectDisplayNative::CreateElement()
{
    LuaControl::CreateElement();
    UIElement* element = GetElement();
    if (element == nullptr) return;
    element->SetFlags1(kMadeFlag, true);
    // Runs after the base has made the element, so that an effect set earlier appears on it.
    Refresh();
}

void EffectDisplayNative::Refresh()
{
    ++m_refreshes;
    UIElement* element = GetElement();
    UIElement* icon = element != nullptr ? element->FindDescendant(kIconId) : nullptr;
    UIElement* overlay = element != nullptr ? element->FindDescendant(kOverlayId) : nullptr;
    // Both parts are needed; if either is missing nothing is drawn, though the call has already
    // been counted in m_refreshes.
    if (icon == nullptr || overlay == nullptr) return;
    if (m_effect == nullptr) {
        icon->SetDataIDProperty(kIconEffect, DataID());
        icon->SetIntProperty(kIconEffectId, 0);
        icon->SetInstanceIDProperty(kIconEntity, kInvalidEntityInstanceID);
        icon->SetImageSource(InvalidDID, kImageMode);
        return;
    }
    icon->SetImageSource(m_effect->GetIcon(), kImageMode);
    // The icon's tooltip is the effect's data tooltip, not its own.
    icon->SetFlags2(UIElement::kF2Tooltip, false);
    icon->SetFlags1(kIconFlag, true);
    // The icon takes the pointer so that its tooltip and clicks reach it.
    icon->SetMouseEnabled(true);
    // The effect's one DataID is its icon; it holds no InstanceID of its own yet.
    icon->SetDataIDProperty(kIconEffect, DataID::Raw(m_effect->GetIcon(), 0));
    icon->SetIntProperty(kIconEffectId, static_cast<std::int32_t>(m_effect->GetID()));
    icon->SetInstanceIDProperty(kIconEntity, kInvalidEntityInstanceID);
    // A curable effect's overlay marks its category the way the game shows it; a category the
    // game has no value for shows none.
    std::int32_t overlayValue = 0;
    // The tests run left to right, so the game is queried only for a curable effect with a
    // non-zero category, and overlayValue is used only when that query succeeds.
    if (m_effect->IsCurable() && m_effect->GetCategory() != 0 &&
        GetGamePluginQueries().QueryEffectOverlayValue(m_effect->GetCategory(), overlayValue))
        overlay->SetDisplayValue(overlayValue);
    else
        overlay->ClearDisplayValue(0);
    element->SetIntProperty(kEffectId, static_cast<std::int32_t>(m_effect->GetID()));
    element->SetFloatProperty(kDuration, static_cast<float>(m_effect->GetDuration()));
    // The end is a point in time and the duration a span: a start of 1200 with a duration of 30
    // stores 1230 here and 30 above.
    element->SetFloatProperty(kEnd, static_cast<float>(m_effect->GetStartTime() + m_effect->GetDuration()));
}
