// Dictionaries for the compressor's tests and benchmarks, built in code.
//
// A dictionary is given as (sequence, code) pairs, the code written as '0'/'1' characters
// with its first bit first; BuildNodeData lays out the node block the way the dictionary
// object stores it (code nodes, prefixes first, then the decoding tree's branch nodes with
// the root first). HuffmanEntries makes a complete prefix code from weights.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <queue>
#include <string>
#include <vector>

#include "net/message/DictionaryCompressor.h"

namespace dictfixture {

struct CodeEntry {
    std::string sequence;
    std::string code;
};

inline void PutLE16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

inline std::vector<std::uint8_t> BuildNodeData(std::vector<CodeEntry> entries)
{
    std::stable_sort(entries.begin(), entries.end(),
                     [](const CodeEntry& a, const CodeEntry& b) { return a.sequence.size() < b.sequence.size(); });
    std::map<std::string, std::uint32_t> codeNode; // code text -> node index
    for (std::uint32_t i = 0; i < entries.size(); ++i)
        codeNode[entries[i].code] = i;

    // Branch nodes in preorder; children recorded as node numbers (index + 1, 0 = none).
    struct Branch {
        std::uint32_t child[2] = {0, 0};
    };
    std::vector<Branch> branches;
    auto hasPrefix = [&](const std::string& prefix) {
        auto it = codeNode.lower_bound(prefix);
        return it != codeNode.end() && it->first.compare(0, prefix.size(), prefix) == 0;
    };
    const std::uint32_t base = static_cast<std::uint32_t>(entries.size());
    // Recursive lambda through a std::function-free helper.
    struct Walker {
        std::map<std::string, std::uint32_t>& codes;
        std::vector<Branch>& out;
        std::uint32_t base;
        decltype(hasPrefix)& prefixed;
        std::uint32_t Make(const std::string& prefix)
        {
            const std::uint32_t index = static_cast<std::uint32_t>(out.size());
            out.emplace_back();
            for (int bit = 0; bit < 2; ++bit) {
                std::string next = prefix + static_cast<char>('0' + bit);
                auto found = codes.find(next);
                std::uint32_t number = 0;
                if (found != codes.end())
                    number = found->second + 1;
                else if (prefixed(next))
                    number = base + Make(next) + 1;
                out[index].child[bit] = number;
            }
            return index;
        }
    } walker{codeNode, branches, base, hasPrefix};
    walker.Make("");

    std::vector<std::uint8_t> out;
    const std::uint32_t count = base + static_cast<std::uint32_t>(branches.size());
    for (int k = 0; k < 4; ++k)
        out.push_back(static_cast<std::uint8_t>(count >> (8 * k)));
    for (const CodeEntry& e : entries) {
        out.push_back(1);
        out.push_back(static_cast<std::uint8_t>(e.sequence.size()));
        out.insert(out.end(), e.sequence.begin(), e.sequence.end());
        const std::uint32_t b = static_cast<std::uint32_t>(e.code.size());
        out.push_back(static_cast<std::uint8_t>(b));
        std::uint32_t bits = 0;
        for (std::uint32_t k = 0; k < b; ++k)
            bits |= static_cast<std::uint32_t>(e.code[k] == '1') << k;
        for (std::uint32_t k = 0; k < b / 8 + 1; ++k)
            out.push_back(static_cast<std::uint8_t>(bits >> (8 * k)));
    }
    for (const Branch& br : branches) {
        out.push_back(0);
        PutLE16(out, br.child[0]);
        PutLE16(out, br.child[1]);
    }
    return out;
}

inline DictionaryData MakeDictionaryData(const std::vector<std::uint8_t>& nodeData, std::uint32_t idTag = 1)
{
    DictionaryData data;
    data.formatId = kDictionaryFormatId;
    data.dictionaryId = MakeGuid(0x1234ABCD, 0, 0, 0, idTag);
    data.version = kDictionaryVersion;
    data.nodeData = BufferSlice(nodeData.data(), static_cast<std::uint32_t>(nodeData.size())).Clone();
    return data;
}

// A loaded compressor (one reference, released by the holder) or null.
struct CompressorDeleter {
    void operator()(DictionaryCompressor* c) const
    {
        if (c != nullptr) c->Release();
    }
};
using CompressorPtr = std::unique_ptr<DictionaryCompressor, CompressorDeleter>;

inline CompressorPtr LoadCompressor(const std::vector<CodeEntry>& entries)
{
    auto* c = new DictionaryCompressor();
    if (!c->Load(MakeDictionaryData(BuildNodeData(entries)))) {
        c->Release();
        return nullptr;
    }
    return CompressorPtr(c);
}

// A Huffman code over the weighted sequences. Every single byte gets a code (weight at
// least 1) so that any input compresses; multi-byte sequences need their prefixes listed.
inline std::vector<CodeEntry> HuffmanEntries(const std::vector<std::pair<std::string, std::uint64_t>>& weighted)
{
    std::map<std::string, std::uint64_t> weights;
    for (int b = 0; b < 256; ++b)
        weights[std::string(1, static_cast<char>(b))] = 1;
    for (const auto& [seq, w] : weighted)
        weights[seq] += w;
    struct Item {
        std::uint64_t weight;
        std::int32_t node;
    };
    struct Tree {
        std::int32_t left = -1, right = -1;
        std::string sequence;
    };
    std::vector<Tree> tree;
    auto cmp = [](const Item& a, const Item& b) {
        return a.weight > b.weight || (a.weight == b.weight && a.node > b.node);
    };
    std::priority_queue<Item, std::vector<Item>, decltype(cmp)> heap(cmp);
    for (const auto& [seq, w] : weights) {
        tree.push_back(Tree{-1, -1, seq});
        heap.push({w, static_cast<std::int32_t>(tree.size() - 1)});
    }
    while (heap.size() > 1) {
        Item a = heap.top();
        heap.pop();
        Item b = heap.top();
        heap.pop();
        tree.push_back(Tree{a.node, b.node, {}});
        heap.push({a.weight + b.weight, static_cast<std::int32_t>(tree.size() - 1)});
    }
    std::vector<CodeEntry> entries;
    std::vector<std::pair<std::int32_t, std::string>> stack{{heap.top().node, ""}};
    while (!stack.empty()) {
        auto [node, code] = stack.back();
        stack.pop_back();
        const Tree& t = tree[static_cast<std::size_t>(node)];
        if (t.left < 0) {
            entries.push_back({t.sequence, code});
        } else {
            stack.push_back({t.left, code + "0"});
            stack.push_back({t.right, code + "1"});
        }
    }
    return entries;
}

} // namespace dictfixture
