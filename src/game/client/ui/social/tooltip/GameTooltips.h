// The game tooltip manager of a running UI root: the tooltips of game objects for every element
// that carries an object reference, and up to twenty pinned copies of them as small movable
// windows. It is the process's GameTooltipManager (through which the game UI classes count their
// pending content and have the tooltip laid out when the last piece arrives): it installs itself
// when created and clears the instance only while the instance still names it. Hover tooltips
// come as UI message 25 from the element manager, object tooltips and pinned windows as game
// notices 0x10000240 and 0x10000201. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/ui/blocks/services/element/GameTooltipManager.h"
#include "game/client/ui/social/tooltip/PinnedTooltipList.h"
#include "game/client/ui/social/tooltip/TooltipContentBuilder.h"
#include "game/client/ui/social/tooltip/TooltipPlacement.h"

class UIElement;

class GameTooltips : public UIElementObserver,
                     public GameTooltipManager,
                     public ECM_Session,
                     public ECM_Game06,
                     public ECM_Game02,
                     public ECM_Game04,
                     public ECM_Game44 {
public:
    static constexpr std::uint32_t kPinCommand = 0x1000001A, kTogglePinnedCommand = 0x100000B3;
    static constexpr std::uint32_t kPinMessage = 0x10000007;
    static constexpr std::int32_t kFullMessage = 0x100001D0;

    // The source may be null: the program's GameTooltipContentSource is used.
    explicit GameTooltips(TooltipContentSource* source = nullptr);
    ~GameTooltips() override;
    GameTooltips(const GameTooltips&) = delete;
    GameTooltips& operator=(const GameTooltips&) = delete;

    // Whether game tooltips are suppressed (the gameplay UI's main handler is missing or not
    // shown); the owner of that handler installs the query, none means not suppressed.
    static void SetSuppressionQuery(std::function<bool()> query);
    // Where the pointer is; the input manager's cursor unless a test replaces it.
    static void SetPointerQuery(std::function<TooltipPoint()> query);

    // --- GameTooltipManager (the content-loading counter and the finished layout) ------------
    void AddPendingLoad(UIElement* element) override;
    bool HasPendingLoads(UIElement* element) override;
    void RemovePendingLoad(UIElement* element) override;
    UIElement* FindTooltip(UIElement* element) override;
    UIElement* FindLoadRoot(UIElement* element) override;
    void LayoutTooltip(UIElement* loadRoot) override;
    bool IsCurrentTooltip(UIElement* tooltip) override;
    void PlaceTooltip(UIElement* tooltip) override;
    bool IsAnyChildLoading(UIElement* tooltip) override;
    void WrapInFrame(UIElement* tooltip) override;

    // --- Observer ----------------------------------------------------------------------------
    int HandleMessage(UIMessage& message) override;
    void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;
    void OnCommand(std::uint32_t kind, std::uint32_t command);

    // --- Notices ------------------------------------------------------------------------------
    void RecvNotice_LoginFinished() override { AttachToLocalPlayer(); }
    void RecvNotice_1000004D(std::int32_t window, std::int32_t element) override;
    void RecvNotice_100000B8(Entity*) override { OnPlayerPropertyChanged(); }
    void RecvNotice_100001B8(std::uint64_t, std::uint32_t, std::uint32_t, std::uint32_t value, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000021(std::uint64_t, std::uint32_t, std::uint32_t value, std::uint32_t, std::uint32_t,
                             std::uint32_t) override;
    void RecvNotice_10000201(std::uint64_t instance, std::int32_t data, NoticeObject* extra) override;
    void RecvNotice_10000240(std::uint64_t instance, std::int32_t data, NoticeObject* extra) override;

    // --- Operations -------------------------------------------------------------------------
    void AttachToLocalPlayer();
    void OnPlayerPropertyChanged();
    bool ShowElementTooltip(UIElement* element);
    void RefreshElementTooltip(UIElement* element) override;
    bool OpenPinnedTooltip(std::uint64_t instance, DID data, const PropertyCollection* extra);
    bool ShowObjectTooltip(std::uint64_t instance, DID data, const PropertyCollection* extra,
                           UIElement* owner = nullptr);
    bool ShowWorldObjectTooltip(std::uint64_t instance, UIElement* owner) override
    {
        return ShowObjectTooltip(instance, InvalidDID, nullptr, owner);
    }
    // Pins the tooltip (message 0x10000007 or the pin command); false when refused.
    bool PinTooltip(UIElement* tooltip);
    void ClosePinnedWindow(UIElement* window);
    void CloseAllPinned();
    void FinishTooltipLayout(UIElement* tooltipRoot);
    void PlaceTooltipInContainer(UIElement* tooltip);
    TooltipPoint ComputePlacement(UIElement* tooltip) const;

    void SetAnchorMode(bool on) { m_anchorMode = on; }
    bool GetAnchorMode() const { return m_anchorMode; }
    std::uint32_t GetHideMask() const { return m_hideMask; }
    const PinnedTooltipList& GetPinned() const { return m_pinned; }
    UIElement* GetContainer() const { return m_container; }
    UIElement* GetAnchor() const { return m_anchor; }
    TooltipContentBuilder& GetBuilder() { return m_builder; }

private:
    UIElement* CurrentTooltip() const;
    void DropCurrentTooltip();
    void ShowAsCurrent(UIElement* tooltip, UIElement* owner);
    void ShowWhenLoaded(UIElement* tooltip);
    TooltipTarget PinTarget(std::uint64_t instance, DID data, const PropertyCollection* extra, bool pinned);
    UIElement* FindRootItem(UIElement* tooltip) const;
    void DestroyLater(UIElement* element);

    std::unique_ptr<TooltipContentSource> m_ownSource;
    TooltipContentSource& m_source;
    TooltipContentBuilder m_builder;
    UIElement* m_anchor = nullptr;
    UIElement* m_container = nullptr;
    PinnedTooltipList m_pinned;
    std::uint32_t m_hideMask = 0;
    bool m_anchorMode = false;
    bool m_attached = false;
    bool m_updateRequested = false;
};
