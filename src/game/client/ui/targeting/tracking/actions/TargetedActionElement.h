// TargetedActionElement (0x10000174): a clickable element tied to a game action (DataID
// 0x10000319) and to the entity the local player's game state names for it (InstanceID
// 0x100030A8). It shows the entity (name, portrait, two vital displays; a click selects it), the
// action ready (a click uses it), an information text, or a finished state, or it hides; the
// player's flag word (0x10004873), the entity and the action's script answers choose which.
// Entering a state it is already in repeats none of its side effects. An entity the player
// names before it is known is shown once it becomes available. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class EntityVitalsElement;
class UIElement_Text;
class WorldEntity;

class TargetedActionElement : public UIElement_Type14,
                              public ECM_Physics,
                              public ECM_Session,
                              public ECM_Game09,
                              public ECM_Game02,
                              public ECM_Game13 {
public:
    static constexpr std::uint32_t kClassId = 0x10000174;
    static constexpr PropertyID kAction = 0x10000319, kEntity = 0x100030A8, kNameChild = 0x100030A3,
                                kPortraitChild = 0x100030A9, kPortraitEntity = 0x100011C3, kVitalA = 0x100030A4,
                                kVitalB = 0x100030A5;
    static constexpr UIElementID kClickChild = 0x100020BC, kSecondClickChild = 0x100020BD;
    static constexpr PropertyID kFlagWord = 0x10004873, kInfoSwitch = 0x10000C6E, kRefreshA = 0x10002C08,
                                kRefreshB = 0x10003784, kEntityName = 852, kEntityKind = 0x10001053;
    static constexpr std::uint32_t kPortraitClass = 0x1000021D;
    static constexpr StateID kEntityState = 0x10000271, kReadyState = 0x10000270, kInfoState = 0x10000272,
                             kFinishedState = 0x100002C5;
    static constexpr std::uint32_t kTexts = 0x10000083, kInfoSwitchToken = 0x06161EF0, kUnusableToken = 0x07C060E0;
    static constexpr std::uint32_t kClicked = 50, kSecondClicked = 53;

    TargetedActionElement(LayoutDesc* layout, const ElementDesc& desc) : TargetedActionElement(layout, desc, true) {}
    ~TargetedActionElement() override;

    int HandleMessage(UIMessage& message) override;
    void ApplyProperty(const PropertyValue& value) override;
    virtual void OnPropertyChanged(WorldEntity* entity, const PropertyValue& oldValue, const PropertyValue& value);
    virtual bool IsActionUsable();
    virtual void SetFlags(std::uint32_t flags);
    virtual void Refresh();
    virtual void SubscribePlayer(WorldEntity* player);

    void RecvNotice_LoginFinished() override;
    void RecvNotice_100000BF(Entity* source, std::uint64_t id) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_10000086(Entity* source, std::uint64_t id) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000180(Entity*, NoticeObject*) override { Refresh(); }
    void RecvNotice_10000206(Entity*, NoticeObject*) override { Refresh(); }
    void RecvNotice_10000172(Entity*, std::uint32_t, NoticeObjectList*) override { Refresh(); }

    bool CanUseAction();
    void ShowEntity();
    void ShowInfo(std::uint32_t token);
    void ShowReady();
    void ShowFinished();
    void Hide();

    std::uint32_t GetAction() const;
    InstanceID GetShownEntity() const;
    std::uint32_t GetFlags() const { return m_flags; }
    StateID GetVisualState() const { return m_visualState; }
    InstanceID GetPendingEntity() const { return m_pending; }
    bool IsListeningToInfoSwitch() const { return m_listening; }
    UIElement_Text* NameChild() const { return m_name; }
    UIElement* PortraitChild() const { return m_portrait; }

protected:
    TargetedActionElement(LayoutDesc* layout, const ElementDesc& desc, bool mostDerived);
    void Start();
    void SubscribeBase(WorldEntity* player);
    void StartListening();
    void StopListeningToInfoSwitch();
    void AwaitEntity(InstanceID id);
    void SetClickText(const StringInfo* text);
    EntityVitalsElement* Vital(PropertyID property) const;

    std::uint32_t m_flags = 0;

private:
    class Properties final : public PropertyObserver {
    public:
        explicit Properties(TargetedActionElement& owner) : m_owner(owner) {}
        void OnPropertyAdded(void* entity, const PropertyValue& value) override
        {
            m_owner.OnPropertyChanged(static_cast<WorldEntity*>(entity), PropertyValue(), value);
        }
        void OnPropertyChanged(void* entity, const PropertyValue& oldValue, const PropertyValue& value) override
        {
            m_owner.OnPropertyChanged(static_cast<WorldEntity*>(entity), oldValue, value);
        }
        void OnPropertyRemoved(void*, const PropertyValue&) override {}

    private:
        TargetedActionElement& m_owner;
    };

public:
    PropertyObserver* PropertyListener() { return &m_properties; }

private:
    UIElement_Text* m_name = nullptr;
    UIElement* m_portrait = nullptr;
    InstanceID m_pending = kInvalidEntityInstanceID;
    bool m_listening = false;
    bool m_awaiting = false;
    StateID m_visualState = 0;
    Properties m_properties{*this};
};
