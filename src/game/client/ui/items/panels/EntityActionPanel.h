// EntityActionPanel (0x100000D8): one entity another window binds, with its name, two component
// sub-views and its vitals, or a blocked text when the binding's flags do not allow it. While the
// local player's switch 0x10001713 is on (and an entity is bound) the panel shows and runs the
// entity's script under key 0x10000C3E; switching it off stops that script. A new target named by
// the player's notice unbinds it; the player's target notices bind the target. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "engine/shared/stringtable/StringInfo.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

class UIElement_Text;
class WorldEntity;

// What the panel asks of the game UI's entity services: the visual state of an entity's name
// (by default its name colour code, the state the game UI's name colouring gives it), and
// whether the game UI keeps an entity out of panels (by default none is kept out).
class EntityActionPanelServices {
public:
    virtual ~EntityActionPanelServices() = default;
    virtual std::uint32_t NameState(WorldEntity* entity);
    virtual bool IsExcluded(WorldEntity*) { return false; }
};
// Null restores the defaults.
void SetEntityActionPanelServices(EntityActionPanelServices* services);
EntityActionPanelServices& GetEntityActionPanelServices();

class EntityActionPanel : public UIElement_Type14, public ECM_Physics, public ECM_Game15, public ECM_Session,
                          public ECM_Game02, public ECM_Game56, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100000D8;
    static constexpr PropertyID kNameChild = 0x10001707, kFirstView = 0x10001704, kSecondView = 0x10001706,
                                kBlockedTextChild = 0x10003C45, kShown = 0x10001713;
    static constexpr UIElementID kOkMarker = 0x10003C47, kBlockedBox = 0x10003C46, kVitalsView = 0x10000460;
    static constexpr PropertyID kVitals[] = {0x100014EA, 0x10000BC4, 0x10000C6E, 0x10000EA5};
    static constexpr std::uint32_t kScriptKey = 0x10000C3E, kPressMessage = 50;
    static constexpr std::uint32_t kAllowedBits = 0xF, kPointBits = 0x2004F;

    EntityActionPanel(LayoutDesc* layout, const ElementDesc& desc);
    ~EntityActionPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    void Bind(InstanceID entity, const StringInfo& text, std::uint32_t flags);
    void Unbind();
    void StartEntityScript();
    void RefreshVitals();
    void SendEntityPoint();
    // The player's switch read again: the panel shows, runs or stops accordingly.
    void CheckShown();

    void RecvNotice_LoginFinished() override { CheckShown(); }
    void RecvNotice_10000241() override { CheckShown(); }
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_0000001C(std::uint32_t low, std::uint32_t high) override;
    void RecvNotice_10000113(Entity* source, std::uint64_t id) override;
    // The local player's target notices (source id, target id, name, flags): the panel binds the
    // player's target.
    void RecvNotice_10000233(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                             std::int32_t flags) override;
    void RecvNotice_10000234(Entity*, std::uint64_t source, std::uint64_t target, NoticeObject* name,
                             std::int32_t flags) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnProperty(owner, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& value) override
    {
        OnProperty(owner, value);
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    InstanceID GetBoundId() const { return m_bound; }
    bool IsScriptRunning() const { return m_scripted != kInvalidEntityInstanceID; }
    bool IsShownFlagSet() const { return m_shownFlag; }
    UIElement* GetFirstView() const { return m_firstView; }
    UIElement* GetSecondView() const { return m_secondView; }
    UIElement* GetBlockedBox() const { return m_blockedBox; }
    UIElement_Text* GetBlockedText() const { return m_blockedText; }
    UIElement_Text* GetNameText() const { return m_nameText; }

private:
    void BindPlayerTarget(InstanceID source, InstanceID target, NoticeObject* name, std::int32_t flags);
    void OnProperty(void* owner, const PropertyValue& value);
    void Watch(WorldEntity* entity);
    void Unwatch();
    void StopStartedScript();
    void WatchPlayer();

    InstanceID m_lastNamed = kInvalidEntityInstanceID;
    InstanceID m_bound = kInvalidEntityInstanceID;
    UIElement_Text* m_nameText = nullptr;
    UIElement* m_okMarker = nullptr;
    UIElement* m_blockedBox = nullptr;
    UIElement_Text* m_blockedText = nullptr;
    UIElement* m_firstView = nullptr;
    UIElement* m_secondView = nullptr;
    // The entity whose script the panel started, by id.
    InstanceID m_scripted = kInvalidEntityInstanceID;
    bool m_shownFlag = false;
    InstanceID m_player = kInvalidEntityInstanceID;
};
