// PlacementAdjustPanel (0x100000F1): the player drops an item into the slot of a placement point,
// then moves the world object the item places there along three axes and turns it. The game's
// scripts decide what may be placed; the sliders write the object's position straight to the
// world entity as they move.
//
// The anchor's half size S comes from the world: the sliders have N = 2S / 0.05 steps, and only
// the slider's integer range is truncated. The formulas keep N as a float, so an anchor smaller
// than one step (0 < S < 0.025) still gives finite offsets instead of a division by zero. Main
// thread only.
#pragma once

#include <array>
#include <cstdint>

#include "core/container/HashMap.h"
#include "core/math/Vec3.h"
#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

// The game scripts and the world entities behind the panel. The default calls the game's scripts
// and reads and moves live entities; tests install their own.
class PlacementAdjustServices {
public:
    virtual ~PlacementAdjustServices() = default;
    // --- scripts of package 0x07A6 ---
    // The open and close scripts take the 64-bit placement id first and the kind second, as the
    // game's script call table declares both (the panel's own description lists the kind first
    // for the open one): a table-bound script reads its arguments by position.
    virtual void OpenPlacement(InstanceID placementId, std::uint32_t slotKind);
    // True when the close script took the placement's end.
    virtual bool ClosePlacement(InstanceID placementId, std::uint32_t slotKind);
    // Asks to put the item into the slot (empty slot) or to swap it; false when the call failed.
    virtual bool RequestItem(bool slotEmpty, std::uint32_t slotKind, InstanceID item);
    virtual bool ClearItem(std::uint32_t slotKind);
    // The object placed for the slot's item in a placement of the kind; invalid when there is none.
    virtual InstanceID GetPlacedObject(const PropertyValue& item, std::uint32_t slotKind);
    virtual bool AllowsOffsets(InstanceID placementId, std::uint32_t slotKind);
    virtual std::uint32_t GetRotationMode(std::uint64_t placementBits);
    virtual float GetRotationRange(std::uint32_t mode);
    // The image the master DID map's map (selector) gives for the key; invalid when none.
    virtual DID MappedImage(std::uint32_t selector, std::uint32_t key);
    // True when the scripts ran the change to its end.
    virtual bool SendRotation(std::uint32_t slotKind, InstanceID entity, float angle);
    virtual bool SendOffset(std::uint32_t slotKind, InstanceID entity, const Vec3& offset);
    virtual void Confirm(std::uint32_t slotKind);
    // --- world entities ---
    virtual bool Exists(InstanceID entity);
    virtual bool GetFloat(InstanceID entity, PropertyID id, float& out);
    virtual bool GetVector(InstanceID entity, PropertyID id, Vec3& out);
    virtual bool GetBits(InstanceID entity, PropertyID id, std::uint64_t& out);
    virtual void SetMarked(InstanceID entity, bool on);
    // Moves the entity to the local offset in the anchor's frame, keeping its own heading.
    virtual void MoveInFrame(InstanceID entity, InstanceID anchor, const Vec3& offset);
    // Turns the entity: mode 1 turns its frame by the angle, mode 3 sets the angle as its heading.
    virtual void Turn(InstanceID entity, std::uint32_t mode, float angle);
};
// Null restores the default.
void SetPlacementAdjustServices(PlacementAdjustServices* services);
PlacementAdjustServices& GetPlacementAdjustServices();

namespace placement {
constexpr float kStep = 0.05f;
// The float step count N of an anchor of half size S (0 for S <= 0).
float StepCount(float halfSize);
// The slider's integer range: N truncated.
std::int32_t SliderRange(float halfSize);
// The slider position that shows the offset v: N - (2S - (v + S)) * (N / 2S).
float PositionFor(float offset, float halfSize);
// The offset a slider position stands for: (P - N / 2) * (2S / N).
float OffsetFor(float position, float halfSize);
} // namespace placement

class UIMessageHandlerBase;

// What the owning game panel hands over when an adjustment starts.
struct PlacementBeginRecord {
    // The handler of the window the panel lies in: the confirmation dialog opens under it.
    UIMessageHandlerBase* dialogOwner = nullptr;
    InstanceID placementId = kInvalidEntityInstanceID;
    InstanceID anchorId = kInvalidEntityInstanceID;
    InstanceID placedId = kInvalidEntityInstanceID;
    std::uint32_t slotKind = 0;
    std::uint32_t nameId = 0;
    std::uint32_t infoId = 0;
    PropertyValue item;
};

class PlacementAdjustPanel : public UIElement_Type14,
                             public ECM_Game51,
                             public ECM_Physics,
                             public ECM_Client,
                             public ECM_Session {
public:
    static constexpr std::uint32_t kClassId = 0x100000F1;
    // What the item-changed notice carries: placement kinds to the item values of their slots.
    using ItemsByKind = HashTable<HashMapNode<std::uint32_t, PropertyValue>>;
    static constexpr PropertyID kDroppedKind = 0x10000320;
    static constexpr std::uint32_t kEntityKind = 2;
    static constexpr PropertyID kDroppedEntity = 0x100013BF;
    static constexpr UIElementID kItemSlot = 0x1000124D, kNameText = 0x1000124E, kInfoText = 0x10001277;
    static constexpr UIElementID kActionButton = 0x1000146E, kRotationSlider = 0x10001450;
    // The item slot's icon state while it holds a placement's item: the drag kind a container's
    // placement drop answers.
    static constexpr std::uint32_t kPlacementIconState = 8;
    static constexpr UIElementID kRotationReset = 0x10001489;
    static constexpr std::array<UIElementID, 3> kOffsetSliders{0x10003FFA, 0x10003FFD, 0x10004000};
    static constexpr std::array<UIElementID, 3> kAxisResets{0x10003FF6, 0x10003FFC, 0x10003FFF};
    static constexpr PropertyID kItemProperty = 0x100010EF, kHalfSize = 0x10006480;
    static constexpr PropertyID kStoredOffset = 0x10006445, kStoredAngle = 0x10001C01, kPlacementBits = 0x10001B47;
    static constexpr PropertyID kSliderSteps = 587, kSliderPosition = 672, kSliderFraction = 1760;
    static constexpr StateID kUsable = 11, kUnusable = 18;
    static constexpr PropertyID kPlacementValue = 0x10001B58;
    static constexpr std::uint32_t kNameTable = 0x10000091, kTextTable = 0x10000071, kConfirmToken = 0x07F4DF57;
    static constexpr std::uint32_t kInfoTable = 0x10000092, kJoinToken = 0x0202E22E, kJoinedSoFar = 0x0114BD11,
                                   kJoinedNext = 0x0114BD12;
    // The info text of the two ids; empty when the table has neither.
    static StringInfo InfoText(std::uint32_t nameId, std::uint32_t infoId);
    static constexpr std::uint32_t kQuestionKind = 2;
    static constexpr std::uint32_t kCleared = 50, kSliderMoved = 52, kActivated = 53;
    // Offsets that moved by no more than this are not sent.
    static constexpr float kOffsetTolerance = 0.0002f;

    PlacementAdjustPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PlacementAdjustPanel() override;

    // The drop rule: the dragged object is an element standing for an entity.
    static bool AcceptsDrop(const void* object, const UIElement& target);

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_LoginFinished() override { WatchLocalPlayer(); }
    void RecvNotice_10000284(std::int32_t kind) override { OnRequestDone(static_cast<std::uint32_t>(kind)); }
    // The item notice hands over the map of placement kinds to item values (ItemsByKind).
    void RecvNotice_10000268(NoticeRecord* record) override;
    void RecvNotice_10000275(std::uint64_t item) override { OnItemDropped(item); }
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;

    void Begin(const PlacementBeginRecord& record);
    void Commit();
    void RequestItem(InstanceID item);
    void ClearItem();
    void OnItemChanged(const PropertyValue& item);
    void OnRequestDone(std::uint32_t kind);
    void OnItemDropped(InstanceID item);
    void OnEntityRemoved(InstanceID entity);
    void OnEntityAppeared(InstanceID entity);
    void OnConfirmationReply(std::uint32_t request, bool yes);
    void OpenConfirmation();
    void Refresh();
    void BindEntity(InstanceID entity);
    void RefreshOffsets();
    void ApplyOffset();
    void ResetAxis(std::size_t axis);
    void RefreshRotation();
    void SetRotationResetImages();
    void ApplyRotation();
    void ResetRotation();

    Vec3 GetOffsetVector() const;
    float GetRotationAngle() const;
    std::uint32_t GetRotationMode() const;
    float GetStoredAngle() const;
    Vec3 GetStoredOffset() const;

    bool IsBusy() const { return m_busy; }
    std::uint32_t GetSlotKind() const { return m_slotKind; }
    InstanceID GetPlacedEntity() const { return m_placedEntity; }
    InstanceID GetPendingEntity() const { return m_pendingEntityId; }
    std::uint32_t GetDialogRequest() const { return m_dialogRequest; }
    float GetRotationRange() const { return m_rotationRange; }
    InstanceID GetWatchedPlayer() const { return m_watchedPlayer; }

private:
    bool HalfSize(float& s) const;
    void HideSliders();
    void Unsubscribe();
    void RefreshTexts();
    void RefreshActionButton();
    void LogIconState() const;
    void WatchLocalPlayer();
    bool SlotEmpty() const;
    // Whether an input message landed on the item slot or one of its parts.
    bool OnItemSlot(const UIMessage& message) const;

    UIMessageHandlerBase* m_dialogOwner = nullptr;
    UIElement* m_itemSlot = nullptr;
    UIElement* m_nameText = nullptr;
    UIElement* m_infoText = nullptr;
    UIElement* m_actionButton = nullptr;
    InstanceID m_placementId = kInvalidEntityInstanceID;
    InstanceID m_anchorId = kInvalidEntityInstanceID;
    std::uint32_t m_slotKind = 0;
    std::uint32_t m_nameId = 0;
    std::uint32_t m_infoId = 0;
    PropertyValue m_itemValue;
    std::array<UIElement*, 3> m_offsetSliders{};
    UIElement* m_rotationSlider = nullptr;
    InstanceID m_placedEntity = kInvalidEntityInstanceID;
    std::uint32_t m_rotationMode = 0;
    // The mode whose images the rotation reset button holds (each setting adds state actions).
    std::uint32_t m_imagedRotationMode = 0;
    float m_rotationRange = 0.0f;
    std::uint32_t m_dialogRequest = 0;
    InstanceID m_pendingEntityId = kInvalidEntityInstanceID;
    UIElement* m_rotationReset = nullptr;
    std::array<UIElement*, 3> m_axisResets{};
    bool m_busy = false;
    bool m_watchingAppearances = false;
    // The local player the entity listener hears (from the panel's making or the login), for its
    // removal.
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID;
};
