// The book reader: a document shown two pages at a time. The body texts are laid out one after
// the other in the left page and cut into page strings that each fill it; once the title is laid
// out too the reader shows the first two pages, and the first, previous, next and last buttons
// move through them. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "game/client/ui/social/crafting/DocumentWindow.h"

class BookReaderWindow final : public DocumentWindow {
public:
    static constexpr std::uint32_t kLayoutKey = 0x1000000E, kTable = 0x1000003F;
    static constexpr UIElementID kRoot = 0x10000ADE, kIcon = 0x10000AE1, kTitle = 0x10000AE2, kAuthor = 0x10000AE3,
                                 kLeftPage = 0x10000AE5, kRightPage = 0x10000AE6, kClose = 0x10000ADF,
                                 kFirst = 0x10000AE7, kPrevious = 0x10000AE9, kNext = 0x10000AEB, kLast = 0x10000AED;

    explicit BookReaderWindow(UIMessageHandlerBase* host);

    int HandleMessage(UIMessage& message) override;
    void ResetDocument() override;

    void First();
    void Last();
    void Next();
    void Previous();
    std::int32_t GetLeftIndex() const { return m_left; }
    std::int32_t GetRightIndex() const { return m_right; }
    std::size_t GetPageCount() const { return m_pages.size(); }
    bool IsPaginationDone() const { return m_paginationDone; }

protected:
    void ShowContent(const DocumentContent& content) override;

private:
    void OnLeftPageLaidOut();
    void ShowPages();
    void UpdateButtons();
    bool LastPageShown() const;

    std::vector<StringInfo> m_bodies;
    std::vector<RefWString> m_pages;
    std::int32_t m_left = -1;
    std::int32_t m_right = -1;
    std::int32_t m_paginating = -1;
    bool m_titleLaidOut = false;
    bool m_paginationDone = false;
};
