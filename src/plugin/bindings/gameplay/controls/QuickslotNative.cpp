/*
 * Keeps one shortcut record in step with the view that shows it and with the item entity it may
 * name. Scripts, drops and a departing item change the record through AssignShortcut, which moves
 * the notice subscriptions, rebuilds the view if asked and fires the event. Changes made on the
 * view's side come back through SyncShortcutFromElement instead. Refresh is where a view is built;
 * it drops the previous one first.
 */
#include "plugin/bindings/gameplay/controls/QuickslotNative.h"

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/client/ui/uielement/system/UIElementManager.h"
#include "engine/client/ui/uielement/system/UIMessage.h"
#include "engine/client/ui/uiinput/UIInputRouter.h"
#include "engine/shared/entity/EntityLookup.h"
#include "engine/shared/entity/WorldEntity.h"
#include "game/client/ui/shortcuts/ShortcutView.h"
#include "plugin/bindings/gameplay/GameplayObjects.h"
#include "plugin/bindings/gameplay/GamePluginQueries.h"
#include "plugin/bindings/gameplay/controls/GameControlElements.h"
#include "plugin/bindings/gameplay/InstanceBoundObject.h"
#include "plugin/bindings/gameplay/ShortcutNative.h"
#include "plugin/runtime/ScriptEvents.h"
#include "plugin/runtime/ScriptState.h"

namespace {

constexpr char kInvalidShortcut[] = "Invalid shortcut for quickslot specified.";

} // namespace

LuaObject* QuickslotClass::CreateNativeObject(const LuaRef& object, const LuaValueArray& args)
{
    auto* slot = new QuickslotNative(object, args);
    slot->InitializeElement();
    return slot;
}

QuickslotNative::QuickslotNative(const LuaRef& scriptObject, const LuaValueArray& args)
    : LuaControl(scriptObject, args, false)
{
}

QuickslotNative::~QuickslotNative()
{
    // Both subscriptions name this object as the receiver, so they are ended before it goes away.
    UnsubscribeItem();
    DropPresenter();
}

bool QuickslotNative::IsItemInstance(const Shortcut& shortcut)
{
    // A non-zero dataId means the shortcut names an item definition instead, which has no entity
    // to watch.
    return shortcut.type == kItem && shortcut.id != kInvalidEntityInstanceID && shortcut.dataId == 0;
}

bool QuickslotNative::IsShortcutValid(const Shortcut& shortcut)
{
    GamePluginQueries& game = GetGamePluginQueries();
    switch (shortcut.type) {
    case kItem:
        // The definition takes precedence: with a dataId set, the instance id is not looked at.
        if (shortcut.dataId != 0) return game.IsItemDefinitionValid(shortcut.dataId);
        return shortcut.id != kInvalidEntityInstanceID;
    case kEmote: return game.IsEmoteKnown(shortcut.dataId);
    case kSkill: return game.IsSkillValid(shortcut.dataId);
    case kHobby: return game.IsHobbyKnown(shortcut.dataId);
    // Covers kUndefined too, so an empty shortcut is valid and can be used to clear the slot.
    default: return true;
    }
}

void QuickslotNative::SetShortcut(ShortcutNative* shortcut)
{
    bool valid = true;
    {
        Shortcut record;
        // For nil the record stays as default-constructed, which passes the check and clears the
        // slot.
        if (shortcut != nullptr) shortcut->CopyRecord(record);
        valid = IsShortcutValid(record);
        if (valid) AssignShortcut(record, true);
    }
    // Raised with no record alive in this frame: the raise leaves it without unwinding.
    if (!valid) RaiseDropError(*this, kInvalidShortcut);
}

ShortcutNative* QuickslotNative::GetShortcut()
{
    ScriptState* state = GetScriptState();
    if (state == nullptr || !GetWeakSelf().HasEntry() || !IsPluginFeatureEnabled(kShortcutFeature)) return nullptr;
    auto* shortcut = new ShortcutNative();
    shortcut->FromShortcut(m_shortcut);
    shortcut->SetRecord(m_shortcut);
    // The script object keeps the shortcut; the construction reference goes.
    const bool pushed = !ScriptObjectOf(state, shortcut).IsNil();
    shortcut->Release();
    return pushed ? shortcut : nullptr;
}

void QuickslotNative::OnDragDrop(LuaObject* info)
{
    // The game's drag information is Morvane.UI's with the dragged shortcut besides.
    const std::uint32_t key = info != nullptr ? info->GetClassKey() : 0;
    const bool qorin = key == QorinDragDropInfo::kScriptClassKey;
    // The class key is checked before the cast; information of another class gives no record, and
    // both ways of taking a shortcut below are then skipped.
    UIDropRecord* record =
        qorin || key == DragDropInfoClass::kKey ? static_cast<LuaDragDropInfo*>(info)->GetDragDropRecord() : nullptr;
    ShortcutNative* dragged = qorin ? static_cast<QorinDragDropInfo*>(info)->GetShortcut() : nullptr;
    if (record != nullptr) {
        bool notBarSlot = false;
        std::int32_t index = 0;
        UIElement* source = record->source;
        // A source that lacks the flag property counts as a bar slot, provided it has a slot
        // index.
        if (source != nullptr && !(source->GetBoolProperty(kNotBarSlotProperty, notBarSlot) && notBarSlot) &&
            source->GetIntProperty(kBarSlotIndexProperty, index)) {
            // The bar's owner writes the slot's shortcut into the record it is handed.
            Shortcut fromBar = m_shortcut;
            ECM_Game82::SendNotice_10000167(true, index, reinterpret_cast<NoticeObject*>(&fromBar));
            // The record was handed over as a copy of the current shortcut, so an unchanged one
            // means there is nothing to take.
            if (!(fromBar == m_shortcut) && IsShortcutValid(fromBar)) AssignShortcut(fromBar, true);
        }
        // Comes after the bar's answer, so a valid dragged shortcut wins when both are present.
        if (dragged != nullptr && IsPluginFeatureEnabled(kDragDropInfoFeature)) {
            Shortcut shortcut;
            dragged->CopyRecord(shortcut);
            // Checked here first because AssignShortcut would raise an error for an invalid one.
            if (IsShortcutValid(shortcut)) AssignShortcut(shortcut, true);
        }
    }
    LuaControl::OnDragDrop(info);
}

void QuickslotNative::AssignShortcut(const Shortcut& shortcut, bool notify)
{
    if (!IsShortcutValid(shortcut)) {
        RaiseDropError(*this, kInvalidShortcut);
        return;
    }
    if (shortcut == m_shortcut) return;
    // The old watch must end before SubscribeItem overwrites m_watchedItem and m_watchedEntity,
    // which are needed to find the old source.
    UnsubscribeItem();
    m_shortcut = shortcut;
    SubscribeItem();
    // Precedes the event, so a script handler runs with the view already rebuilt.
    if (notify) Refresh();
    FireShortcutChanged();
}

void QuickslotNative::SubscribeItem()
{
    if (!IsItemInstance(m_shortcut)) return;
    m_watchedItem = m_shortcut.id;
    // Subscribed even when the entity is not there yet: its later arrival lets RecvNotice_0000001C
    // attach to it.
    ECM_Physics::Subscribe(ECM_Physics::kId_0000001C, this);
    m_watchedEntity = GetLiveEntityByInstanceID(m_watchedItem);
    if (m_watchedEntity != nullptr)
        ECM_Physics::SubscribeToSource(NoticeEntityOf(m_watchedEntity), ECM_Physics::kId_0000001F, this);
}

void QuickslotNative::UnsubscribeItem()
{
    // The invalid id marks that nothing is watched, which makes a repeated call harmless.
    if (m_watchedItem == kInvalidEntityInstanceID) return;
    ECM_Physics::Unsubscribe(ECM_Physics::kId_0000001C, this);
    // The remembered pointer is not used directly, as the entity may be gone; it goes through the
    // lookup together with its id.
    if (WorldEntity* entity = FindRememberedEntity(m_watchedItem, m_watchedEntity))
        ECM_Physics::UnsubscribeFromSource(NoticeEntityOf(entity), ECM_Physics::kId_0000001F, this);
    m_watchedItem = kInvalidEntityInstanceID;
    m_watchedEntity = nullptr;
}

void QuickslotNative::RecvNotice_0000001C(std::uint32_t low, std::uint32_t high)
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 2 give 0x100000002.
    const InstanceID id = (static_cast<InstanceID>(high) << 32) | low;
    if (m_shortcut.type != kItem || id != m_shortcut.id) return;
    WorldEntity* entity = GetLiveEntityByInstanceID(id);
    if (entity == nullptr) return;
    // An entity already watched is not subscribed to a second time, but the view is still rebuilt
    // below.
    if (entity != m_watchedEntity) {
        if (WorldEntity* old = FindRememberedEntity(m_watchedItem, m_watchedEntity))
            ECM_Physics::UnsubscribeFromSource(NoticeEntityOf(old), ECM_Physics::kId_0000001F, this);
        m_watchedEntity = entity;
        ECM_Physics::SubscribeToSource(NoticeEntityOf(entity), ECM_Physics::kId_0000001F, this);
    }
    Refresh();
}

void QuickslotNative::RecvNotice_0000001F(Entity* entity, std::uint32_t)
{
    const auto* world = reinterpret_cast<const WorldEntity*>(entity);
    if (world == nullptr || m_shortcut.type != kItem || world->instanceID != m_shortcut.id) return;
    // The entity is leaving: its notices end with it.
    ECM_Physics::UnsubscribeFromSource(entity, ECM_Physics::kId_0000001F, this);
    // Cleared before AssignShortcut, whose UnsubscribeItem would otherwise start from the
    // departing entity's pointer. That call also ends the arrival subscription.
    m_watchedEntity = nullptr;
    AssignShortcut(Shortcut(), true);
}

UIElement* QuickslotNative::MakeOwnElement(UIElementManager& manager)
{
    return MakeGameControlElement(manager, kLayoutKey, kElementId);
}

void QuickslotNative::CreateElement()
{
    LuaControl::CreateElement();
    Refresh();
}

void QuickslotNative::DestroyElement()
{
    // The view is detached while the element still exists, before the base destroys it.
    DropPresenter();
    LuaControl::DestroyElement();
}

void QuickslotNative::DropPresenter()
{
    if (m_presenter == nullptr) return;
    m_presenter->Detach();
    m_presenter.reset();
}

// Rebuilds the view from m_shortcut; without an element it does nothing, and CreateElement calls
// it again later. An item instance whose entity is absent keeps its record but is shown as an
// empty, unusable slot until the entity arrives. When the entity fails the item check, the slot is
// cleared with notify false, because true would call Refresh from within itself; the lines after
// it then read the emptied m_shortcut.
void QuickslotNative::Refresh()
{
    UIElement* element = GetElement();
    if (element == nullptr) return;
    DropPresenter();
    element->SetBoolProperty(kBuiltProperty, true);
    bool usable = true;
    if (IsItemInstance(m_shortcut)) {
        WorldEntity* entity = GetLiveEntityByInstanceID(m_shortcut.id);
        if (entity == nullptr) {
            usable = false;
        } else if (!GetGamePluginQueries().IsItemEntity(entity)) {
            // An item the game no longer lets the slot use empties it quietly.
            AssignShortcut(Shortcut(), false);
        }
    }
    element->SetBoolProperty(kUsableProperty, m_shortcut.type != kUndefined && usable);
    element->SetBoolProperty(kEmptyProperty, m_shortcut.type == kUndefined);
    m_presenter = CreateShortcutView(usable ? m_shortcut : Shortcut(), -1);
    if (m_presenter != nullptr) {
        m_presenter->Build(element);
        m_presenter->Apply(element);
    }
}

int QuickslotNative::HandleMessage(UIMessage& message)
{
    if (message.target != nullptr && message.target == GetElement()) {
        // A press counts only with use on right click enabled and one of the two actions; a click
        // is not bound to that setting.
        const bool use = message.type == kPressMessage && m_useOnRightClick &&
                         (message.param1 == kUseActions[0] || message.param1 == kUseActions[1]);
        // Done before the base handles the message, so the record is already up to date there.
        if (use || message.type == kClickMessage) SyncShortcutFromElement();
    }
    return LuaControl::HandleMessage(message);
}

void QuickslotNative::SyncShortcutFromElement()
{
    GetGamePluginQueries().PrepareShortcutRead(m_shortcut);
    if (m_presenter == nullptr) return;
    const Shortcut& shown = m_presenter->GetShortcut();
    // Without a difference no event fires, so a use that leaves the shortcut as it was stays
    // silent.
    if (shown == m_shortcut) return;
    // Set directly rather than through AssignShortcut: the view already holds this shortcut and
    // needs no rebuild.
    m_shortcut = shown;
    FireShortcutChanged();
}

void QuickslotNative::FireShortcutChanged()
{
    // Without a script object there is nobody to receive the event.
    if (!GetWeakSelf().HasEntry()) return;
    static const RefString kEvent("ShortcutChanged");
    FireEvent(kEvent);
}
