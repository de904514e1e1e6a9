/*
 * Answers the calls that web pages make by name. HandleCallback turns a name and its arguments
 * into a WebCallbackCall through ReadWebCallback, lets RunHandler open the matching view or
 * outside address, and then raises the client notice, so listeners hear of a call after its
 * handler has run. The object is reference counted and deletes itself on the last Release; a class
 * factory registered under its class id makes it.
 */
#include "game/client/ui/frontend/WebPageCallbackHandler.h"

#include "core/log/LogSystem.h"
#include "core/object/ClassFactory.h"
#include "engine/shared/entity/InstanceID.h"
#include "engine/shared/notice/ids/ClientNoticeFamilies.h"
#include "engine/shared/property/PropertyCollection.h"
#include "engine/shared/property/PropertyValue.h"
#include "game/client/notice/ids/GameNoticeFamilies.h"
#include "platform/crt/Utf16.h"
#include "platform/shellopen/ShellOpen.h"

namespace {

const char* DebugLabel(WebCallbackKind kind)
{
    switch (kind) {
    case WebCallbackKind::OpenDressingRoom: return "View DID";
    case WebCallbackKind::TryOnMountAppearanceTrait: return "Try On Mount Appearance Trait DID";
    case WebCallbackKind::ExamineInChat: return "Chat Link Examine DID";
    case WebCallbackKind::ExaminePinned: return "Pinned Examine DID";
    default: return "";
    }
}

void RunHandler(const WebCallbackCall& call)
{
    if (call.kind == WebCallbackKind::OpenExternalUrl) {
        // The argument is read only once the address is allowed, so the order of the two tests
        // matters. A refused address and a failed open end in the same log line.
        if (!call.addressAllowed || !platform::OpenExternalUrl(*call.argument))
            LogPrintfChannel(kLogLevelInfo, kLogChannelDefault,
                             "WebPageCallbackHandler: a page's address was not opened (not an http or https "
                             "address)\n");
        return;
    }
    // Past the address case a handler needs a data id, so a call without one ends here, before
    // anything is logged or sent.
    if (call.did == InvalidDID) return;
    LogPrintfChannel(kLogLevelInfo, kLogChannelDefault, "WebPageCallbackHandler: %s:  (0x%08X)\n",
                     DebugLabel(call.kind), call.did);
    const InstanceID none = kInvalidEntityInstanceID;
    PropertyValue empty(WebPageCallbackHandler::kItemValueProperty);
    switch (call.kind) {
    case WebCallbackKind::OpenDressingRoom:
        ECM_Game15::SendNotice_100001AF(none, static_cast<std::int32_t>(call.did), &empty);
        break;
    case WebCallbackKind::TryOnMountAppearanceTrait:
        ECM_Game64::SendNotice_10000464(static_cast<std::int32_t>(call.did));
        break;
    case WebCallbackKind::ExamineInChat:
        // This notice takes the 64-bit instance id as two 32-bit halves, the low half first.
        ECM_Game15::SendNotice_100002CD(static_cast<std::uint32_t>(none), static_cast<std::uint32_t>(none >> 32),
                                        call.did, &empty, 1);
        break;
    case WebCallbackKind::ExaminePinned: {
        PropertyCollection properties;
        ECM_Game44::SendNotice_10000201(none, static_cast<std::int32_t>(call.did), &properties);
        break;
    }
    default: break;
    }
}

} // namespace

HRESULT WebPageCallbackHandler::QueryInterface(REFIID iid, void** out)
{
    if (out == nullptr) return E_POINTER;
    if (iid != IID_Base) {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    *out = static_cast<IUnknown*>(this);
    return S_OK;
}

std::uint32_t WebPageCallbackHandler::Release()
{
    // fetch_sub returns the count before the subtraction: a new object starts at 1, so a single
    // Release reads 1, leaves 0 and deletes it. After that only the local may be used, not a
    // member.
    const std::uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) delete this;
    return left;
}

void WebPageCallbackHandler::RegisterCallbackNames(List<RefWString>& names) const
{
    for (const char16_t* name : kWebCallbackNames)
        names.PushBack(RefWString(name));
}

WebCallbackCall WebPageCallbackHandler::HandleCallback(std::u16string_view name, const PropertyValue& arguments)
{
    const WebCallbackCall call = ReadWebCallback(name, arguments);
    RunHandler(call);
    // Every page call reaches the rest of the client, acted on or not.
    PropertyValue copy = arguments;
    // The notice takes a non-const pointer, which the const arguments cannot give, hence the local
    // copy.
    ECM_Client::SendNotice_000000C1(RefString(platform::Utf16ToUtf8Lossy(name).c_str()), &copy);
    return call;
}

void RegisterWebPageCallbackHandlerFactory()
{
    RegisterClassFactoryOnce<WebPageCallbackHandler>(CLSID_WebPageCallbackHandler);
}
