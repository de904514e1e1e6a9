// The gameplay root's list of pinned frames: a pin request toggles a frame described by a
// property collection, and the pins are saved on the local player, from which the game has them
// restored. The list keeps its own copy of the saved pins, seeded from the player's property and
// changed by every request it sends, so a replay of several pins whose changes the server has not
// applied yet still saves each of them once.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/client/ui/uiframework/UIMainFramework.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"

// A list item that shows one pin description (game class 0x10000158).
class PinnedFrame {
public:
    virtual ~PinnedFrame() = default;
    // Configures the frame from the description; false when the frame refuses it.
    virtual bool Accept(const PropertyCollection& description) = 0;
    virtual bool Matches(const PropertyCollection& description) const = 0;
};

// The list element, its layout table and the player's saved pins. The stand-in has no list.
class PinnedFrameServices {
public:
    static constexpr std::uint32_t kRootLayoutKey = 0x100000B7;
    static constexpr UIElementID kRoot = 0x10001DDA;
    static constexpr PropertyID kListId = 0x100029A0, kLayoutTable = 0x1000299B;

    virtual ~PinnedFrameServices() = default;
    // Element 0x10001DDA of layout 0x100000B7, asked of the owner's host, and its list exist.
    virtual bool HasList(UIMessageHandler&) { return false; }
    // The owner ends: its root element goes back to the host.
    virtual void ReleaseList(UIMessageHandler&) {}
    // The root element's layout table (its array 0x1000299B).
    virtual bool LayoutTable(PropertyValue&) { return false; }
    virtual std::size_t ItemCount() { return 0; }
    // Null for an item that is no pinned frame.
    virtual PinnedFrame* ItemAt(std::size_t) { return nullptr; }
    virtual void RemoveItemAt(std::size_t) {}
    // Adds the frame of the layout at the end; false when nothing was made.
    virtual bool AddItem(std::uint32_t, std::uint32_t) { return false; }
    virtual bool HasPlayer() { return false; }
    // The player's 0x100029B0 (with class fallback).
    virtual bool SavedPins(PropertyValue&) { return false; }
    // Asks the server to change the player's 0x100029B0.
    virtual void RequestSavedPins(const PropertyValue&) {}
    // The list's root element follows the handler's state.
    virtual void ShowList(bool) {}
};

void SetPinnedFrameServices(PinnedFrameServices* services);
PinnedFrameServices& GetPinnedFrameServices();

class PinnedFrameList final : public UIMessageHandler, public ECM_Game19, public ECM_Game52 {
public:
    static constexpr PropertyID kKind = 0x1000299E, kSaved = 0x100029B0, kSavedList = 0x1000299F,
                                kSavedPin = 0x100029AE;

    explicit PinnedFrameList(UIMessageHandlerBase* host);
    ~PinnedFrameList() override;

    void SetState(bool shown) override;
    void RecvNotice_10000303(PropertyCollection* description) override
    {
        if (description != nullptr)
            TogglePin(*description);
    }
    void RecvNotice_10000286() override { RestorePins(); }

    // Notice 0x10000303.
    void TogglePin(const PropertyCollection& description);
    // Notice 0x10000286.
    void RestorePins();

    bool HasList() const { return m_hasList; }
    std::size_t LayoutCount() const { return m_layouts.size(); }

private:
    struct FrameLayout {
        std::uint32_t element;
        std::uint32_t layout;
    };
    void LoadLayouts();
    void SavePin(const PropertyCollection& description);
    void UnsavePin(const PropertyCollection& description);
    // Seeds the kept copy from the player's property the first time it is needed.
    bool SeedSaved();
    void SendSaved();
    static PropertyValue PinValue(const PropertyCollection& description);

    bool m_hasList = false;
    std::map<std::uint32_t, FrameLayout> m_layouts;
    bool m_seeded = false;
    PropertyValue m_saved;             // the last value requested (or read), a nested collection
    std::vector<PropertyValue> m_pins; // its array member, kept here
};
