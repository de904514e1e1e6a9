// IGlobalEventSink: how the server's events addressed to the client as a whole reach the
// global event handler.
//
// The global event messages ask their recipient for this interface and call one operation
// with their fields: texts as copies the operation owns, 64-bit ids as their low and high
// words, records and collections by reference to the message's own member (valid for the
// call only). The operations' results never change the message's result.
#pragma once

#include <cstdint>

#include "core/object/Interface.h"
#include "engine/shared/property/PropertyType.h"

class CharacterDesc;
class NoticeCharacterSet;
class PropertyCollection;
class PropertyValue;
class StringInfo;

// {37FEB363-D539-4944-8ABA-4C45A8E04391}
inline constexpr IID IID_GlobalEventSink = MakeGuid(0x37FEB363, 0xD539, 0x4944, 0x8ABA, 0x4C45A8E04391ull);

class IGlobalEventSink : public IUnknown {
public:
    static constexpr IID InterfaceId = IID_GlobalEventSink;

    virtual bool RecvEvt_AccountBooted(std::uint32_t reason, StringInfo text) = 0;
    virtual bool RecvEvt_CharacterDeletedResult(std::uint32_t idLow, std::uint32_t idHigh, std::int32_t result) = 0;
    virtual bool RecvEvt_CharError(std::uint32_t errorCode) = 0;
    virtual bool RecvEvt_CharGenSuccess(CharacterDesc& character) = 0;
    virtual bool RecvEvt_CharGenError(std::uint32_t errorCode, std::uint32_t detail) = 0;
    virtual bool RecvEvt_PlayerSessionStart_ServerToClient(std::uint32_t idLow, std::uint32_t idHigh,
                                                           PropertyCollection& properties) = 0;
    virtual bool RecvEvt_DisplayStringInfo(std::uint32_t first, std::uint32_t second, StringInfo text) = 0;
    virtual bool RecvEvt_ServerLastWords(StringInfo text) = 0;
    virtual bool RecvEvt_WorldName(StringInfo name) = 0;
    virtual bool RecvEvt_CharSet(NoticeCharacterSet& characters, PropertyCollection& accountProperties) = 0;
    virtual bool RecvEvt_AccountPropertyValue(PropertyValue& value) = 0;
    virtual bool RecvEvt_AccountPropertyId(PropertyID id) = 0;

protected:
    ~IGlobalEventSink() override = default;
};
