// PlayerFlagStateElement (0x1000000D): an element whose visual state and tooltip follow one bool
// property of the local player (0x100013BD): the "set" state and text while it is true, the
// "clear" ones otherwise. It binds to the player when its children are bound, or at the login
// notice; a value of another type keeps the last flag. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/types/BasicElementClasses.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyValue.h"

class WorldEntity;

class PlayerFlagStateElement : public UIElement_Type14, public ECM_Physics, public ECM_Session, public PropertyObserver {
public:
    static constexpr std::uint32_t kClassId = 0x1000000D;
    static constexpr PropertyID kWatched = 0x100013BD;
    static constexpr PropertyID kStateWhenSet = 0x100008A6;
    static constexpr PropertyID kStateWhenClear = 0x10000D11;
    static constexpr PropertyID kTextWhenSet = 0x100005EE;
    static constexpr PropertyID kTextWhenClear = 0x100013BC;

    PlayerFlagStateElement(LayoutDesc* layout, const ElementDesc& desc) : UIElement_Type14(layout, desc) {}
    ~PlayerFlagStateElement() override;

    void UpdateChildren() override;
    void RecvNotice_LoginFinished() override;
    void OnPropertyAdded(void* owner, const PropertyValue& value) override;
    void OnPropertyChanged(void* owner, const PropertyValue& oldValue, const PropertyValue& newValue) override;
    void OnPropertyRemoved(void* owner, const PropertyValue& value) override;

    void OnFlagChanged(bool changed, const PropertyValue& value);
    void Refresh();
    bool GetFlag() const { return m_flag; }

private:
    void Subscribe(WorldEntity* player);

    PropertyID m_watchedPropertyId = 0;
    bool m_flag = false;
    StateID m_stateWhenSet = 0;
    StateID m_stateWhenClear = 0;
    StringInfo m_textWhenSet;
    StringInfo m_textWhenClear;
};
