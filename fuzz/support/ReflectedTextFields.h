// Text data read into an object through its reflected description: each top-level node
// names a field and is read into the object; a failing field leaves the object as it was
// and only reports (quietly here). Header-only so that only targets linking the parser
// pull it in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/pfile/PFileNode.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/pparser/NewParser.h"
#include "engine/shared/pparser/PFileParser.h"

namespace fuzzsupport {

inline void QuietTextFieldReports(const PFileReport&) {}

// The input's text-data tree (the caller releases it), or null when it does not parse; the
// parser's reports are quiet.
inline PFileNode* ParseQuietTextData(const std::uint8_t* data, std::size_t size)
{
    SetPFileReportSink(&QuietTextFieldReports);
    const std::string text(reinterpret_cast<const char*>(data), size);
    PFileNode* root = PFileNode::Create();
    PFileParser parser;
    const bool parsed = parser.GetReader().ParseString(root, RefString(text.c_str()), RefString("-fuzz-"), RefString());
    SetPFileReportSink(nullptr);
    if (parsed) return root;
    root->Release();
    return nullptr;
}

// False when the input does not parse as text data (nothing is read then).
inline bool ReadReflectedTextFields(const std::uint8_t* data, std::size_t size, const ReflectedClass& description,
                                    void* object)
{
    PFileNode* root = ParseQuietTextData(data, size);
    if (root == nullptr) return false;
    SetPFileReportSink(&QuietTextFieldReports);
    for (std::uint32_t i = 0; i < root->GetChildCount(); ++i) {
        PFileNode* node = root->GetChild(i);
        RefString name;
        if (node == nullptr || !node->GetText(name)) continue;
        for (std::uint32_t f = 0; description.GetField(f) != nullptr; ++f) {
            const ReflectedField* field = description.GetField(f);
            if (field->GetName() == name) field->ReadFromNode(object, node);
        }
    }
    SetPFileReportSink(nullptr);
    root->Release();
    return true;
}

} // namespace fuzzsupport
