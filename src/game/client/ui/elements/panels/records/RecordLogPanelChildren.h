// The children a record log panel works through: its entry list, the details view (which reads
// the panel's record rows), and the two mode tabs. The binding stops at the first of the list,
// the view and the first tab that is missing; the second tab may be absent. Main thread only.
#pragma once

#include <cstdint>

#include "engine/client/ui/uielement/system/UIElement.h"

// The panel's record store: one row per record, with its state and entry.
class RecordLogRows;

// What a details view takes from the panel that binds it: the rows it reads the selection from.
class RecordDetailsRowsTarget {
public:
    virtual ~RecordDetailsRowsTarget() = default;
    virtual void SetRows(RecordLogRows* rows) = 0;
};

struct RecordLogPanelChildren {
    static constexpr UIElementID kEntryList = 0x10000922, kDetailsView = 0x10000927;
    static constexpr UIElementID kModeSwitch = 0x1000091E, kModeSource = 0x10001086;
    static constexpr std::uint32_t kDetailsViewClass = 0x10000074;

    UIElement* entryList = nullptr;
    UIElement* detailsView = nullptr;
    UIElement* modeSwitch = nullptr;
    UIElement* modeSource = nullptr;
    // The panel's rows, handed to the details view.
    RecordLogRows* rows = nullptr;
};

namespace RecordLogPanel {

// False when the list, the details view or the first tab is missing (later members stay as
// they were).
bool FindChildren(UIElement& panel, RecordLogPanelChildren& children);

} // namespace RecordLogPanel
