#!/usr/bin/env python3
"""Turns the checked-in id tables (tab-separated, UTF-8, one header row) into C++.

The ids in these tables are contracts with the compiled scripts in the data archives: a
wrong id links without error and fails a script at run time. So the tables are the single
source, reviewed as data, and this program emits the code that registers them:

  natives     NativeTableRow arrays in registration order, the row index sorted by id, a
              NativeNotBuilt entry per row, and id / accepted-type constants.
  valuetypes  ValueTypeTableRow arrays in registration order and id constants.
  scriptcalls id constants of the script functions the client calls (stubs), named after
              their stubs, and the list of all of them.
  scriptstubprobe
              for tests: every bound stub called with sample arguments, its outcome reported.
  scriptstubs one readable call stub per bound row of a script-call table: its parameters in
              declared order, the pushes (by-reference values first, then the parameters last
              first), the call, the result and the by-reference read-back. One header; the
              stubs are written into five sources by what they pass (scalars, containers of
              plain values, objects, containers of objects, game records), compiled apart.
  notices     per family: the listener interface with one `RecvNotice_` handler per notice in
              table order, the (id, flags) table, the subscription wrappers the client calls
              and one `SendNotice_`/`SendNoticeToSource_` fire function per raised notice; the
              catalogue rows; and a probe listener of every family for tests.
  noticenatives
              one handler per script native that raises a notice (reading the notice's
              arguments from the script's slots by kind and calling its fire function), and
              the rows that contribute them to the native table; natives that store no
              result are listed as written by hand.
  chatmsgs    one class per chat service message over the template of its family and shape,
              and the rows (id, family, execution rule, pair, factory) registration walks.
  scriptnodetypes, scripttargettypes
              the rows of the script node and target type registries: number, class, the
              run-time instance kind (nodes), the two factory words, and for a landed class its
              header and a creator; pending rows (classes not built yet) carry no creator.
  scriptfields
              the field table of the described script classes: per class its fields in
              registration order (name, accessor word, value kind, bound property id) and
              whether the class is built yet (bound) or pending. A property id that names two
              field names, or an index out of order, stops the build.
  scriptenumkeys
              the enumeration mapper keys the described fields use, with their map selector
              and the fields of each.
  pluginclasses
              the plug-in API's class table: 32-bit class keys, script names, namespaces,
              feature numbers (checked against the feature table), bases (a base must come
              first, and a bound class needs a bound base) and bound or pending (with a reason).
  pluginfeatures
              the plug-in feature table: feature numbers (1 the plug-in system as a whole), their
              names and what each switches.
  pluginclassregistrations
              one Register<Ident>Class function per bound class row, an instance of the
              registration step over that class's key, and every class row in table order with
              its function (null while pending).
  pluginmethods
              the plug-in API's method table: per class (an ident of the class table) its
              script functions, their native signature and, for a bound row, the native they
              call; the rows with their class keys and one binder per bound row (a shared
              member-call or static-call thunk over the target), null while pending.
  pluginevents
              the plug-in API's event names: per event the name scripts see, the class that
              raises it, its trigger and the keys of its argument table, and the keys.
  pluginenums the named numbers of the plug-in API's enumerations, in table order.
  plugincolours
              the plug-in API's ready-made colours: names and 8-bit channels, alpha first.
  pluginproperties
              the entity properties the plug-in API's classes expose as accessors: per class
              (an ident of the class table) in registration order, the script name, value kind,
              PropertyID, default, getter format and flags.
  eventmsgs   type id constants of the event messages, their dispatch rows (handler interface
              and operation) and the server event registration order.

It refuses a malformed table (bad numbers, a duplicate id, a member number 0, an id that
does not match its class and member) so a broken table stops the build. Output is
deterministic and only rewritten when its text changes.

Usage:
  idtables.py natives    --table T.tsv --prefix Engine --include-dir engine/shared/interp/ids --out DIR
  idtables.py valuetypes --table T.tsv --prefix Engine --include-dir engine/shared/interp/ids --out DIR
  idtables.py scriptcalls --table T.tsv --prefix Engine --include-dir engine/shared/interp/ids --out DIR
  idtables.py scriptstubs --table T.tsv --prefix Engine --include-dir engine/shared/interp/stubs --out DIR
  idtables.py notices --table N.tsv --families F.tsv --prefix Game --include-dir game/client/notice/ids --out DIR
  idtables.py noticenatives --table N.tsv --families F.tsv --natives G.tsv --notice-include H.h --prefix Game ...
  idtables.py eventmsgs --table M.tsv --registration R.tsv --prefix Game --include-dir game/client/eventmsg/ids --out DIR
"""

import argparse
import csv
import os
import re
import sys

NATIVE_COLUMNS = ["id", "class", "member", "handler", "accepted_types", "argument_slots", "result",
                  "suspends", "owner", "state"]
VALUE_TYPE_COLUMNS = ["id", "order", "boxed", "abstract", "create_on_load", "family", "size", "payload_class",
                      "hashable", "holds_handles", "persistable", "owner", "state"]
SCRIPT_CALL_COLUMNS = ["call_id", "stub", "binding", "parameters", "result", "status2", "default", "owner", "state"]
BINDINGS = {"", "entity", "current", "static"}
RESULT_KINDS = {"": "None", "none": "None", "int": "Int", "bool": "Bool", "float": "Float", "handle": "Handle",
                "int64": "Int64", "double": "Double", "time": "Time", "word": "Word", "word64": "Word64"}
STATES = {"bound", "pending"}
# The native and script-call tables say why a row is still pending (which description leaves it
# open, or that none names it); a bound row has nothing to explain.
REASON_COLUMN = "reason"


def check_reason(path, rec):
    reason = rec[REASON_COLUMN].strip()
    if rec["state"] == "pending" and not reason:
        raise TableError(f"{path}:{rec['_line']}: a pending row needs a reason")
    if rec["state"] != "pending" and reason:
        raise TableError(f"{path}:{rec['_line']}: only a pending row carries a reason")


class TableError(Exception):
    pass


def read_table(path, columns, optional_last=None):
    """optional_last names a column a table may add after the others; a row may then leave it
    out (it reads as empty), so adding it touches only the rows that fill it."""
    with open(path, encoding="utf-8", newline="") as f:
        reader = csv.reader(f, delimiter="\t", quoting=csv.QUOTE_NONE)
        rows = list(reader)
    widest = columns + [optional_last] if optional_last else columns
    if not rows or rows[0] not in (columns, widest):
        raise TableError(f"{path}: header must be: {' '.join(columns)}"
                         + (f" [{optional_last}]" if optional_last else ""))
    present = rows[0]
    out = []
    for line, row in enumerate(rows[1:], start=2):
        if not row or (len(row) == 1 and row[0] == ""):
            continue
        if len(row) == len(columns) and len(present) == len(widest) and optional_last:
            row = row + [""]
        if len(row) != len(present):
            raise TableError(f"{path}:{line}: {len(row)} fields, expected {len(present)}")
        rec = dict(zip(present, row))
        if optional_last:
            rec.setdefault(optional_last, "")
        rec["_line"] = line
        out.append(rec)
    return out


def parse_int(path, rec, key, low=0, high=0xFFFFFFFF):
    text = rec[key].strip()
    try:
        value = int(text, 0)
    except ValueError:
        raise TableError(f"{path}:{rec['_line']}: {key} '{text}' is not a number")
    if not low <= value <= high:
        raise TableError(f"{path}:{rec['_line']}: {key} {value} outside {low}..{high}")
    return value


def parse_flag(path, rec, key):
    text = rec[key].strip()
    if text not in ("y", "n", "0", "1"):
        raise TableError(f"{path}:{rec['_line']}: {key} must be y or n")
    return text in ("y", "1")


def c_string(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def write_if_changed(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if os.path.exists(path):
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def generated_banner(table):
    return f"// Generated by tools/idtables/idtables.py from {os.path.basename(table)}. Do not edit.\n"


def load_natives(path):
    rows = read_table(path, NATIVE_COLUMNS, REASON_COLUMN)
    seen = {}
    for rec in rows:
        nid = parse_int(path, rec, "id")
        cls = parse_int(path, rec, "class", 1, 0xFFFF)
        member = parse_int(path, rec, "member", 1, 0xFFFF)
        if nid != (cls << 16 | member):
            raise TableError(f"{path}:{rec['_line']}: id 0x{nid:08X} is not class {cls} member {member}")
        if nid in seen:
            raise TableError(f"{path}:{rec['_line']}: id 0x{nid:08X} also on line {seen[nid]}")
        seen[nid] = rec["_line"]
        rec["_id"] = nid
        slots = rec["argument_slots"].strip()
        rec["_slots"] = 0xFF if slots == "" else parse_int(path, rec, "argument_slots", 0, 254)
        result = rec["result"].strip()
        if result not in RESULT_KINDS:
            raise TableError(f"{path}:{rec['_line']}: result '{result}' unknown")
        rec["_result"] = RESULT_KINDS[result]
        rec["_suspends"] = parse_flag(path, rec, "suspends")
        accepted = rec["accepted_types"].strip()
        rec["_accepted"] = [] if accepted == "" else [int(t, 0) for t in accepted.split(",")]
        if rec["state"] not in STATES:
            raise TableError(f"{path}:{rec['_line']}: state must be bound or pending")
        check_reason(path, rec)
        if not rec["handler"].strip() or not rec["owner"].strip():
            raise TableError(f"{path}:{rec['_line']}: handler and owner are required")
    if len(rows) > 0xFFFF:
        raise TableError(f"{path}: too many rows")
    return rows


def generate_natives(args):
    rows = load_natives(args.table)
    prefix = args.prefix
    count = len(rows)
    guard_ids = []
    hdr = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           '#include "engine/shared/interp/NativeHandler.h"\n\n',
           f"inline constexpr std::uint32_t k{prefix}NativeCount = {count};\n\n",
           f"namespace {prefix.lower()}_native_ids {{\n"]
    for rec in rows:
        nid = rec["_id"]
        hdr.append(f"inline constexpr NativeId k{nid >> 16:04X}_{nid & 0xFFFF:04X} = 0x{nid:08X};\n")
        guard_ids.append(nid)
    hdr.append("\n// Value types a row's receiver may have (the typed resolve).\n")
    for rec in rows:
        if rec["_accepted"]:
            nid = rec["_id"]
            values = ", ".join(str(t) for t in rec["_accepted"])
            hdr.append(f"inline constexpr std::uint32_t kAccepted_{nid >> 16:04X}_{nid & 0xFFFF:04X}[] = {{{values}}};\n")
    hdr.append(f"}} // namespace {prefix.lower()}_native_ids\n")
    header_name = f"{prefix}NativeIds.h"
    write_if_changed(os.path.join(args.out, args.include_dir, header_name), "".join(hdr))

    src = [generated_banner(args.table), '#include "engine/shared/interp/NativeTable.h"\n',
           f'#include "{args.include_dir}/{header_name}"\n\n', "namespace {\n\n",
           f"constexpr NativeTableRow k{prefix}NativeRows[] = {{\n"]
    if count == 0:
        src.append("    {0, nullptr, nullptr, nullptr, 0, NativeResultKind::None, false},\n")
    for rec in rows:
        nid = rec["_id"]
        src.append(f"    {{0x{nid:08X}, &NativeNotBuiltFor<0x{nid:08X}>, {c_string(rec['handler'])}, "
                   f"{c_string(rec['owner'])}, {rec['_slots']}, NativeResultKind::{rec['_result']}, "
                   f"{'true' if rec['_suspends'] else 'false'}}},\n")
    src.append("};\n\n")
    order = sorted(range(count), key=lambda i: rows[i]["_id"])
    src.append(f"constexpr std::uint16_t k{prefix}NativeRowsById[] = {{\n")
    for start in range(0, max(count, 1), 16):
        chunk = order[start:start + 16] if count else [0]
        src.append("    " + ", ".join(str(i) for i in chunk) + ",\n")
    src.append("};\n\n")
    src.append(f"NativeHandler g_{prefix.lower()}NativeHandlers[{max(count, 1)}];\n\n}} // namespace\n\n")
    src.append(f"NativeContributionList& {prefix}NativeContributions()\n{{\n"
               f"    static NativeContributionList list(k{prefix}NativeRows, k{prefix}NativeRowsById, {count},\n"
               f"                                       g_{prefix.lower()}NativeHandlers);\n    return list;\n}}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}NativeRows.cpp"), "".join(src))


def load_value_types(path):
    rows = read_table(path, VALUE_TYPE_COLUMNS)
    seen = {}
    for index, rec in enumerate(rows):
        tid = parse_int(path, rec, "id", 1, 0xFFFF)
        if tid in seen:
            raise TableError(f"{path}:{rec['_line']}: type {tid} also on line {seen[tid]}")
        seen[tid] = rec["_line"]
        rec["_id"] = tid
        if parse_int(path, rec, "order") != index + 1:
            raise TableError(f"{path}:{rec['_line']}: order must count rows from 1")
        rec["_boxed"] = parse_flag(path, rec, "boxed")
        rec["_abstract"] = parse_flag(path, rec, "abstract")
        rec["_createOnLoad"] = parse_flag(path, rec, "create_on_load")
        if rec["_abstract"] and not rec["_boxed"]:
            raise TableError(f"{path}:{rec['_line']}: abstract needs boxed")
        rec["_size"] = parse_int(path, rec, "size", 0, 0x7FFFFFFF)
        for key in ("hashable", "holds_handles", "persistable"):
            parse_flag(path, rec, key)
        if rec["state"] not in STATES:
            raise TableError(f"{path}:{rec['_line']}: state must be bound or pending")
    return rows


def generate_value_types(args):
    rows = load_value_types(args.table)
    prefix = args.prefix
    count = len(rows)
    highest = max((r["_id"] for r in rows), default=0)
    hdr = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           f"inline constexpr std::uint32_t k{prefix}ValueTypeCount = {count};\n",
           f"inline constexpr std::uint32_t k{prefix}HighestTableTypeId = {highest};\n\n",
           "// In registration order.\n",
           f"inline constexpr std::uint32_t k{prefix}ValueTypeIds[] = {{\n"]
    for start in range(0, max(count, 1), 16):
        chunk = rows[start:start + 16]
        hdr.append("    " + ", ".join(str(r["_id"]) for r in chunk) + ",\n" if chunk else "    0,\n")
    hdr.append("};\n")
    header_name = f"{prefix}ValueTypeIds.h"
    write_if_changed(os.path.join(args.out, args.include_dir, header_name), "".join(hdr))

    src = [generated_banner(args.table), '#include "engine/shared/interp/ValueTypeTable.h"\n',
           f'#include "{args.include_dir}/{header_name}"\n\n', "namespace {\n\n",
           f"constexpr ValueTypeTableRow k{prefix}ValueTypeRows[] = {{\n"]
    if count == 0:
        src.append('    {0, 0, 0, 0, 0, "", "", ""},\n')
    for rec in rows:
        src.append(f"    {{{rec['_id']}, {rec['_size']}, {int(rec['_boxed'])}, {int(rec['_abstract'])}, "
                   f"{int(rec['_createOnLoad'])}, {c_string(rec['family'])}, {c_string(rec['payload_class'])}, "
                   f"{c_string(rec['owner'])}}},\n")
    src.append("};\n\n")
    n = max(count, 1)
    src.append(f"ValueTypeDescriptor g_{prefix.lower()}ValueTypeStorage[{n}];\n")
    src.append(f"bool g_{prefix.lower()}ValueTypeContributed[{n}];\n\n}} // namespace\n\n")
    src.append(f"ValueTypeContributionList& {prefix}ValueTypeContributions()\n{{\n"
               f"    static ValueTypeContributionList list(k{prefix}ValueTypeRows, {count}, "
               f"g_{prefix.lower()}ValueTypeStorage,\n"
               f"                                          g_{prefix.lower()}ValueTypeContributed);\n"
               f"    return list;\n}}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ValueTypeRows.cpp"), "".join(src))


def load_script_calls(path):
    rows = read_table(path, SCRIPT_CALL_COLUMNS, REASON_COLUMN)
    seen = {}
    for rec in rows:
        cid = parse_int(path, rec, "call_id")
        if cid in seen:
            raise TableError(f"{path}:{rec['_line']}: call id 0x{cid:08X} also on line {seen[cid]}")
        seen[cid] = rec["_line"]
        stub = rec["stub"].strip()
        if not stub.isidentifier() or not stub.upper().endswith(f"_{cid >> 16:04X}_{cid & 0xFFFF:04X}"):
            raise TableError(f"{path}:{rec['_line']}: stub '{stub}' is not named after 0x{cid:08X}")
        if rec["binding"] not in BINDINGS:
            raise TableError(f"{path}:{rec['_line']}: binding must be entity, current or static")
        if rec["state"] not in STATES:
            raise TableError(f"{path}:{rec['_line']}: state must be bound or pending")
        check_reason(path, rec)
        rec["_id"] = cid
    return rows


def generate_script_calls(args):
    rows = load_script_calls(args.table)
    prefix = args.prefix
    hdr = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           f"inline constexpr std::uint32_t k{prefix}ScriptCallCount = {len(rows)};\n\n",
           f"namespace {prefix.lower()}_script_calls {{\n"]
    for rec in rows:
        hdr.append(f"inline constexpr std::uint32_t k{rec['stub'].strip()} = 0x{rec['_id']:08X};\n")
    hdr.append("\n// In table order.\n")
    hdr.append(f"inline constexpr std::uint32_t kAll[] = {{\n")
    for start in range(0, max(len(rows), 1), 8):
        chunk = rows[start:start + 8]
        hdr.append("    " + ", ".join(f"0x{r['_id']:08X}" for r in chunk) + ",\n" if chunk else "    0,\n")
    hdr.append(f"}};\n}} // namespace {prefix.lower()}_script_calls\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ScriptCallIds.h"), "".join(hdr))



# ---------------------------------------------------------------------------- script call stubs

# Scalar parameter kinds: C++ type, how it is pushed, how a by-reference one is read back.
STUB_SCALARS = {
    "int": ("std::int32_t", "call.PushInt({v})", "InterpValue::MakeInt({v})", "call.PopInto({v})"),
    "word": ("std::uint32_t", "call.PushWord({v})", "InterpValue::Make({v}, InterpTag::Int)", "call.PopInto({v})"),
    "byte": ("std::uint8_t", "call.PushWord({v})", "InterpValue::Make({v}, InterpTag::Int)", "call.PopInto({v})"),
    "u16": ("std::uint16_t", "call.PushWord({v})", None, None),
    "float": ("float", "call.PushFloat({v})", "InterpValue::MakeFloat({v})", "call.PopInto({v})"),
    "bool": ("bool", "call.PushWord({v} ? 1u : 0u)", "InterpValue::Make({v} ? 1u : 0u, InterpTag::Int)", "call.PopInto({v})"),
    "double": ("double", "call.Push64(std::bit_cast<std::uint64_t>({v}), InterpTag::Double)", "Double", "call.PopInto({v})"),
    "int64": ("std::uint64_t", "call.Push64({v}, InterpTag::Int64)", "Int64", "call.Pop64Into({v})"),
    "tag195": ("std::uint64_t", "call.Push64({v}, InterpTag::Time)", "Time", "call.Pop64Into({v})"),
}
# Object classes a stub may pass or return, and the header that declares each.
STUB_CLASS_HEADERS = {
    "StringInfo": "engine/shared/stringtable/StringInfo.h",
    "PropertyCollection": "engine/shared/property/PropertyCollection.h",
    "PropertyValue": "engine/shared/property/PropertyValue.h",
    "CellLocation": "engine/shared/position/Position.h",
    "Position": "engine/shared/position/Position.h",
    "CellRequest": "engine/shared/entity/creation/CellRequest.h",
    "DualInstanceRecord": "engine/shared/entity/EntityValueRecords.h",
    "MonitorID": "engine/shared/physics/monitor/MonitorTypes.h",
    "ScriptRecord379": "game/client/records/plain/PlainScriptRecords.h",
    "DescriptionChoiceList": "game/client/records/plain/PlainScriptRecords.h",
    "ScriptQueryResult": "game/client/records/QueryRecords.h",
    "CounterTable": "game/client/records/containers/MapRecords.h",
    "ScriptRecord3680": "game/client/records/plain/GameInfoBlock.h",
    "GameInfoBlock": "game/client/records/plain/GameInfoBlock.h",
    "LinkedObjectRecord": "game/client/records/plain/LinkedObjectRecord.h",
    "MoveStatusReport": "engine/shared/physics/aimove/MoveStatus.h",
    "ClientRequestMessage": "game/client/records/ClientRequestMessage.h",
    "EntityTarget": "game/client/records/plain/EntityTarget.h",
    "ProfessionInfo": "game/client/records/ProfessionInfo.h",
    "Recipe": "game/client/records/ProfessionInfo.h",
    "AuctionListing": "game/client/records/plain/ScriptStateRecords.h",
    "KeyedListArray": "game/client/records/containers/RecordArrays.h",
    "DiscoveredMapNotes": "game/client/records/plain/ScriptStateRecords.h",
    "DualTextRecord": "game/client/records/plain/SmallValueRecords.h",
    "PlayerPropertyRecord": "game/client/records/plain/PlainScriptRecords.h",
    "GameplayOptionsProfile": "game/client/records/GameplayOptionsProfile.h",
    "gmSceneInfo": "game/client/records/cinematic/CinematicRecords.h",
    "TargetReference": "game/client/records/plain/SmallValueRecords.h",
    "MemberData": "game/client/records/encounter/MemberData.h",
    "RecordListHolder": "game/client/records/plain/ScriptStateRecords.h",
    "DualIdRecord": "game/client/records/plain/ScriptDataRecords.h",
    "Shortcut": "game/client/records/GameplayOptionsProfile.h",
    "ScriptEffectRecord": "game/client/records/plain/ScriptEffectRecord.h",
    "ScriptRecord455": "game/client/records/plain/ScriptDataRecords.h",
    "ScriptRecord459": "game/client/records/plain/ScriptStateRecords.h",
    "FellowshipListing": "game/client/records/social/SocialListRecords.h",
    "ScriptRecord1935": "game/client/records/plain/PlainScriptRecords.h",
    "ScriptRecord1942": "game/client/records/plain/PlainScriptRecords.h",
    "HouseAccessRecord": "game/client/records/social/HousePermissions.h",
    "MusicNoteBatch": "game/client/records/text/ScriptTextRecords.h",
    "IdWordsRecord": "game/client/records/plain/ScriptDataRecords.h",
    "PrivateEncounterSummary": "game/client/records/encounter/PrivateEncounterRecords.h",
    "PrivateEncounterInfo": "game/client/records/encounter/PrivateEncounterRecords.h",
    "NamedWordsRecord": "game/client/records/plain/ScriptDataRecords.h",
    "TwoTextRecord": "game/client/records/text/TwoTextRecord.h",
    "TimedProgress": "game/client/records/plain/SmallValueRecords.h",
    "DualIdSetRecord": "game/client/records/plain/ScriptDataRecords.h",
    "ScriptRecord290": "game/client/records/plain/ScriptDataRecords.h",
    "BitSet": "core/container/BitSet.h",
    "MonitorRequestRecord": "engine/shared/entity/EntityValueRecords.h",
    "UISaveLocations": "engine/shared/position/UISaveLocations.h",
    "Vec3": "core/math/Vec3.h",
    "ScriptRecord2283": "game/client/records/plain/ScriptDataRecords.h",
    "TextPairRecord": "game/client/records/plain/ScriptDataRecords.h",
    "ContextMenu": "engine/shared/interp/values/ContextMenu.h",
    "DamageReport": "engine/shared/entity/component/damage/DamageReport.h",
    "DamageEntry": "engine/shared/entity/component/damage/DamageEvent.h",
    "ScriptRunParams": "engine/shared/entity/access/ScriptRunParams.h",
}
# Container kinds: native C++ type, script container class, value type, fill and copy-back functions.
STUB_CONTAINERS = {
    "words17": ("Buffer<std::uint32_t>", "WordBuffer", 17, "WordsToScript", "WordsFromScript"),
    "longwords104": ("Buffer<std::uint64_t>", "LongWordBuffer", 104, "LongWordsToScript", "LongWordsFromScript"),
    "wordlist25": ("List<std::uint32_t>", "InterpWordList", 25, "WordListToScript", "WordListFromScript"),
    "records379@176": ("Buffer<ScriptRecord379>", "HandleBuffer", 176, "Records379ToScript", "Records379FromScript"),
    "texts176": ("Buffer<RefWString>", "HandleBuffer", 176, "TextsToScript", "TextsFromScript"),
    "wordmap11": ("WordMap", "InterpHashMap11", 11, "WordMapToScript", "WordMapFromScript"),
    "keyset18": ("WordKeySet", "InterpHashSet18", 18, "KeySetToScript", "KeySetFromScript"),
    "longwordlist111": ("List<std::uint64_t>", "InterpLongWordList", 111, "LongWordListToScript", "LongWordListFromScript"),
    "idmap23": ("WordKeyIdMap", "InterpHashMap23", 23, "IdMapToScript", "IdMapFromScript"),
    "positionmap3261": ("PositionHashMap<float>", "InterpHashMap3261", 3261, "PositionMapToScript", "PositionMapFromScript"),
}
STUB_CONTAINER_HEADER = "game/client/scriptglue/GameContainerTransfer.h"
# Result kinds: C++ type and its value when the call did not finish.
STUB_RESULTS = {"status": "RunStatus", "bool": "bool", "word": "std::uint32_t", "float": "float",
                "double": "double", "int64": "std::uint64_t", "string": "RefWString", "none": "void"}
# Named defaults of the default column.
STUB_DEFAULTS = {"invalid_instance": ("GameDefaults::InvalidInstanceID()", "game/client/scriptglue/GameDefaults.h"),
                 "default_word": ("GameDefaults::DefaultDataID()", "game/client/scriptglue/GameDefaults.h")}


def parse_stub_kind(where, text, includes):
    """'int', 'string', 'Class@type' -> (kind, cpp type, value type or None)."""
    if text in STUB_SCALARS:
        return text, STUB_SCALARS[text][0], None
    if text == "string":
        includes.add("core/string/RefWString.h")
        return "string", "RefWString", 225
    if text in STUB_CONTAINERS:
        includes.add(STUB_CONTAINER_HEADER)
        if text.startswith("records379"):
            includes.add(STUB_CLASS_HEADERS["ScriptRecord379"])
        return text, STUB_CONTAINERS[text][0], STUB_CONTAINERS[text][2]
    handles = re.fullmatch(r"handles(176|182|35|117):(\w+)@(\d+)", text)
    if handles:
        # An array, list or map of objects of one value type, converted element by element
        # (a map keeps its 32- or 64-bit keys).
        script_type, cls, num = int(handles.group(1)), handles.group(2), handles.group(3)
        if cls not in STUB_CLASS_HEADERS:
            raise TableError(f"{where}: unknown element class in '{text}'")
        includes.update({STUB_CONTAINER_HEADER, STUB_CLASS_HEADERS[cls]})
        native, script = {
            176: (f"Buffer<{cls}>", "HandleBuffer"),
            182: (f"List<{cls}>", "InterpHandleList"),
            35: (f"HashTable<HashMapNode<std::uint32_t, {cls}>>", "InterpHashMap35"),
            117: (f"HashTable<HashMapNode<std::uint64_t, {cls}>>", "InterpHashMap117"),
        }[script_type]
        STUB_CONTAINERS[text] = (native, script, script_type, f"HandlesToScript<{num}, {native}, {script}>",
                                 f"HandlesFromScript<{cls}, {num}, {script}, {native}>")
        return text, native, script_type
    if "@" in text:
        cls, _, num = text.partition("@")
        if cls not in STUB_CLASS_HEADERS or not num.isdigit():
            raise TableError(f"{where}: unknown object kind '{text}'")
        includes.add(STUB_CLASS_HEADERS[cls])
        return "object", cls, int(num)
    raise TableError(f"{where}: unknown kind '{text}'")


def stub_signature(where, rec, includes):
    params = []
    tokens = [t.strip() for t in rec["parameters"].split(",")] if rec["parameters"].strip() else []
    for n, token in enumerate(tokens, start=1):
        if token.startswith("*"):
            # The caller's own reference-counted object, wrapped rather than copied.
            kind, cpp, vtype = parse_stub_kind(where, token[1:], includes)
            if kind != "object":
                raise TableError(f"{where}: only an object can be passed itself")
            params.append({"kind": "wrapped", "cpp": cpp, "type": vtype, "name": f"a{n}", "inout": False})
            continue
        if token == "s142":
            # A saved-state blob passed itself, or -1 for none.
            includes.add("engine/shared/interp/SavedState.h")
            params.append({"kind": "shared", "cpp": "ScriptStateBlob*", "type": 142, "name": f"a{n}", "inout": False})
            continue
        inout = token.startswith("&")
        token = token[1:] if inout else token
        if token == "self":
            if rec["binding"] != "entity" or inout or any(p["kind"] == "self" for p in params):
                raise TableError(f"{where}: 'self' belongs once to an entity stub")
            params.append({"kind": "self", "name": "entity", "inout": False})
            continue
        if token == "other":
            params.append({"kind": "other", "name": f"other{n}", "inout": False, "cpp": "const WorldEntity*"})
            continue
        kind, cpp, vtype = parse_stub_kind(where, token, includes)
        if inout and kind in STUB_SCALARS and STUB_SCALARS[kind][2] is None:
            raise TableError(f"{where}: '{token}' cannot be passed by reference")
        params.append({"kind": kind, "cpp": cpp, "type": vtype, "name": f"a{n}", "inout": inout})
    if rec["binding"] == "entity" and not any(p["kind"] == "self" for p in params):
        raise TableError(f"{where}: an entity stub needs 'self' among its parameters")
    result = rec["result"].strip()
    out = None
    if result.startswith("status>"):
        out = result[len("status>"):]
        result = "status"
        if out in ("bool", "word"):
            out = {"kind": out, "cpp": STUB_RESULTS[out]}
        else:
            kind, cpp, vtype = parse_stub_kind(where, out, includes)
            if kind != "object":
                raise TableError(f"{where}: cannot return '{out}' through an output")
            out = {"kind": "object", "cpp": cpp, "type": vtype}
    if result in STUB_RESULTS:
        res = {"kind": result, "cpp": STUB_RESULTS[result]}
    elif result in STUB_CONTAINERS:
        # A container result: the returned script container copied into a new native one,
        # which stays empty when the call fails.
        kind, cpp, vtype = parse_stub_kind(where, result, includes)
        res = {"kind": "container", "cpp": cpp, "type": vtype, "container": kind}
    else:
        kind, cpp, vtype = parse_stub_kind(where, result, includes)
        if kind in STUB_CONTAINERS:
            res = {"kind": "container", "cpp": cpp, "type": vtype, "container": kind}
        elif kind == "object":
            res = {"kind": "object", "cpp": cpp, "type": vtype}
        else:
            raise TableError(f"{where}: unknown result '{result}'")
    if rec["status2"] not in ("closed", "open"):
        raise TableError(f"{where}: status2 must be closed or open")
    if rec["status2"] == "open" and res["kind"] != "status":
        raise TableError(f"{where}: only a status stub keeps a suspended call open")
    default = rec["default"].strip()
    if default:
        if default not in STUB_DEFAULTS or res["kind"] not in ("int64", "word"):
            raise TableError(f"{where}: default '{default}' is unknown or does not fit the result")
        includes.add(STUB_DEFAULTS[default][1])
    return params, res, out, default


def stub_cpp_param(p):
    if p["kind"] == "self":
        return "const WorldEntity* entity"
    if p["kind"] == "other":
        return f"const WorldEntity* {p['name']}"
    if p["inout"] or p["kind"] == "wrapped":
        return f"{p['cpp']}& {p['name']}"
    if p["kind"] == "shared":
        return f"{p['cpp']} {p['name']}"
    if p["kind"] in STUB_SCALARS:
        return f"{p['cpp']} {p['name']}"
    return f"const {p['cpp']}& {p['name']}"


def stub_declaration(rec, params, res, out):
    args = [stub_cpp_param(p) for p in params]
    if out is not None:
        args.append(f"{out['cpp']}& out")
    return f"{res['cpp']} {rec['stub'].strip()}({', '.join(args)})"


def stub_push(p):
    v = p["name"]
    if p["kind"] == "self":
        return "call.PushSelf();"
    if p["kind"] == "other":
        return f"call.PushEntity({v});"
    if p["inout"]:
        return f"call.PushReference(ref_{v});"
    if p["kind"] == "wrapped":
        return f"call.PushWrapped({p['type']}, &{v}, &{v});"
    if p["kind"] == "shared":
        return f"call.PushShared({v});"
    if p["kind"] in STUB_SCALARS:
        return STUB_SCALARS[p["kind"]][1].format(v=v) + ";"
    if p["kind"] == "string":
        return f"call.PushString({v});"
    if p["kind"] in STUB_CONTAINERS:
        _, script, vtype, fill, _ = STUB_CONTAINERS[p["kind"]]
        return f"call.PushContainer<{script}>({vtype}, {v}, &{fill});"
    return f"call.PushObject({p['type']}, &{v});"


def stub_push_variable(p):
    v = p["name"]
    if p["kind"] in STUB_SCALARS:
        make = STUB_SCALARS[p["kind"]][2]
        if make in ("Int64", "Time", "Double"):
            # A 64-bit variable: low half, then high half; the reference names the first slot.
            bits = f"std::bit_cast<std::uint64_t>({v})" if make == "Double" else v
            return (f"const std::uint32_t ref_{v} = call.PushVariable(InterpValue::Make(static_cast<std::uint32_t>({bits}), "
                    f"InterpTag::{make}));\n    call.PushVariable(InterpValue::Make(static_cast<std::uint32_t>({bits} >> 32), "
                    f"InterpTag::{make}));")
        return f"const std::uint32_t ref_{v} = call.PushVariable({make.format(v=v)});"
    if p["kind"] == "string":
        return f"const std::uint32_t ref_{v} = call.PushStringVariable({v});"
    if p["kind"] in STUB_CONTAINERS:
        _, script, vtype, fill, _ = STUB_CONTAINERS[p["kind"]]
        return f"const std::uint32_t ref_{v} = call.PushContainerVariable<{script}>({vtype}, {v}, &{fill});"
    return f"const std::uint32_t ref_{v} = call.PushObjectVariable({p['type']}, &{v});"


def stub_pop_variable(p):
    v = p["name"]
    if p["kind"] in STUB_SCALARS:
        return STUB_SCALARS[p["kind"]][3].format(v=v) + ";"
    if p["kind"] == "string":
        return f"call.PopString({v});"
    if p["kind"] in STUB_CONTAINERS:
        _, script, vtype, _, drain = STUB_CONTAINERS[p["kind"]]
        return f"call.PopContainer<{script}>({vtype}, {v}, &{drain});"
    return f"call.PopObject({p['type']}, {v});"


def stub_describe(rec):
    params = rec["parameters"].strip() or "-"
    return (f"// 0x{rec['_id']:08X} ({rec['binding'] or 'current'}): {params} -> {rec['result'].strip()}"
            + (", a suspended call stays open" if rec["status2"] == "open" else ""))


def stub_body(prefix, rec, params, res, out, default):
    cid = f"{prefix.lower()}_script_calls::k{rec['stub'].strip()}"
    lines = []
    if rec["binding"] == "entity":
        lines.append(f"ScriptStub call({cid}, entity);")
    else:
        lines.append(f"ScriptStub call({cid});")
    inouts = [p for p in params if p["inout"]]
    for p in reversed(inouts):
        lines.append(stub_push_variable(p))
    for p in reversed(params):
        lines.append(stub_push(p))
    lines.append("call.Run(true);" if rec["status2"] == "open" else "call.Run();")
    kind = res["kind"]
    if kind == "status":
        pass
    elif kind == "object":
        lines.append(f"{res['cpp']} result;")
        lines.append(f"call.PopObject({res['type']}, result);")
    elif kind == "container":
        _, script, vtype, _, drain = STUB_CONTAINERS[res["container"]]
        lines.append(f"{res['cpp']} result;")
        lines.append(f"call.PopContainer<{script}>({vtype}, result, &{drain});")
    elif kind == "string":
        lines.append("RefWString result;")
        lines.append("call.PopString(result);")
    elif kind == "int64":
        fallback = STUB_DEFAULTS[default][0] if default else "0"
        lines.append(f"const std::uint64_t result = call.Finished() ? call.Pop64() : {fallback};")
    elif kind == "word":
        fallback = STUB_DEFAULTS[default][0] if default else "0"
        lines.append(f"const std::uint32_t result = call.Finished() ? call.PopWord() : {fallback};")
    elif kind == "bool":
        lines.append("const bool result = call.PopBool();")
    elif kind == "float":
        lines.append("const float result = call.PopFloat();")
    elif kind == "double":
        lines.append("const double result = call.Finished() ? std::bit_cast<double>(call.Pop64()) : 0.0;")
    if out is not None:
        if out["kind"] == "object":
            lines.append(f"call.PopObject({out['type']}, out);")
        else:
            lines.append("if (call.Finished()) out = " + ("call.PopBool();" if out["kind"] == "bool" else "call.PopWord();"))
    for p in inouts:
        lines.append(stub_pop_variable(p))
    if kind != "none":
        lines.append("return call.Reported();" if kind == "status" else "return result;")
    return lines


# The sources the stubs are written into, and which stubs each takes (the first that fits).
STUB_UNITS = ("Scalar", "Container", "Object", "ObjectContainer", "Record")
STUB_HANDLE_CONTAINERS = {"HandleBuffer", "InterpHandleList", "InterpHashMap35", "InterpHashMap117", "InterpHashMap3261"}


def stub_unit(params, res, out):
    kinds = [(p["kind"], p.get("cpp")) for p in params] + [(res["kind"], res.get("cpp"))]
    if res["kind"] == "container":
        kinds.append((res["container"], res["cpp"]))
    if out is not None:
        kinds.append((out["kind"], out.get("cpp")))
    if any(k in STUB_CONTAINERS and STUB_CONTAINERS[k][1] in STUB_HANDLE_CONTAINERS for k, _ in kinds):
        return "ObjectContainer"
    if any(k in ("object", "wrapped") and STUB_CLASS_HEADERS.get(c, "").startswith("game/client/records/")
           for k, c in kinds):
        return "Record"
    if any(k in STUB_CONTAINERS for k, _ in kinds):
        return "Container"
    if any(k in ("object", "wrapped", "shared") for k, _ in kinds):
        return "Object"
    return "Scalar"


def generate_script_stubs(args):
    rows = [r for r in load_script_calls(args.table) if r["state"] == "bound"]
    prefix = args.prefix
    includes = set()
    stubs = []
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        params, res, out, default = stub_signature(where, rec, includes)
        stubs.append((rec, params, res, out, default))
    header_includes = sorted(i for i in includes if not i.endswith("GameDefaults.h"))
    if STUB_CONTAINER_HEADER in includes:
        header_includes = sorted(set(header_includes) | {"core/container/Buffer.h", "core/container/List.h"})
    hdr = [generated_banner(args.table), "// The script call stubs of this table, one per script function: see ScriptStub.h for\n"
           "// the calling sequence they share.\n#pragma once\n\n#include <cstdint>\n\n",
           '#include "engine/shared/interp/InterpCallContext.h"\n']
    hdr += [f'#include "{i}"\n' for i in header_includes]
    hdr.append("\nclass WorldEntity;\n\n")
    for rec, params, res, out, default in stubs:
        hdr.append(stub_describe(rec) + "\n")
        hdr.append(stub_declaration(rec, params, res, out) + ";\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ScriptStubs.h"), "".join(hdr))
    for unit in STUB_UNITS:
        mine = [s for s in stubs if stub_unit(s[1], s[2], s[3]) == unit]
        src = [generated_banner(args.table), f'#include "{args.include_dir}/{prefix}ScriptStubs.h"\n\n',
               "#include <bit>\n\n", '#include "engine/shared/interp/stubs/ScriptStub.h"\n']
        if any(default for *_, default in mine):
            src.append('#include "game/client/scriptglue/GameDefaults.h"\n')
        src.append(f'#include "{args.ids_include}"\n\n')
        for rec, params, res, out, default in mine:
            src.append(stub_describe(rec) + "\n")
            src.append(stub_declaration(rec, params, res, out) + "\n{\n")
            for line in stub_body(prefix, rec, params, res, out, default):
                src.append("    " + line + "\n")
            src.append("}\n\n")
        write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ScriptStubs{unit}.cpp"), "".join(src))


def stub_sample(p):
    """The sample argument the probe passes for parameter p (a C++ expression)."""
    n = int(p["name"][1:]) if p["name"][1:].isdigit() else 0
    kind = p["kind"]
    if kind in ("int", "word", "u16"):
        return f"0x{0x100 + n:X}"
    if kind == "byte":
        return str(n)
    if kind == "bool":
        return "false"
    if kind == "double":
        return f"std::bit_cast<double>(0x{0xA0000000 + n:08X}{0x100 + n:08X}ull)"
    if kind == "float":
        return f"{n}.5f"
    if kind in ("int64", "tag195"):
        return f"0x{0xA0000000 + n:08X}{0x100 + n:08X}ull"
    if kind == "string":
        return f'RefWString(u"text {n}")'
    if kind == "shared":
        return "nullptr"
    return f"{p['cpp']}()"


def generate_script_stub_probe(args):
    rows = [r for r in load_script_calls(args.table) if r["state"] == "bound"]
    prefix = args.prefix
    includes = set()
    stubs = [(rec,) + stub_signature(f"{args.table}:{rec['_line']}", rec, includes) for rec in rows]
    src = [generated_banner(args.table), "// Every stub of the table called with sample arguments, for tests.\n",
           '#include "support/script/ScriptStubProbe.h"\n\n',
           f'#include "{args.ids_include}"\n',
           f'#include "{args.include_dir}/{prefix}ScriptStubs.h"\n\n',
           "namespace {\n\n"]
    for rec, params, res, out, default in stubs:
        name = rec["stub"].strip()
        src.append(f"ScriptStubOutcome Probe_{name}(const WorldEntity* entity)\n{{\n    ScriptStubOutcome outcome;\n")
        if not any(p["kind"] == "self" for p in params):
            src.append("    (void)entity;\n")
        args_list = []
        for p in params:
            if p["kind"] == "self":
                args_list.append("entity")
            elif p["kind"] == "other":
                args_list.append("entity")
            elif p["kind"] == "wrapped":
                src.append(f"    auto* {p['name']} = new {p['cpp']}();\n")
                args_list.append(f"*{p['name']}")
            elif p["inout"]:
                src.append(f"    {p['cpp']} {p['name']} = {stub_sample(p)};\n")
                args_list.append(p["name"])
            else:
                args_list.append(stub_sample(p))
        if out is not None:
            src.append(f"    {out['cpp']} out{{}};\n")
            args_list.append("out")
        call = f"{name}({', '.join(args_list)})"
        if res["kind"] == "status":
            src.append(f"    outcome.result = static_cast<std::uint64_t>({call});\n")
        elif res["kind"] == "float":
            src.append(f"    outcome.result = std::bit_cast<std::uint32_t>({call});\n")
        elif res["kind"] == "double":
            src.append(f"    outcome.result = std::bit_cast<std::uint64_t>({call});\n")
        elif res["kind"] == "none":
            src.append(f"    {call};\n")
        elif res["kind"] in ("bool", "word", "int64"):
            src.append(f"    outcome.result = static_cast<std::uint64_t>({call});\n")
        else:
            src.append(f"    (void){call}; // object results are checked by hand\n")
        if out is not None:
            if out["kind"] == "object":
                src.append("    outcome.out = 0; // object outputs are checked by hand\n")
            else:
                src.append("    outcome.out = static_cast<std::uint64_t>(out);\n")
        for p in params:
            if p["kind"] == "wrapped":
                src.append(f"    {p['name']}->Release();\n")
            if p["inout"]:
                if p["kind"] in STUB_SCALARS:
                    conv = (f"std::bit_cast<std::uint32_t>({p['name']})" if p["kind"] == "float"
                            else f"std::bit_cast<std::uint64_t>({p['name']})" if p["kind"] == "double"
                            else f"static_cast<std::uint64_t>({p['name']})")
                    src.append(f"    outcome.inouts.push_back({conv});\n")
                else:
                    src.append("    outcome.inouts.push_back(0); // object variables are checked by hand\n")
        src.append("    return outcome;\n}\n\n")
    src.append(f"constexpr ScriptStubProbe k{prefix}ScriptStubProbes[] = {{\n")
    for rec, params, res, out, default in stubs:
        name = rec["stub"].strip()
        src.append(f"    {{0x{rec['_id']:08X}, {c_string(name)}, {'true' if rec['binding'] == 'entity' else 'false'}, "
                   f"{c_string(rec['parameters'].strip())}, {c_string(rec['result'].strip())}, "
                   f"{'true' if rec['status2'] == 'open' else 'false'}, {c_string(default)}, &Probe_{name}}},\n")
    src.append("};\n\n} // namespace\n\n")
    src.append(f"std::span<const ScriptStubProbe> {prefix}ScriptStubProbes()\n{{\n    return k{prefix}ScriptStubProbes;\n}}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ScriptStubProbe.cpp"), "".join(src))


# ---------------------------------------------------------------------------- notices

NOTICE_FAMILY_COLUMNS = ["family", "side", "wrappers"]
NOTICE_COLUMNS = ["event_id", "family", "position", "flags", "fire", "fire_name", "arguments", "native_id",
                  "decoder", "state"]
WRAPPERS = {"Subscribe": 1, "Unsubscribe": 2, "SubscribeToSource": 4, "UnsubscribeFromSource": 8}
FIRE_KINDS = {"none": "None", "global": "Global", "source": "ToSource"}
# Argument kind -> C++ parameter type. Everything but the by-value classes is a plain value or a
# pointer that lives for the call.
NOTICE_ARGUMENT_TYPES = {
    "int": "std::int32_t", "word": "std::uint32_t", "bool": "bool", "float": "float", "double": "double",
    "id64": "std::uint64_t", "object": "NoticeObject*", "object_or_none": "NoticeObject*",
    "effect_record": "NoticeObject*", "property_value": "NoticeObject*", "string_info": "NoticeObject*",
    "house_permissions": "NoticeObject*", "untyped_record": "NoticeObject*",
    "info_block": "NoticeObject*", "info_block_key": "NoticeObject*", "property_collection": "NoticeObject*",
    "named_location": "NoticeObject*", "query_result": "NoticeObject*", "contact_record": "NoticeObject*",
    "entity_point": "NoticeObject*", "script_text": "NoticeObject*",
    "list": "NoticeObjectList*", "record": "NoticeRecord*", "PropertyCollection": "PropertyCollection*",
    "EntityTarget": "EntityTarget*", "text_variables": "NoticeTextVariables*",
    "property_list": "NoticePropertyList*", "record_list": "NoticeRecordList*", "text_list": "NoticeTextList*",
    "word_map": "NoticeWordMap*", "five_field_record": "NoticeFiveFieldRecord", "value_list": "NoticeValueList",
    "StringInfo": "StringInfo*", "CharacterDesc": "CharacterDesc*", "character_set": "NoticeCharacterSet*",
    "notice_table": "const NoticeStoreTable*",
    "string": "RefString", "PropertyValue": "PropertyValue*",
}


def load_notices(args):
    families = read_table(args.families, NOTICE_FAMILY_COLUMNS)
    rows = read_table(args.table, NOTICE_COLUMNS)
    fam_index = {}
    for rec in families:
        name = rec["family"].strip()
        if not name.isidentifier() or name in fam_index:
            raise TableError(f"{args.families}:{rec['_line']}: family '{name}' is not a new identifier")
        if rec["side"] not in ("client", "game"):
            raise TableError(f"{args.families}:{rec['_line']}: side must be client or game")
        mask = 0
        for w in filter(None, (x.strip() for x in rec["wrappers"].split(","))):
            if w not in WRAPPERS:
                raise TableError(f"{args.families}:{rec['_line']}: unknown wrapper '{w}'")
            mask |= WRAPPERS[w]
        rec["_mask"] = mask
        rec["_wrappers"] = [w for w in WRAPPERS if mask & WRAPPERS[w]]
        rec["_events"] = []
        fam_index[name] = len(fam_index)
    seen = {}
    for rec in rows:
        path, line = args.table, rec["_line"]
        eid = parse_int(path, rec, "event_id", 1)
        if eid in seen:
            raise TableError(f"{path}:{line}: event 0x{eid:08X} also on line {seen[eid]}")
        seen[eid] = line
        rec["_id"] = eid
        fam = rec["family"].strip()
        if fam not in fam_index:
            raise TableError(f"{path}:{line}: family '{fam}' is not in {os.path.basename(args.families)}")
        rec["_family"] = fam_index[fam]
        events = families[fam_index[fam]]["_events"]
        if parse_int(path, rec, "position", 0, 0xFFFF) != len(events):
            raise TableError(f"{path}:{line}: position must count the family's rows from 0")
        rec["_position"] = len(events)
        events.append(rec)
        flags = parse_int(path, rec, "flags", 0, 7)
        if not flags & 1:
            raise TableError(f"{path}:{line}: flags must have bit 0 set")
        rec["_flags"] = flags
        fire = rec["fire"].strip()
        if fire not in FIRE_KINDS:
            raise TableError(f"{path}:{line}: fire must be none, global or source")
        rec["_fire"] = fire
        name = rec["fire_name"].strip()
        if fire == "none":
            # A notice nobody raises may still name its handler's arguments, for listeners that
            # hear it from outside the client's own code.
            if name:
                raise TableError(f"{path}:{line}: a notice that is not raised has no fire name")
            rec["_suffix"] = f"{eid:08X}"
        else:
            if (fire == "global") != bool(flags & 2):
                raise TableError(f"{path}:{line}: fire kind does not match flags {flags}")
            stem = "SendNotice_" if fire == "global" else "SendNoticeToSource_"
            if not name.startswith(stem) or not name[len(stem):].isidentifier() and not name[len(stem):].isalnum():
                raise TableError(f"{path}:{line}: fire name must start with {stem}")
            rec["_suffix"] = name[len(stem):]
        args_text = rec["arguments"].strip()
        rec["_args"] = [] if args_text == "" else [a.strip() for a in args_text.split(",")]
        for a in rec["_args"]:
            if a not in NOTICE_ARGUMENT_TYPES:
                raise TableError(f"{path}:{line}: unknown argument kind '{a}'")
        native = rec["native_id"].strip()
        rec["_native"] = parse_int(path, rec, "native_id", 1) if native else 0
        if native and fire == "none":
            raise TableError(f"{path}:{line}: a native must raise a notice that has a fire function")
        if rec["state"] not in STATES:
            raise TableError(f"{path}:{line}: state must be bound or pending")
    suffixes = {}
    for rec in rows:
        if rec["_suffix"] in suffixes:
            raise TableError(f"{args.table}:{rec['_line']}: handler name also used on line {suffixes[rec['_suffix']]}")
        suffixes[rec["_suffix"]] = rec["_line"]
    return families, rows


def notice_params(rec, named):
    params = []
    if rec["_fire"] == "source" or (rec["_fire"] == "none" and not rec["_flags"] & 2):
        params.append(("Entity*", "source"))
    for i, a in enumerate(rec["_args"]):
        params.append((NOTICE_ARGUMENT_TYPES[a], f"a{i}"))
    if named:
        return ", ".join(f"{t} {n}" for t, n in params)
    return ", ".join(t for t, _ in params)


def generate_notices(args):
    families, rows = load_notices(args)
    prefix = args.prefix
    header_name = f"{prefix}NoticeFamilies.h"
    hdr = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           '#include "engine/shared/notice/NoticeArguments.h"\n',
           '#include "engine/shared/notice/NoticeCatalogue.h"\n',
           '#include "engine/shared/notice/NoticeFamily.h"\n\n',
           f"inline constexpr std::uint32_t k{prefix}NoticeFamilyCount = {len(families)};\n",
           f"inline constexpr std::uint32_t k{prefix}NoticeCount = {len(rows)};\n\n",
           f"// Every family, every notice, as rows.\nconst NoticeCatalogue& {prefix}NoticeCatalogue();\n"]
    for fam in families:
        name = fam["family"]
        hdr.append(f"\nclass {name} : public NoticeInterface {{\npublic:\n")
        for rec in fam["_events"]:
            hdr.append(f"    static constexpr std::uint32_t kId_{rec['_suffix']} = 0x{rec['_id']:08X};\n")
        hdr.append("    static constexpr NoticeTableEntry kTable[] = {\n")
        for rec in fam["_events"]:
            hdr.append(f"        {{0x{rec['_id']:08X}, {rec['_flags']}}},\n")
        hdr.append("        {0, 0},\n    };\n\n")
        for rec in fam["_events"]:
            hdr.append(f"    virtual void RecvNotice_{rec['_suffix']}({notice_params(rec, False)}) {{}}\n")
        if fam["_wrappers"]:
            hdr.append("\n")
        for w in fam["_wrappers"]:
            src_param = "Entity* source, " if "Source" in w else ""
            hdr.append(f"    static bool {w}({src_param}std::uint32_t eventId, {name}* listener);\n")
        fired = [r for r in fam["_events"] if r["_fire"] != "none"]
        if fired:
            hdr.append("\n")
        for rec in fired:
            hdr.append(f"    static bool {rec['fire_name'].strip()}({notice_params(rec, True)});\n")
        hdr.append("};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, header_name), "".join(hdr))

    ns = f"{prefix.lower()}_notice_detail"
    src = [generated_banner(args.table), f'#include "{args.include_dir}/{header_name}"\n\n']
    for fam in families:
        name = fam["family"]
        for w in fam["_wrappers"]:
            if "Source" in w:
                src.append(f"bool {name}::{w}(Entity* source, std::uint32_t eventId, {name}* listener)\n{{\n"
                           f"    return Notice{w}(kTable, source, eventId, listener);\n}}\n\n")
            else:
                src.append(f"bool {name}::{w}(std::uint32_t eventId, {name}* listener)\n{{\n"
                           f"    return Notice{w}(kTable, eventId, listener);\n}}\n\n")
        for rec in fam["_events"]:
            if rec["_fire"] == "none":
                continue
            fname = rec["fire_name"].strip()
            handler = f"RecvNotice_{rec['_suffix']}"
            to_source = rec["_fire"] == "source"
            params = [(NOTICE_ARGUMENT_TYPES[a], f"a{i}") for i, a in enumerate(rec["_args"])]
            src.append(f"bool {name}::{fname}({notice_params(rec, True)})\n{{\n")
            fire_call = "NoticeFireToSource(source, " if to_source else "NoticeFireGlobal("
            call_args = (["a.source"] if to_source else []) + [f"a.{n}" for _, n in params]
            members = ([("Entity*", "source")] if to_source else []) + params
            if members:
                src.append("    struct Arguments {\n")
                for t, n in members:
                    src.append(f"        {t} const& {n};\n")
                src.append(f"    }} arguments{{{', '.join(n for _, n in members)}}};\n")
                src.append(f"    return {fire_call}kId_{rec['_suffix']}, [](NoticeInterface* listener, void* packed) {{\n"
                           f"        const Arguments& a = *static_cast<const Arguments*>(packed);\n"
                           f"        static_cast<{name}*>(listener)->{handler}({', '.join(call_args)});\n"
                           f"    }}, &arguments);\n}}\n\n")
            else:
                src.append(f"    return {fire_call}kId_{rec['_suffix']}, [](NoticeInterface* listener, void*) {{\n"
                           f"        static_cast<{name}*>(listener)->{handler}();\n"
                           f"    }}, nullptr);\n}}\n\n")
    src.append(f"namespace {ns} {{\n\nconst NoticeFamilyInfo kFamilies[] = {{\n")
    for fam in families:
        src.append(f"    {{\"{fam['family']}\", {fam['family']}::kTable, {len(fam['_events'])}, {fam['_mask']}}},\n")
    src.append("};\n\nconst NoticeRow kRows[] = {\n")
    for rec in rows:
        src.append(f"    {{0x{rec['_id']:08X}, 0x{rec['_native']:08X}, {rec['_family']}, {rec['_position']}, "
                   f"{rec['_flags']}, NoticeFireKind::{FIRE_KINDS[rec['_fire']]}, "
                   f"{'true' if rec['decoder'].strip() else 'false'}, "
                   f"{'false' if rec['_fire'] == 'none' and not rec['_args'] else 'true'}, {c_string(rec['fire_name'].strip())}}},\n")
    if not rows:
        src.append('    {0, 0, 0, 0, 0, NoticeFireKind::None, false, false, ""},\n')
    src.append(f"}};\n\n}} // namespace {ns}\n\n")
    src.append(f"const NoticeCatalogue& {prefix}NoticeCatalogue()\n{{\n"
               f"    static const NoticeCatalogue catalogue{{{ns}::kFamilies, {len(families)}, {ns}::kRows, "
               f"{len(rows)}}};\n    return catalogue;\n}}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}NoticeFamilies.cpp"), "".join(src))

    # A listener of every family that records which handler ran with which arguments, and ways to
    # raise any notice with value-initialised or with sample arguments: lets tests check every
    # handler slot, fire function and argument. The probe words and samples come from a test header.
    probe = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n#include <vector>\n\n",
             '#include "engine/shared/notice/support/NoticeProbeWords.h"\n',
             f'#include "{args.include_dir}/{header_name}"\n\n']
    bases = ", ".join(f"public {fam['family']}" for fam in families)
    probe.append(f"class {prefix}NoticeProbe final : {bases} {{\npublic:\n"
                 "    std::vector<std::uint32_t> heard;\n    std::vector<Entity*> sources;\n"
                 "    std::vector<std::uint64_t> args; // NoticeProbeWord of every argument after the source\n\n")
    for rec in rows:
        fam_has_source = rec["_fire"] == "source" or (rec["_fire"] == "none" and not rec["_flags"] & 2)
        params = notice_params(rec, True)
        body = f"heard.push_back(0x{rec['_id']:08X});" + (" sources.push_back(source);" if fam_has_source else "")
        for i in range(len(rec["_args"])):
            body += f" args.push_back(NoticeProbeWord(a{i}));"
        probe.append(f"    void RecvNotice_{rec['_suffix']}({params}) override {{ {body} }}\n")
    probe.append("\n    // This probe as the interface of the family that owns `eventId`; null for other ids.\n"
                 "    NoticeInterface* InterfaceFor(std::uint32_t eventId)\n    {\n        switch (eventId) {\n")
    for rec in rows:
        probe.append(f"        case 0x{rec['_id']:08X}: return static_cast<{families[rec['_family']]['family']}*>(this);\n")
    probe.append("        default: return nullptr;\n        }\n    }\n};\n\n")
    probe.append(f"// Raises `eventId` through its fire function with value-initialised arguments (on `source` for a\n"
                 f"// notice to a source). False, without calling anything, for a notice that has no fire function.\n"
                 f"inline bool {prefix}FireNoticeWithDefaults(std::uint32_t eventId, Entity* source)\n{{\n"
                 "    (void)source;\n    switch (eventId) {\n")
    for rec in rows:
        if rec["_fire"] == "none":
            continue
        fam = families[rec["_family"]]["family"]
        call = (["source"] if rec["_fire"] == "source" else []) + ["{}"] * len(rec["_args"])
        probe.append(f"    case 0x{rec['_id']:08X}: return {fam}::{rec['fire_name'].strip()}({', '.join(call)});\n")
    probe.append("    default: return false;\n    }\n}\n\n")
    probe.append(f"// Raises `eventId` with a distinct sample value for every argument (NoticeSample, seeded by\n"
                 f"// the id and the argument's position) and leaves their probe words in `passed`. False,\n"
                 f"// calling nothing, for a notice that has no fire function.\n"
                 f"inline bool {prefix}FireNoticeWithSamples(std::uint32_t eventId, Entity* source, "
                 "std::vector<std::uint64_t>& passed)\n{\n"
                 "    (void)source;\n    passed.clear();\n    switch (eventId) {\n")
    for rec in rows:
        if rec["_fire"] == "none":
            continue
        fam = families[rec["_family"]]["family"]
        probe.append(f"    case 0x{rec['_id']:08X}: {{\n")
        for i, a in enumerate(rec["_args"]):
            sample = f"NoticeSample<{NOTICE_ARGUMENT_TYPES[a]}>(0x{rec['_id']:08X}u, {i})"
            probe.append(f"        const auto a{i} = {sample};\n"
                         f"        passed.push_back(NoticeProbeWord(a{i}));\n")
        call = (["source"] if rec["_fire"] == "source" else []) + [f"a{i}" for i in range(len(rec["_args"]))]
        probe.append(f"        return {fam}::{rec['fire_name'].strip()}({', '.join(call)});\n    }}\n")
    probe.append("    default: return false;\n    }\n}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}NoticeProbe.h"), "".join(probe))


# ---------------------------------------------------------------------------- notice natives

# Argument kind of a notice -> the NoticeArgKind a notice native reads it as. A native takes the
# fire function's parameters in order; the source entity of a notice to a source comes first.
NOTICE_NATIVE_KINDS = {"int": "Int", "bool": "Bool", "float": "Float", "double": "Double", "id64": "Id64",
                       "object": "Object", "object_or_none": "ObjectOrNone", "effect_record": "EffectRecord",
                       "property_value": "PropertyValueObject", "string_info": "StringInfoObject",
                       "house_permissions": "HousePermissionsObject", "untyped_record": "UntypedRecord",
                       "info_block": "InfoBlockObject", "info_block_key": "InfoBlockKeyObject",
                       "property_collection": "CollectionObject", "named_location": "NamedLocationObject",
                       "query_result": "QueryResultObject", "contact_record": "ContactRecordObject",
                       "entity_point": "EntityPointObject", "script_text": "ScriptTextObject"}
NOTICE_NATIVE_SLOTS = {"Double": 2, "Id64": 2}
# Containers a notice native converts from the script's containers (by hand, see below).
NOTICE_CONTAINER_KINDS = {"list", "record"}


def generate_notice_natives(args):
    families, rows = load_notices(args)
    natives = {rec["_id"]: rec for rec in load_natives(args.natives)}
    prefix = args.prefix
    generated, hand_written = [], []
    for rec in rows:
        nid = rec["_native"]
        if nid == 0:
            continue
        where = f"{args.table}:{rec['_line']}"
        native = natives.get(nid)
        if native is None:
            raise TableError(f"{where}: native 0x{nid:08X} is not in {os.path.basename(args.natives)}")
        if native["_result"] == "None" or any(a in NOTICE_CONTAINER_KINDS for a in rec["_args"]):
            # A native that stores no result, or whose notice takes containers the native builds
            # from script containers, makes the fire function's arguments itself: its handler is
            # written by hand and contributed beside the generated ones.
            hand_written.append(nid)
            continue
        if native["_result"] != "Bool":
            raise TableError(f"{where}: notice native 0x{nid:08X} must answer bool or nothing")
        kinds = ["Source"] if rec["_fire"] == "source" else []
        for a in rec["_args"]:
            if a not in NOTICE_NATIVE_KINDS:
                raise TableError(f"{where}: a notice native cannot take an argument of kind '{a}'")
            kinds.append(NOTICE_NATIVE_KINDS[a])
        slots = sum(NOTICE_NATIVE_SLOTS.get(k, 1) for k in kinds)
        if native["_slots"] != slots:
            raise TableError(f"{where}: native 0x{nid:08X} has {native['_slots']} argument slots, its notice {slots}")
        generated.append((nid, families[rec["_family"]]["family"], rec["fire_name"].strip(), kinds, rec))
    generated.sort()
    hand_written.sort()
    src = [generated_banner(args.table), '#include "game/client/scriptnatives/NoticeNatives.h"\n',
           f'#include "{args.notice_include}"\n\n',
           f"// One handler per notice native: reads the notice's arguments by kind (slots from 1) and fires it.\n",
           f"namespace {prefix.lower()}_notice_natives {{\n\nusing K = NoticeArgKind;\n\n"]
    for nid, fam, fire, kinds, _ in generated:
        kind_list = "".join(f", K::{k}" for k in kinds)
        src.append(f"NativeStatus ScriptNative_{nid >> 16:04X}_{nid & 0xFFFF:04X}(InterpCallContext* context)\n{{\n"
                   f"    return NoticeNative<&{fam}::{fire}{kind_list}>(context);\n}}\n\n")
    src.append(f"}} // namespace {prefix.lower()}_notice_natives\n\nnamespace {{\n\n"
               f"constexpr NoticeNativeRow k{prefix}NoticeNativeRows[] = {{\n")
    for nid, _, _, kinds, rec in generated:
        arguments = ",".join(k[0].lower() + k[1:] for k in kinds)
        handler = f"{prefix.lower()}_notice_natives::ScriptNative_{nid >> 16:04X}_{nid & 0xFFFF:04X}"
        src.append(f"    {{0x{nid:08X}, &{handler}, 0x{rec['_id']:08X}, {c_string(arguments)}}},\n")
    src.append("};\n\n")
    src.append(f"constexpr NativeId k{prefix}HandWrittenNoticeNatives[] = {{")
    src.append(", ".join(f"0x{n:08X}" for n in hand_written) if hand_written else "0")
    src.append("};\n\n} // namespace\n\n")
    src.append(f"std::span<const NoticeNativeRow> {prefix}GeneratedNoticeNatives()\n{{\n"
               f"    return k{prefix}NoticeNativeRows;\n}}\n\n")
    src.append(f"std::span<const NativeId> {prefix}HandWrittenNoticeNatives()\n{{\n"
               f"    return std::span<const NativeId>(k{prefix}HandWrittenNoticeNatives, {len(hand_written)});\n}}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}NoticeNativeRows.cpp"), "".join(src))


# ---------------------------------------------------------------------------- event messages

EVENT_MESSAGE_COLUMNS = ["type_id", "class", "direction", "interface", "operation", "arguments", "fields",
                         "send_routine", "recipient", "registration", "state"]
REGISTRATION_COLUMNS = ["step", "kind", "id"]
DIRECTIONS = {"received": "Received", "sent": "Sent", "both": "Both"}
HANDLER_INTERFACES = {"": "None", "IGlobalEventSink": "GlobalEventSink", "IEntityMessageTarget": "EntityMessageTarget",
                      "IWorldViewMessageTarget": "WorldViewMessageTarget",
                      "IObjectMaintMessageTarget": "ObjectMaintMessageTarget", "IGameEventSink": "GameEventSink"}


def generate_event_messages(args):
    rows = read_table(args.table, EVENT_MESSAGE_COLUMNS)
    regs = read_table(args.registration, REGISTRATION_COLUMNS)
    path = args.table
    seen, classes = {}, {}
    for rec in rows:
        tid = parse_int(path, rec, "type_id", 1)
        if tid in seen:
            raise TableError(f"{path}:{rec['_line']}: type 0x{tid:X} also on line {seen[tid]}")
        seen[tid] = rec["_line"]
        rec["_id"] = tid
        cls = rec["class"].strip()
        if not cls.isidentifier() or cls in classes:
            raise TableError(f"{path}:{rec['_line']}: class '{cls}' is not a new identifier")
        classes[cls] = rec["_line"]
        if rec["direction"] not in DIRECTIONS:
            raise TableError(f"{path}:{rec['_line']}: direction must be received, sent or both")
        if rec["interface"] not in HANDLER_INTERFACES:
            raise TableError(f"{path}:{rec['_line']}: unknown handler interface '{rec['interface']}'")
        if rec["direction"] == "sent" and (rec["interface"] or rec["registration"].strip()):
            raise TableError(f"{path}:{rec['_line']}: a message the client only sends has no handler or registration")
        if rec["direction"] != "received" and not rec["send_routine"].strip():
            raise TableError(f"{path}:{rec['_line']}: a sent message needs its send routine")
        if rec["state"] not in STATES:
            raise TableError(f"{path}:{rec['_line']}: state must be bound or pending")
    steps, seen_regs = [], set()
    for rec in regs:
        if rec["kind"] not in ("decoder", "type"):
            raise TableError(f"{args.registration}:{rec['_line']}: kind must be decoder or type")
        rid = parse_int(args.registration, rec, "id", 1)
        if (rec["kind"], rid) in seen_regs:
            raise TableError(f"{args.registration}:{rec['_line']}: {rec['kind']} 0x{rid:X} registered twice")
        seen_regs.add((rec["kind"], rid))
        step = rec["step"].strip()
        if not steps or steps[-1] != step:
            if step in steps:
                raise TableError(f"{args.registration}:{rec['_line']}: step {step} is split")
            steps.append(step)
        rec["_id"] = rid
        rec["_group"] = len(steps) - 1
        if rec["kind"] == "type":
            row = next((r for r in rows if r["_id"] == rid), None)
            if row is None or row["direction"] == "sent" or row["registration"].strip() != step:
                raise TableError(f"{args.registration}:{rec['_line']}: type 0x{rid:X} is not a received message "
                                 f"registered in step {step}")
    for rec in rows:
        step = rec["registration"].strip()
        if rec["direction"] != "sent" and step != "static" and \
                not any(r["kind"] == "type" and r["_id"] == rec["_id"] for r in regs):
            raise TableError(f"{path}:{rec['_line']}: received type 0x{rec['_id']:X} is never registered")
    prefix = args.prefix
    header_name = f"{prefix}EventMessageIds.h"
    received = sum(1 for r in rows if r["direction"] != "sent")
    hdr = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           '#include "game/client/eventmsg/EventMessageTable.h"\n\n',
           f"inline constexpr std::uint32_t k{prefix}EventMessageCount = {len(rows)};\n",
           f"inline constexpr std::uint32_t k{prefix}ReceivedEventMessageCount = {received};\n",
           f"inline constexpr std::uint32_t k{prefix}ServerEventRegistrationCount = {len(regs)};\n",
           f"inline constexpr std::uint32_t k{prefix}ServerEventRegistrationSteps = {len(steps)};\n\n",
           f"namespace {prefix.lower()}_event_messages {{\n"]
    for rec in rows:
        hdr.append(f"inline constexpr std::uint32_t k{rec['class'].strip()} = 0x{rec['_id']:X};\n")
    hdr.append(f"}} // namespace {prefix.lower()}_event_messages\n\n"
               f"// Every event message type and the server event registration order, as rows.\n"
               f"const EventMessageTable& {prefix}EventMessages();\n")
    write_if_changed(os.path.join(args.out, args.include_dir, header_name), "".join(hdr))

    ns = f"{prefix.lower()}_event_message_detail"
    src = [generated_banner(args.table), f'#include "{args.include_dir}/{header_name}"\n\n',
           f"namespace {ns} {{\n\nconst EventMessageRow kRows[] = {{\n"]
    for rec in rows:
        src.append(f"    {{0x{rec['_id']:X}, {c_string(rec['class'].strip())}, "
                   f"EventMessageDirection::{DIRECTIONS[rec['direction']]}, "
                   f"EventHandlerInterface::{HANDLER_INTERFACES[rec['interface']]}, "
                   f"{c_string(rec['operation'].strip())}, {c_string(rec['send_routine'].strip())}, "
                   f"{c_string(rec['registration'].strip())}}},\n")
    src.append("};\n\nconst ServerEventRegistration kRegistrations[] = {\n")
    for rec in regs:
        kind = "NoticeDecoder" if rec["kind"] == "decoder" else "MessageType"
        src.append(f"    {{{rec['_group']}, {c_string(rec['step'].strip())}, ServerEventRegistrationKind::{kind}, "
                   f"0x{rec['_id']:X}}},\n")
    if not regs:
        src.append('    {0, "", ServerEventRegistrationKind::MessageType, 0},\n')
    src.append(f"}};\n\n}} // namespace {ns}\n\n")
    src.append(f"const EventMessageTable& {prefix}EventMessages()\n{{\n"
               f"    static const EventMessageTable table{{{ns}::kRows, {len(rows)}, {ns}::kRegistrations, "
               f"{len(regs)}, {len(steps)}}};\n    return table;\n}}\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}EventMessageRows.cpp"), "".join(src))

CHAT_MESSAGE_COLUMNS = ["id", "family", "rule", "pair", "shape", "sent"]
CHAT_FAMILIES = {"request": "Request", "response": "Response", "notification": "Notification", "connect": "Connect"}
CHAT_RULES = {"request": {"A"}, "response": {"B", "C", "F"}, "notification": {"D", "E", "G"}, "connect": {"A"}}


def generate_chat_messages(args):
    rows = read_table(args.table, CHAT_MESSAGE_COLUMNS)
    seen = {}
    for rec in rows:
        mid = parse_int(args.table, rec, "id", 1, 0xFFFF)
        where = f"{args.table}:{rec['_line']}"
        if mid in seen:
            raise TableError(f"{where}: id 0x{mid:X} also on line {seen[mid]}")
        seen[mid] = rec["_line"]
        rec["_id"] = mid
        fam = rec["family"].strip()
        if fam not in CHAT_FAMILIES:
            raise TableError(f"{where}: family '{fam}' unknown")
        if rec["rule"].strip() not in CHAT_RULES[fam]:
            raise TableError(f"{where}: rule '{rec['rule']}' is not one of family {fam}")
        rec["_pair"] = 0 if rec["pair"].strip() == "-" else parse_int(args.table, rec, "pair", 1, 0xFFFF)
        if fam in ("request", "response") and rec["_pair"] == 0:
            raise TableError(f"{where}: a {fam} names its pair")
        rec["_sent"] = rec["sent"].strip() == "y"
    by_id = {rec["_id"]: rec for rec in rows}
    for rec in rows:
        if rec["_pair"]:
            other = by_id.get(rec["_pair"])
            if other is None or other["_pair"] != rec["_id"]:
                raise TableError(f"{args.table}:{rec['_line']}: pair 0x{rec['_pair']:X} does not name 0x{rec['_id']:X} back")
    prefix = args.prefix
    hdr = [generated_banner(args.table), "#pragma once\n\n#include \"game/client/chat/ChatMessageShapes.h\"\n\n"]
    for rec in rows:
        mid, fam, rule, shape = rec["_id"], rec["family"], rec["rule"], rec["shape"]
        name = f"ChatMessage_{mid:04X}"
        if fam == "request":
            hdr.append(f"using {name} = ChatRequestMessage<0x{mid:X}, 0x{rec['_pair']:X}, ChatShape{shape}>;\n")
        elif fam == "response":
            hdr.append(f"using {name} = ChatResponseMessage<0x{mid:X}, 0x{rec['_pair']:X}, ChatRule::k{rule}, "
                       f"ChatShape{shape}>;\n")
        elif fam == "notification":
            hdr.append(f"using {name} = ChatNotificationMessage<0x{mid:X}, ChatRule::k{rule}, ChatShape{shape}>;\n")
        else:
            hdr.append(f"using {name} = ChatConnectResult;\n")
    hdr.append(f"\ninline constexpr std::uint32_t k{prefix}MessageCount = {len(rows)};\n")
    hdr.append(f"extern const ChatMessageRow k{prefix}MessageRows[{len(rows)}];\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}MessageTypes.h"), "".join(hdr))
    src = [generated_banner(args.table), f"#include \"{args.include_dir}/{prefix}MessageTypes.h\"\n\n#include <new>\n\n",
           "namespace {\n\ntemplate <class T> NetMessage* MakeChatMessage(MessageFactory&)\n{\n"
           "    return new (std::nothrow) T();\n}\n\n} // namespace\n\n",
           f"const ChatMessageRow k{prefix}MessageRows[{len(rows)}] = {{\n"]
    for rec in rows:
        mid = rec["_id"]
        src.append(f"    {{0x{mid:X}, ChatFamily::k{CHAT_FAMILIES[rec['family']]}, ChatRule::k{rec['rule']}, "
                   f"0x{rec['_pair']:X}, {'true' if rec['_sent'] else 'false'}, "
                   f"&MakeChatMessage<ChatMessage_{mid:04X}>}},\n")
    src.append("};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}MessageRows.cpp"), "".join(src))
SCRIPT_TYPE_STATES = STATES | {"built"}
SCRIPT_NODE_TYPE_COLUMNS = ["id", "class", "instance", "word_a", "word_b", "header", "state"]
SCRIPT_TARGET_TYPE_COLUMNS = ["id", "class", "word_a", "header", "state"]
SCRIPT_INSTANCE_KINDS = {"plain": "Plain", "own": "Own", "pooled": "Pooled"}


def load_script_types(path, columns, highest):
    rows = read_table(path, columns)
    seen = {}
    for rec in rows:
        tid = parse_int(path, rec, "id", 1, highest)
        if tid in seen:
            raise TableError(f"{path}:{rec['_line']}: type {tid} also on line {seen[tid]}")
        seen[tid] = rec["_line"]
        rec["_id"] = tid
        if not rec["class"].isidentifier():
            raise TableError(f"{path}:{rec['_line']}: class '{rec['class']}' is not a name")
        rec["_a"] = parse_int(path, rec, "word_a", 0, 255)
        rec["_b"] = parse_int(path, rec, "word_b", 0, 255) if "word_b" in rec else 0
        if "instance" in rec and rec["instance"] not in SCRIPT_INSTANCE_KINDS:
            raise TableError(f"{path}:{rec['_line']}: instance must be plain, own or pooled")
        # built: the class exists and files its own factory in its start-up call; the table
        # only says so (a test holds the table to what the registry answers).
        if rec["state"] not in SCRIPT_TYPE_STATES:
            raise TableError(f"{path}:{rec['_line']}: state must be bound, built or pending")
        if rec["state"] == "bound" and not rec["header"]:
            raise TableError(f"{path}:{rec['_line']}: a bound row names its header")
    return rows


def generate_script_types(args, nodes):
    columns = SCRIPT_NODE_TYPE_COLUMNS if nodes else SCRIPT_TARGET_TYPE_COLUMNS
    rows = load_script_types(args.table, columns, 255)
    prefix = args.prefix
    what = "Node" if nodes else "Target"
    base = "ScriptNodeDefinition" if nodes else "ScriptTargetDefinition"
    out = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           '#include "engine/shared/script/registry/ScriptTypeRows.h"\n']
    for header in sorted({r["header"] for r in rows if r["state"] == "bound"}):
        out.append(f'#include "{header}"\n')
    out.append("\n")
    out.append(f"inline constexpr std::uint32_t k{prefix}Script{what}TypeCount = {len(rows)};\n\n")
    out.append(f"inline constexpr Script{what}TypeRow k{prefix}Script{what}TypeRows[] = {{\n")
    for r in rows:
        creator = f"&CreateDescribed<{r['class']}, {base}>" if r["state"] == "bound" else "nullptr"
        built = "true" if r["state"] == "built" else "false"
        if nodes:
            kind = SCRIPT_INSTANCE_KINDS[r["instance"]]
            out.append(f"    {{{r['_id']}, {c_string(r['class'])}, ScriptInstanceKind::{kind}, {r['_a']}, {r['_b']}, "
                       f"{creator}, {built}}},\n")
        else:
            out.append(f"    {{{r['_id']}, {c_string(r['class'])}, {r['_a']}, {creator}, {built}}},\n")
    out.append("};\n")
    name = f"{prefix}Script{what}TypeRows.h"
    write_if_changed(os.path.join(args.out, args.include_dir, name), "".join(out))


SCRIPT_FIELD_COLUMNS = ["class", "index", "name", "accessor", "kind", "property", "state"]
SCRIPT_ENUM_KEY_COLUMNS = ["key", "selector", "fields"]


def generate_script_fields(args):
    rows = read_table(args.table, SCRIPT_FIELD_COLUMNS)
    path = args.table
    names_of_id = {}
    expected = {}
    states = {}
    for rec in rows:
        cls = rec["class"]
        if not cls.isidentifier():
            raise TableError(f"{path}:{rec['_line']}: class '{cls}' is not a name")
        index = parse_int(path, rec, "index", 0, 255)
        if index != expected.get(cls, 0):
            raise TableError(f"{path}:{rec['_line']}: {cls} index {index}, expected {expected.get(cls, 0)}")
        expected[cls] = index + 1
        parse_int(path, rec, "kind", 0, 20)
        if rec["state"] not in STATES:
            raise TableError(f"{path}:{rec['_line']}: state must be bound or pending")
        if states.setdefault(cls, rec["state"]) != rec["state"]:
            raise TableError(f"{path}:{rec['_line']}: every row of {cls} has one state")
        rec["_name"] = "" if rec["name"] in ("-", '""') else rec["name"]
        rec["_unnamed"] = rec["name"] == "-"
        rec["_property"] = 0 if rec["property"] == "-" else parse_int(path, rec, "property", 1, 0xFFFFFFFF)
        if rec["_property"]:
            other = names_of_id.setdefault(rec["_property"], rec["_name"])
            if other != rec["_name"]:
                raise TableError(f"{path}:{rec['_line']}: property {rec['_property']} names {other} and {rec['_name']}")
    prefix = args.prefix
    out = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           "struct ScriptFieldTableRow {\n    const char* className;\n    std::uint32_t index;\n",
           "    const char* name; // empty for the empty name\n    bool unnamed;     // registered without a name\n",
           "    const char* accessor;\n    std::uint32_t kind;\n    std::uint32_t property; // 0: not bound\n",
           "    bool bound;       // the class is built; pending rows wait for their unit\n};\n\n",
           f"inline constexpr std::uint32_t k{prefix}ScriptFieldTableClassCount = {len(expected)};\n",
           f"inline constexpr std::uint32_t k{prefix}ScriptFieldTableRowCount = {len(rows)};\n",
           f"inline constexpr ScriptFieldTableRow k{prefix}ScriptFieldTableRows[] = {{\n"]
    for r in rows:
        out.append(f"    {{{c_string(r['class'])}, {r['index']}, {c_string(r['_name'])}, {str(r['_unnamed']).lower()}, "
                   f"{c_string(r['accessor'])}, {r['kind']}, {r['_property']}, {str(r['state'] == 'bound').lower()}}},\n")
    out.append("};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ScriptFieldTable.h"), "".join(out))


def generate_script_enum_keys(args):
    rows = read_table(args.table, SCRIPT_ENUM_KEY_COLUMNS)
    seen = set()
    prefix = args.prefix
    out = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           "struct ScriptEnumKeyRow {\n    std::uint32_t key;\n    std::uint32_t selector;\n",
           "    const char* fields; // Class.Field, separated by spaces\n};\n\n",
           f"inline constexpr std::uint32_t k{prefix}ScriptEnumKeyCount = {len(rows)};\n",
           f"inline constexpr ScriptEnumKeyRow k{prefix}ScriptEnumKeys[] = {{\n"]
    for rec in rows:
        key = parse_int(args.table, rec, "key", 1, 0xFFFF)
        if key in seen:
            raise TableError(f"{args.table}:{rec['_line']}: key {key} twice")
        seen.add(key)
        selector = parse_int(args.table, rec, "selector", 0, 0xFF)
        out.append(f"    {{{key}, {selector}, {c_string(rec['fields'])}}},\n")
    out.append("};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ScriptEnumKeys.h"), "".join(out))


GAME_UI_CLASS_COLUMNS = ["id", "position", "family", "also", "made", "listener", "implementation", "base", "owner",
                         "state", "group", "first", "kind", "watched"]
GAME_UI_GROUPS = ["slots", "text", "panels", "queries", "family", "others", "family2", "type14", "plain"]
GAME_UI_FIRST = ["-", "InterfaceBaseDefault", "GameUILeadingInterface"]
GAME_UI_FAMILIES = {"14": [14], "16 3": [16, 3], "9 16 3": [9, 16, 3], "4 9 16 3": [4, 9, 16, 3], "7 3": [7, 3],
                    "10 7 3": [10, 7, 3], "11": [11], "17": [17], "none": []}


def game_ui_query_code(rec):
    return {"-": "0", "none": "'l'", "property": "'p'"}.get(rec["kind"], "'q'")


def game_ui_implementation(rec):
    impl = rec["implementation"]
    if rec["kind"] == "property":
        impl = f"GameUIQueryBodyByProperty<{impl}>"
    elif rec["kind"] == "none":
        impl = f"GameUIRefreshBody<{impl}>"
    elif rec["_kind"]:
        args = [impl, f"0x{rec['_kind']:08X}"] + [f"0x{w:08X}" for w in rec["_watched"]]
        impl = f"GameUIQueryBody<{', '.join(args)}>"
    if rec["first"] != "-":
        impl = f"GameUIInterfaceFirst<{rec['first']}, {impl}>"
    return impl


def generate_game_ui_classes(args):
    rows = read_table(args.table, GAME_UI_CLASS_COLUMNS, optional_last="name")
    seen = {}
    names = {}
    for index, rec in enumerate(rows, start=1):
        where = f"{args.table}:{rec['_line']}"
        cid = parse_int(args.table, rec, "id", 0x10000001, 0x1000023F)
        if cid in seen:
            raise TableError(f"{where}: class 0x{cid:08X} also on line {seen[cid]}")
        seen[cid] = rec["_line"]
        if parse_int(args.table, rec, "position", 1, 0xFFFF) != index:
            raise TableError(f"{where}: position must be {index}")
        fam = rec["family"].strip()
        if fam not in GAME_UI_FAMILIES:
            raise TableError(f"{where}: family '{fam}' unknown")
        also = [] if rec["also"].strip() == "-" else rec["also"].split()
        try:
            also = [int(a, 16) for a in also]
        except ValueError:
            raise TableError(f"{where}: also '{rec['also']}' is not a list of ids")
        if len(also) > 2:
            raise TableError(f"{where}: at most two further ids")
        if rec["made"] not in ("here", "own") or rec["listener"] not in ("yes", "no"):
            raise TableError(f"{where}: made is here or own, listener yes or no")
        if rec["state"] not in ("stand-in", "built"):
            raise TableError(f"{where}: state is stand-in or built")
        for key in ("implementation", "base"):
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_:]*", rec[key]):
                raise TableError(f"{where}: {key} '{rec[key]}' is not a class name")
        rec["_id"], rec["_also"], rec["_numbers"] = cid, also, GAME_UI_FAMILIES[fam]
        if rec["group"] != "-" and rec["group"] not in GAME_UI_GROUPS:
            raise TableError(f"{where}: group '{rec['group']}' unknown")
        if rec["group"] != "-" and rec["made"] != "here":
            raise TableError(f"{where}: a class of a group is made here")
        if rec["first"] not in GAME_UI_FIRST:
            raise TableError(f"{where}: first '{rec['first']}' unknown")
        kind = rec["kind"]
        if kind in ("-", "none", "property"):
            rec["_kind"] = 0
        else:
            rec["_kind"] = parse_int(args.table, rec, "kind", 1, 0xFFFFFFFF)
        if kind != "-" and not rec["implementation"].startswith("GameUIElement_"):
            raise TableError(f"{where}: a query kind needs a GameUIElement family base")
        watched = [] if rec["watched"] == "-" else rec["watched"].split()
        try:
            watched = [int(w, 16) for w in watched]
        except ValueError:
            raise TableError(f"{where}: watched '{rec['watched']}' is not a list of ids")
        if len(watched) > 2 or (watched and rec["_kind"] == 0):
            raise TableError(f"{where}: at most two watched ids, only with a query kind")
        rec["_watched"] = watched
        name = rec["name"].strip()
        if name in ("", "-"):
            name = ""
        elif not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name):
            raise TableError(f"{where}: name '{rec['name']}' is not a class name")
        elif name in names:
            raise TableError(f"{where}: name {name} also on line {names[name]}")
        else:
            names[name] = rec["_line"]
        rec["_name"] = name
    prefix = args.prefix
    hdr = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n",
           "struct GameUIClassRow {\n    std::uint32_t id;\n    std::uint16_t position;\n",
           "    // Engine class numbers of the family, zero-ended.\n    std::uint32_t numbers[5];\n",
           "    // Further game class ids the class answers, zero-ended.\n    std::uint32_t also[3];\n",
           "    bool madeHere;\n    bool listener;\n    bool standIn;\n    const char* implementation;\n",
           "    const char* base;\n    const char* owner;\n",
           "    const char* group; // empty: not one of the groups built here\n    bool interfaceFirst;\n",
           "    // The query: kind 'q' with its result property, 'p' result from a property, 'l' light, 0 none.\n",
           "    char query;\n    std::uint32_t resultProperty;\n    std::uint32_t watched[3];\n",
           "    const char* name; // the class's own name; empty while the table gives none\n};\n\n",
           f"inline constexpr std::uint32_t k{prefix}ClassCount = {len(rows)};\n",
           f"inline constexpr GameUIClassRow k{prefix}ClassRows[] = {{\n"]
    for rec in rows:
        nums = ", ".join(str(n) for n in rec["_numbers"] + [0])
        also = ", ".join(f"0x{a:08X}" for a in rec["_also"] + [0])
        hdr.append(f"    {{0x{rec['_id']:08X}, {rec['position']}, {{{nums}}}, {{{also}}}, "
                   f"{'true' if rec['made'] == 'here' else 'false'}, {'true' if rec['listener'] == 'yes' else 'false'}, "
                   f"{'true' if rec['state'] == 'stand-in' else 'false'}, {c_string(rec['implementation'])}, "
                   f"{c_string(rec['base'])}, {c_string(rec['owner'])}, "
                   f"{c_string('' if rec['group'] == '-' else rec['group'])}, {'false' if rec['first'] == '-' else 'true'}, "
                   f"{game_ui_query_code(rec)}, 0x{rec['_kind']:08X}, "
                   f"{{{', '.join([f'0x{w:08X}' for w in rec['_watched']] + ['0'])}}}, {c_string(rec['_name'])}}},\n")
    hdr.append("};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ClassRows.h"), "".join(hdr))
    src = [generated_banner(args.table), f"#include \"{args.include_dir}/{prefix}ClassRows.h\"\n",
           "#include \"game/client/ui/GameUIClassImplementations.h\"\n",
           "#include \"game/client/ui/GameUIClassRegistry.h\"\n",
           "#include \"game/client/ui/GameUIQueryElement.h\"\n\n",
           f"const GameUIFactoryEntry k{prefix}Factories[] = {{\n"]
    for rec in rows:
        accepted = ", ".join(f"0x{a:X}" for a in rec["_also"] + rec["_numbers"])
        accepted = (", " + accepted) if accepted else ""
        listener = "true" if rec["listener"] == "yes" else "false"
        src.append(f"    {{0x{rec['_id']:08X}, &GameUIFactory<RegisteredGameUIClass<0x{rec['_id']:08X}, "
                   f"{game_ui_implementation(rec)}, {listener}{accepted}>>}},\n")
    src.append("};\n")
    src.append(f"const std::uint32_t k{prefix}FactoryCount = {len(rows)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ClassFactories.cpp"), "".join(src))


PLUGIN_CLASS_COLUMNS = ["key", "ident", "name", "namespace", "feature", "base", "kind", "state"]
PLUGIN_CLASS_KINDS = {"class": "Class", "enum": "Enumeration", "namespace": "Namespace"}
PLUGIN_FEATURE_COLUMNS = ["feature", "ident", "covers"]


def read_plugin_features(path):
    """The plug-in feature table: feature number (1 is the plug-in system as a whole), a name and
    what it switches. Numbers and names are unique."""
    rows = read_table(path, PLUGIN_FEATURE_COLUMNS)
    numbers, idents = {}, {}
    for rec in rows:
        where = f"{path}:{rec['_line']}"
        number = parse_int(path, rec, "feature", 1, 0xFFFF)
        if number in numbers:
            raise TableError(f"{where}: feature {number} also on line {numbers[number]}")
        numbers[number] = rec["_line"]
        ident = rec["ident"].strip()
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", ident):
            raise TableError(f"{where}: ident '{ident}' is not a name")
        if ident in idents:
            raise TableError(f"{where}: ident {ident} also on line {idents[ident]}")
        idents[ident] = rec["_line"]
        if not rec["covers"].strip():
            raise TableError(f"{where}: a feature says what it covers")
        rec["_number"] = number
    if 1 not in numbers:
        raise TableError(f"{path}: feature 1 (the plug-in system as a whole) is missing")
    return rows


def generate_plugin_features(args):
    rows = read_plugin_features(args.table)
    prefix = args.prefix
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"struct {prefix}FeatureRow {{\n    std::uint16_t feature;\n    const char* ident;\n    const char* covers;\n}};\n\n")
    h.append(f"namespace {prefix.lower()}_features {{\n")
    for rec in rows:
        h.append(f"inline constexpr std::uint16_t k{rec['ident']} = {rec['_number']};\n")
    h.append("}\n\n")
    h.append(f"inline constexpr {prefix}FeatureRow k{prefix}FeatureRows[] = {{\n")
    for rec in rows:
        h.append(f"    {{{rec['_number']}, {c_string(rec['ident'])}, {c_string(rec['covers'].strip())}}},\n")
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}FeatureRowCount = {len(rows)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}FeatureRows.h"), "".join(h))


def read_plugin_classes(args):
    rows = read_table(args.table, PLUGIN_CLASS_COLUMNS, optional_last=REASON_COLUMN)
    features = None
    if args.features:
        features = {rec["_number"] for rec in read_plugin_features(args.features)}
    keys, idents = {}, {}
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        key = parse_int(args.table, rec, "key", 1, 0xFFFFFFFF)
        if key in keys:
            raise TableError(f"{where}: key 0x{key:08X} also on line {keys[key]}")
        keys[key] = rec["_line"]
        ident = rec["ident"].strip()
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", ident):
            raise TableError(f"{where}: ident '{ident}' is not a name")
        if ident in idents:
            raise TableError(f"{where}: ident {ident} also on line {idents[ident]['_line']}")
        if rec["kind"] not in PLUGIN_CLASS_KINDS:
            raise TableError(f"{where}: kind is class, enum or namespace")
        if rec["state"] not in STATES:
            raise TableError(f"{where}: state is bound or pending")
        if rec["kind"] == "namespace" and rec["state"] != "bound":
            raise TableError(f"{where}: a namespace is always bound")
        check_reason(args.table, rec)
        rec["_key"], rec["_feature"] = key, parse_int(args.table, rec, "feature", 1, 0xFFFF)
        if features is not None and rec["_feature"] not in features:
            raise TableError(f"{where}: feature {rec['_feature']} is not in {args.features}")
        idents[ident] = rec
    for rec in rows:
        base = rec["base"].strip()
        if base != "-" and base not in idents:
            raise TableError(f"{args.table}:{rec['_line']}: base {base} is no ident of the table")
        if base != "-" and idents[base]["_line"] >= rec["_line"]:
            raise TableError(f"{args.table}:{rec['_line']}: base {base} must come before the class")
        if base != "-" and rec["state"] == "bound" and idents[base]["state"] != "bound":
            raise TableError(f"{args.table}:{rec['_line']}: a bound class needs a bound base ({base} is pending)")
        rec["_base"] = idents[base]["_key"] if base != "-" else 0
    return rows


def generate_plugin_classes(args):
    """The plug-in API's class table: per class, enumeration or namespace its 32-bit class key,
    its script-visible name and namespace, its feature number, its base (by ident) and whether
    its registration is built (bound) or still pending."""
    rows = read_plugin_classes(args)
    prefix = args.prefix
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"enum class {prefix}ClassKind : std::uint8_t {{ Class, Enumeration, Namespace }};\n\n")
    h.append(f"struct {prefix}ClassRow {{\n    std::uint32_t key;\n    const char* ident;\n    const char* name;\n"
             f"    const char* ns;\n    std::uint16_t feature;\n    std::uint32_t baseKey;\n    {prefix}ClassKind kind;\n"
             f"    bool bound;\n    const char* reason;\n}};\n\n")
    h.append(f"namespace {prefix.lower()}_class_keys {{\n")
    for rec in rows:
        h.append(f"inline constexpr std::uint32_t k{rec['ident']} = 0x{rec['_key']:08X};\n")
    h.append("}\n\n")
    h.append(f"inline constexpr {prefix}ClassRow k{prefix}ClassRows[] = {{\n")
    for rec in rows:
        ns = rec["namespace"].strip()
        bound = "true" if rec["state"] == "bound" else "false"
        h.append(f"    {{0x{rec['_key']:08X}, {c_string(rec['ident'])}, {c_string(rec['name'])}, "
                 f"{c_string('' if ns == '-' else ns)}, {rec['_feature']}, 0x{rec['_base']:08X}, "
                 f"{prefix}ClassKind::{PLUGIN_CLASS_KINDS[rec['kind']]}, {bound}, {c_string(rec[REASON_COLUMN].strip())}}},\n")
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}ClassRowCount = {len(rows)};\n")
    classes = [rec for rec in rows if rec["kind"] != "namespace"]
    bound = sum(1 for rec in classes if rec["state"] == "bound")
    h.append(f"// Classes and enumerations (namespaces not counted) whose registration is built, and the rest.\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}ClassBoundCount = {bound};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}ClassPendingCount = {len(classes) - bound};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ClassRows.h"), "".join(h))


def generate_plugin_class_registrations(args):
    """One registration function Register<Ident>Class per bound class or enumeration, each an
    instance of the registration step over the class's own registrar, and the list of every
    class row in table order with its function (null for a pending row)."""
    if not args.step_include:
        raise TableError("pluginclassregistrations needs --step-include")
    rows = read_plugin_classes(args)
    prefix = args.prefix
    classes = [(i, rec) for i, rec in enumerate(rows) if rec["kind"] != "namespace"]
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"class LuaRef;\nclass ScriptState;\nstruct {prefix}ClassRow;\n\n")
    h.append(f"using {prefix}ClassRegistrationFunction = bool (*)(ScriptState* state, const LuaRef& ns);\n\n")
    h.append(f"struct {prefix}ClassRegistration {{\n    const {prefix}ClassRow* row;\n"
             f"    {prefix}ClassRegistrationFunction function; // null while the row is pending\n}};\n\n")
    for _, rec in classes:
        if rec["state"] == "bound":
            h.append(f"bool Register{rec['ident']}Class(ScriptState* state, const LuaRef& ns);\n")
    h.append(f"\nextern const {prefix}ClassRegistration k{prefix}ClassRegistrations[];\n")
    h.append(f"extern const std::uint32_t k{prefix}ClassRegistrationCount;\n")
    header = f"{prefix}ClassRegistrations.h"
    write_if_changed(os.path.join(args.out, args.include_dir, header), "".join(h))
    src = [generated_banner(args.table), f"#include \"{args.include_dir}/{header}\"\n\n",
           f"#include \"{args.step_include}\"\n\n"]
    for i, rec in classes:
        if rec["state"] == "bound":
            src.append(f"bool Register{rec['ident']}Class(ScriptState* state, const LuaRef& ns)\n{{\n"
                       f"    return Run{prefix}ClassStep<0x{rec['_key']:08X}>(state, ns, k{prefix}ClassRows[{i}]);\n}}\n\n")
    src.append(f"const {prefix}ClassRegistration k{prefix}ClassRegistrations[] = {{\n")
    for i, rec in classes:
        function = f"&Register{rec['ident']}Class" if rec["state"] == "bound" else "nullptr"
        src.append(f"    {{&k{prefix}ClassRows[{i}], {function}}},\n")
    src.append("};\n")
    src.append(f"const std::uint32_t k{prefix}ClassRegistrationCount = {len(classes)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ClassRegistrations.cpp"), "".join(src))


PLUGIN_METHOD_COLUMNS = ["class", "method", "signature", "target", "state", "reason"]
PLUGIN_METHOD_TYPES = {"void", "bool", "int32", "uint32", "float", "double", "IntPair", "RefString", "RefWString",
                       "const RefWString&", "LuaRef", "LuaValue", "Float3", "LuaValueArray", "RefWStringList",
                       "ScriptState*"}


def plugin_method_type(where, text, names):
    if text in PLUGIN_METHOD_TYPES:
        return
    m = re.fullmatch(r"([A-Za-z_][A-Za-z0-9_]*)\*", text)
    if not m or m.group(1) not in names:
        raise TableError(f"{where}: '{text}' is no type of the method table")


def generate_plugin_methods(args):
    """The plug-in API's method table: each row a script function of a class of the class table
    (by ident), its native signature (result (parameters), "static " first for a function
    without self) and, when bound, the C++ target its thunk calls."""
    if not args.classes or not args.step_include:
        raise TableError("pluginmethods needs --classes and --step-include (the targets' header)")
    classes = {rec["ident"]: rec for rec in read_plugin_classes(argparse.Namespace(table=args.classes, features=None))}
    names = {rec["name"] for rec in classes.values()}
    rows = read_table(args.table, PLUGIN_METHOD_COLUMNS)
    seen = {}
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        ident = rec["class"].strip()
        if ident not in classes or classes[ident]["kind"] == "namespace":
            raise TableError(f"{where}: class {ident} is no class of the class table")
        name = rec["method"].strip()
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", name):
            raise TableError(f"{where}: method '{name}' is not a name")
        if (ident, name) in seen:
            raise TableError(f"{where}: {ident}.{name} also on line {seen[(ident, name)]}")
        seen[(ident, name)] = rec["_line"]
        m = re.fullmatch(r"(static )?(.+?) \((.*)\)", rec["signature"].strip())
        if not m:
            raise TableError(f"{where}: signature '{rec['signature']}' is not 'result (parameters)'")
        plugin_method_type(where, m.group(2), names)
        params = [p.strip() for p in m.group(3).split(",")] if m.group(3).strip() else []
        for p in params:
            if p == "void":
                raise TableError(f"{where}: void is no parameter")
            plugin_method_type(where, p, names)
        if "ScriptState*" in params[1:] or ("ScriptState*" in params and not m.group(1)):
            raise TableError(f"{where}: only a static function takes the script state, as its first parameter")
        if rec["state"] not in STATES:
            raise TableError(f"{where}: state is bound or pending")
        check_reason(args.table, rec)
        target = rec["target"].strip()
        if rec["state"] == "bound":
            if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_:]*", target):
                raise TableError(f"{where}: a bound row names its target")
            if classes[ident]["state"] != "bound":
                raise TableError(f"{where}: a bound method needs a bound class ({ident} is pending)")
        elif target != "-":
            raise TableError(f"{where}: a pending row has no target (-)")
        rec["_static"] = bool(m.group(1))
        rec["_key"] = classes[ident]["_key"]
    prefix = args.prefix
    bound = sum(1 for rec in rows if rec["state"] == "bound")
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n#include \"plugin/runtime/NativeClosure.h\"\n\n"]
    h.append(f"struct {prefix}MethodRow {{\n    std::uint32_t classKey;\n    const char* classIdent;\n    const char* name;\n"
             f"    const char* signature;\n    bool bound;\n    const char* reason;\n}};\n\n")
    h.append(f"using {prefix}MethodBinder = NativeClosure (*)();\n\n")
    h.append(f"extern const {prefix}MethodRow k{prefix}MethodRows[];\n")
    h.append(f"// The closure maker of each row in table order; null while the row is pending.\n")
    h.append(f"extern const {prefix}MethodBinder k{prefix}MethodBinders[];\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}MethodRowCount = {len(rows)};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}MethodBoundCount = {bound};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}MethodPendingCount = {len(rows) - bound};\n")
    header = f"{prefix}MethodRows.h"
    write_if_changed(os.path.join(args.out, args.include_dir, header), "".join(h))
    src = [generated_banner(args.table), f"#include \"{args.include_dir}/{header}\"\n\n",
           "#include \"plugin/bindings/glue/MemberCallThunk.h\"\n", f"#include \"{args.step_include}\"\n\n"]
    src.append(f"const {prefix}MethodRow k{prefix}MethodRows[] = {{\n")
    for rec in rows:
        b = "true" if rec["state"] == "bound" else "false"
        src.append(f"    {{0x{rec['_key']:08X}, {c_string(rec['class'].strip())}, {c_string(rec['method'].strip())}, "
                   f"{c_string(rec['signature'].strip())}, {b}, {c_string(rec[REASON_COLUMN].strip())}}},\n")
    src.append("};\n\n")
    src.append(f"const {prefix}MethodBinder k{prefix}MethodBinders[] = {{\n")
    for rec in rows:
        if rec["state"] != "bound":
            src.append("    nullptr,\n")
        elif rec["_static"]:
            src.append(f"    &BindStaticFunction<&{rec['target'].strip()}>,\n")
        else:
            src.append(f"    &BindMemberFunction<0x{rec['_key']:08X}, &{rec['target'].strip()}>,\n")
    src.append("};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}MethodRows.cpp"), "".join(src))


PLUGIN_EVENT_COLUMNS = ["ident", "name", "class", "trigger", "arguments"]
# The UI's keys first (their enumerators keep their numbers), then those of the gameplay events.
PLUGIN_EVENT_KEYS = ["Action", "X", "Y", "Button", "Direction", "DragDropInfo", "Alt", "Shift", "Control", "Cancel", "Item",
                     "Index", "OldIndex", "NewIndex", "Effect", "Skill", "Recipe", "Player", "ChatType", "Sender",
                     "Message", "Error"]


def generate_plugin_events(args):
    """The plug-in API's event names: per event an ident (unique), the name scripts see (two
    events may share one: the button's and the menu item's "Click"), the class that raises it
    (an ident of the class table), what triggers it and the keys of its argument table in the
    order they are stored; and the argument keys themselves."""
    if not args.classes:
        raise TableError("pluginevents needs --classes")
    classes = {rec["ident"] for rec in read_plugin_classes(argparse.Namespace(table=args.classes, features=None))}
    rows = read_table(args.table, PLUGIN_EVENT_COLUMNS)
    idents = {}
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        ident = rec["ident"].strip()
        if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", ident):
            raise TableError(f"{where}: ident '{ident}' is not a name")
        if ident in idents:
            raise TableError(f"{where}: ident {ident} also on line {idents[ident]}")
        idents[ident] = rec["_line"]
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", rec["name"].strip()):
            raise TableError(f"{where}: name '{rec['name']}' is not an event name")
        if rec["class"].strip() not in classes:
            raise TableError(f"{where}: class {rec['class']} is no ident of the class table")
        if not rec["trigger"].strip():
            raise TableError(f"{where}: an event says what triggers it")
        keys = rec["arguments"].split() if rec["arguments"].strip() != "-" else []
        for key in keys:
            if key not in PLUGIN_EVENT_KEYS:
                raise TableError(f"{where}: argument key {key} is none of {' '.join(PLUGIN_EVENT_KEYS)}")
        if len(set(keys)) != len(keys):
            raise TableError(f"{where}: an argument key twice")
        rec["_keys"] = keys
    prefix = args.prefix
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"enum class {prefix}Event : std::uint8_t {{\n")
    for rec in rows:
        h.append(f"    {rec['ident'].strip()},\n")
    h.append("};\n\n")
    h.append(f"enum class {prefix}EventKey : std::uint8_t {{\n")
    for key in PLUGIN_EVENT_KEYS:
        h.append(f"    {key},\n")
    h.append("};\n\n")
    h.append(f"struct {prefix}EventRow {{\n    const char* ident;\n    const char* name;\n    const char* classIdent;\n"
             f"    const char* trigger;\n    // The argument keys in the order they are stored, space-separated (\"\" for none).\n"
             f"    const char* arguments;\n}};\n\n")
    h.append(f"inline constexpr {prefix}EventRow k{prefix}EventRows[] = {{\n")
    for rec in rows:
        h.append(f"    {{{c_string(rec['ident'].strip())}, {c_string(rec['name'].strip())}, {c_string(rec['class'].strip())}, "
                 f"{c_string(rec['trigger'].strip())}, {c_string(' '.join(rec['_keys']))}}},\n")
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}EventRowCount = {len(rows)};\n\n")
    h.append(f"inline constexpr const char* k{prefix}EventKeyNames[] = {{")
    h.append(", ".join(c_string(k) for k in PLUGIN_EVENT_KEYS))
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}EventKeyCount = {len(PLUGIN_EVENT_KEYS)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}EventRows.h"), "".join(h))


PLUGIN_ENUM_COLUMNS = ["enumeration", "member", "value"]


def generate_plugin_enums(args):
    """The named numbers of the plug-in API's enumerations: per row the enumeration (an ident of
    the class table of kind enum), a member name and its value, in the order scripts' tables get
    them. A member twice in one enumeration stops the build; two members may share a value."""
    if not args.classes:
        raise TableError("pluginenums needs --classes")
    classes = {rec["ident"].strip(): rec for rec in read_plugin_classes(argparse.Namespace(table=args.classes, features=None))}
    rows = read_table(args.table, PLUGIN_ENUM_COLUMNS)
    seen = {}
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        enum = rec["enumeration"].strip()
        if enum not in classes or classes[enum]["kind"] != "enum":
            raise TableError(f"{where}: {enum} is no enumeration of the class table")
        member = rec["member"].strip()
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", member):
            raise TableError(f"{where}: member '{member}' is not a name")
        if (enum, member) in seen:
            raise TableError(f"{where}: {enum}.{member} also on line {seen[(enum, member)]}")
        seen[(enum, member)] = rec["_line"]
        rec["_key"] = classes[enum]["_key"]
        rec["_value"] = parse_int(args.table, rec, "value", 0, 0x7FFFFFFF)
    prefix = args.prefix
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"struct {prefix}EnumRow {{\n    std::uint32_t classKey;\n    const char* member;\n    std::int32_t value;\n}};\n\n")
    h.append(f"inline constexpr {prefix}EnumRow k{prefix}EnumRows[] = {{\n")
    for rec in rows:
        h.append(f"    {{0x{rec['_key']:08X}, {c_string(rec['member'].strip())}, {rec['_value']}}},\n")
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}EnumRowCount = {len(rows)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}EnumRows.h"), "".join(h))


PLUGIN_COLOUR_COLUMNS = ["name", "alpha", "red", "green", "blue"]


def generate_plugin_colours(args):
    """The ready-made colours of the plug-in API: per row a name and four 8-bit channels (alpha
    first), in registration order. A channel c becomes c / 255 to the nearest 0.001, which the
    client keeps as a 32-bit float."""
    rows = read_table(args.table, PLUGIN_COLOUR_COLUMNS)
    names = {}
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        name = rec["name"].strip()
        if not re.fullmatch(r"[A-Z][A-Za-z]*", name):
            raise TableError(f"{where}: name '{name}' is not a colour name")
        if name in names:
            raise TableError(f"{where}: {name} also on line {names[name]}")
        names[name] = rec["_line"]
        rec["_channels"] = [parse_int(args.table, rec, c, 0, 255) for c in PLUGIN_COLOUR_COLUMNS[1:]]
    prefix = args.prefix
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"struct {prefix}ColourRow {{\n    const char* name;\n    float a, r, g, b;\n}};\n\n")
    h.append(f"inline constexpr {prefix}ColourRow k{prefix}ColourRows[] = {{\n")
    for rec in rows:
        values = ", ".join(f"{round(c / 255, 3):.3f}f" for c in rec["_channels"])
        h.append(f"    {{{c_string(rec['name'].strip())}, {values}}},\n")
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}ColourRowCount = {len(rows)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}ColourRows.h"), "".join(h))


PLUGIN_PROPERTY_COLUMNS = ["class", "name", "kind", "property", "default", "getter", "flags"]
PLUGIN_PROPERTY_KINDS = {"float": "Float", "int32": "Int32", "enumword": "EnumWord", "uint32": "UInt32", "bool": "Bool"}
PLUGIN_PROPERTY_FLAGS = {"Has": 1, "GetString": 2, "Changed": 4, "Set": 8}


def generate_plugin_properties(args):
    """The entity properties of the plug-in API's classes: per row the class (an ident of the
    class table of kind class), the property's script name, its value kind, its PropertyID, the
    getter's default, the getter's format (a printf format with at most one %s, or a fixed name)
    and the flags (Has, GetString, Changed, Set joined by "|", or "-"), in registration order. A
    default that does not fit the kind, an unknown flag or a format with another conversion
    stops the build; a name may repeat (the later getter replaces the earlier)."""
    if not args.classes:
        raise TableError("pluginproperties needs --classes")
    classes = {rec["ident"].strip(): rec for rec in read_plugin_classes(argparse.Namespace(table=args.classes, features=None))}
    rows = read_table(args.table, PLUGIN_PROPERTY_COLUMNS)
    for rec in rows:
        where = f"{args.table}:{rec['_line']}"
        klass = rec["class"].strip()
        if klass not in classes or classes[klass]["kind"] != "class":
            raise TableError(f"{where}: {klass} is no class of the class table")
        rec["_key"] = classes[klass]["_key"]
        name = rec["name"].strip()
        if not re.fullmatch(r"[A-Za-z][A-Za-z0-9]*", name):
            raise TableError(f"{where}: name '{name}' is not a name")
        kind = rec["kind"].strip()
        if kind not in PLUGIN_PROPERTY_KINDS:
            raise TableError(f"{where}: kind '{kind}' is none of {', '.join(PLUGIN_PROPERTY_KINDS)}")
        rec["_property"] = parse_int(args.table, rec, "property", 1, 0xFFFFFFFF)
        default = rec["default"].strip()
        if kind == "float":
            try:
                number = float(default)
            except ValueError:
                raise TableError(f"{where}: default '{default}' is no number")
            if number != number or number in (float("inf"), float("-inf")):
                raise TableError(f"{where}: default '{default}' is no finite number")
            rec["_default"] = f"{number!r}f"
        elif kind == "bool":
            if default not in ("true", "false"):
                raise TableError(f"{where}: default '{default}' is neither true nor false")
            rec["_default"] = default
        else:
            low, high = (-0x80000000, 0x7FFFFFFF) if kind == "int32" else (0, 0xFFFFFFFF)
            rec["_default"] = str(parse_int(args.table, rec, "default", low, high)) + ("u" if low == 0 else "")
        getter = rec["getter"].strip()
        conversions = re.findall(r"%.", getter)
        if not getter or any(c != "%s" for c in conversions) or len(conversions) > 1:
            raise TableError(f"{where}: getter '{getter}' is neither a name nor a format with one %s")
        flags = 0
        for flag in rec["flags"].strip().split("|"):
            flag = flag.strip()
            if flag == "-" and rec["flags"].strip() == "-":
                continue
            if flag not in PLUGIN_PROPERTY_FLAGS:
                raise TableError(f"{where}: flag '{flag}' is none of {', '.join(PLUGIN_PROPERTY_FLAGS)}")
            flags |= PLUGIN_PROPERTY_FLAGS[flag]
        rec["_flags"] = flags
    prefix = args.prefix
    h = [generated_banner(args.table), "#pragma once\n\n#include <cstdint>\n\n"]
    h.append(f"enum class {prefix}PropertyKind : std::uint8_t {{ Float, Int32, EnumWord, UInt32, Bool }};\n\n")
    h.append(f"struct {prefix}PropertyRow {{\n    std::uint32_t classKey;\n    const char* name;\n    {prefix}PropertyKind kind;\n"
             "    std::uint32_t property;\n    // The default of the row's kind (a float kind reads number; the rest word).\n"
             "    float number;\n    std::uint32_t word;\n    const char* getter;\n    std::uint32_t flags;\n};\n\n")
    h.append(f"inline constexpr {prefix}PropertyRow k{prefix}PropertyRows[] = {{\n")
    for rec in rows:
        kind = rec["kind"].strip()
        if kind == "float":
            number, word = rec["_default"], "0u"
        elif kind == "bool":
            number, word = "0.0f", "1u" if rec["_default"] == "true" else "0u"
        else:
            number, word = "0.0f", f"static_cast<std::uint32_t>({rec['_default']})"
        h.append(f"    {{0x{rec['_key']:08X}, {c_string(rec['name'].strip())}, {prefix}PropertyKind::{PLUGIN_PROPERTY_KINDS[kind]}, "
                 f"0x{rec['_property']:08X}u, {number}, {word}, {c_string(rec['getter'].strip())}, {rec['_flags']}u}},\n")
    h.append("};\n")
    h.append(f"inline constexpr std::uint32_t k{prefix}PropertyRowCount = {len(rows)};\n")
    write_if_changed(os.path.join(args.out, args.include_dir, f"{prefix}PropertyRows.h"), "".join(h))


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["natives", "valuetypes", "scriptcalls", "scriptstubs", "scriptstubprobe", "notices",
                                         "noticenatives", "eventmsgs", "chatmsgs", "scriptnodetypes",
                                         "scripttargettypes", "scriptfields", "scriptenumkeys", "gameuiclasses",
                                         "pluginclasses", "pluginfeatures", "pluginclassregistrations", "pluginmethods",
                                         "pluginevents", "pluginenums", "plugincolours", "pluginproperties"])
    parser.add_argument("--table", required=True)
    parser.add_argument("--prefix", required=True)
    parser.add_argument("--include-dir", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--families", help="notices: the family table")
    parser.add_argument("--registration", help="eventmsgs: the registration order table")
    parser.add_argument("--natives", help="noticenatives: the native table")
    parser.add_argument("--notice-include", help="noticenatives: the generated family header to include")
    parser.add_argument("--ids-include", help="scriptstubs: the generated call-id header to include")
    parser.add_argument("--features", help="pluginclasses: the plug-in feature table the classes' features come from")
    parser.add_argument("--classes", help="pluginmethods, pluginevents: the plug-in class table")
    parser.add_argument("--step-include", help="pluginclassregistrations: the header of the registration step; pluginmethods: the targets' header")
    args = parser.parse_args(argv)
    try:
        if args.kind == "natives":
            generate_natives(args)
        elif args.kind == "valuetypes":
            generate_value_types(args)
        elif args.kind == "scriptcalls":
            generate_script_calls(args)
        elif args.kind == "scriptstubs":
            if not args.ids_include:
                raise TableError("scriptstubs needs --ids-include")
            generate_script_stubs(args)
        elif args.kind == "scriptstubprobe":
            if not args.ids_include:
                raise TableError("scriptstubprobe needs --ids-include")
            generate_script_stub_probe(args)
        elif args.kind == "notices":
            if not args.families:
                raise TableError("notices needs --families")
            generate_notices(args)
        elif args.kind == "scriptfields":
            generate_script_fields(args)
        elif args.kind == "scriptenumkeys":
            generate_script_enum_keys(args)
        elif args.kind in ("scriptnodetypes", "scripttargettypes"):
            generate_script_types(args, args.kind == "scriptnodetypes")
        elif args.kind == "noticenatives":
            if not args.families or not args.natives or not args.notice_include:
                raise TableError("noticenatives needs --families, --natives and --notice-include")
            generate_notice_natives(args)
        elif args.kind == "chatmsgs":
            generate_chat_messages(args)
        elif args.kind == "gameuiclasses":
            generate_game_ui_classes(args)
        elif args.kind == "pluginclasses":
            generate_plugin_classes(args)
        elif args.kind == "pluginfeatures":
            generate_plugin_features(args)
        elif args.kind == "pluginclassregistrations":
            generate_plugin_class_registrations(args)
        elif args.kind == "pluginmethods":
            generate_plugin_methods(args)
        elif args.kind == "pluginevents":
            generate_plugin_events(args)
        elif args.kind == "pluginenums":
            generate_plugin_enums(args)
        elif args.kind == "plugincolours":
            generate_plugin_colours(args)
        elif args.kind == "pluginproperties":
            generate_plugin_properties(args)
        else:
            if not args.registration:
                raise TableError("eventmsgs needs --registration")
            generate_event_messages(args)
    except (TableError, OSError) as e:
        print(f"idtables: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
