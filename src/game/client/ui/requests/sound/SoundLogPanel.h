// SoundLogPanel (0x1000023F): keeps the last 25 sound identifiers the client reports (client
// event 0xD0), newest first, lists them while logging is on and plays the newest again on a key
// press in its list. Hiding the panel empties the log and switches logging off. It tracks the
// local player as the tracking panel does. Main thread only.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/client/ui/uielement/system/UIElement.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"

class UIElement_ListBox;

// The log's ring: the newest entry at the newest index, older ones after it.
class SoundLogRing {
public:
    static constexpr std::uint32_t kCapacity = 25;

    void Push(std::uint32_t value);
    void Reset();
    std::uint32_t Count() const { return m_count; }
    // Newest first; empty when nothing was logged.
    std::vector<std::uint32_t> Entries() const;
    bool Newest(std::uint32_t& out) const;

private:
    static std::uint32_t StepBack(std::uint32_t index) { return index == 0 ? kCapacity - 1 : index - 1; }

    std::uint32_t m_newest = 0;
    std::uint32_t m_end = 0;
    std::uint32_t m_count = 0;
    std::array<std::uint32_t, kCapacity> m_entries{};
};

class SoundLogPanel : public UIElement, public ECM_Session, public ECM_Physics, public ECM_Client {
public:
    static constexpr std::uint32_t kClassId = 0x1000023F;
    static constexpr UIElementID kNameEntry = 0x100040B0, kLogList = 0x100040B7, kLogItem = 0x100040B9,
                                 kLoggingOn = 0x100040BD, kLoggingOff = 0x100040BE;
    static constexpr PropertyID kShownHook = 0x10004FC3;
    static constexpr std::uint32_t kKeyMessage = 50, kClickedMessage = 53;
    static constexpr std::uintptr_t kReplayKeys[2] = {51, 76};

    SoundLogPanel(LayoutDesc* layout, const ElementDesc& desc) : UIElement(layout, desc) {}
    ~SoundLogPanel() override;

    void UpdateChildren() override;
    int HandleMessage(UIMessage& message) override;
    void OnShownOnScreenChanged(bool shown) override;
    void RecvNotice_LoginFinished() override;
    void RecvNotice_0000001F(Entity* source, std::uint32_t) override;
    void RecvNotice_000000D0(std::uint32_t value) override { AddEntry(value); }

    void AddEntry(std::uint32_t value);
    bool IsLogging() const { return m_logging; }
    const SoundLogRing& GetRing() const { return m_ring; }

private:
    UIElement_ListBox* LogList() const;
    void RebuildList();
    void ShowLoggingButtons();

    SoundLogRing m_ring;
    bool m_logging = false;
};
