#!/usr/bin/env python3
"""Turns llvm-cov's export of the corpora's run into a table of src/ functions and, given a list
of names, says which of them ran. Used by scripts/fuzz-coverage."""
import json
import re
import subprocess
import sys


def demangled(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True, check=True)
    return out.stdout.split("\n")[: len(names)]


def without_file(mangled):
    """A function local to its source is exported as 'unity_0_cxx.cxx:_ZN…'; the file part is not its name."""
    head, sep, rest = mangled.partition(":")
    return rest if sep and not rest.startswith(":") and "." in head else mangled


def short_name(full):
    """'ns::Class::Func(int) const' -> 'ns::Class::Func'; '(anonymous namespace)::Func' -> 'Func'."""
    full = full.replace("(anonymous namespace)::", "").replace("[abi:cxx11]", "")
    depth = 0
    for i, c in enumerate(full):
        if c in "<":
            depth += 1
        elif c == ">":
            depth -= 1
        elif c == "(" and depth == 0:
            full = full[:i]
            break
    return re.sub(r"<[^<>]*(<[^<>]*>[^<>]*)*>", "", full).strip()


def load_functions(root, export_path):
    with open(export_path) as f:
        data = json.load(f)
    rows = {}
    functions = [fn for d in data["data"] for fn in d["functions"]]
    names = demangled([without_file(fn["name"]) for fn in functions])
    for fn, name in zip(functions, names):
        files = [p for p in fn["filenames"] if p.startswith(root + "/src/")]
        if not files:
            continue
        path = files[0][len(root) + 1 :]
        key = (path, short_name(name))
        rows[key] = rows.get(key, 0) + int(fn["count"])
    return rows


def parse_names(path):
    """'- src/a/B.cpp: Name, C::Name, Prefix*' lines, as the gap lists write them."""
    wanted = []
    for line in open(path):
        m = re.match(r"^\s*-\s*(src/\S+?):\s*(.+)$", line)
        if not m:
            continue
        for name in m.group(2).split(","):
            name = name.strip().strip("`")
            if name:
                wanted.append((m.group(1), name))
    return wanted


def ran(rows_by_file, path, name):
    prefix = name.endswith("*")
    bare = name.rstrip("*")
    for function, count in rows_by_file.get(path, {}).items():
        # A function template's instance demangles with its return type before its name
        # ("Material* LoadAs"): the name is the last word.
        last = function.split("::")
        candidates = {function, last[-1], "::".join(last[-2:]), last[-1].split()[-1] if last[-1].split() else ""}
        if any((c.startswith(bare) if prefix else c == bare) for c in candidates) and count > 0:
            return True
    return False


def main():
    root, export_path, table_path = sys.argv[1:4]
    rows = load_functions(root, export_path)
    with open(table_path, "w") as out:
        for (path, function), count in sorted(rows.items()):
            out.write(f"{path}\t{function}\t{count}\n")
    run_count = sum(1 for c in rows.values() if c > 0)
    print(f"fuzz-coverage: {run_count} of {len(rows)} functions of src/ ran under the corpora ({table_path})")
    if len(sys.argv) > 4:
        rows_by_file = {}
        for (path, function), count in rows.items():
            rows_by_file.setdefault(path, {})[function] = count
        wanted = parse_names(sys.argv[4])
        reached = 0
        for path, name in wanted:
            hit = ran(rows_by_file, path, name)
            reached += hit
            print(f"{'ran' if hit else 'not run'}\t{path}\t{name}")
        print(f"fuzz-coverage: {reached} of {len(wanted)} listed names ran")


if __name__ == "__main__":
    main()
