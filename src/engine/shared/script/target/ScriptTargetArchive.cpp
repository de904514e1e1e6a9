/*
 * Moves target trees between memory and an archive. The small helpers run the same code for
 * reading and writing, while the tree has a recursive reader and a recursive writer that must keep
 * the same field order. For a port record, the tree is taken out of its object, or the tree read
 * is wrapped in a new one. Failures are recorded in the archive, and its error state decides
 * whether a step worked.
 */
#include "engine/shared/script/target/ScriptTargetArchive.h"

#include <new>
#include <vector>

#include "core/serialize/Archive.h"
#include "core/serialize/SerializeWords.h"
#include "engine/shared/script/registry/ScriptTypeRegistry.h"
#include "engine/shared/script/runtime/ScriptGraph.h"
#include "engine/shared/script/runtime/ScriptPort.h"
#include "engine/shared/script/table/ScriptTreeNode.h"
#include "engine/shared/script/target/ScriptTarget.h"
#include "engine/shared/script/target/ScriptTargetBridge.h"
#include "engine/shared/script/target/ScriptTargetProperty.h"

namespace {

// Writing keeps just the low eight bits, so 0x119 would be stored as 0x19; WriteTarget therefore
// refuses types and port kinds above 0xFF before it gets here.
bool SerializeByte(Archive& archive, std::uint32_t& value)
{
    auto byte = static_cast<std::uint8_t>(value);
    if (!SerializeByteField(archive, byte)) return false;
    value = byte;
    return true;
}

// The byte that says whether a target follows; any other value than 0 or 1 read is an error.
bool SerializePresence(Archive& archive, bool& present)
{
    std::uint32_t byte = present ? 1 : 0;
    if (!SerializeByte(archive, byte)) return false;
    if (byte > 1) {
        archive.SetError(E_FAIL);
        return false;
    }
    present = byte == 1;
    return true;
}

void Fail(Archive& archive)
{
    archive.SetError(E_FAIL);
}

// The target itself and its ports; the presence byte came before.
std::shared_ptr<ScriptTargetNode> ReadTarget(Archive& archive, std::uint32_t depth);
void WriteTarget(Archive& archive, const ScriptTargetNode& node, std::uint32_t depth);

// A port's own fields go through the port the target makes for its type, so ordered ports keep
// their order.
bool SerializePortFields(Archive& archive, const ScriptTarget& target, ScriptTargetPort& port)
{
    // The port made here is a throwaway that supplies the stored layout for its type. Its sequence
    // number has to be set before Serialize when writing and taken after it when reading.
    ScriptRef<ScriptPort> fields;
    fields.Adopt(target.CreatePort(port.type));
    if (!fields) {
        archive.SetError(E_OUTOFMEMORY);
        return false;
    }
    if (archive.IsWriting()) fields->SetSequenceNumber(port.order);
    fields->Serialize(archive);
    if (archive.IsInError()) return false;
    if (archive.IsReading()) port.order = fields->GetSequenceNumber();
    return true;
}

std::shared_ptr<ScriptTargetNode> ReadTarget(Archive& archive, std::uint32_t depth)
{
    // With a limit of N and a top target at depth 0, depths 0 to N - 1 pass. Testing before
    // anything is read or created bounds the recursion however deeply the stored data nests.
    if (depth >= kMaxTargetTreeDepth) {
        Fail(archive);
        return nullptr;
    }
    std::uint32_t type = 0;
    if (!SerializeByte(archive, type)) return nullptr;
    ScriptTargetDefinition* created = nullptr;
    if (!CreateScriptTarget(type, created) || created == nullptr) {
        Fail(archive);
        return nullptr;
    }
    std::unique_ptr<ScriptTarget> target(dynamic_cast<ScriptTarget*>(created));
    if (!target) {
        // The failed cast left the unique_ptr empty, so the created definition has to be deleted
        // by hand.
        delete created;
        Fail(archive);
        return nullptr;
    }
    target->Serialize(archive);
    if (archive.IsInError()) return nullptr;
    // A parameter target finds its scriptlet by the description it was read from.
    if (const DID table = CurrentScriptTableRead(); table != InvalidDID) target->descriptionId = table;
    // Moving the unique_ptr leaves the object where it is, so this reference stays good for the
    // port loop while node owns the target.
    const ScriptTarget& made = *target;
    auto node = std::make_shared<ScriptTargetNode>(std::move(target));

    std::uint32_t count = 0;
    archive.SerializeUInt32(count);
    if (archive.IsInError()) return nullptr;
    // Each port takes at least its kind byte and its presence byte.
    if (count > archive.GetBytesLeft() / 2) {
        // With 9 bytes left, 9 / 2 gives 4, so a count of 5 ends here before the loop starts.
        // Dividing the bytes left, rather than doubling count, keeps a huge count from wrapping
        // round.
        Fail(archive);
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        ScriptTargetPort port;
        // The kind must come first, because it decides which port the target makes and so which
        // fields follow.
        if (!SerializeByte(archive, port.type) || !SerializePortFields(archive, made, port)) return nullptr;
        bool present = false;
        if (!SerializePresence(archive, present)) return nullptr;
        if (present) {
            port.child = ReadTarget(archive, depth + 1);
            if (archive.IsInError()) return nullptr;
        }
        ScriptTargetPort& added = node->AddPort(port.type, std::move(port.child));
        added.order = port.order;
    }
    return node;
}

void WriteTarget(Archive& archive, const ScriptTargetNode& node, std::uint32_t depth)
{
    ScriptTarget* target = node.GetTarget();
    std::uint32_t type = target != nullptr ? target->GetTypeId() : 0;
    if (depth >= kMaxTargetTreeDepth || target == nullptr || type > 0xFFu) {
        Fail(archive);
        return;
    }
    if (!SerializeByte(archive, type)) return;
    target->Serialize(archive);
    if (archive.IsInError()) return;
    std::uint32_t count = static_cast<std::uint32_t>(node.Ports().size());
    archive.SerializeUInt32(count);
    // Ports go out in map order, by type and then as added: types 25, 3, 25 are written as 3, 25,
    // 25. Reading adds them in that order and gets the same sequence back.
    for (const auto& [kind, stored] : node.Ports()) {
        if (archive.IsInError()) return;
        ScriptTargetPort port;
        port.type = kind;
        port.order = stored.order;
        if (kind > 0xFFu) {
            Fail(archive);
            return;
        }
        if (!SerializeByte(archive, port.type) || !SerializePortFields(archive, *target, port)) return;
        bool present = stored.child != nullptr;
        if (!SerializePresence(archive, present)) return;
        if (present) WriteTarget(archive, *stored.child, depth + 1);
    }
}

} // namespace

void SerializeScriptTargetTree(Archive& archive, std::shared_ptr<ScriptTargetNode>& tree, std::uint32_t depth)
{
    if (archive.IsInError()) return;
    if (archive.IsReading()) tree.reset();
    bool present = tree != nullptr;
    if (!SerializePresence(archive, present) || !present) return;
    if (archive.IsWriting()) {
        WriteTarget(archive, *tree, depth);
        return;
    }
    std::shared_ptr<ScriptTargetNode> read = ReadTarget(archive, depth);
    // The tree was reset before the read, so a failure leaves it null and never half built.
    if (!archive.IsInError()) tree = std::move(read);
}

void SerializeScriptTargetPort(Archive& archive, ScriptGraphPort& record)
{
    if (archive.IsInError()) return;
    if (record.target == nullptr) {
        // A record without an entry carries nothing; reading gives it its own.
        if (archive.IsWriting()) {
            std::shared_ptr<ScriptTargetNode> none;
            SerializeScriptTargetTree(archive, none);
            return;
        }
        record.target = &record.ownEntry;
    }
    std::shared_ptr<ScriptTargetNode> tree;
    if (archive.IsWriting() && record.target->object) {
        const auto* object = dynamic_cast<const ScriptTargetTreeObject*>(record.target->object.Get());
        // Only target trees have a stored form; anything else would be lost without a word.
        if (object == nullptr) {
            Fail(archive);
            return;
        }
        tree = object->GetTree();
    }
    SerializeScriptTargetTree(archive, tree);
    if (archive.IsWriting() || archive.IsInError()) return;
    // The old object is dropped once the read has succeeded, so a failed read leaves it in place,
    // while a stored absence clears it.
    record.target->object.Reset();
    if (!tree) return;
    ScriptRef<ScriptTargetObject> object;
    object.Adopt(new (std::nothrow) ScriptTargetTreeObject(std::move(tree)));
    if (!object) {
        archive.SetError(E_OUTOFMEMORY);
        return;
    }
    record.target->object = std::move(object);
}
