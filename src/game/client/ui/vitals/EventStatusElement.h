// EventStatusElement (game UI class 0x100001D9) and EventMemberFrame (0x100001DB): a status display
// of an event the local player takes part in, driven by the player's property 0x10004A0F and its
// event notices: a title, a countdown, a list of keyed values and a visual state by the player's
// group; and the frame of one announced member: its vitals, name and state, a click targeting it.
// Both follow the local player by themselves (at once, or from the log-on) and hide themselves
// when built. Main thread only.
#pragma once

#include <cstdint>
#include <map>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class WorldEntity;

// The map a layout's array of property bags gives: key (an enumeration or data id) to a number.
void FillMapFromArrayProperty(const UIElement& element, PropertyID array, PropertyID key, PropertyID value,
                              std::map<std::uint32_t, std::uint32_t>& out);

class EventStatusElement : public ECM_Session, public ECM_Physics, public ECM_Game10, public PropertyObserver,
                           public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001D9;
    static constexpr PropertyID kEventProperty = 0x10004A0F, kTemplates = 0x10004B2C, kStates = 0x10004B64,
                                kKey = 0x10004B2B, kTemplateKind = 0x10004B2A, kState = 0x10004B62,
                                kValueProperty = 0x10000BBA, kMaximumProperty = 0x10000013, kTitleString = 0x10000895;
    static constexpr UIElementID kList = 0x100030DA, kValueElement = 0x100030DC, kTitle = 0x100030B3,
                                 kCountdown = 0x100030B5;
    static constexpr std::uint32_t kValueClass = 0x10000004, kShownStatus = 2;

    EventStatusElement(LayoutDesc* layout, const ElementDesc& desc);
    ~EventStatusElement() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000210(Entity*, std::int32_t title) override;
    void RecvNotice_10000125(Entity*) override;
    // The event's state record (a GameRecord3346): state 2 shows the element.
    void RecvNotice_10000441(Entity*, NoticeRecord* record) override;
    void RecvNotice_10000450(Entity*, double endTime) override;
    void RecvNotice_10000451(Entity*, std::uint32_t low, std::uint32_t high, bool flag) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    void OnMember(bool flag, InstanceID id);
    const std::map<std::uint32_t, std::uint32_t>& GetTemplates() const { return m_templateOfKey; }
    UIElement_ListBox* GetList() const { return m_list; }

private:
    void SubscribeToPlayer(WorldEntity* player);

    std::map<std::uint32_t, std::uint32_t> m_templateOfKey;
    UIElement_ListBox* m_list = nullptr;
    std::map<std::uint32_t, std::uint32_t> m_stateOfGroup;
};

class EventMemberFrame : public ECM_Session, public ECM_Physics, public ECM_Game10, public UIElement {
public:
    static constexpr std::uint32_t kClassId = 0x100001DB;
    static constexpr UIElementID kVitals = 0x100030E6, kName = 0x100030E5;
    static constexpr std::uint32_t kClickMessage = 0x32;

    EventMemberFrame(LayoutDesc* layout, const ElementDesc& desc);
    ~EventMemberFrame() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_10000125(Entity*) override;
    void RecvNotice_10000451(Entity*, std::uint32_t low, std::uint32_t high, bool flag) override;

    void OnMember(bool flag, InstanceID id);
    InstanceID GetMember() const { return m_member; }

private:
    void SubscribeToPlayer(WorldEntity* player);

    InstanceID m_member = kInvalidEntityInstanceID;
    std::map<std::uint32_t, std::uint32_t> m_stateOfGroup;
};
