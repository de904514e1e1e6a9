// The game's answer to web pages that call it by name: four callbacks open item views for a
// data id (the dressing room, a mount appearance try-on, the chat link examine and the pinned
// examine), one opens an address in the user's own browser. The web view side makes it through
// the service registry under its class id, asks once for the names and hands it every call a
// page makes; each call, acted on or not, is also raised as client notice 0xC1.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "core/container/List.h"
#include "core/object/Interface.h"
#include "core/string/RefString.h"
#include "game/client/ui/frontend/WebCallbackReader.h"

class PropertyValue;

// {AB23655A-96A8-498B-80FC-0E21D8D5F567}
inline constexpr CLSID CLSID_WebPageCallbackHandler = MakeGuid(0xAB23655A, 0x96A8, 0x498B, 0x80FC, 0x0E21D8D5F567ull);

class WebPageCallbackHandler : public IUnknown {
public:
    static constexpr PropertyID kItemValueProperty = 0x100012C5;

    WebPageCallbackHandler() = default;

    HRESULT QueryInterface(REFIID iid, void** out) override;
    std::uint32_t AddRef() override { return m_references.fetch_add(1, std::memory_order_relaxed) + 1; }
    std::uint32_t Release() override;

    void RegisterCallbackNames(List<RefWString>& names) const;
    // What the call did: the reading of it (kind None when no handler ran).
    WebCallbackCall HandleCallback(std::u16string_view name, const PropertyValue& arguments);

protected:
    virtual ~WebPageCallbackHandler() = default;

private:
    std::atomic<std::uint32_t> m_references{1};
};

void RegisterWebPageCallbackHandlerFactory();
