/*
 * The common part of a script table: it owns the root lists by script id, describes its fields for
 * reflection and runs one operation over all own roots, such as loading references, gathering data
 * ids or collecting errors. Each root list holds one reference per root and releases it when
 * cleared or destroyed, so emptying the table's data is what lets the trees go. Error texts are
 * gathered script by script and put below a heading that names the script's path.
 */
#include "engine/shared/script/table/ScriptTableBase.h"

#include "core/reflect/ReflectBinding.h"
#include "core/reflect/ReflectStorageKind.h"
#include "core/reflect/ReflectedClass.h"
#include "engine/shared/emp/map/EnumMapper.h"
#include "engine/shared/script/desc/DescribedClassBuilder.h"
#include "engine/shared/script/table/ScriptTableFields.h"
#include "engine/shared/script/table/ScriptTreeNode.h"

ScriptRootList::~ScriptRootList()
{
    Clear();
}

void ScriptRootList::Clear() noexcept
{
    for (ScriptTreeNode* root : roots)
        if (root != nullptr) root->Release();
    roots.clear();
}

ScriptTableBase::~ScriptTableBase()
{
    ClearScripts();
}

// The description is filled on the first call and shared by later ones; the finalized check keeps
// the fields from being added again. A field that the builder does not begin is left out, and
// EndField is called only for one that was begun.
ReflectedClass* ScriptTableBase::GetClassDescription()
{
    static ReflectedClass description;
    if (!description.IsFinalized()) {
        DescribedClassBuilder builder(description, "ScriptTableBase");
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptTableBase::data);
            SetScriptRootListsFieldAccessors(*f, "data");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptTableBase::properties);
            SetScriptPropertyMapFieldAccessors(*f, "properties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        // Unlike the other three fields, this one is not marked optional.
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptTableBase::wordLists);
            SetScriptWordListsFieldAccessors(*f);
            builder.EndField();
        }
        if (ReflectedField* f = builder.BeginField(ReflectStorageKind::kComposite)) {
            BindMemberAddress(*f, &ScriptTableBase::AvailableProperties);
            SetAvailablePropertiesFieldAccessors(*f, "AvailableProperties");
            builder.AddOptions(DescribedClassBuilder::kOptionOptional);
            builder.EndField();
        }
        builder.Finish();
    }
    return &description;
}

void ScriptTableBase::CollectMatchingRoots(const NodeTest& accepts, std::vector<ScriptTreeNode*>& out) const
{
    ForEachOwnRoot([&](std::uint32_t, ScriptTreeNode& root) { root.CollectMatching(accepts, out); });
}

bool ScriptTableBase::CollectErrors(Buffer<RefString>& out, const RefString& top) const
{
    bool any = false;
    for (auto it = data.Begin(); it != data.End(); ++it)
        if (CollectScriptErrors(it->value.roots, out, ScriptPathOf(top, it->key))) any = true;
    return any;
}

// The base table reports no property ids and leaves the set untouched.
bool ScriptTableBase::CollectPropertyIds(PropertyIDSet& out) const
{
    (void)out;
    return false;
}

void ScriptTableBase::ReplaceAvailableProperties(const PropertyCollection& available)
{
    // Given its own collection, the Clear below would empty the values before they could be
    // copied.
    if (&available == &AvailableProperties) return;
    AvailableProperties.Clear();
    AvailableProperties = available;
}

// Releases the trees through the root lists and empties what was derived from them; wordLists is
// left as it is.
void ScriptTableBase::ClearScripts() noexcept
{
    data.Clear();
    properties.Clear();
    AvailableProperties.Clear();
    dependencies.Clear();
}

bool ScriptTableBase::ResolveReferences()
{
    bool ok = true;
    ForEachOwnRoot([&](std::uint32_t, ScriptTreeNode& root) {
        // A failure is remembered but does not end the walk, so the remaining trees still load
        // what they can.
        if (!root.LoadReferences()) ok = false;
    });
    return ok;
}

void ScriptTableBase::CollectTreeDependencies(DataIDSet& out) const
{
    ForEachOwnRoot([&](std::uint32_t, ScriptTreeNode& root) { root.CollectDataIds(out); });
}

void ScriptTableBase::RebuildDependencies()
{
    // Ids from trees that have since been removed would otherwise stay in the list.
    dependencies.Clear();
    CollectTreeDependencies(dependencies);
}

// Falls back to the hexadecimal id when the enum has no name for it: an unnamed id 42 below
// "<local>" gives "<local> > 0x0000002a", and with an empty top just "0x0000002a".
RefString ScriptPathOf(const RefString& top, std::uint32_t scriptId)
{
    RefString name;
    if (!EnumMapper::LookupName(kScriptIdEnum, scriptId, name) || name.IsEmpty())
        name = RefString::FromFormat("0x%08x", scriptId);
    return top.IsEmpty() ? name : RefString::FromFormat("%s > %s", top.CStr(), name.CStr());
}

bool CollectScriptErrors(const std::vector<ScriptTreeNode*>& roots, Buffer<RefString>& out, const RefString& path)
{
    // Collected apart from out so that the heading can go in front of the texts, and is added only
    // when there are any.
    Buffer<RefString> texts;
    for (const ScriptTreeNode* root : roots)
        if (root != nullptr) root->CollectErrors(texts, path);
    if (texts.Count() == 0) return false;
    out.Add(RefString::FromFormat("  ...Script Error(s) From: %s", path.CStr()));
    for (const RefString& text : texts)
        out.Add(text);
    return true;
}
