// StoreLinkElement (0x10000187): a text button that points at one offer of the in-game store (or
// an offer category). Its tooltip, disabled state and visibility come from the store scripts; it
// never shows while the store is unavailable, and a click opens the store page of its offer, of
// its category, or the store's front page. It watches the local player: the player's rank and
// the store's own player value (0x1D6, 0x10004A69) refresh a link whose offer the store flags,
// and so does the world property the game names for store changes. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uitext/element/UIElement_Button.h"
#include "engine/shared/database/DataID.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/state/entities/EntityWatcher.h"
#include "game/client/ui/blocks/services/dialog/gmDataLinkDialog.h"

class StoreLinkElement : public UIElement_Button, public PropertyObserver, public EntityWatcher, public DataLinkTarget {
public:
    static constexpr std::uint32_t kClassId = 0x10000187;
    static constexpr PropertyID kOffer = 0x10003893;
    static constexpr PropertyID kOfferCategory = 0x10003892;
    static constexpr PropertyID kFlaggedOnly = 0x1000486E;
    static constexpr PropertyID kNoStoreOnClick = 0x2A4;
    static constexpr PropertyID kWatchedPlayerValues[2] = {0x1D6, 0x10004A69};
    // The game's setting that names the world property of store changes.
    static constexpr std::int32_t kStoreWorldSetting = 0x35;
    static constexpr std::uint32_t kClickedMessage = 53;
    static constexpr PropertyID kStoreIdOfData = 0x10002C24;

    StoreLinkElement(LayoutDesc* layout, const ElementDesc& desc);
    ~StoreLinkElement() override;

    int HandleMessage(UIMessage& message) override;
    void SetVisible(bool visible) override;
    void UpdateChildren() override;
    bool DescribeProperties(PropertyCollection& out) override;

    void SetOfferCategory(std::uint32_t category);
    DataID GetOffer() const;
    // The offer that a database object names through its store id (0x10002C24), converted by the
    // store; false when the object carries no store id.
    static bool OfferFromData(const DataID& data, DataID& offer);

    // A data link dialog points the link at an offer, or at an offer category.
    void ApplyStatTreeLink(std::uint32_t link) override;
    void ApplyEnumerationLink(std::uint32_t category) override;

    virtual bool IsHiddenByScript() const { return m_hiddenByScript; }
    // Links that show whatever the store's state (none of this class).
    virtual bool IsAlwaysShown() const { return false; }
    virtual bool IsOfferFlagged() const;

    // The disabled state (a valid offer only), the tooltip and the visibility from the scripts.
    void ApplyOfferState();
    void Refresh();

    void OnEntityAttached(WorldEntity* player) override;
    void OnEntityDetached(WorldEntity* player) override;
    void OnPropertyAdded(void*, const PropertyValue&) override { Refresh(); }
    void OnPropertyChanged(void*, const PropertyValue&, const PropertyValue&) override { Refresh(); }
    void OnPropertyRemoved(void*, const PropertyValue&) override { Refresh(); }

private:
    void UpdateTooltip();
    void StopWatchingPlayer();

    bool m_hiddenByScript = false;
    InstanceID m_watchedPlayer = kInvalidEntityInstanceID;
    PropertyID m_worldProperty = 0;
};

// Points a link at an offer: the offer property, then (for a valid offer) the disabled state, the
// tooltip and the visibility. False when the element is not a store link.
bool ApplyStoreLinkOffer(UIElement* element, const DataID& offer);
