// ItemRollManager: receives the item roll notices, keeps one gmItemRollWindow per source (and
// one default window for the game's own rolls), cascades new windows by 50 pixels and deletes
// closed windows at the next update. It hears the two roll notices the start-up role table names. Its random source draws the strip orders; it is seedable,
// one per manager. The root asks it, as its last controller, whether a roll window is open.
// Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/ui/overlays/roll/gmItemRollWindow.h"

class ItemRollManager : public UIMessageHandler, public PropertyObserver, public TradeNoticeListener {
public:
    static constexpr std::uint32_t kToggleCode = 0x10000240, kUpdateKind = 6, kCloseUpdate = 7;
    static constexpr std::int32_t kGameRollKey = 180, kCascade = 50;
    static constexpr UIElementID kHiddenElement = 0x100020EC;

    explicit ItemRollManager(UIMessageHandlerBase* host, std::uint32_t seed = std::mt19937::default_seed);
    ~ItemRollManager() override;

    void OnRoll(std::uint32_t kind, InstanceID source, DID rollId, const ItemRollEntry& result, InstanceID resultItem,
                const std::vector<ItemRollEntry>& entries);
    void OnGameRoll(std::uint32_t kind, DID rollId, const ItemRollEntry& result, InstanceID resultItem,
                    const std::vector<ItemRollEntry>& entries);
    // The roll notices of the role table: ItemRoll goes to OnRoll, GameRoll to OnGameRoll.
    void RecvTradeNotice(TradeNoticeRole role, const TradeNoticeArguments& arguments) override;
    gmItemRollWindow& WindowFor(InstanceID source);
    gmItemRollWindow& DefaultWindow();
    std::unique_ptr<gmItemRollWindow> NewWindow();
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t code) override;
    void ProcessClosing();
    void OnWindowClosed(gmItemRollWindow& window);
    void OnWindowStateChanged();
    void OnSourceRemoved(InstanceID source);

    void OnPropertyAdded(void*, const PropertyValue& value) override { OnWatchedProperty(value.GetPropertyID()); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue& value) override
    {
        OnWatchedProperty(value.GetPropertyID());
    }
    void OnPropertyRemoved(void*, const PropertyValue&) override {}
    void OnWatchedProperty(PropertyID property);

    // A uniform index in [0, count); 0 for no count.
    std::uint32_t RandomIndex(std::uint32_t count);
    void Seed(std::uint32_t seed) { m_random.seed(seed); }
    // The rarity states (read from the player on first use) and every state of the table.
    std::map<std::uint32_t, std::uint32_t>& RarityMap();
    const std::vector<std::uint32_t>& AllStates();

    std::uint32_t GetOpenCount() const { return m_openCount; }
    std::uint32_t GetTopSequence() const { return m_topSequence; }
    std::size_t GetWindowCount() const { return m_windows.size(); }
    std::size_t GetClosingCount() const { return m_closing.size(); }
    gmItemRollWindow* FindWindow(InstanceID source) const;
    gmItemRollWindow* GetDefaultWindow() const { return m_defaultWindow.get(); }
    bool AnyWindowShown() const;

private:
    void LoadRarities();

    std::uint32_t m_openCount = 0;
    std::map<InstanceID, std::unique_ptr<gmItemRollWindow>> m_windows;
    std::unique_ptr<gmItemRollWindow> m_defaultWindow;
    std::vector<std::unique_ptr<gmItemRollWindow>> m_closing;
    std::uint32_t m_topSequence = 0;
    PropertyID m_watchedProperty = 0;
    std::mt19937 m_random;
    bool m_raritiesLoaded = false;
    std::map<std::uint32_t, std::uint32_t> m_rarities;
    std::vector<std::uint32_t> m_states;
};
