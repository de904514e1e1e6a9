// The text forms of positions: the parser of place names and member lists, the debug form,
// the command form, the usage text and the map coordinates.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "core/container/List.h"
#include "core/math/Heading.h"
#include "core/string/text/SplitAtAnyOf.h"
#include "engine/shared/position/Position.h"
#include "engine/shared/position/PositionServices.h"
#include "platform/crt/Numbers.h"
#include "platform/crt/Utf16.h"

namespace positiontext_detail {

// Turns text into positions and positions into text. The parsing entry points convert wide text
// and split it, then meet in Parse, which tries the place lookup first and hands member lists such
// as "r1 bx10 by20" to ParseMembers. That collects values in a Working record and builds the
// position only after every token has been read and checked. ToString writes a bracketed form and
// FormatCommand a compact one; for valid positions both use the member letters the parser reads,
// so a change to one side has to be matched on the other.
constexpr const char* kSeparators = " ,;:";
constexpr const char* kTrimSet = " \n\r\t\f";

enum class Member {
    Region,
    BlockX,
    BlockY,
    Bank,
    LandcellX,
    LandcellY,
    Instance,
    Cell,
    OriginX,
    OriginY,
    OriginZ,
    OriginVector,
    Heading,
    Pitch
};

char Upper(char c)
{
    return platform::ToUpperAscii(c);
}

// strtod over the whole text without a range error (an empty text is the number 0).
bool IsNumber(const RefString& text, float& value)
{
    // strtod sets errno on a range error but does not reset it on success, so a stale value must
    // be cleared first. The end pointer has to reach the terminator: "12abc" stops at 'a' and is
    // refused.
    errno = 0;
    char* end = nullptr;
    const double v = platform::StrToD(text.CStr(), &end);
    if (*end != '\0' || errno == ERANGE) return false;
    value = static_cast<float>(v);
    return true;
}

// Truncation toward zero that stays defined: values beyond the 32-bit range (and NaN) give
// the given out-of-range marker, which the range checks then refuse.
std::int32_t Truncate(float v, std::int32_t outOfRange)
{
    // Written as a negated range test so that NaN, for which both comparisons are false, also
    // takes the marker. Values inside lose their fraction: 12.9 becomes 12 and -0.5 becomes 0.
    if (!(v > -2147483648.0f && v < 2147483648.0f)) return outOfRange;
    return static_cast<std::int32_t>(v);
}

// Keeps the low 16 bits by going through 64 bits: 65537 becomes 1 and -1 becomes 65535. A direct
// cast to 16 bits would be undefined for such values. NaN and numbers near or beyond the 64-bit
// limits give 0.
std::uint16_t Truncate16(float v)
{
    if (!(v > -9.2e18f && v < 9.2e18f)) return 0;
    return static_cast<std::uint16_t>(static_cast<std::int64_t>(v));
}

RefString Trimmed(const RefString& text)
{
    const char* s = text.CStr();
    std::uint32_t begin = 0;
    std::uint32_t end = text.Length();
    // The begin < end test comes first, so a text made up of blanks ends with both indexes equal
    // and gives an empty result.
    while (begin < end && std::strchr(kTrimSet, s[begin]) != nullptr)
        ++begin;
    while (end > begin && std::strchr(kTrimSet, s[end - 1]) != nullptr)
        --end;
    return RefString::FromChars(s + begin, end - begin);
}

void SetError(RefString* error, const char* format, ...)
{
    // A null error means that the caller wants no message. Since this returns nothing, callers
    // write "return SetError(...), false" to report and fail in one statement.
    if (error == nullptr) return;
    va_list args;
    va_start(args, format);
    error->FormatV(format, args);
    va_end(args);
}

// strtoul base 0 over the whole text without a range error (an empty text counts).
bool IsUnsignedText(const char* text, std::uint32_t& value)
{
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" is 16 and "010" is 8. The value is written
    // even when the result is false, so it counts only after true.
    value = platform::StrToUL32(text, &end, 0);
    return *end == '\0' && errno != ERANGE;
}

// The letter alone is no instance token: a number must follow it.
bool IsInstanceToken(const RefString& token, std::uint32_t& value)
{
    if (token.Length() < 2) return false;
    const char c = token.CStr()[0];
    if (c != 'I' && c != 'i') return false;
    return IsUnsignedText(token.CStr() + 1, value);
}

// What the tokens have said so far. The given flags tell a member that was left out from one set
// to 0, which matters for the origin: an explicit zero still replaces the landcell corner. The
// defaults of 255 for x and y are not used, because both must be given. A member that comes twice
// keeps its last value.
struct Working {
    bool regionGiven = false;
    float region = 0.0f;
    bool xGiven = false;
    bool yGiven = false;
    float x = 255.0f;
    float y = 255.0f;
    bool landcellScheme = false;
    bool landcellYGiven = false;
    std::uint16_t cell = CellOutside;
    std::uint16_t instance = 0;
    bool originGiven = false;
    Vec3 origin;
    bool orientationGiven = false;
    float heading = 0.0f;
    float pitch = 0.0f;
    float bank = 0.0f;
};

// Works in two stages: the loop sorts each token by its letters and stores its value, then the
// code after it checks the values together. The position is written at the end, so it is unchanged
// on false.
bool ParseMembers(const Buffer<RefString>& tokens, Position& position, RefString* error)
{
    Working w;
    const std::uint32_t count = tokens.Count();
    for (std::uint32_t i = 0; i < count; ++i) {
        const RefString& token = tokens[i];
        const char* t = token.CStr();
        // Must come before the first letter is read and before the name is cut off below.
        if (token.Length() == 0) {
            SetError(error, "Token too short to be meaningful!");
            return false;
        }
        const char c = Upper(t[0]);
        const char c2 = token.Length() > 1 ? Upper(t[1]) : '\0';
        Member member;
        std::uint32_t nameLength = 1;
        switch (c) {
        case 'R': member = Member::Region; break;
        case 'B':
            // The second letter decides: "bx10" is block X, while "b12.5" is a bank of 12.5
            // degrees.
            if (c2 == 'X') {
                member = Member::BlockX;
                nameLength = 2;
            } else if (c2 == 'Y') {
                member = Member::BlockY;
                nameLength = 2;
            } else {
                member = Member::Bank;
            }
            break;
        case 'L':
            if (c2 == 'X') {
                member = Member::LandcellX;
            } else if (c2 == 'Y') {
                member = Member::LandcellY;
            } else {
                if (t[1] == '\0')
                    SetError(error, "Unknown position member '%c'!", t[0]);
                else
                    SetError(error, "Unknown position member '%c%c'!", t[0], t[1]);
                return false;
            }
            nameLength = 2;
            break;
        case 'I': member = Member::Instance; break;
        case 'C': member = Member::Cell; break;
        case 'O':
            if (c2 == 'X' || c2 == 'Y' || c2 == 'Z') {
                member = c2 == 'X' ? Member::OriginX : c2 == 'Y' ? Member::OriginY : Member::OriginZ;
                nameLength = 2;
            } else if (c2 == '[') {
                // The name length stays 1, so the bracket at t[1] is still ahead and the value
                // goes through the joining code below.
                member = Member::OriginVector;
            } else {
                if (t[1] == '\0')
                    SetError(error, "Unknown position member '%c'!", t[0]);
                else
                    SetError(error, "Unknown position member '%c%c'!", t[0], t[1]);
                return false;
            }
            break;
        case 'H': member = Member::Heading; break;
        case 'P': member = Member::Pitch; break;
        default: SetError(error, "Unknown position member '%c'!", t[0]); return false;
        }

        RefString value = RefString::FromChars(t + nameLength, token.Length() - nameLength);
        bool bracketed = false;
        // Text is split at blanks before it gets here, so "R[ 1]" arrives as "R[" and "1]". The
        // loop appends tokens until a closing bracket turns up, and advancing i keeps the outer
        // loop from reading them again.
        if (t[nameLength] == '[') {
            bracketed = true;
            value = RefString::FromChars(t + nameLength + 1, token.Length() - nameLength - 1);
            while (std::strchr(value.CStr(), ']') == nullptr) {
                if (i + 1 >= count) {
                    if (nameLength == 2)
                        SetError(error, "Unterminated member '%c%c'!", t[0], t[1]);
                    else
                        SetError(error, "Unterminated member '%c'!", t[0]);
                    return false;
                }
                value.Append(" ");
                value.AppendString(tokens[++i]);
            }
            const char* last = std::strrchr(value.CStr(), ']');
            // The last closing bracket must end the value: "1]" passes and "1]x" is refused.
            if (last[1] != '\0') {
                SetError(error, "Unexpected trailing characters '%s'!", value.CStr());
                return false;
            }
            RefString replaced = value;
            for (std::uint32_t k = 0; k < replaced.Length(); ++k) {
                if (replaced[k] == ']') replaced.SetAt(k, ' ');
            }
            // The brackets have become blanks, which must go because IsNumber does not accept text
            // after the number: "1 " would fail where "1" passes.
            value = Trimmed(replaced);
        }

        float number = 0.0f;
        // A vector holds three numbers, so it is not tested as one; its own case splits it.
        const bool isNumber = member != Member::OriginVector && IsNumber(value, number);
        const char* v = value.CStr();
        switch (member) {
        case Member::Region:
            if (!isNumber) return SetError(error, "Region specified '%s' is not a number!", v), false;
            w.region = number;
            w.regionGiven = true;
            break;
        case Member::BlockX:
        case Member::LandcellX:
            if (!isNumber) {
                SetError(error,
                         member == Member::BlockX ? "Block X coordinate specified '%s' is not a number!"
                                                  : "Landcell X coordinate specified '%s' is not a number!",
                         v);
                return false;
            }
            w.x = number;
            w.xGiven = true;
            // Blocks and landcells share x and y, so the scheme has to be remembered apart: here
            // for X and in landcellYGiven for Y.
            if (member == Member::LandcellX) w.landcellScheme = true;
            break;
        case Member::BlockY:
        case Member::LandcellY:
            if (!isNumber) {
                SetError(error,
                         member == Member::BlockY ? "Block Y coordinate specified '%s' is not a number!"
                                                  : "Landcell Y coordinate specified '%s' is not a number!",
                         v);
                return false;
            }
            w.y = number;
            w.yGiven = true;
            if (member == Member::LandcellY) w.landcellYGiven = true;
            break;
        case Member::Instance:
            if (!isNumber) return SetError(error, "Block Instance specified '%s' is not a number!", v), false;
            w.instance = Truncate16(number);
            break;
        case Member::Cell:
            // "limbo" and "inside" ask for a lookup: the cell stays unresolved until the Normalize
            // call at the end passes it to the cell locator.
            if (platform::StrICmp(v, "outside") == 0) {
                w.cell = CellOutside;
            } else if (platform::StrICmp(v, "limbo") == 0 || platform::StrICmp(v, "inside") == 0) {
                w.cell = CellUnresolved;
            } else if (isNumber) {
                w.cell = Truncate16(number);
            } else {
                SetError(error, "Cell specified '%s' is not a number!", v);
                return false;
            }
            break;
        case Member::OriginX:
        case Member::OriginY:
        case Member::OriginZ:
            if (!isNumber) {
                SetError(error,
                         member == Member::OriginX   ? "Origin X specified '%s' is not a number!"
                         : member == Member::OriginY ? "Origin Y specified '%s' is not a number!"
                                                     : "Origin Z specified '%s' is not a number!",
                         v);
                return false;
            }
            (member == Member::OriginX ? w.origin.x : member == Member::OriginY ? w.origin.y : w.origin.z) = number;
            w.originGiven = true;
            break;
        case Member::OriginVector: {
            List<RefString> pieces;
            // Exactly three pieces are needed, which also keeps k inside the array of axes below.
            if (SplitAtAnyOf(value, kSeparators, pieces) != 3) {
                SetError(error, "Unable to parse origin offset given as '%s'!", v);
                return false;
            }
            float* const axes[3] = {&w.origin.x, &w.origin.y, &w.origin.z};
            int k = 0;
            for (const RefString& piece : pieces)
                *axes[k++] = static_cast<float>(platform::StrToD(piece.CStr(), nullptr));
            w.originGiven = true;
            break;
        }
        case Member::Heading:
            if (bracketed) {
                // The debug form writes "H[90.0 E]": the compass name is not part of the number.
                RefString first = value;
                // Only the part before the first blank is read as the number: "90.0 E" gives
                // "90.0". Without a blank the whole value is used.
                if (const char* space = std::strchr(value.CStr(), ' '))
                    first =
                        Trimmed(RefString::FromChars(value.CStr(), static_cast<std::uint32_t>(space - value.CStr())));
                if (!IsNumber(first, number)) {
                    SetError(error, "Heading specified '%s' could not be parsed!", v);
                    return false;
                }
            } else if (!isNumber) {
                SetError(error, "Heading specified '%s' is not a number!", v);
                return false;
            }
            w.heading = number;
            w.orientationGiven = true;
            break;
        case Member::Pitch:
            if (!isNumber) return SetError(error, "Pitch specified '%s' is not a number!", v), false;
            w.pitch = number;
            w.orientationGiven = true;
            break;
        case Member::Bank:
            if (!isNumber) return SetError(error, "Bank specified '%s' is not a number!", v), false;
            w.bank = number;
            w.orientationGiven = true;
            break;
        }
    }

    if (!w.xGiven || !w.yGiven) {
        SetError(error, "Did not specify both X and Y block coordinates!");
        return false;
    }
    const std::int32_t region = w.regionGiven ? Truncate(w.region, 0x7FFFFFFF) : 1;
    // The flags differ when one axis is a landcell and the other a block, as in "lx80 by10", where
    // only the first is set.
    if (w.landcellScheme != w.landcellYGiven) {
        SetError(error, "Must specify both block X and Y in the same coordinate scheme!");
        return false;
    }
    // Out-of-range and negative values become -1, which the bounds check refuses.
    std::int32_t x = Truncate(w.x, -1);
    std::int32_t y = Truncate(w.y, -1);
    // The shift by 3 divides by the 8 landcells of a block: 83 becomes block 10. In this scheme a
    // marker of -1 turns into 0x1FFFFFFF, so it is the upper bound, not the test for negatives,
    // that has to refuse it.
    const std::uint32_t landcellX = static_cast<std::uint32_t>(x);
    const std::uint32_t landcellY = static_cast<std::uint32_t>(y);
    if (w.landcellScheme) {
        x = static_cast<std::int32_t>(landcellX >> 3);
        y = static_cast<std::int32_t>(landcellY >> 3);
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!RegionSize(region, width, height)) {
        SetError(error, "Could not inquire size of region '%d'!", region);
        return false;
    }
    // Has to pass before the values are narrowed to 8 bits, where 266 would turn into block 10.
    if (x < 0 || y < 0 || x >= width || y >= height) {
        SetError(error, "Block coordinates [X%02X] [Y%02X] are out of bounds for region %d!", x, y, region);
        return false;
    }

    Position result;
    result.region = region;
    result.blockX = static_cast<std::uint8_t>(x);
    result.blockY = static_cast<std::uint8_t>(y);
    // The landcell supplies the offset only for an outside position without an origin: lx83 is
    // block 10 with offset 60 when landcells are 20 wide.
    if (w.landcellScheme && w.landcellYGiven && !w.originGiven && w.cell == CellOutside)
        result.SetFromLandcell(region, landcellX, landcellY);
    // Cell and instance are assigned after SetFromLandcell, which sets an outside location of its
    // own, so that the parsed values are the ones that stand.
    result.cell = w.cell;
    result.instance = w.instance;
    if (w.originGiven) result.SetOffset(w.origin);
    if (w.orientationGiven) {
        // Heading and yaw run in opposite directions, hence the minus sign; FormatCommand negates
        // yaw again when it writes the heading.
        const float yaw = Heading(-w.heading, Heading::Degrees).ToRadians();
        const float pitch = Heading(w.pitch, Heading::Degrees).ToSignedRadians();
        const float roll = Heading(w.bank, Heading::Degrees).ToSignedRadians();
        result.frame.rotation.SetFromEuler(yaw, pitch, roll);
    }
    position = result;
    // Carries an origin beyond the block over: bx10 with ox330 becomes block 12, offset 10. The
    // result is not passed on, so a text whose interior cell cannot be found still parses, with
    // the cell unresolved.
    position.Normalize(false);
    return true;
}

// Replaces what out holds, unlike AppendOffsetText, so it has to run first. Instance 0 and an
// outside cell are left out, which are also the values the parser assumes when they are missing.
void AppendLocationText(const CellLocation& location, RefString& out)
{
    if (!location.IsLocationValid()) {
        out = RefString("<none>");
        return;
    }
    out.Format("R[%2d] BX[%3d] BY[%3d]", location.region, location.blockX, location.blockY);
    if (location.instance != 0) out.AppendFormat(" I[%4d]", location.instance);
    if (location.IsInside()) out.AppendFormat(" C[%4d]", location.cell);
}

void AppendOffsetText(const Vec3& o, RefString& out)
{
    out.AppendFormat(" O[%.2f %.2f %.2f]", static_cast<double>(o.x), static_cast<double>(o.y),
                     static_cast<double>(o.z));
}

} // namespace positiontext_detail

using namespace positiontext_detail;

bool Position::Parse(const Buffer<RefString>& tokens, Position& position, RefString* error)
{
    if (tokens.Count() == 1) {
        const RefString& token = tokens[0];
        // A single token is tried as a place name before anything else, so a known name wins over
        // a member list joined by underscores.
        if (LookupPlace(RefWString::FromNarrow(token, 0), position)) return true;
        List<RefString> pieces;
        // "bx10_by20" becomes two tokens and goes through Parse again. Requiring at least two
        // pieces means the second pass does not come back to this branch.
        if (SplitAtAnyOf(token, "_", pieces) >= 2) return ParseTokens(pieces, position, error);
        SetError(error, "Unknown place '%s'!", token.CStr());
        return false;
    }
    if (tokens.Count() == 2) {
        // The lookup fills a copy, so the caller's position is unchanged if the first token is no
        // place and the tokens are then read as members.
        Position place = position;
        if (LookupPlace(RefWString::FromNarrow(tokens[0], 0), place)) {
            std::uint32_t instance = 0;
            if (IsInstanceToken(tokens[1], instance)) place.instance = static_cast<std::uint16_t>(instance);
            position = place;
            return true;
        }
    }
    return ParseMembers(tokens, position, error);
}

bool Position::ParseTokens(const List<RefString>& tokens, Position& position, RefString* error)
{
    // Copies into an array because ParseMembers reads ahead by index to join bracketed values. If
    // adding fails, the result is false without a message.
    Buffer<RefString> array;
    for (const RefString& token : tokens) {
        if (!array.Add(token)) return false;
    }
    return Parse(array, position, error);
}

bool Position::ParseText(const RefString& text, Position& position, RefString* error)
{
    List<RefString> pieces;
    SplitAtAnyOf(text, kSeparators, pieces);
    return ParseTokens(pieces, position, error);
}

bool Position::ParseWideText(const RefWString& text, Position& position, RefWString* error)
{
    RefString narrowError;
    // The message is collected in narrow form and converted only on failure, so a caller's error
    // text is not touched on success.
    const bool ok = ParseText(RefString::FromWide(text, 0), position, &narrowError);
    if (!ok && error != nullptr) *error = RefWString::FromNarrow(narrowError, 0);
    return ok;
}

bool Position::ParseWideTokens(const Buffer<RefWString>& tokens, Position& position, RefWString* error)
{
    Buffer<RefString> narrow;
    for (const RefWString& token : tokens) {
        if (!narrow.Add(RefString::FromWide(token, 0))) return false;
    }
    RefString narrowError;
    const bool ok = Parse(narrow, position, &narrowError);
    if (!ok && error != nullptr) *error = RefWString::FromNarrow(narrowError, 0);
    return ok;
}

bool Position::ParseWideTokens(const List<RefWString>& tokens, Position& position, RefWString* error)
{
    Buffer<RefWString> array;
    for (const RefWString& token : tokens) {
        if (!array.Add(token)) return false;
    }
    return ParseWideTokens(array, position, error);
}

bool Position::HasInstanceToken(const List<RefWString>& tokens)
{
    for (const RefWString& token : tokens) {
        std::uint32_t value = 0;
        // The number after the letter keeps other words out: "i3" counts, but "inside" does not,
        // because "nside" is no number.
        if (IsInstanceToken(RefString::FromWide(token, 0), value)) return true;
    }
    return false;
}

void CellLocation::ToString(RefString& out) const
{
    AppendLocationText(*this, out);
}

void CellPoint::ToString(RefString& out) const
{
    AppendLocationText(*this, out);
    AppendOffsetText(offset, out);
}

// Pitch and bank are not part of this form, so a tilted position does not survive being written
// and read back; FormatCommand includes them.
void Position::ToString(RefString& out) const
{
    AppendLocationText(*this, out);
    AppendOffsetText(frame.origin, out);
    const Heading heading = frame.GetHeading();
    // A heading that rounds to zero (a negative zero included) prints without a sign.
    double degrees = static_cast<double>(heading.GetDegrees());
    // With one decimal, anything smaller than 0.05 would print as 0.0, and -0.04 as "-0.0".
    if (std::fabs(degrees) < 0.05) degrees = 0.0;
    out.AppendFormat(" H[%.1f %s]", degrees, heading.ToCompassText().CStr());
}

bool Position::FormatCommand(const Position& position, RefString& text)
{
    std::int32_t x = 0;
    std::int32_t y = 0;
    // Fails before the text is touched when the region has no landcell size.
    if (!position.GetLandcellXY(x, y)) return false;
    text.Format("r%d lx%d ly%d", position.region, x, y);
    if (position.instance != 0) text.AppendFormat(" i%d", position.instance);
    // The cell number is not written; reading "cInside" back has the locator find the cell from
    // the origin.
    if (position.IsInside()) text.Append(" cInside");
    const Vec3& o = position.frame.origin;
    // One axis above the tolerance writes all three, since the parser then takes the whole origin
    // from the text. If none is, the landcell numbers are multiples of eight for an outside
    // position, and the parser gets offset 0 from them.
    if (std::fabs(o.x) > mathconst::kTolerance || std::fabs(o.y) > mathconst::kTolerance ||
        std::fabs(o.z) > mathconst::kTolerance)
        text.AppendFormat(" ox%.2f oy%.2f oz%.2f", static_cast<double>(o.x), static_cast<double>(o.y),
                          static_cast<double>(o.z));
    float yaw = 0.0f, pitch = 0.0f, roll = 0.0f;
    position.frame.rotation.ToEuler(yaw, pitch, roll);
    const Heading heading(-yaw, Heading::Radians);
    const float pitchDegrees = Heading(pitch, Heading::Radians).GetSigned();
    const float bankDegrees = Heading(roll, Heading::Radians).GetSigned();
    // Angles that are about zero are left out, because the parser starts from 0 for each of them.
    if (!heading.ApproxEquals(Heading::Zero())) text.AppendFormat(" h%.1f", static_cast<double>(heading.GetDegrees()));
    if (std::fabs(pitchDegrees) > mathconst::kTolerance) text.AppendFormat(" p%.1f", static_cast<double>(pitchDegrees));
    if (std::fabs(bankDegrees) > mathconst::kTolerance) text.AppendFormat(" b%.1f", static_cast<double>(bankDegrees));
    return true;
}

bool Position::FormatCommandW(const Position& position, RefWString& text)
{
    RefString narrow;
    if (!FormatCommand(position, narrow)) return false;
    text = RefWString::FromNarrow(narrow, 0);
    return true;
}

RefString Position::GetUsageText()
{
    return RefString("r:  region number or name (optional, default 1)\nbx: block x\nby: block y\nlx: old coordinates "
                     "x\nly: old coordinates y\ni:  instance number (optional)\nc:  cell number (optional)\nox: origin "
                     "X (optional)\noy: origin Y (optional)\noz: origin Z (optional)h: heading in degrees "
                     "(optional)p: pitch in degrees (optional)b: bank in degrees (optional)");
}

RefWString Position::GetUsageWText()
{
    return RefWString::FromNarrow(GetUsageText(), 0);
}

bool Position::FormatMapCoordinates(const Position& position, MapCoordinateText& northSouth,
                                    MapCoordinateText& eastWest)
{
    constexpr std::uint32_t kMapToken = 148137620;
    constexpr std::uint32_t kMapTableKey = 12;
    constexpr std::uint32_t kNum = 21405, kDir = 18658;
    constexpr std::uint32_t kNorth = 5597608, kSouth = 5926056, kEast = 309412, kWest = 384164;

    if (!position.IsLocationValid()) return false;
    RegionService& regions = GetRegionService();
    std::uint32_t originX = 0, originY = 0;
    float valueX = 0.0f, valueY = 0.0f, scale = 0.0f, landcell = 0.0f;
    // Both queries come before the records are cleared, so a failure leaves the two texts as they
    // were.
    if (!regions.GetMapProjection(position.region, originX, originY, valueX, valueY, scale)) return false;
    if (!regions.GetLandcellSize(position.region, landcell)) return false;
    for (MapCoordinateText* text : {&northSouth, &eastWest}) {
        text->ClearVariables();
        text->SetTokenAndTable(kMapToken, kMapTableKey);
    }
    const Vec3& o = position.frame.origin;
    // This is the anchor's map value plus the scaled distance from the anchor. With valueX -10,
    // anchor landcell 100, landcells of 20 and scale 0.5, the start of block 13 is -10 - 1000 +
    // 2080 * 0.5 = 30.
    const float x = valueX - static_cast<float>(originX) * landcell * scale +
                    (static_cast<float>(position.blockX) * kBlockSize + o.x) * scale;
    const float y = valueY - static_cast<float>(originY) * landcell * scale +
                    (static_cast<float>(position.blockY) * kBlockSize + o.y) * scale;
    // The number is written without its sign, which goes into the direction instead: -30 becomes
    // 30 with kSouth. Exactly zero counts as north, and as east on the other axis.
    northSouth.SetFloatVariable(kNum, std::fabs(y), 1);
    northSouth.SetTokenVariable(kDir, y < 0.0f ? kSouth : kNorth);
    eastWest.SetFloatVariable(kNum, std::fabs(x), 1);
    eastWest.SetTokenVariable(kDir, x < 0.0f ? kWest : kEast);
    return true;
}
