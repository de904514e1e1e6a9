/*
 * Wraps the platform's GUID generator and converts between a GUID and its text; the wide form is
 * made from the narrow one, so the layout is set in a single place.
 */
#include "core/object/GuidText.h"

#include <cstdio>

#include "platform/kernel/Uuid.h"

bool CreateGuid(GUID* out)
{
    return SUCCEEDED(platform::CreateUuid(out));
}

RefString FormatGuid(const GUID& guid)
{
    // The text is 36 characters, 37 bytes with its terminator, so snprintf does not cut it.
    char text[40];
    std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.Data1,
                  static_cast<unsigned>(guid.Data2), static_cast<unsigned>(guid.Data3), guid.Data4[0], guid.Data4[1],
                  guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
    return RefString(text);
}

RefWString FormatGuidWide(const GUID& guid)
{
    return RefWString::FromAnsi(FormatGuid(guid).CStr());
}

bool ParseGuid(GUID* guid, const char* text)
{
    unsigned int data1 = 0;
    unsigned short data2 = 0;
    unsigned short data3 = 0;
    unsigned short data4a = 0;
    unsigned short data4b = 0;
    // The last 12 digits exceed 32 bits and are read as 4 and 8: 13DB479F762C gives data4b 0x13DB
    // and data4c 0x479F762C.
    unsigned int data4c = 0;
    // The field widths bound every conversion; the text after the last field is not looked at.
    const int fields = text != nullptr ? std::sscanf(text, "%08X-%04hX-%04hX-%04hX-%04hX%08X", &data1, &data2, &data3,
                                                     &data4a, &data4b, &data4c)
                                       : 0;
    // An empty text makes sscanf return EOF, which is negative, so it fails here like a text whose
    // fields stop matching early.
    if (fields < 6) {
        *guid = GUID{};
        return false;
    }
    guid->Data1 = data1;
    guid->Data2 = data2;
    guid->Data3 = data3;
    // The Data4 groups were read as numbers; store their bytes in text order.
    guid->Data4[0] = static_cast<std::uint8_t>(data4a >> 8);
    guid->Data4[1] = static_cast<std::uint8_t>(data4a);
    guid->Data4[2] = static_cast<std::uint8_t>(data4b >> 8);
    guid->Data4[3] = static_cast<std::uint8_t>(data4b);
    // Highest byte first: 0x479F762C is stored as 47, 9F, 76, 2C whatever the machine's byte
    // order.
    for (int i = 0; i < 4; ++i)
        guid->Data4[4 + i] = static_cast<std::uint8_t>(data4c >> (8 * (3 - i)));
    return true;
}
