// What the mode menu panel asks of the three content elements it finds in its window (the single
// request panel, the request status panel and the record finder): refresh once the panel opens,
// take the panel as the handler their dialogs open under, take a value a notice carried. A
// content class overrides the operations it answers; the others do nothing.
#pragma once

#include <cstdint>

class UIMessageHandler;

class ModeMenuContent {
public:
    virtual ~ModeMenuContent() = default;
    virtual void RefreshContent() {}
    virtual void SetModeMenuHandler(UIMessageHandler*) {}
    virtual void ReceiveModeValue(std::int32_t) {}
};
