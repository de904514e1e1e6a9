// Position texts players type into chat commands: the input is UTF-16LE text (a final odd byte
// is dropped). It runs through the position parser as one text, as a list and as an array of
// tokens (split at spaces), and through the instance-token test; a text that parses is
// printed in the command form and read again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/container/Buffer.h"
#include "core/container/List.h"
#include "engine/shared/position/Position.h"
#include "fuzz/support/FuzzTarget.h"

extern "C" int QORIN_FUZZ_ENTRY(positiontext)(const std::uint8_t* data, std::size_t size)
{
    if (size > 1u << 12) return 0; // typed commands are short
    std::u16string units;
    for (std::size_t i = 0; i + 1 < size; i += 2) {
        const char16_t c = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        if (c == 0) break;
        units.push_back(c);
    }
    const RefWString text = RefWString::FromChars(units.c_str(), static_cast<std::uint32_t>(units.size()));

    Position position;
    RefWString error;
    if (Position::ParseWideText(text, position, &error)) {
        RefWString printed;
        if (Position::FormatCommandW(position, printed)) {
            Position again;
            Position::ParseWideText(printed, again, &error);
        }
    }

    List<RefWString> list;
    Buffer<RefWString> array;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= units.size(); ++i) {
        if (i == units.size() || units[i] == u' ') {
            const RefWString token =
                RefWString::FromChars(units.c_str() + start, static_cast<std::uint32_t>(i - start));
            list.PushBack(token);
            array.Add(token);
            start = i + 1;
        }
    }
    Position fromList;
    Position::ParseWideTokens(list, fromList, &error);
    Position fromArray;
    Position::ParseWideTokens(array, fromArray, &error);
    Position::HasInstanceToken(list);
    return 0;
}
