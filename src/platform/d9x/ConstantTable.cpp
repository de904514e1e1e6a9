// Shader byte code readers: the token walk that finds the "CTAB" comment, and the constant
// table parsed from it with every offset checked against the comment's size.
#include <cstring>
#include <string>
#include <vector>

#include "platform/d9x/D3DX9.h"
#include "platform/d9x/D3DXObjects.h"

namespace platform::d9x {

namespace {

// Only the low word of a token marks the end of the code in the walk below, and the sizes that
// follow are the byte strides of the table's packed records. They are spelled out because the
// records are read field by field at fixed offsets, never through a struct cast.
constexpr DWORD kEndToken = 0x0000FFFFu;
constexpr DWORD kCtabTag = MakeFourCC('C', 'T', 'A', 'B');
constexpr std::size_t kHeaderBytes = 28;
constexpr std::size_t kConstantInfoBytes = 20;
constexpr std::size_t kTypeInfoBytes = 16;
constexpr std::size_t kMemberInfoBytes = 8;

// Assembles the value byte by byte, least significant first, so the source needs no alignment and
// the host's byte order does not matter. Offsets taken from the table may point anywhere.
DWORD ReadDword(const std::uint8_t* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}
WORD ReadWord(const std::uint8_t* p)
{
    return static_cast<WORD>(p[0] | p[1] << 8);
}

// A string inside the block: its offset in range and its terminator before the block's end.
bool StringInBlock(const std::uint8_t* block, std::size_t size, std::uint64_t offset)
{
    // Must come before the search: it keeps the subtraction below from wrapping.
    if (offset >= size) return false;
    return std::memchr(block + offset, '\0', size - static_cast<std::size_t>(offset)) != nullptr;
}

// Compares against the space left instead of adding offset and bytes, so huge values cannot wrap.
// With size 100 and offset 90, 20 bytes fail because only 10 remain. Zero bytes at offset == size
// pass.
bool RangeInBlock(std::size_t size, std::uint64_t offset, std::uint64_t bytes)
{
    return offset <= size && bytes <= size - offset;
}

} // namespace

// Success with a null block means well-formed code that has no constant table, so callers test
// both. The block points into the caller's byte code and starts just after the tag, which is the
// origin of the offsets in the table. A failure after the tag was found leaves the block set, so
// the result has to be checked first.
HRESULT FindConstantTableBlock(const DWORD* function, UINT sizeInBytes, const std::uint8_t** block, std::size_t* size)
{
    *block = nullptr;
    *size = 0;
    // The shortest acceptable code is a version token and an end token.
    if (!function || sizeInBytes < 8) return E_FAIL;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(function);
    // Trailing bytes that do not fill a token are ignored: 11 bytes give 2 tokens.
    const std::size_t count = sizeInBytes / 4;
    const DWORD version = ReadDword(bytes);
    const DWORD kind = version & 0xFFFF0000u;
    if (kind != 0xFFFE0000u && kind != 0xFFFF0000u) return E_FAIL;
    const DWORD major = version >> 8 & 0xFF;
    for (std::size_t i = 1; i < count;) {
        const DWORD token = ReadDword(bytes + 4 * i);
        if (token == kEndToken) return S_OK;
        // A comment has bit 31 clear and 0xFFFE in the low word; bits 16 to 30 hold its length in
        // tokens. For 0x0005FFFE the length is 5: the tag plus 16 bytes of block, and the walk
        // advances by 6.
        if ((token & 0x8000FFFFu) == 0xFFFEu) {
            const std::size_t length = token >> 16 & 0x7FFFu;
            if (length > count - i - 1) return E_FAIL; // the comment runs past the blob
            // The length test keeps the tag read inside the comment, and the first table found
            // wins. The walk still goes on to the end token, so a truncated shader is refused even
            // when its table was readable.
            if (length >= 1 && !*block && ReadDword(bytes + 4 * (i + 1)) == kCtabTag) {
                *block = bytes + 4 * (i + 2);
                *size = (length - 1) * 4;
            }
            i += 1 + length;
        } else {
            // Shader model 2 and later give every instruction's length; earlier versions are
            // walked token by token (parameter tokens have bit 31 set and never look like a
            // comment or the end token).
            i += major >= 2 && !(token & 0x80000000u) ? 1 + (token >> 24 & 0xF) : 1;
        }
    }
    // Also reached when an instruction's length steps past the last token.
    return E_FAIL; // no end token
}

// Offsets are relative to the block and are checked before use. On failure the table may be partly
// filled, so callers must discard it.
HRESULT ParseConstantTable(const std::uint8_t* block, std::size_t size, ParsedConstantTable* table)
{
    if (size < kHeaderBytes) return E_FAIL;
    const DWORD headerSize = ReadDword(block);
    const DWORD creator = ReadDword(block + 4);
    const DWORD version = ReadDword(block + 8);
    const DWORD constants = ReadDword(block + 12);
    const DWORD constantInfo = ReadDword(block + 16);
    const DWORD target = ReadDword(block + 24);
    if (headerSize < kHeaderBytes || headerSize > size) return E_FAIL;
    if (!StringInBlock(block, size, creator) || !StringInBlock(block, size, target)) return E_FAIL;
    // The product is formed in 64 bits so a large count cannot wrap. Passing this check also
    // bounds the reserve below by the block's real size.
    if (!RangeInBlock(size, constantInfo, std::uint64_t{constants} * kConstantInfoBytes)) return E_FAIL;
    table->creator.assign(reinterpret_cast<const char*>(block + creator));
    table->version = version;
    table->constants.clear();
    table->constants.reserve(constants);
    for (DWORD i = 0; i < constants; ++i) {
        const std::uint8_t* info = block + constantInfo + std::size_t{i} * kConstantInfoBytes;
        const DWORD name = ReadDword(info);
        const WORD registerSet = ReadWord(info + 4);
        const DWORD typeInfo = ReadDword(info + 12);
        const DWORD defaultValue = ReadDword(info + 16);
        if (!StringInBlock(block, size, name) || registerSet > D3DXRS_SAMPLER) return E_FAIL;
        ParsedConstant& constant = table->constants.emplace_back();
        constant.name.assign(reinterpret_cast<const char*>(block + name));
        // Kept beside the copied name so that D3DXGetShaderSamplers can return pointers into the
        // caller's byte code.
        constant.nameOffset = name;
        D3DXCONSTANT_DESC& desc = constant.desc;
        desc.RegisterSet = static_cast<D3DXREGISTER_SET>(registerSet);
        desc.RegisterIndex = ReadWord(info + 6);
        desc.RegisterCount = ReadWord(info + 8);
        if (typeInfo != 0) {
            if (!RangeInBlock(size, typeInfo, kTypeInfoBytes)) return E_FAIL;
            const std::uint8_t* type = block + typeInfo;
            desc.Class = static_cast<D3DXPARAMETER_CLASS>(ReadWord(type));
            desc.Type = static_cast<D3DXPARAMETER_TYPE>(ReadWord(type + 2));
            desc.Rows = ReadWord(type + 4);
            desc.Columns = ReadWord(type + 6);
            desc.Elements = ReadWord(type + 8);
            desc.StructMembers = ReadWord(type + 10);
            const DWORD members = ReadDword(type + 12);
            if (desc.StructMembers > 0) {
                if (!RangeInBlock(size, members, std::uint64_t{desc.StructMembers} * kMemberInfoBytes)) return E_FAIL;
                // Members are only validated, one level deep; nothing about them is stored beyond
                // their number.
                for (UINT m = 0; m < desc.StructMembers; ++m) {
                    const std::uint8_t* member = block + members + std::size_t{m} * kMemberInfoBytes;
                    if (!StringInBlock(block, size, ReadDword(member)) ||
                        !RangeInBlock(size, ReadDword(member + 4), kTypeInfoBytes))
                        return E_FAIL;
                }
            }
            // Covers scalars, vectors and matrices, at 4 bytes a component. An element count of 0
            // counts as one: a 4x4 matrix takes 64 bytes, an array of three 192.
            if (desc.Class <= D3DXPC_MATRIX_COLUMNS)
                desc.Bytes = 4 * desc.Rows * desc.Columns * std::max<UINT>(1, desc.Elements);
        }
        // Has to follow the type block, which sets the byte count used here.
        if (defaultValue != 0) {
            if (!RangeInBlock(size, defaultValue, desc.Bytes)) return E_FAIL;
            constant.defaultValue.assign(block + defaultValue, block + defaultValue + desc.Bytes);
        }
    }
    return S_OK;
}

HRESULT ReadShaderConstants(const DWORD* function, UINT sizeInBytes, ParsedConstantTable* table,
                            const std::uint8_t** block)
{
    std::size_t size = 0;
    const HRESULT hr = FindConstantTableBlock(function, sizeInBytes, block, &size);
    if (FAILED(hr)) return hr;
    // Here a shader without a table is a failure, unlike in D3DXGetShaderSamplers.
    if (!*block) return E_FAIL;
    return ParseConstantTable(*block, size, table);
}

namespace {

// Owns the parsed table and hands out pointers into it, so the constants must not be added to,
// removed or reordered after construction.
class ConstantTable final : public RefCounted<ID3DXConstantTable> {
public:
    explicit ConstantTable(ParsedConstantTable table) : m_table(std::move(table))
    {
        // The pointers are set only once the table is in its final place, since a short string may
        // keep its characters inside the string object and would take them along when moved.
        for (ParsedConstant& c : m_table.constants) {
            c.desc.Name = c.name.c_str();
            c.desc.DefaultValue = c.defaultValue.empty() ? nullptr : c.defaultValue.data();
        }
    }

    HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override
    {
        if (!desc) return D3DERR_INVALIDCALL;
        desc->Creator = m_table.creator.c_str();
        desc->Version = m_table.version;
        desc->Constants = static_cast<UINT>(m_table.constants.size());
        return D3D_OK;
    }

    D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override
    {
        // A handle is the address of the constant's entry. Constants are exposed as a flat list,
        // so any parent gives null.
        if (parent || index >= m_table.constants.size()) return nullptr;
        return reinterpret_cast<D3DXHANDLE>(&m_table.constants[index]);
    }

    HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override
    {
        const ParsedConstant* found = nullptr;
        // The handle is compared, never dereferenced, so null or a foreign handle ends in
        // D3DERR_INVALIDCALL.
        for (const ParsedConstant& c : m_table.constants)
            if (reinterpret_cast<D3DXHANDLE>(&c) == constant) found = &c;
        if (!found) return D3DERR_INVALIDCALL;
        // The count is the caller's capacity on entry and 1 on return; a null count implies room
        // for one. With a capacity of 0 nothing is copied, yet the call succeeds. The copied
        // description still points at strings and defaults owned by this object.
        if (desc && (!count || *count >= 1)) *desc = found->desc;
        if (count) *count = 1;
        return D3D_OK;
    }

private:
    ParsedConstantTable m_table;
};

} // namespace

HRESULT D3DXGetShaderConstantTable(const DWORD* function, UINT sizeInBytes, ID3DXConstantTable** table)
{
    if (!table) return D3DERR_INVALIDCALL;
    *table = nullptr;
    ParsedConstantTable parsed;
    const std::uint8_t* block = nullptr;
    const HRESULT hr = ReadShaderConstants(function, sizeInBytes, &parsed, &block);
    if (FAILED(hr)) return hr;
    *table = new ConstantTable(std::move(parsed));
    return D3D_OK;
}

// Fills an array indexed by sampler register with names that live in the caller's byte code, so
// they last only as long as it does. Code without a table succeeds with a count of 0. Passing null
// samplers first yields the size needed, at most 16.
HRESULT D3DXGetShaderSamplers(const DWORD* function, UINT sizeInBytes, const char** samplers, UINT* count)
{
    constexpr UINT kMaxSamplers = 16;
    ParsedConstantTable parsed;
    const std::uint8_t* block = nullptr;
    std::size_t size = 0;
    HRESULT hr = FindConstantTableBlock(function, sizeInBytes, &block, &size);
    if (FAILED(hr)) return hr;
    if (block) {
        hr = ParseConstantTable(block, size, &parsed);
        if (FAILED(hr)) return hr;
    }
    const char* names[kMaxSamplers] = {};
    UINT highest = 0;
    for (const ParsedConstant& c : parsed.constants) {
        if (c.desc.RegisterSet != D3DXRS_SAMPLER) continue;
        // One past the last register used; a register count of 0 is taken as 1. Index 2 with count
        // 3 gives 5, but only entry 2 gets the name.
        const UINT end = c.desc.RegisterIndex + std::max<UINT>(1, c.desc.RegisterCount);
        // Must precede the array access below, which relies on the index being under 16.
        if (end > kMaxSamplers) return E_FAIL;
        highest = std::max(highest, end);
        if (!names[c.desc.RegisterIndex])
            names[c.desc.RegisterIndex] = reinterpret_cast<const char*>(block + c.nameOffset);
    }
    // Unnamed registers below the highest come out as null: samplers at 0 and 3 give four entries,
    // with 1 and 2 null.
    if (samplers) std::copy(names, names + highest, samplers);
    if (count) *count = highest;
    return D3D_OK;
}

} // namespace platform::d9x
