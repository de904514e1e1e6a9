// QuickslotNative: the native of Morvane.UI.Qorin's Quickslot, a script control that shows one
// game shortcut (an item, skill, emote, hobby, alias or pet) the way the game's own quick slots
// do and lets the player use it. The control keeps the game-layer Shortcut record it shows; its
// element (0x1000078B of the mapped layout 0x10000059) carries a shortcut view of the game that
// renders and uses it. A shortcut is checked by its type before it is taken (the game's item,
// emote, skill and hobby scripts); a script's invalid one raises "Invalid shortcut for quickslot
// specified." and changes nothing. While it names an item instance the control listens for
// that item's entity; the item going away empties the slot. "ShortcutChanged" fires for every
// change, assigned or read back from the element after a use or a drop. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/records/GameplayOptionsProfile.h"
#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/ui/LuaControl.h"

class ShortcutNative;
class ShortcutView;

class QuickslotNative final : public LuaControl, public ECM_Physics {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kQuickslot;
    static constexpr std::uint32_t kLayoutKey = 0x10000059;
    static constexpr UIElementID kElementId = 0x1000078B;
    static constexpr PropertyID kBuiltProperty = 0x51D, kUsableProperty = 0x647, kEmptyProperty = 0x10001BB5;
    static constexpr std::uint32_t kPressMessage = 50, kClickMessage = 53;
    static constexpr std::uintptr_t kUseActions[2] = {0x4C, 0x2E};
    enum ShortcutType : std::uint32_t { kUndefined = 0, kItem = 2, kAlias = 4, kEmote = 5, kSkill = 6, kPet = 7, kHobby = 9 };

    QuickslotNative(const LuaRef& scriptObject, const LuaValueArray& args);
    ~QuickslotNative() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    // Script methods. SetShortcut with nil empties the slot.
    void SetShortcut(ShortcutNative* shortcut);
    // A new Shortcut holding a copy of the shown record; nil without a script object or with
    // shortcuts not allowed (feature 144).
    ShortcutNative* GetShortcut();
    bool IsUseOnRightClick() const noexcept { return m_useOnRightClick; }
    void SetUseOnRightClick(bool use) noexcept { m_useOnRightClick = use; }

    // Whether the game accepts the shortcut for a slot (by type; types without a check pass).
    static bool IsShortcutValid(const Shortcut& shortcut);
    // Takes the shortcut (an invalid one raises for a script, else is ignored); an equal one
    // changes nothing. notify: rebuild the shown view first.
    void AssignShortcut(const Shortcut& shortcut, bool notify);
    // Reads back the shortcut the view holds after the game used or replaced it.
    void SyncShortcutFromElement();
    const Shortcut& GetRecord() const noexcept { return m_shortcut; }
    ShortcutView* GetPresenter() const noexcept { return m_presenter.get(); }
    // The item instance the shortcut names (type Item, an id, no data id).
    static bool IsItemInstance(const Shortcut& shortcut);

    // LuaControl
    UIElement* MakeOwnElement(UIElementManager& manager) override;
    void CreateElement() override;
    void DestroyElement() override;
    int HandleMessage(UIMessage& message) override;
    // A drop: a quick-bar slot dragged here asks its owner for that slot's shortcut (notice
    // 0x10000167); a dragged shortcut the slot can hold replaces its own (one it cannot hold is
    // left out, as no script is there to hear the error); then the control's own drop event.
    void OnDragDrop(LuaObject* info) override;
    static constexpr PropertyID kNotBarSlotProperty = 0x10000F0D, kBarSlotIndexProperty = 0x10000507;

    // ECM_Physics: an entity arrived (its InstanceID in two halves); the item's entity leaves.
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_0000001F(Entity* entity, std::uint32_t) override;

private:
    void SubscribeItem();
    void UnsubscribeItem();
    void DropPresenter();
    void Refresh();
    void FireShortcutChanged();

    Shortcut m_shortcut;
    std::unique_ptr<ShortcutView> m_presenter;
    InstanceID m_watchedItem = kInvalidEntityInstanceID;
    WorldEntity* m_watchedEntity = nullptr;
    bool m_useOnRightClick = true;
};

struct QuickslotClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kQuickslot;
    using Native = QuickslotNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
