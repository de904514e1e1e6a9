/*
 * Holds the number and grammar rules of the current language in one record that static calls read
 * from anywhere. The record sits behind a global holder, filled either from the string table
 * services or with a record the caller owns, and unloading gives back only the former. The static
 * getters report a missing record instead of failing, so they can be called before anything is
 * loaded. The stored form is read and written by one routine, whose order of fields is the format.
 */
#include "engine/shared/stringtable/LanguageGrammar.h"

#include <cstring>
#include <new>

#include "core/serialize/Archive.h"
#include "engine/shared/stringtable/StringTableServices.h"

namespace languagegrammar_detail {

// The heap cell the holder points to; owned says whether Unload releases through the
// services (Load) or leaves the record to its owner (Install).
struct Cell {
    LanguageGrammar* record = nullptr;
    // False unless Load sets it, which is how a record put in by Install stays with its owner.
    bool fromServices = false;
};

Cell* g_holder = nullptr;

const LanguageGrammar* Record()
{
    return g_holder != nullptr ? g_holder->record : nullptr;
}

// Stores the value in two bytes, low byte first, whatever the machine's own byte order: 0x1234
// becomes 34 12. When the archive cannot supply the two bytes, value keeps what it had.
void SerializeUInt16(Archive& archive, std::uint16_t& value)
{
    std::uint32_t word = value;
    std::uint8_t* p = archive.GetBytes(2);
    if (p == nullptr) return;
    if (archive.IsWriting()) {
        p[0] = static_cast<std::uint8_t>(word);
        p[1] = static_cast<std::uint8_t>(word >> 8);
    } else {
        value = static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
}

} // namespace languagegrammar_detail

using namespace languagegrammar_detail;

void LanguageGrammar::Serialize(Archive& archive)
{
    // The sequence of calls below is the stored layout for both directions, so moving, adding or
    // dropping one makes existing data read wrongly from that point on.
    archive.SerializeUInt32(firstWord);
    SerializeUInt16(archive, defaultRadix);
    SerializeUInt16(archive, minimumDigits);
    archive.SerializeBool(padToMinimum);
    SerializeUInt16(archive, groupSize);
    archive.SerializeWString(digits);
    archive.SerializeWString(decimalPoint);
    archive.SerializeWString(groupSeparator);
    archive.SerializeWString(negativeFormat);
    archive.SerializeBool(singularZero);
    archive.SerializeBool(singularOne);
    archive.SerializeBool(singularMinusOne);
    archive.SerializeBool(singularAboveOne);
    archive.SerializeBool(singularBelowMinusOne);
    archive.SerializeWString(itemPrefixFlags);
    archive.SerializeWString(itemNameFlags);
    archive.SerializeWString(itemSuffixFlags);
    archive.SerializeWString(masculineFlags);
    archive.SerializeWString(feminineFlags);
    archive.SerializeUInt32(defaultFont);
    // The float travels as its raw 32 bits, which keeps the value exact. It is copied back only
    // when reading.
    std::uint32_t bits = 0;
    std::memcpy(&bits, &textElementValue, 4);
    archive.SerializeUInt32(bits);
    if (archive.IsReading()) std::memcpy(&textElementValue, &bits, 4);
    archive.SerializeUInt32(inputMethodMode);
    if (archive.IsReading()) sourceSize = archive.GetBytesLeft(); // what remains of the buffer
}

bool LanguageGrammar::IsSingularFlag(std::int64_t count) const
{
    // The three exact counts are tested first, so the last line sees only counts above 1 or below
    // -1: 5 uses singularAboveOne and -3 uses singularBelowMinusOne.
    if (count == 1) return singularOne;
    if (count == 0) return singularZero;
    if (count == -1) return singularMinusOne;
    return count > 1 ? singularAboveOne : singularBelowMinusOne;
}

bool LanguageGrammar::Load()
{
    // The holder is created once and reused by a later Load; a failed allocation is reported as
    // false instead of thrown.
    if (g_holder == nullptr) {
        g_holder = new (std::nothrow) Cell();
        if (g_holder == nullptr) return false;
    }
    StringTableServices* services = GetStringTableServices();
    g_holder->record = services != nullptr ? services->AcquireLanguageGrammar() : nullptr;
    g_holder->fromServices = true;
    return g_holder->record != nullptr;
}

bool LanguageGrammar::Unload()
{
    if (g_holder != nullptr) {
        // An installed record is left alone; only one from the services goes back to them. The
        // services are looked up again at this point, so they must still be available for the
        // release to happen.
        if (g_holder->record != nullptr && g_holder->fromServices) {
            if (StringTableServices* services = GetStringTableServices())
                services->ReleaseLanguageGrammar(g_holder->record);
        }
        delete g_holder;
        g_holder = nullptr;
    }
    return true;
}

void LanguageGrammar::Install(LanguageGrammar* record)
{
    // Whatever was current is let go first, so a record from the services is returned before the
    // new holder replaces it. The caller must keep its record alive until Uninstall or the next
    // change of record.
    Unload();
    g_holder = new Cell();
    g_holder->record = record;
}

void LanguageGrammar::Uninstall() { Unload(); }

bool LanguageGrammar::IsLoaded() { return g_holder != nullptr; }
const LanguageGrammar* LanguageGrammar::Current() { return Record(); }

// Generates a static getter that copies one field of the current record. Without a record it
// returns false and leaves out untouched, so a caller can preset a default.
#define QORIN_GRAMMAR_ACCESSOR(Name, Type, field)                                                            \
    bool LanguageGrammar::Name(Type& out)                                                                     \
    {                                                                                                         \
        const LanguageGrammar* r = Record();                                                                  \
        if (r == nullptr) return false;                                                                       \
        out = r->field;                                                                                       \
        return true;                                                                                          \
    }

QORIN_GRAMMAR_ACCESSOR(GetDefaultRadix, std::uint16_t, defaultRadix)
QORIN_GRAMMAR_ACCESSOR(GetMinimumDigits, std::uint16_t, minimumDigits)
QORIN_GRAMMAR_ACCESSOR(GetPadToMinimum, bool, padToMinimum)
QORIN_GRAMMAR_ACCESSOR(GetGroupSize, std::uint16_t, groupSize)
QORIN_GRAMMAR_ACCESSOR(GetDigits, RefWString, digits)
QORIN_GRAMMAR_ACCESSOR(GetDecimalPoint, RefWString, decimalPoint)
QORIN_GRAMMAR_ACCESSOR(GetGroupSeparator, RefWString, groupSeparator)
QORIN_GRAMMAR_ACCESSOR(GetNegativeFormat, RefWString, negativeFormat)
QORIN_GRAMMAR_ACCESSOR(GetMasculineFlags, RefWString, masculineFlags)
QORIN_GRAMMAR_ACCESSOR(GetFeminineFlags, RefWString, feminineFlags)
QORIN_GRAMMAR_ACCESSOR(GetDefaultFont, std::uint32_t, defaultFont)
QORIN_GRAMMAR_ACCESSOR(GetTextElementValue, float, textElementValue)

#undef QORIN_GRAMMAR_ACCESSOR

bool LanguageGrammar::IsSingular(std::int64_t count, bool& out)
{
    // Applies the current record's rule to count; out is written only when there is a record.
    const LanguageGrammar* r = Record();
    if (r == nullptr) return false;
    out = r->IsSingularFlag(count);
    return true;
}

bool LanguageGrammar::GetItemFlagSets(RefWString& prefix, RefWString& name, RefWString& suffix)
{
    // The record is checked once for all three sets, so the caller gets either all of them or
    // none.
    const LanguageGrammar* r = Record();
    if (r == nullptr) return false;
    prefix = r->itemPrefixFlags;
    name = r->itemNameFlags;
    suffix = r->itemSuffixFlags;
    return true;
}

std::uint32_t LanguageGrammar::GetInputMethodMode()
{
    // With no record the answer is 0, which a caller cannot tell from a record whose stored mode
    // is 0.
    const LanguageGrammar* r = Record();
    return r != nullptr ? r->inputMethodMode : 0;
}
