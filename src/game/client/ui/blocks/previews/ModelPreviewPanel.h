// ModelPreviewPanel (0x1000005E): the frame around a ModelPreviewElement. The user turns the
// model by dragging over the view or the panel (-0.5 degrees a pixel) or with two rotate
// buttons (22.5 degrees a press), and picks one of three camera presets by the local player's
// kind (the same preset twice returns to the default view). The item slots of its slot
// container are kept by their slot key.
//
// Its outfit: items tried on the previewed model, each an entry that occupies one or more
// equipment slot bits and is worn by the model as a preview entity of its own. Trying an item
// on replaces every entry that holds one of its bits; dressing from a list starts from an empty
// outfit and lets an earlier item of the list keep a shared secondary bit. Bits inside 0x70000
// are held rather than worn; a held item whose part the scripts pair with another item's part
// (a second hand's, say) is tested against the model while that item is on, and held again
// when it comes off. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "core/math/Vec3.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/blocks/services/AppearancePanelServices.h"
#include "game/client/ui/blocks/previews/InspectWindow.h"
#include "game/client/ui/blocks/records/panels/SlotPanelBase.h"

class MenuSetPanel;
class ModelPreviewElement;
class UIEntityPort;
class WorldEntity;

// It is also the model view the player appearance panels show the player in: a view of the
// player dressed as he is, whose items come and go as the player's do.
class ModelPreviewPanel : public UIElement_Type14, public AppearanceModelView {
public:
    static constexpr std::uint32_t kClassId = 0x1000005E;
    static constexpr PropertyID kPreviewId = 0x10000413, kPreviewTooltips = 0x1000031D;
    static constexpr PropertyID kRotateLeftId = 0x10000412, kRotateRightId = 0x100010E0;
    static constexpr PropertyID kPresetIds[3] = {0x10003214, 0x10003215, 0x10003213};
    static constexpr PropertyID kSlotContainerId = 0x100014AD, kSlotData = 0x10001CBF, kSlotList = 0x100007C6;
    static constexpr PropertyID kSlotKey = 0x34E, kToggled = 1066;
    static constexpr PropertyID kPlayerKind = 0x100000FC, kPresetList = 0x10003226, kPresetKind = 0x10003225,
                                kPresetValue = 0x1000321A;
    static constexpr UIElementID kSlotDataChild = 0x100000E4;
    static constexpr std::uint32_t kItemSlotClass = 0x10000081, kButtonClass = 9;
    static constexpr std::uint32_t kDragMessage = 37, kDragEndMessage = 14, kPressMessages[2] = {41, 53};
    static constexpr float kDragDegreesPerPixel = -0.5f, kButtonStep = 22.5f;

    ModelPreviewPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~ModelPreviewPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void SetShownOnScreen(bool shown) override;

    // Binds the slots the container's list names; false without the list.
    bool BindSlots(UIElement& container);
    void PressPreset(UIElement& button);
    void SetHeading(float heading);
    void Reset();

    ModelPreviewElement* GetPreview() const { return m_preview; }
    float GetHeading() const { return m_heading; }
    const Vec3& GetCurrentPreset() const { return m_currentPreset; }
    bool IsDragging() const { return m_dragging; }
    UIElement* FindSlot(std::uint32_t key) const;
    std::uint32_t FindKey(UIElementID element) const;

    // The outfit.
    static constexpr PropertyID kItemData = 0x10000421, kItemList = 0x100012C5, kPrimaryMask = 0x10000D88,
                                kSecondaryMask = 0x10001516;
    static constexpr std::uint32_t kHeldGroup = 0x70000;
    void ClearOutfit();
    bool TryOnItem(const PropertyValue& item, std::uint32_t primaryMask, std::uint32_t flags, float bagFloat,
                   bool dressAnyway);
    void DressFromList(const std::vector<PropertyValue>& items, std::int32_t source, bool force);
    bool RemoveEntry(std::uint32_t key);
    bool RemoveSlot(std::uint32_t mask);
    // The stored item of a mask tried on again; the bag float is its chosen variant (negative: none).
    bool ReapplySlot(std::uint32_t mask, std::uint32_t flags, float bagFloat = -1.0f);
    void ShowSlotValue(std::uint32_t mask, const PropertyValue& value);
    void ResetOutfit();
    // Shows a model of a description in the preview, made with the given values: a property
    // object's id (data type 69) stands for the description its linked object names (UInt 1151).
    // The preview takes the variant record this view's key selects among the description's
    // properties; false without a preview.
    static constexpr std::uint32_t kPropertyObjectType = 69;
    static constexpr PropertyID kLinkedDescription = 1151;
    bool ShowModel(InstanceID entity, DID description, const PropertyCollection& values,
                   const PropertyValue* appearance = nullptr);
    // An entity shown as itself, with the record of this view's key and a given appearance;
    // false without a preview or an entity.
    bool DressFromRecord(WorldEntity* entity, const PropertyValue& appearance, bool clearFirst);
    // The local player's equipped items, as the scripts list them, dressed without force; then
    // every menu of a holding panel whose chosen variant has a float tries its slot on again
    // with it. Without a local player nothing changes.
    static constexpr PropertyID kMenuVariantFloat = 0x10002471;
    void DressFromPlayer(const MenuSetPanel* menus = nullptr, UIElement* menuOwner = nullptr);
    // An item's slot mask: its live entity's kind (0x10000D88), else its data object's, through
    // the scripts' map; 0 when neither is read.
    static std::uint32_t ItemSlotMask(InstanceID entity, DID data);
    // One item tried on for a holding panel: its value built from the entity, else from its data
    // id and the given list; the menu of its slot (when the holder keeps menus) stays open to
    // choice only for an item whose flags (0x10000C7F) hold bit 8, and its chosen variant's float
    // goes with the item. False when the item is not tried on.
    static constexpr PropertyID kItemFlags = 0x10000C7F, kMenuStateChild = 0x4CC, kDisabled = 1311;
    static constexpr std::uint32_t kChoosableFlag = 0x100, kMenuOpenState = 11, kMenuClosedState = 18;
    bool TryOneItem(InstanceID entity, DID data, const PropertyValue& list, std::uint32_t flags,
                    const MenuSetPanel* menus = nullptr, UIElement* menuOwner = nullptr);
    // The preview entity of an item bag: its description 0x10000421 with the properties of its
    // list 0x100012C5; null when the scene world makes none.
    UIEntityPort* CreatePreviewEntity(const PropertyValue& item) const;
    // Whether the panel dresses an object of a kind: always with show-all, else the scripts' say
    // for a kind other than 0.
    bool Accepts(std::int32_t object, std::uint32_t kind) const;
    // An entity's kind: its 0x10000D88 through the scripts' map (0 for none).
    static std::uint32_t EntityKind(WorldEntity* entity);
    bool EntityMatchesKindMask(WorldEntity* entity) const;
    bool AcceptsEntity(WorldEntity* entity, std::int32_t object) const;
    // Another entity is worn (A) or taken off (B) by the previewed one, unless its kind is masked.
    void OnEntityNotice(WorldEntity* entity, std::int32_t object);
    void OnEntityNoticeB(WorldEntity* entity);
    void CopyPlayerProperties();
    // The model part an item entity hangs on: its own 0x100027E7, else the part the scripts name
    // for the mask; 0 without an entity.
    static std::uint32_t FindModelPart(WorldEntity* entity, std::uint32_t mask);
    // The held item a part was paired with (the part the scripts name for another item's part):
    // its slot mask, 0 when the part never was.
    std::uint32_t GetPairedPartMask(std::uint32_t part) const;
    // The entry that holds a primary mask or a slot bit; -1 for none.
    std::int64_t EntryOfMask(std::uint32_t mask) const;
    std::int64_t EntryOfBit(std::uint32_t bit) const;
    std::size_t GetEntryCount() const { return m_entryValues.size(); }
    std::uint32_t GetEntryCounter() const { return m_entryCounter; }
    // Clears the outfit and, within a parent window, opens an inspect window for the local player
    // over the parent's layout; the panel keeps the window until its outfit is cleared, and its
    // item slots stand still while it is open.
    void OpenInspector();
    bool IsInspecting() const { return m_inspector != nullptr; }
    void SetKeepSecondaryMask(bool keep) { m_keepSecondary = keep; }

    // The model view of the appearance panels.
    void ShowEntityAppearance(WorldEntity* entity, bool reset) override;
    void SetItemFilter(AppearanceItemFilter filter) override { m_itemFilter = filter; }
    AppearanceItemFilter GetItemFilter() const { return m_itemFilter; }
    // A held item (its slot bits inside 0x70000) shows or goes by its slot.
    void ShowSlotItem(std::uint32_t slot, bool show) override;
    // A worn item entity: the previewed model's scripts hear it put on or taken off.
    void ShowItemEntity(WorldEntity* item, bool show) override;
    void TakeSlotWord(std::uint32_t word) override { m_slotWord = word; }
    std::uint32_t GetSlotWord() const { return m_slotWord; }
    // The view parameter is the model's heading.
    float GetViewParameter() const override { return m_heading; }
    void SetViewParameter(float heading) override { SetHeading(heading); }
    void Refresh() override;
    // The player as he is, wearing a set's items instead of his own.
    void ShowSetAppearance(WorldEntity* player, const std::vector<PropertyValue>& items) override;
    void SetSetValue(std::int32_t value) override { m_setValue = value; }
    std::int32_t GetSetValue() const { return m_setValue; }
    void ShowSetItem(DID item, const PropertyValue& value) override;
    std::uint32_t SlotBitOf(const UIElement* slot) const override;
    void ShowData(InstanceID source, DID description, const PropertyCollection& appearance,
                  const PropertyCollection& extra) override;
    void Clear() override;
    // The description last shown by ShowData; the invalid id after Clear or while an entity shows.
    DID GetShownData() const { return m_shownData; }

    void SetKindMask(std::uint32_t mask) { m_kindMask = mask; }
    bool MatchesKindMask(std::uint32_t value) const { return value != 0 && (value & ~m_kindMask) == 0; }
    void SetShowAll(bool showAll) { m_showAll = showAll; }
    void ClearPending() { m_pending = false; }
    bool IsShowAll() const { return m_showAll; }

private:
    Vec3 LookUpPreset(UIElement& button) const;
    // The preview while it is still the panel's descendant: the panel outlives its children
    // while the tree is torn down, and must not reach a view that has gone.
    ModelPreviewElement* LivePreview() const;
    static bool HeldMask(std::uint32_t mask) { return mask != 0 && (mask & ~kHeldGroup) == 0; }
    void Wear(std::uint32_t key, std::uint32_t mask, UIEntityPort* entity, bool dress);
    // The held item of the part the scripts pair with a part, when it is in the outfit and has a
    // slot here: its mask and preview entity; false otherwise.
    bool FindPairedHeldItem(std::uint32_t part, std::uint32_t& mask, WorldEntity*& entity) const;
    void ReleaseEntity(UIEntityPort* entity) const;

    ModelPreviewElement* m_preview = nullptr;
    UIElementID m_previewId = 0;
    UIElement* m_previewElement = nullptr;
    UIElement* m_rotateLeft = nullptr;
    UIElement* m_rotateRight = nullptr;
    std::array<UIElement*, 3> m_presets{};
    Vec3 m_currentPreset{0.0f, 0.0f, 0.0f};
    UIElement* m_slotContainer = nullptr;
    std::int32_t m_dragStartX = 0, m_dragStartY = 0;
    bool m_dragging = false;
    float m_dragStartHeading = 0.0f;
    float m_heading = 0.0f;
    // The slots by key (a slot's key is its slot mask) and by element id.
    SlotPanelBase m_slotMaps;
    std::unordered_map<UIElementID, std::uint32_t> m_keysByElementId;
    bool m_pending = true;
    bool m_showAll = false;
    std::uint32_t m_kindMask = 0;
    std::uint32_t m_entryCounter = 0;
    std::map<std::uint32_t, PropertyValue> m_entryValues;
    std::unordered_map<std::uint32_t, std::uint32_t> m_keyBySlotMask;
    std::unordered_map<std::uint32_t, std::uint32_t> m_keysBySlotBit;
    std::unordered_map<std::uint32_t, UIEntityPort*> m_attachmentByKey;
    std::unordered_map<std::uint32_t, std::uint32_t> m_maskByPart;
    std::unordered_map<std::uint32_t, std::uint32_t> m_specialParts;
    bool m_keepSecondary = true;
    std::unique_ptr<InspectWindow> m_inspector;
    AppearanceItemFilter m_itemFilter = nullptr;
    std::uint32_t m_slotWord = 0;
    std::int32_t m_setValue = 0;
    InstanceID m_shownEntity = kInvalidEntityInstanceID;
    DID m_shownData = InvalidDID;
};
