// SelectionPanel: the part of a choice panel that turns a click on one of its entries into a
// choice. Each entry carries its index (integer 0x10004E56); the panel keeps which indices may
// be opened. A click on an openable entry remembers it and opens it; any other click tells the
// panel's owner why nothing opened, by the panel's mode. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/shared/property/PropertyType.h"

class UIElement;

class SelectionPanel {
public:
    static constexpr PropertyID kEntryIndex = 0x10004E56;
    // The notice codes of a refused click: mode 4 and mode 3; 0 for every other mode.
    static constexpr std::int32_t kRefusedInMode4 = 21, kRefusedInMode3 = 18, kRefused = 0;

    virtual ~SelectionPanel() = default;

    void SetMode(std::int32_t mode) { m_mode = mode; }
    std::int32_t GetMode() const { return m_mode; }
    // The flags grow as needed; an index never set is not openable.
    void SetIndexOpenable(std::size_t index, bool openable);
    bool IsIndexOpenable(std::int32_t index) const;

    // The clicked element's index decides: opened (true) or refused with the mode's code.
    // An element without an index, or none, is refused.
    bool ActivateIndex(UIElement* clicked);
    UIElement* GetChosen() const { return m_chosen; }
    // The chosen entry is about to go away.
    void ForgetChosen() { m_chosen = nullptr; }
    static std::int32_t RefusalCode(std::int32_t mode);

protected:
    // The panel's own open step for the chosen entry, and its game notice of a refused click.
    virtual void OpenChosen(UIElement& chosen) = 0;
    virtual void NotifyRefused(std::int32_t code) = 0;

private:
    std::vector<bool> m_openable;
    std::int32_t m_mode = 0;
    UIElement* m_chosen = nullptr;
};
