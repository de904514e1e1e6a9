// The base of the game's panels: a message handler below a UI root that owns one element tree,
// built from a layout key as the panel is made and handed back to the host when it goes. The
// panel starts hidden; it opens and closes through its state, the close element's click and
// two game notices (0x1000004D closes one panel or, with id 0, every open one; 0x10000065 opens
// one and can bring a child of its tree forward).
#pragma once

#include <cstdint>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

// What panels need of the game UI's shared services; the defaults find children in the tree and
// do nothing else until the game UI's shared set-up provides them.
class GameUIPanelServices {
public:
    virtual ~GameUIPanelServices() = default;
    virtual void RunElementOpenedScript(UIElement* element);
    virtual UIElement* FindChildElement(UIElement* root, UIElementID id);
    virtual void ActivateTopLevel(UIElement* element);
    // Every class-8 ancestor on the path from the element up to the root selects that path.
    virtual void SelectElementPath(UIElementID id);

    static GameUIPanelServices& Get();
    // Null restores the defaults.
    static void Set(GameUIPanelServices* services);
};

class GameUIPanel : public UIMessageHandler, public ECM_Game06 {
public:
    static constexpr std::uint32_t kClickMessage = 53;

    GameUIPanel(UIMessageHandlerBase* host, std::uint32_t layoutKey, UIElementID elementId, UIElementID closeElementId);
    ~GameUIPanel() override;
    GameUIPanel(const GameUIPanel&) = delete;
    GameUIPanel& operator=(const GameUIPanel&) = delete;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    virtual void Hide() { SetState(false); }

    void RecvNotice_1000004D(std::int32_t elementId, std::int32_t) override;
    void RecvNotice_10000065(std::int32_t elementId, std::int32_t childId) override;

    UIElement* GetElement() const { return m_element; }
    UIElementID GetCloseElementId() const { return m_closeElementId; }

protected:
    // A panel of the heads-up display that stands for the whole session is not a window Escape
    // counts as open: the notice that closes every open panel would hide it for good (nothing
    // shows it again). A close that names its element still hides it.
    void StayThroughCloseAll() { m_staysThroughCloseAll = true; }

private:
    UIElement* m_element = nullptr;
    UIElementID m_closeElementId = 0;
    bool m_staysThroughCloseAll = false;
};
