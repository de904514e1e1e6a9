// The game's script controls that show one game object: an entity (EntityControl), an item or a
// stored bank item (ItemControl) and an item description with a quantity (ItemInfoControl), on
// the game's own elements. A control holds the object it shows (one reference and a pin, so the
// object's script object and its fields live on) from its setter until the next setter or its
// destruction, which releases and unpins it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyType.h"
#include "plugin/bindings/gameplay/controls/QorinDragDropInfo.h"
#include "plugin/bindings/ui/LuaControl.h"

class EffectNative;
class ItemInfoNative;
class ItemNative;
class ItemSlotElement;
class ScriptEntity;

// The item slot element a control's element holds: the element itself, or its descendant
// 0x10000081; null when it is none.
ItemSlotElement* FindControlItemSlot(UIElement* element);
// Shows the item on a control's item slot, owned by the local player (nothing: an empty slot).
void ShowItemOnSlot(ItemSlotElement& slot, InstanceID item);

// EntityControl: a left click selects the shown entity, the context-menu request opens its menu,
// each while enabled (both are after construction).
class EntityControlNative final : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEntityControl;
    static constexpr std::uint32_t kElementFlag = 0x80, kSelectMessage = 30, kContextMenuMessage = 43;

    EntityControlNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaControl(scriptObject, args, false) {}
    ~EntityControlNative() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    ScriptEntity* GetEntity() const noexcept { return m_entity; }
    void SetEntity(ScriptEntity* entity);
    bool IsSelectionEnabled() const noexcept { return m_selection; }
    void SetSelectionEnabled(bool on) noexcept { m_selection = on; }
    bool IsContextMenuEnabled() const noexcept { return m_contextMenu; }
    void SetContextMenuEnabled(bool on) noexcept { m_contextMenu = on; }

    void CreateElement() override;
    int HandleMessage(UIMessage& message) override;

private:
    ScriptEntity* m_entity = nullptr;
    bool m_selection = true;
    bool m_contextMenu = true;
};

// ItemControl: an item on the game's item slot element (0x100000EF of layout 0x1000004A), a bank
// item on the bank item slot (0x10001F20); switching between the two rebuilds the element.
class ItemControlNative final : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kItemControl;
    static constexpr std::uint32_t kLayoutKey = 0x1000004A;
    static constexpr UIElementID kItemSlotId = 0x100000EF, kBankItemSlotId = 0x10001F20;

    ItemControlNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaControl(scriptObject, args, false) {}
    ~ItemControlNative() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    ItemNative* GetItem() const noexcept { return m_item; }
    void SetItem(ItemNative* item);
    bool IsShowingBankItem() const noexcept { return m_bankItem; }
    InstanceID GetShownItemId() const;
    void Refresh();

    UIElement* MakeOwnElement(UIElementManager& manager) override;
    void CreateElement() override;

private:
    ItemNative* m_item = nullptr;
    bool m_bankItem = false;
};

// ItemInfoControl: an item description (by its DataID) with a quantity on the item slot element;
// the slot shows the control's enabled state.
class ItemInfoControlNative final : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kItemInfoControl;

    ItemInfoControlNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaControl(scriptObject, args, false) {}
    ~ItemInfoControlNative() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    ItemInfoNative* GetItemInfo() const noexcept { return m_info; }
    void SetItemInfo(ItemInfoNative* info);
    std::uint32_t GetQuantity() const noexcept { return static_cast<std::uint32_t>(m_quantity); }
    // Without an item slot element nothing is stored; a negative quantity shows and stores 0.
    void SetQuantity(std::int32_t quantity);
    void Refresh();

    UIElement* MakeOwnElement(UIElementManager& manager) override;
    void CreateElement() override;
    void OnEnabledChanged() override;

private:
    ItemInfoNative* m_info = nullptr;
    std::int32_t m_quantity = 0;
};

// EffectDisplay: an effect's icon on the game's effect entry (0x10000360 of layout 0x10000018):
// the icon child (0x10000361) shows the effect's icon and names the effect, the entry its id,
// duration and end time. Without an effect the icon names none.
class EffectDisplayNative final : public LuaControl {
public:
    static constexpr std::uint32_t kScriptClassKey = plugin_class_keys::kEffectDisplay;
    static constexpr std::uint32_t kLayoutKey = 0x10000018, kMadeFlag = 0x8000000, kIconFlag = 0x2000000;
    static constexpr UIElementID kEntryId = 0x10000360, kIconId = 0x10000361, kOverlayId = 0x10001B86;
    static constexpr PropertyID kIconEffect = 0x10000421, kIconEffectId = 0x100011C0, kIconEntity = 0x100010EE,
                                kEffectId = 0x10000F1F, kDuration = 0x10002B4A, kEnd = 0x10000C2B;
    static constexpr std::uint32_t kImageMode = 2;

    EffectDisplayNative(const LuaRef& scriptObject, const LuaValueArray& args) : LuaControl(scriptObject, args, false) {}
    ~EffectDisplayNative() override;
    std::uint32_t GetClassKey() const override { return kScriptClassKey; }
    ControlDropFilter ElementDropFilter() const override { return QorinControlDropFilter(LuaControl::ElementDropFilter()); }

    EffectNative* GetEffect() const noexcept { return m_effect; }
    // The same effect again changes nothing, also no refresh.
    void SetEffect(EffectNative* effect);
    void Refresh();
    std::uint32_t GetRefreshCount() const noexcept { return m_refreshes; }

    UIElement* MakeOwnElement(UIElementManager& manager) override;
    void CreateElement() override;

private:
    EffectNative* m_effect = nullptr;
    std::uint32_t m_refreshes = 0;
};

struct EffectDisplayClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kEffectDisplay;
    using Native = EffectDisplayNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct EntityControlClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kEntityControl;
    using Native = EntityControlNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct ItemControlClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kItemControl;
    using Native = ItemControlNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
struct ItemInfoControlClass {
    static constexpr std::uint32_t kKey = plugin_class_keys::kItemInfoControl;
    using Native = ItemInfoControlNative;
    static LuaObject* CreateNativeObject(const LuaRef& object, const LuaValueArray& args);
};
