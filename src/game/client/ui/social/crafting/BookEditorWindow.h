// The book editor: the document editor's behaviour over the book's layout, with a save button
// that is disabled rather than hidden and a counter shown while editing. Main thread only.
#pragma once

#include "game/client/ui/social/crafting/DocumentEditorWindow.h"

class BookEditorWindow final : public DocumentEditorWindow {
public:
    static constexpr std::uint32_t kLayoutKey = 0x10000001, kTable = 0x1000003F;
    static constexpr UIElementID kRoot = 0x10000AD2, kIcon = 0x10000AD6, kTitle = 0x10000AD7, kAuthor = 0x10000AD8,
                                 kBody = 0x10000AD9, kCounter = 0x10000ADB, kSave = 0x10000ADC, kClose = 0x10000AD4;

    explicit BookEditorWindow(UIMessageHandlerBase* host);
};
