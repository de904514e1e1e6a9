// EntityQueuePanel (0x10000060): entities the game hands the local player one at a time (a
// trade offer, an invitation): the head's title shows in the text child (0x10000254) and its
// details in the list child (0x10002354); a click on 0x10000257 or 0x100023DC hands the head on
// and shows the next. A newly named entity goes in behind the head; a notice without one (the
// player's 0x100000B8) drops the head; the global 0x1000007F, whose senders here hand a number and
// never an entity, only refreshes the head; the player's bool 0x1000156E turning false empties
// the queue. The queue holds
// InstanceIDs, looked up at use: an entity that left the world is dropped, never reached. What
// fills the view and what takes a handed-on entity are the game scripts', reached through
// EntityQueueServices. Main thread only.
#pragma once

#include <cstdint>
#include <list>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_ListBox;
class UIElement_Text;
class WorldEntity;

class EntityQueueServices {
public:
    virtual ~EntityQueueServices() = default;
    // The head's details (an array value) and title; false leaves both empty.
    virtual bool DescribeHead(WorldEntity& head, PropertyValue& details, StringInfo& title);
    // The head handed on; `second` when the list child was in state 7.
    virtual void HandOn(WorldEntity& head, bool second);
    // Refills the list from the details: by default one item of the list's first template per
    // element, holding that element.
    virtual void FillList(UIElement_ListBox& list, const PropertyValue& details);
};
EntityQueueServices& GetEntityQueueServices();
void SetEntityQueueServices(EntityQueueServices* services);

class EntityQueuePanel : public UIElement_Type14,
                         public PropertyObserver,
                         public ECM_Session,
                         public ECM_Physics,
                         public ECM_Game100,
                         public ECM_Game02 {
public:
    static constexpr std::uint32_t kClassId = 0x10000060;
    static constexpr UIElementID kTextChild = 0x10000254, kListChild = 0x10002354, kThirdChild = 0x10000259;
    static constexpr UIElementID kNextButton = 0x10000257, kOtherNextButton = 0x100023DC;
    static constexpr PropertyID kAccepting = 0x1000156E;
    static constexpr std::uint32_t kActivate = 53;
    static constexpr StateID kSecondHandState = 7;

    EntityQueuePanel(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityQueuePanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    // A selection elsewhere may change what the queue's head shows.
    void RecvNotice_1000007F(NoticeObject*) override;
    // The player's queue notice without an entity: the head is done with.
    void RecvNotice_100000B8(Entity* source) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { OnAcceptingChanged(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { OnAcceptingChanged(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { OnAcceptingChanged(); }

    // The game's queue notice: an entity joins behind the head, none drops the head.
    void OnQueueNotice(InstanceID entity);
    void PopFront();
    void Refresh();

    const std::list<InstanceID>& GetQueue() const { return m_queue; }
    UIElement_Text* GetText() const { return m_text; }
    UIElement_ListBox* GetList() const { return m_list; }
    UIElement* GetThirdChild() const { return m_third; }

private:
    void Attach(WorldEntity* player);
    void OnAcceptingChanged();
    // Drops ids at the front whose entity is gone; the live head, else null.
    WorldEntity* LiveHead();

    UIElement_Text* m_text = nullptr;
    UIElement_ListBox* m_list = nullptr;
    UIElement* m_third = nullptr;
    std::list<InstanceID> m_queue;
    WorldEntity* m_player = nullptr;
};
