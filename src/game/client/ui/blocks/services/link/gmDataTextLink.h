// gmDataTextLink (link class 0x10000004, type 4): the framework's data-object link drawn in the
// colour of its data object's rank. Its primary action (a click) waits for the next frame, so a
// secondary action (a press) in the same frame cancels it and only the secondary action runs.
// The item links derive from it. Main thread only.
#pragma once

#include <cstdint>

#include "core/math/Color.h"
#include "engine/client/ui/uielement/system/UIElementObserver.h"
#include "engine/client/ui/uitext/richtext/TextLink.h"

class gmDataTextLink : public TextLink_InstanceDataID {
public:
    static constexpr std::uint32_t kLinkClass = 0x10000004, kLinkType = 4;

    gmDataTextLink();

    bool ParsePayload(std::u16string_view text) override;
    // Defers the primary action to the next frame.
    bool OnClick(std::int32_t argument, const StringInfo& text) override;
    // Cancels a deferred primary action, then runs the secondary one.
    bool OnPress(std::int32_t argument, const StringInfo& text) override;
    bool OnHover(std::int32_t argument, const StringInfo& text) override;
    bool LinkColour(FloatColour& out) const override;
    bool WantsHoverNotices() const override { return true; }

    bool HasPendingPrimaryAction() const { return m_requested; }
    const Color& GetColour() const { return m_linkColor; }

protected:
    ~gmDataTextLink() override;
    // The colour of the link's data object (the rank colour of its state).
    void TakeDataObjectColour();

    Color m_linkColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    class UpdateObserver final : public UIElementObserver {
    public:
        explicit UpdateObserver(gmDataTextLink& owner) : m_owner(owner) {}
        void OnUpdateRequest(std::uint32_t kind, std::uintptr_t argument) override;

    private:
        gmDataTextLink& m_owner;
    };

    void DropUpdateRequest();

    UpdateObserver m_updateObserver{*this};
    std::int32_t m_pendingArgument = 0;
    StringInfo m_pendingText;
    bool m_requested = false;
};
