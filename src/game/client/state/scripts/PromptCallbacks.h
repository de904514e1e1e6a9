// The game layer's small prompt and selection callbacks: a prompt the UI shows with a callback
// that answers the game scripts, and the pending selection the UI keeps (reached through
// PendingSelectionSource, which the game UI gives; none until it does). Main thread only,
// except that a PromptCallback's count is atomic (the UI may keep it across frames).
#pragma once

#include <atomic>
#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/position/Position.h"

class PromptCallback final : public IUnknown {
public:
    // {EB44F7E3-77C7-4051-986E-19A6B4B8E1F8}
    static constexpr IID InterfaceId = MakeGuid(0xEB44F7E3, 0x77C7, 0x4051, 0x986E, 0x19A6B4B8E1F8ull);
    // {C1A904AE-2022-4F44-9A00-319239437999}
    static constexpr GUID TypeId = MakeGuid(0xC1A904AE, 0x2022, 0x4F44, 0x9A00, 0x319239437999ull);

    explicit PromptCallback(std::int32_t word) : m_word(word) {}

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;
    const GUID* GetTypeId() const { return &TypeId; }
    std::int32_t Word() const { return m_word; }
    // With a choice, script 0x010C0001 gets it; without, script 0x017A0149 gets the local
    // player, the word and the position.
    void Answer(const Position& position, std::int32_t choice);

private:
    ~PromptCallback() = default;
    std::atomic<std::uint32_t> m_references{1};
    std::int32_t m_word;
};

// The game UI's pending selection.
class PendingSelectionSource {
public:
    virtual ~PendingSelectionSource() = default;
    // False when the UI has no pending selection or it is not active.
    virtual bool Active() = 0;
    // The selection's callback (not referenced for the caller); null without one.
    virtual PromptCallback* Callback() = 0;
    virtual Position SelectionPosition() = 0;
    virtual std::uint32_t SelectionWord() = 0;
};
void SetPendingSelectionSource(PendingSelectionSource* source);
PendingSelectionSource* GetPendingSelectionSource();

inline constexpr std::uint32_t kPromptDataKey = 0x10000042;
inline constexpr std::uint32_t kPromptDataSelector = 15;
inline constexpr std::uint32_t kPromptDefaultText = 0x100021EA;
inline constexpr std::uint32_t kPromptDefaultCaption = 0x100021E9;

// Shows a prompt (notice 0x10000444) whose callback holds word; nothing without the prompt's data.
// True when a listener heard the prompt.
bool AskWithCallback(std::int32_t word, std::uint32_t textId, std::uint32_t captionId, float x, float y, float z);
// The word of the pending selection's prompt callback; the default data id otherwise.
std::uint32_t GetPendingCallbackWord();
bool GetPendingSelectionPosition(Position& position, std::uint32_t& word);
void SendSelectionNotice();
bool UseSelection();
