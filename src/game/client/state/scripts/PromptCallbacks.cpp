/*
 * Shows the player a prompt that carries a reference-counted callback, turns its answer into game
 * script calls, and reads the selection the UI keeps pending. AskWithCallback stores a word in the
 * callback; Answer later hands that word to a script, and GetPendingCallbackWord reads it back
 * through the selection source. That source is one shared pointer, so SetPendingSelectionSource
 * has to run before the selection queries can find anything.
 */
#include "game/client/state/scripts/PromptCallbacks.h"

#include "core/log/LogSystem.h"
#include "engine/shared/database/DBAccess.h"
#include "engine/shared/entity/EntityLookup.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/GameDefaults.h"
#include "game/client/scriptglue/stubs/GameScriptStubs.h"

namespace {

PendingSelectionSource* g_selection = nullptr;

// Activity is asked again on each call, so an ended selection counts as none even while its source
// stays installed.
PendingSelectionSource* ActiveSelection()
{
    return g_selection != nullptr && g_selection->Active() ? g_selection : nullptr;
}

} // namespace

HRESULT PromptCallback::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != InterfaceId && iid != IID_Base) return E_NOINTERFACE;
    *out = this;
    AddRef();
    return S_OK;
}

std::uint32_t PromptCallback::Release()
{
    // fetch_sub returns the count before the decrement: from 2 it leaves 1 and the object lives
    // on, from 1 it leaves 0 and this call deletes it.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void PromptCallback::Answer(const Position& position, std::int32_t choice)
{
    // With a nonzero choice the word reaches only the log and the position goes unused.
    if (choice != 0) {
        LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Prompt: word %d is answered with the reason 0x%08X\n",
                         m_word, static_cast<std::uint32_t>(choice));
        InvokeScript_010C_0001(choice);
        return;
    }
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "Prompt: word %d is answered with the player's spot\n", m_word);
    InvokeEntityScript_017A_0149(GetLocalPlayerEntity(), m_word, position);
}

void SetPendingSelectionSource(PendingSelectionSource* source)
{
    g_selection = source;
}

PendingSelectionSource* GetPendingSelectionSource()
{
    return g_selection;
}

bool AskWithCallback(std::int32_t word, std::uint32_t textId, std::uint32_t captionId, float x, float y, float z)
{
    DID data = InvalidDID;
    LookupMappedDID(data, kPromptDataKey, kPromptDataSelector);
    // Returning before the callback is created leaves nothing to release.
    if (data == InvalidDID || data == GameDefaults::DefaultDataID()) return false;
    auto* callback = new PromptCallback(word);
    const bool heard = ECM_Game02::SendNotice_10000444(
        data, static_cast<std::int32_t>(textId != 0 ? textId : kPromptDefaultText),
        static_cast<std::int32_t>(captionId != 0 ? captionId : kPromptDefaultCaption), x, y, z,
        static_cast<IUnknown*>(callback));
    // Drops the creator's reference, the 1 the count starts with. Unless a listener took its own
    // during the notice, the callback is deleted here.
    callback->Release();
    return heard;
}

std::uint32_t GetPendingCallbackWord()
{
    PendingSelectionSource* selection = ActiveSelection();
    PromptCallback* callback = selection != nullptr ? selection->Callback() : nullptr;
    if (callback == nullptr || *callback->GetTypeId() != PromptCallback::TypeId) return GameDefaults::DefaultDataID();
    return static_cast<std::uint32_t>(callback->Word());
}

bool GetPendingSelectionPosition(Position& position, std::uint32_t& word)
{
    PendingSelectionSource* selection = ActiveSelection();
    if (selection == nullptr) return false;
    position = selection->SelectionPosition();
    word = selection->SelectionWord();
    return true;
}

void SendSelectionNotice()
{
    ECM_Game02::SendNotice_10000443();
}

bool UseSelection()
{
    if (InvokeScript_017A_00D2()) {
        InvokeScript_017A_00D3();
        return true;
    }
    if (InvokeScript_017A_000C()) {
        // The one path that returns false; a missing player further down still gives true.
        if (ActiveSelection() == nullptr) return false;
        SendSelectionNotice();
        return true;
    }
    if (WorldEntity* player = GetLocalPlayerEntity()) InvokeEntityScript_017A_0018(player);
    return true;
}
