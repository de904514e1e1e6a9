#include "game/client/scriptnatives/NoticeNatives.h"

#include <algorithm>
#include <vector>

#include "engine/shared/database/DBAccess.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "game/client/scriptglue/GameNativeRegistry.h"

namespace game_notice_natives {

// Where the data id that notice 0x10000444 hands on is mapped, and the defaults of its two
// numbers.
constexpr std::uint32_t kRaiseKey = 0x10000042;
constexpr std::uint32_t kRaiseSelector = 15;
constexpr std::int32_t kDefaultFirst = 0x100021EA;
constexpr std::int32_t kDefaultSecond = 0x100021E9;

// int, int, int, float, float, float; stores no result.
NativeStatus ScriptNative_0E5A_0001(InterpCallContext* context)
{
    if (!InterpHasArgumentSlots(context, 6)) {
        return NativeStatus::Error;
    }
    RaiseNotice10000444(InterpArgInt(context, 1), InterpArgInt(context, 2), InterpArgInt(context, 3),
                        InterpArgFloat(context, 4), InterpArgFloat(context, 5), InterpArgFloat(context, 6));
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
    AddRef();
    return S_OK;
}

std::uint32_t NoticeNumberObject::Release()
{
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

bool RaiseNotice10000444(std::int32_t number, std::int32_t first, std::int32_t second, float x, float y, float z)
{
    using namespace game_notice_natives;
    DID did = InvalidDID;
    if (LookupMappedDID(did, kRaiseKey, kRaiseSelector) == InvalidDID) {
        return false;
    }
    auto* object = new NoticeNumberObject(number);
    const bool heard = ECM_Game02::SendNotice_10000444(did, first != 0 ? first : kDefaultFirst,
                                                       second != 0 ? second : kDefaultSecond, x, y, z,
                                                       static_cast<IUnknown*>(object));
    object->Release();
    return heard;
}

std::span<const NoticeNativeRow> GamePlainNoticeNativeRows()
{
    return game_notice_natives::kHandWritten;
}
