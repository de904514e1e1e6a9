// The appearance window an NPC opens: a copy of the player's character in a turnable model view,
// the appearance rows the player's scripts offer, each activated row applied to the copy and
// recorded (one choice per property; several for the list property 0x157, one per pair of its
// keys), the recorded choices priced by the scripts and, once the player confirms, committed.
// The choices belong to one opening: every Open and Close forgets them, so an earlier visit's
// (or another NPC's) choices are never priced or committed. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "core/container/Buffer.h"
#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/state/scripts/TriggerClient.h"
#include "game/client/ui/blocks/services/dialog/GameDialogSlot.h"

class AppearanceOptionElement;
class ModelPreviewElement;
class StringInfo;
class UIElement_ListBox;
class WorldEntity;

// The appearance scripts (package 0x0837 on the local player); tests install their own.
class AppearanceScripts {
public:
    virtual ~AppearanceScripts() = default;
    virtual bool Entries(PropertyValue& out);                        // 0x08370009
    virtual std::uint32_t ExtraA(std::uint32_t value);               // 0x0837000E
    virtual std::uint32_t ExtraB(std::uint32_t value);               // 0x0837000B
    virtual std::uint32_t Price(const Buffer<PropertyValue>& chosen); // 0x0837000A
    virtual void Commit(const Buffer<PropertyValue>& chosen);        // 0x0837000D
    virtual StringInfo CostText(std::uint32_t amount);               // 0x01940005
    virtual bool IsLive(InstanceID npc);

    static AppearanceScripts& Get();
    static void Set(AppearanceScripts* scripts);
};

class AppearanceTriggerOwner final : public TriggerClient {
public:
    AppearanceTriggerOwner() = default;
};

class AppearancePreviewPanel : public UIMessageHandler, public ECM_Game21, public ECM_Game06, public ECM_Client,
                               public ECM_Game15 {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000009a;
    static constexpr UIElementID kRoot = 0x100014a3, kModelView = 0x100014b3, kTurnPlus = 0x100014ab, kTurnMinus = 0x100014ac;
    static constexpr UIElementID kListA = 0x100014ae, kListB = 0x1000158f, kCostView = 0x100014c1;
    static constexpr UIElementID kCloseA = 0x100014aa, kCloseB = 0x100014c3, kConfirm = 0x100014b7;
    static constexpr UIElementID kZoomNear = 0x1000157a, kZoomFar = 0x1000157b;
    static constexpr PropertyID kListProperty = 0x157, kListKeyA = 0xA, kListKeyB = 0xA4, kDialogAnswer = 0x5A5;
    static constexpr float kTurnStep = 22.5f, kDragTurn = -0.5f;

    AppearancePreviewPanel(UIMessageHandlerBase* host, bool flag);
    ~AppearancePreviewPanel() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool on) override;

    void Open(InstanceID npc);
    void Close();
    void ApplyChoice(AppearanceOptionElement* row);
    // Overwrites the recorded choice of the same property (for 0x157: of the same two keys), else
    // appends.
    void RecordChoice(const PropertyValue& value);
    void Confirm();
    void Commit();

    void RecvNotice_1000027F(std::uint64_t npc) override { Open(npc); }
    void RecvNotice_1000004D(std::int32_t value, std::int32_t) override;
    void RecvNotice_00000015(std::uint32_t request, PropertyCollection* properties) override;
    void RecvNotice_100001A0(std::uint64_t entity) override;

    UIElement* GetRoot() const { return m_root; }
    InstanceID GetNpc() const { return m_npc; }
    const Buffer<PropertyValue>& GetChosen() const { return m_chosen; }
    std::uint32_t GetDialog() const { return m_dialog.GetRequest(); }
    float GetAngle() const { return m_angle; }
    std::uint32_t GetCost() const { return m_cost; }

protected:
    // Rows come from the panel's layout; tests make their own.
    virtual UIElement* CreateRow(UIElementID id);

private:
    void CloseSteps();
    void BuildPreview();
    void BuildChoiceList();
    void ClearLists();
    void Turn(float angle);

    UIElement* m_root = nullptr;
    ModelPreviewElement* m_modelView = nullptr;
    UIElement* m_turnPlus = nullptr;
    UIElement* m_turnMinus = nullptr;
    UIElement_ListBox* m_listA = nullptr;
    UIElement_ListBox* m_listB = nullptr;
    UIElement* m_costView = nullptr;
    InstanceID m_npc = kInvalidEntityInstanceID;
    std::int32_t m_dragStartX = 0, m_dragStartY = 0;
    bool m_dragging = false;
    float m_baseAngle = 0.0f, m_angle = 0.0f;
    Buffer<PropertyValue> m_chosen;
    std::uint32_t m_cost = 0;
    GameDialogSlot m_dialog;
    AppearanceTriggerOwner m_triggers;
};
