// LcdScreen: what the game's LCD screens build and update their pages through — pages, static
// and scrolling texts in three sizes, progress bars, the page shown, the four soft buttons —
// over one LcdOutput. LcdDisplayRegistry keeps one screen per display key for the process
// (the client uses key 1, titled with the application's name).
//
// Objects are handed out as pointers owned by their page; the setters act only on objects of
// the page being filled and answer E_FAIL for anything else. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/client/cinputmap/peripherals/LcdOutput.h"

class LcdScreen {
public:
    static constexpr std::size_t kMaxTitle = 259;
    static constexpr std::int32_t kKindScrolling = 0, kKindStatic = 1;
    static constexpr std::int32_t kSizeSmall = 0, kSizeMedium = 1, kSizeLarge = 2;
    static constexpr std::int32_t kProgressCursor = 0, kProgressDotted = 2;

    using TickSource = std::uint32_t (*)();

    LcdScreen();
    ~LcdScreen();
    LcdScreen(const LcdScreen&) = delete;
    LcdScreen& operator=(const LcdScreen&) = delete;

    HRESULT Initialize(const std::u16string& title, std::int32_t width = platform::lcdkit::kWidth,
                       std::int32_t height = platform::lcdkit::kHeight);
    void AddPage();
    std::uint32_t PageCount() const { return static_cast<std::uint32_t>(m_pages.size()); }
    bool SetCurrentPage(std::uint32_t index);
    bool ShowPage(std::uint32_t index);
    void SetForeground(bool foreground);
    bool IsConnected() const { return m_output.HasDevice(); }

    LcdObject* AddText(std::int32_t kind, std::int32_t size, std::uint32_t alignment, std::int32_t width,
                       std::int32_t lines);
    LcdObject* AddProgressBar(std::int32_t kind);
    HRESULT SetText(LcdObject* object, const std::u16string& text);
    HRESULT SetProgressPosition(LcdObject* object, float value);
    HRESULT SetProgressSize(LcdObject* object, std::int32_t width, std::int32_t height);
    HRESULT SetOrigin(LcdObject* object, std::int32_t x, std::int32_t y);

    void Update();

    // Soft buttons 0-3 (bits 1, 2, 4, 8): held now, and at the previous update.
    bool IsButtonDown(std::uint32_t index) const { return index < 4 && m_down[index]; }
    bool WasButtonDown(std::uint32_t index) const { return index < 4 && m_wasDown[index]; }
    void OnButton(std::uint32_t bit, bool pressed);

    const std::u16string& Title() const { return m_title; }
    LcdOutput& Output() { return m_output; }
    LcdPage* Page(std::uint32_t index) const { return index < m_pages.size() ? m_pages[index].get() : nullptr; }
    LcdPage* CurrentPage() const { return Page(m_current); }
    bool IsInitialized() const { return m_initialized; }

    // The clock behind every update (GetTickCount unless a test installs another).
    static void SetTickSource(TickSource source);
    static std::uint32_t Now();

private:
    std::u16string m_title;
    std::int32_t m_width = platform::lcdkit::kWidth;
    std::int32_t m_height = platform::lcdkit::kHeight;
    LcdOutput m_output;
    std::vector<std::unique_ptr<LcdPage>> m_pages;
    std::uint32_t m_current = 0;
    bool m_initialized = false;
    bool m_needsConnection = false;
    bool m_connected = false;
    std::array<bool, 4> m_down{};
    std::array<bool, 4> m_wasDown{};
    platform::lcdkit::ConnectionSettings m_settings;
};

class LcdDisplayRegistry {
public:
    static constexpr std::uint32_t kClientDisplay = 1;

    static LcdDisplayRegistry& Create();
    static LcdDisplayRegistry* Get();
    static void Destroy();

    // The key's screen, else a new one initialised with the title at 160 x 43; null when that
    // fails.
    LcdScreen* GetOrCreate(std::uint32_t key, const std::u16string& title);
    LcdScreen* Find(std::uint32_t key) const;
    void Remove(std::uint32_t key);
    std::size_t Count() const { return m_screens.size(); }

private:
    std::unordered_map<std::uint32_t, std::unique_ptr<LcdScreen>> m_screens{23};
};
