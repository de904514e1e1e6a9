// gmItemActionWindow: offers actions on an item (notice 0x100002FE) near a target; the chosen
// action goes to the scripts and the window hides. It hides too when the item's property
// 0x10001F6C turns false and when the player walks out of the target's range. Main thread only.
#pragma once

#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/items/vendor/notices/ItemNoticeWindowBase.h"

class WorldEntity;

class gmItemActionWindow : public ItemNoticeWindowBase, public ECM_Game52, public PropertyObserver {
public:
    static constexpr UIElementID kWindow = 0x10001DC0, kTitle = 0x10001DD5, kItemSlot = 0x10001DC9,
                                 kOptionList = 0x10001DCD, kActionButton = 0x10001DCB;
    static constexpr PropertyID kUsable = 0x10001F6C;
    static constexpr std::uint32_t kFlagTitle = 0x9DED2B4, kPlainTitle = 0x9775965;

    explicit gmItemActionWindow(UIMessageHandlerBase* host);
    ~gmItemActionWindow() override;

    int HandleMessage(UIMessage& message) override;
    void RecvNotice_100002FE(std::uint64_t item, std::uint64_t target, NoticeObjectList* options, bool flag) override;
    void OnPropertyAdded(void*, const PropertyValue& value) override { OnUsable(value); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override { OnUsable(value); }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}

    bool Act();
    UIElement_ListBox* GetList() const { return ListChild(kOptionList); }

protected:
    void OnHidden() override;

private:
    void OnUsable(const PropertyValue& value);
    WorldEntity* m_watched = nullptr;
};
