// gmContainerWindowHandler: the items a world object the player opened holds, in a small window
// placed over the object on the screen, with the object's name and one button that takes all
// the items (or closes the window when nothing is left). It opens on the server's notice for a
// live object and closes when the object goes away, when its last item slot empties (unless the
// object's bool 0x10001514 keeps it open), by its close button or by the close notice.
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/dialogs/objects/ContainerItemList.h"

class WorldEntity;

class gmContainerWindowHandler final : public UIMessageHandler,
                                       public ECM_Physics,
                                       public ECM_Game61,
                                       public ECM_Game06,
                                       public ContainerItemListListener {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000003;
    static constexpr UIElementID kWindow = 0x10000364, kContents = 0x10000366, kTakeAll = 0x1000036C,
                                 kClose = 0x10000367, kList = 0x1000034D, kLook = 0x10000368;
    static constexpr std::uint32_t kTextTable = 0x10000065, kItemsToken = 0x0A5A16DC, kEmptyToken = 0x02E15B29;
    static constexpr PropertyID kKeepOpen = 0x10001514;
    static constexpr std::uint32_t kOpenFlags = 0x40000000, kSlotClass = 0x10000081;
    static constexpr std::uint32_t kConfirmCommand = 162;

    // The list is made by the program (the item view's); null makes the default one.
    explicit gmContainerWindowHandler(UIMessageHandlerBase* host, std::unique_ptr<ContainerItemList> list = nullptr);
    ~gmContainerWindowHandler() override;

    void SetState(bool shown) override;
    int HandleMessage(UIMessage& message) override;

    void RecvNotice_1000014D(std::uint64_t object, std::int32_t kind) override;
    void RecvNotice_10000009(Entity* source) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void OnContainerContentsChanged() override;
    void OnContainerItemChanged(InstanceID object) override;

    void Open(InstanceID object, std::int32_t kind);
    void PlaceWindow(InstanceID object);
    void TakeAll();
    void CloseByPlayer();
    void Close(InstanceID object);

    UIElement* GetWindow() const { return m_window; }
    ContainerItemList* GetItemList() const { return m_itemList.get(); }
    bool ClosesWhenEmpty() const { return m_closeWhenEmpty != 0; }

private:
    void SetButtonText(bool itemsPresent);
    bool AnySlotVisible() const;
    void ListenTo(WorldEntity* object, bool on);

    UIElement* m_window = nullptr;
    UIElement* m_contents = nullptr;
    UIElement* m_takeAll = nullptr;
    std::unique_ptr<ContainerItemList> m_itemList;
    std::uint8_t m_closeWhenEmpty = 1;
    Entity* m_listened = nullptr;
};
