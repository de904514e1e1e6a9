/*
 * Implements two natives that call their targets directly and store no result, plus the interface
 * query and release of NoticeNumberObject.
 */
#include "game/client/scriptnatives/NoticeNatives.h"

#include <algorithm>
#include <vector>

#include "engine/shared/database/DBAccess.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/GameNativeRegistry.h"
#include "game/client/state/scripts/PromptCallbacks.h"

namespace game_notice_natives {

// int, int, int, float, float, float; stores no result. The prompt's callback holds the first
// number, so the spot the player confirms answers the script that asked.
NativeStatus ScriptNative_0E5A_0001(InterpCallContext* context)
{
    if (!InterpHasArgumentSlots(context, 6)) {
        return NativeStatus::Error;
    }
    // Slots 2 and 3 are read as signed and passed as unsigned, so -1 arrives as 0xFFFFFFFF.
    AskWithCallback(InterpArgInt(context, 1), static_cast<std::uint32_t>(InterpArgInt(context, 2)),
                    static_cast<std::uint32_t>(InterpArgInt(context, 3)), InterpArgFloat(context, 4),
                    InterpArgFloat(context, 5), InterpArgFloat(context, 6));
    return ReturnFromNative(context);
}

// No arguments; stores no result.
NativeStatus ScriptNative_0E5A_0002(InterpCallContext* context)
{
    ECM_Game02::SendNotice_10000443();
    return ReturnFromNative(context);
}

constexpr NoticeNativeRow kHandWritten[] = {
    {0x0E5A0001, &ScriptNative_0E5A_0001, 0x10000444, "int,int,int,float,float,float"},
    {0x0E5A0002, &ScriptNative_0E5A_0002, 0x10000443, ""},
};

} // namespace game_notice_natives

HRESULT NoticeNumberObject::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    *out = nullptr;
    if (iid != IID_Base) return E_NOINTERFACE;
    *out = static_cast<IUnknown*>(this);
    // The caller receives a reference of its own and must release it.
    AddRef();
    return S_OK;
}

std::uint32_t NoticeNumberObject::Release()
{
    // fetch_sub returns the count before the subtraction, so the last holder sees 1 and gets 0.
    // The acquire-release order makes other holders' earlier writes visible before the delete.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The object must come from new. After this only the local copy may be used, not a member.
    if (left == 0) delete this;
    return left;
}

std::span<const NoticeNativeRow> GamePlainNoticeNativeRows()
{
    return game_notice_natives::kHandWritten;
}
