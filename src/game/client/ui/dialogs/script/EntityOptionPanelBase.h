// EntityOptionPanelBase: what the two entity option panels share. An opening notice names a
// script object and a live entity; the scripts give a text and the option ids, shown in the
// panel's selection element, and confirming hands the chosen id back. Every way of closing (the
// close button, a confirmed choice, the entity leaving the world, notice 0x100002F4) tells the
// scripts the entity's id. Nothing to offer posts the panel's message instead of opening.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "game/client/ui/blocks/base/GameUIPanel.h"

class EntityOptionPanelBase : public GameUIPanel, public ECM_Physics, public ECM_Game101 {
public:
    struct Ids {
        std::uint32_t layoutKey;
        UIElementID panel, selection, text, closeButton, confirmButton;
        std::uint32_t nothingMessage;
        const char* className;
    };
    static constexpr std::uint32_t kSelectionClass = 0x10000153;

    EntityOptionPanelBase(UIMessageHandlerBase* host, const Ids& ids);
    ~EntityOptionPanelBase() override;

    int HandleMessage(UIMessage& message) override;
    void SetState(bool shown) override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_100002F4(std::uint64_t) override;

    void Open(std::int32_t scriptObject, InstanceID entity);
    void Close();
    bool Fill();
    void Confirm();

    InstanceID GetEntity() const { return m_entity; }
    std::int32_t GetScriptObject() const { return m_scriptObject; }
    const std::vector<InstanceID>& GetOptions() const { return m_options; }

protected:
    // The selection element's choice, and the options it lists (tests replace them).
    virtual InstanceID ChosenOption() const;
    virtual void ShowOptions(const std::vector<InstanceID>& options);
    const Ids& GetIds() const { return m_ids; }
    void EndWatch();

private:
    void Report();

    Ids m_ids;
    UIElement* m_selection = nullptr;
    std::int32_t m_scriptObject = 0;
    InstanceID m_entity = kInvalidEntityInstanceID;
    Entity* m_source = nullptr;
    std::vector<InstanceID> m_options;
};
