// PlayerAppearancePanel (0x100001A7): the local player's model and property list, kept while the
// player's items change. Laid out under some element ids it applies only to players of a kind
// (their id's flags) and removes itself otherwise. Two buttons follow a game script count. Every
// listener it adds, on the player, the world and the account, goes when it does. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/services/PropertyListenerRegistrations.h"

class AppearanceModelView;

class PlayerAppearancePanel : public UIElement, public EntityWatcher, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x100001A7;
    static constexpr std::uint32_t kModelViewClass = 0x1000005E, kListClass = 0x10000059, kInitClass = 0x100001A6;
    static constexpr UIElementID kModelView = 0x10002978, kList = 0x10000FA1, kDropTarget = 0x1000296F;
    static constexpr UIElementID kFirstButton = 0x100027D3, kSecondButton = 0x100027E9;
    static constexpr UIElementID kAnyPlayerId = 0x10000140, kFlag0Id = 0x10000179, kFlag2Id = 0x100010DA;
    static constexpr PropertyID kLook = 0x10000EA8, kWorldProperty = 0x10003BB3, kAccountProperty = 0x10003B36;
    static constexpr PropertyID kEnabled = 897, kDraggedEntity = 0x100013BF, kListKey = 0x10001089;
    static constexpr std::uint32_t kDropped = 15, kPressed = 53;

    PlayerAppearancePanel(LayoutDesc* layout, const ElementDesc& desc);
    ~PlayerAppearancePanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;

    bool IsApplicable() const;
    void UpdateButtons();

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* entity) override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override { OnPropertyChanged(owner, value, value); }
    void OnPropertyChanged(void* owner, const PropertyValue&, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    // Item notices: an item shown or dropped, an item refreshed, a slot word.
    void OnItemChanged(InstanceID item, bool shown);
    void OnItemRefreshed(InstanceID item);
    void OnSlotWord(std::uint32_t word);

    AppearanceModelView* GetModelView() const;
    std::size_t GetListenerCount() const { return m_listeners.Count(); }

private:
    UIElement* m_modelView = nullptr;
    UIElement* m_listElement = nullptr;
    InstanceID m_player = kInvalidEntityInstanceID;
    PropertyListenerRegistrations m_listeners{this};
};

// Shows or drops an item on a model view by its slot word (a word with one of the bits 0x70000
// names a slot by its low 28 bits) or by the entity itself.
void ShowAppearanceItem(AppearanceModelView& view, WorldEntity* item, std::uint32_t word, bool shown);
