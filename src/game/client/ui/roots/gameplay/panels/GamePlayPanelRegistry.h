// The in-game root's panels: the controllers it owns with their command ids and flags, the panel
// keys, and the layout elements that follow the root's visibility. Controllers and elements that
// could not be made stay as null entries and are skipped by everything here. A panel key is also
// the id plug-ins switch the panel off and on by: a switched-off panel is not shown (asked
// through PluginServicesPort) and its window hides at once.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"

class BagWindow;

class GamePlayPanelRegistry {
public:
    struct PanelRecord {
        std::unique_ptr<UIMessageHandlerBase> controller;
        std::uint32_t command = 0;
        bool closable = false;
        bool openableByKey = false;
        std::uint32_t key = 0;
    };
    struct ElementRecord {
        UIElement* element = nullptr;
        std::uint32_t command = 0;
        bool keepA = false;
        bool keepB = false;
        bool savedVisibility = false;
    };
    // ShowPanelByKey's answers besides a record index.
    static constexpr int kNoSuchKey = -1, kNotOpenableByKey = -2;
    static constexpr std::uint32_t kCloseNotice = 0x1000042A, kCloseNoticeSecond = 0x100020EC;

    // `host` removes registered elements; the bag window may be null.
    explicit GamePlayPanelRegistry(UIMessageHandlerBase* host, BagWindow* bags = nullptr);
    ~GamePlayPanelRegistry();
    GamePlayPanelRegistry(const GamePlayPanelRegistry&) = delete;
    GamePlayPanelRegistry& operator=(const GamePlayPanelRegistry&) = delete;

    // Appends a record; a non-zero key is entered with the record's index. Returns the index.
    std::size_t AddPanel(std::unique_ptr<UIMessageHandlerBase> controller, std::uint32_t command, bool closable,
                         bool openableByKey, std::uint32_t key);
    void AddElement(UIElement* element, bool keepA, bool keepB);
    void SetEscapeProbe(std::unique_ptr<UIMessageHandlerBase> probe) { m_escapeProbe = std::move(probe); }

    // A command's panel is flipped (and the close notices fire); without one, the registered
    // elements carrying it are. False when nothing carried the command or a bag command was
    // swallowed.
    bool TogglePanel(std::uint32_t commandId);
    int ShowPanelByKey(std::uint32_t key, bool show);
    bool AnyPanelOpen() const;
    // Hides every closable panel still shown. Escape's close notice leaves open the windows that
    // close only on a notice addressed to them (the bags), and Escape must never leave a window
    // it counted as open standing.
    void CloseOpenPanels();
    // Unless the bags are locked: all usable bag windows hide when all are shown, else all show.
    void ToggleBagWindows();
    void CloseAllPanels();
    // Plug-ins switched the keyed panel off (its window hides) or on (its window shows again when
    // the panel is open). False for a key no panel has.
    bool SetElementEnabled(std::uint32_t key, bool enabled);
    // The registered elements follow the root's resulting visibility; keep-flagged ones save
    // theirs across a hide and get it back when the root shows again.
    void FollowRootState(bool rootShown);

    std::size_t GetPanelCount() const { return m_panels.size(); }
    std::size_t GetElementCount() const { return m_elements.size(); }
    const PanelRecord& GetPanel(std::size_t index) const { return m_panels[index]; }
    const ElementRecord& GetElementRecord(std::size_t index) const { return m_elements[index]; }
    UIMessageHandlerBase* GetController(std::size_t index) const { return m_panels[index].controller.get(); }
    UIMessageHandlerBase* GetEscapeProbe() const { return m_escapeProbe.get(); }
    bool HasKey(std::uint32_t key) const { return m_keys.count(key) != 0; }
    std::size_t GetKeyCount() const { return m_keys.size(); }

    // A controller's own shown byte, unless its suspension hides it.
    static bool IsControllerShown(const UIMessageHandlerBase& controller);

private:
    static bool IsSuppressed(const PanelRecord& record);

    UIMessageHandlerBase* m_host;
    BagWindow* m_bags;
    std::vector<PanelRecord> m_panels;
    std::unordered_map<std::uint32_t, std::size_t> m_keys;
    std::vector<ElementRecord> m_elements;
    std::unique_ptr<UIMessageHandlerBase> m_escapeProbe;
};
