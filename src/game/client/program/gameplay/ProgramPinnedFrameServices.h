// The pinned frame list's services in the program: the list element of the gameplay root's
// layout, asked of the list's host, its layout table and its items (the slot elements the
// layouts make, configured from a pin description), and the local player's saved pins, read
// with the class's fallback and changed through a request to the server.
#pragma once

#include "game/client/ui/targeting/menu/PinnedFrameList.h"

class SlotElementBase;
class UIElement;
class UIElement_ListBox;

class ProgramPinnedFrameServices final : public PinnedFrameServices {
public:
    ProgramPinnedFrameServices();
    ~ProgramPinnedFrameServices() override;
    ProgramPinnedFrameServices(const ProgramPinnedFrameServices&) = delete;
    ProgramPinnedFrameServices& operator=(const ProgramPinnedFrameServices&) = delete;

    bool HasList(UIMessageHandler& owner) override;
    void ReleaseList(UIMessageHandler& owner) override;
    bool LayoutTable(PropertyValue& out) override;
    std::size_t ItemCount() override;
    PinnedFrame* ItemAt(std::size_t index) override;
    void RemoveItemAt(std::size_t index) override;
    bool AddItem(std::uint32_t element, std::uint32_t layout) override;
    bool HasPlayer() override;
    bool SavedPins(PropertyValue& out) override;
    void RequestSavedPins(const PropertyValue& value) override;
    void ShowList(bool shown) override;

    UIElement_ListBox* GetList() const { return m_list; }

private:
    // A slot element as a pinned frame: it takes and recognises a pin description itself.
    class SlotFrame final : public PinnedFrame {
    public:
        bool Accept(const PropertyCollection& description) override;
        bool Matches(const PropertyCollection& description) const override;
        SlotElementBase* slot = nullptr;
    };

    UIMessageHandler* m_owner = nullptr;
    UIElement* m_root = nullptr;
    UIElement_ListBox* m_list = nullptr;
    SlotFrame m_frame;
};
