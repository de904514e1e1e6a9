// A property world with two enumerations for the text-form tests, a capture of every node
// report, and small builders of property-file trees.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/pfile/PFileNode.h"
#include "engine/shared/database/support/DatabaseWriters.h"
#include "engine/shared/property/support/PropertyTestWorld.h"

namespace scripttext {

inline constexpr std::uint32_t kMoveKey = 200;  // Walk 1, Run 2, Eight 8, Twelve 12, All 4294967295
inline constexpr std::uint32_t kGroupKey = 188; // b 1, A 2, c 3

inline std::vector<PFileReport>& Reports()
{
    static std::vector<PFileReport> reports;
    return reports;
}

inline void CaptureReport(const PFileReport& report)
{
    Reports().push_back(report);
}

class ScriptTextTest : public testing::Test {
protected:
    ScriptTextTest()
    {
        dbtest::DIDMapContent map7;
        map7.dids1.push_back({kMoveKey, 0x23000400u});
        map7.dids1.push_back({kGroupKey, 0x23000401u});
        world.store.Put(proptest::kMap7, dbtest::WriteDIDMap(proptest::kMap7, map7));
        dbtest::EnumMapperContent move, group;
        move.names = {{1, "Walk"}, {2, "Run"}, {8, "Eight"}, {12, "Twelve"}, {0xFFFFFFFFu, "All"}};
        group.names = {{1, "b"}, {2, "A"}, {3, "c"}};
        world.store.Put(0x23000400u, dbtest::WriteEnumMapper(0x23000400u, move));
        world.store.Put(0x23000401u, dbtest::WriteEnumMapper(0x23000401u, group));
        Reports().clear();
        SetPFileReportSink(&CaptureReport);
        root = PFileNode::Create();
        root->SetText(RefString("Field"));
    }
    ~ScriptTextTest() override
    {
        root->Release();
        SetPFileReportSink(nullptr);
    }

public:
    // A child of parent with the text (children of it follow with more calls).
    static PFileNode* Add(PFileNode* parent, const char* text)
    {
        PFileNode* child = parent->CreateChild();
        child->SetText(RefString(text));
        return child;
    }
protected:
    // The field node with one leaf.
    PFileNode* Leaf(const char* text)
    {
        Add(root, text);
        return root;
    }
    static std::string Text(PFileNode* node)
    {
        RefString text;
        node->GetText(text);
        return text.CStr();
    }
    std::vector<std::string> ChildTexts(PFileNode* node) const
    {
        std::vector<std::string> out;
        for (std::uint32_t i = 0; i < node->GetChildCount(); ++i) out.push_back(Text(node->GetChild(i)));
        return out;
    }
    static std::size_t ReportCount() { return Reports().size(); }
    static std::string LastReport() { return Reports().empty() ? std::string() : Reports().back().text.CStr(); }

    proptest::PropertyTestWorld world;
    PFileNode* root = nullptr;
};

} // namespace scripttext
