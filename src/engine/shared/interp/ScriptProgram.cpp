/*
 * Copies the image's sections into tables the interpreter can index directly, and answers lookups
 * on them. Build must come first; it discards earlier links and the loop plan, so the program has
 * to be linked again afterwards. The binary searches depend on the sorting done in Build. Typed
 * members are not copied: GetTypedMembers asks the image through a kept pointer, so the image must
 * outlive that use.
 */
#include "engine/shared/interp/ScriptProgram.h"

#include <algorithm>
#include <cstring>

#include "core/serialize/ScriptImage.h"

namespace {

std::uint32_t LoadWordLE(const std::uint8_t* p) noexcept
{
    return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

} // namespace

bool ScriptProgram::Build(const ScriptImage& image)
{
    m_image = &image;
    m_linked = false;
    m_links.clear();
    m_loopPlan.Clear();
    const BufferSlice& code = image.GetCode();
    m_codeBytes = code.GetLength();
    // Returning false, here or in the class loop, leaves the tables partly replaced and the new
    // image already recorded.
    if ((m_codeBytes & 3u) != 0) {
        return false;
    }
    // The padding is filled in first and the code written over the front: 12 code bytes give 3
    // instruction words followed by 8 padding words.
    m_code.assign(m_codeBytes / 4 + kPaddingWords, kPaddingWord);
    const std::uint8_t* bytes = code.GetData();
    for (std::uint32_t i = 0; i < m_codeBytes / 4; ++i) {
        // Assembled byte by byte, so neither the block's alignment nor the host's byte order
        // matters.
        m_code[i] = LoadWordLE(bytes + 4 * i);
    }

    m_strings.clear();
    const Buffer<RefWString>& strings = image.GetStrings();
    m_strings.reserve(strings.Count());
    for (std::uint32_t i = 0; i < strings.Count(); ++i) {
        m_strings.push_back(strings[i]);
    }

    m_classes.clear();
    if (const auto* records = image.GetRecords()) {
        m_classes.resize(records->Count());
        for (std::uint32_t i = 0; i < records->Count(); ++i) {
            const ScriptRecord* record = (*records)[i].get();
            if (record == nullptr) {
                // The slot stays null, so later classes keep their record position as index and
                // GetClass returns null for this one.
                continue;
            }
            auto cls = std::make_unique<ScriptClass>();
            cls->id = record->value;
            cls->index = i;
            cls->slotCount = record->count;
            // A default value takes 8 bytes, so 20 bytes hold 2 defaults and a count of 3 is
            // refused. Dividing the length avoids the overflow that multiplying a large count by 8
            // could cause.
            if (record->bytes.GetLength() / 8 < record->count) {
                return false;
            }
            cls->defaults.resize(record->count);
            const std::uint8_t* d = record->bytes.GetData();
            for (std::uint32_t m = 0; m < record->count; ++m) {
                cls->defaults[m] = {LoadWordLE(d + 8 * m), LoadWordLE(d + 8 * m + 4)};
            }
            for (std::uint32_t k = 0; k < record->unsigned16.Count(); ++k) {
                // A handle member beyond the members would make the collector read outside
                // the object: such a class is refused.
                if (record->unsigned16[k] >= record->count) {
                    return false;
                }
                cls->handleMembers.push_back(record->unsigned16[k]);
            }
            for (std::uint32_t k = 0; k < record->words.Count(); ++k) {
                cls->methods.push_back(record->words[k]);
            }
            for (std::uint32_t k = 0; k < record->signed16.Count(); ++k) {
                cls->exports.push_back(record->signed16[k]);
            }
            m_classes[i] = std::move(cls);
        }
    }

    m_dataClasses.clear();
    if (const ScriptKeySet* set = image.GetKeySet(0)) {
        for (const auto& node : *set) {
            m_dataClasses.push_back(node.key);
        }
        std::sort(m_dataClasses.begin(), m_dataClasses.end());
    }

    m_chain.clear();
    if (const Buffer<std::uint32_t>* chain = image.GetChainTable()) {
        for (std::uint32_t i = 0; i < chain->Count(); ++i) {
            // The cast turns 0xFFFFFFFF into -1, which IsDerivedFrom takes as the end of a chain.
            m_chain.push_back(static_cast<std::int32_t>((*chain)[i]));
        }
    }

    for (int which = 0; which < 2; ++which) {
        m_memberTables[which].clear();
        const ScriptPairMap* map = image.GetPairMap(which);
        if (map == nullptr) {
            continue;
        }
        for (const auto& classNode : *map) {
            std::vector<Member> members;
            for (const auto& memberNode : classNode.value) {
                members.push_back({memberNode.key, memberNode.value.first, memberNode.value.second});
            }
            std::sort(members.begin(), members.end(),
                      [](const Member& a, const Member& b) { return a.index < b.index; });
            m_memberTables[which].emplace_back(static_cast<std::int32_t>(classNode.key), std::move(members));
        }
        // Ordered by the signed class id, the same comparison GetMemberTable's lower_bound uses.
        std::sort(m_memberTables[which].begin(), m_memberTables[which].end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }
    return true;
}

std::uint32_t ScriptProgram::NextInstruction(std::uint32_t offset) const noexcept
{
    if (offset >= m_codeBytes) {
        return m_codeBytes;
    }
    const std::uint32_t op = m_code[offset / 4] & 0xFFu;
    // The table count is the third word of the instruction. The 64-bit sum cannot wrap, and a
    // count that would lie past the code is taken as 0.
    const std::uint64_t countAt = std::uint64_t{offset} + 8;
    const std::uint32_t tableCount =
        ScriptInstructionHasTable(op) && countAt < m_codeBytes ? m_code[countAt / 4] : 0;
    const std::uint64_t step = ScriptInstructionLength(op, tableCount);
    const std::uint64_t next = std::uint64_t{offset} + step;
    // An instruction cut off by the end of the code is clamped: at offset 16 of 20 bytes, a
    // 12-byte step gives 20, not 28.
    return next > m_codeBytes ? m_codeBytes : static_cast<std::uint32_t>(next);
}

const ScriptClass* ScriptProgram::FindClassById(std::int32_t id) const noexcept
{
    // Tries the id as an index first and accepts the class there only if its id matches. Negative
    // ids go straight to the scan, where the first match wins.
    if (id >= 0) {
        const ScriptClass* direct = GetClass(static_cast<std::uint32_t>(id));
        if (direct != nullptr && direct->id == id) {
            return direct;
        }
    }
    for (const auto& cls : m_classes) {
        if (cls && cls->id == id) {
            return cls.get();
        }
    }
    return nullptr;
}

bool ScriptProgram::IsDataClass(std::uint32_t classIndex) const noexcept
{
    return std::binary_search(m_dataClasses.begin(), m_dataClasses.end(), classIndex);
}

bool ScriptProgram::IsDerivedFrom(std::int32_t index, std::int32_t base) const noexcept
{
    // Tested before the equality below, so -1 does not count as derived from -1.
    if (index == -1) {
        return false;
    }
    if (index == base) {
        return true;
    }
    // The chain is data: a walk longer than the table is a cycle and ends the search.
    std::int32_t at = index;
    // With the chain {-1, 0, 1}, class 2 against base 0 steps to 1, then to 0, and succeeds.
    for (std::size_t steps = 0; steps <= m_chain.size(); ++steps) {
        if (at < 0 || static_cast<std::size_t>(at) >= m_chain.size()) {
            return false;
        }
        at = m_chain[static_cast<std::size_t>(at)];
        // Compared before the end test, so a base of -1 matches a class whose chain ends in -1.
        if (at == base) {
            return true;
        }
        if (at == -1) {
            return false;
        }
    }
    return false;
}

const std::vector<ScriptProgram::Member>* ScriptProgram::GetMemberTable(int which, std::int32_t classId) const noexcept
{
    // The mask keeps the index within the two tables whatever value is passed.
    const auto& tables = m_memberTables[which & 1];
    const auto it = std::lower_bound(tables.begin(), tables.end(), classId,
                                     [](const auto& entry, std::int32_t id) { return entry.first < id; });
    return it != tables.end() && it->first == classId ? &it->second : nullptr;
}

const Buffer<ScriptTriple>* ScriptProgram::GetTypedMembers(std::int32_t classId) const noexcept
{
    return m_image != nullptr ? m_image->FindTriples(static_cast<std::uint32_t>(classId)) : nullptr;
}
