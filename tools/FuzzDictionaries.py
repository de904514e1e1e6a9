#!/usr/bin/env python3
"""Writes the libFuzzer dictionaries of the plug-in targets from the bindings' own tables.

    tools/FuzzDictionaries.py            write the .dict of luachunk, luaglue, pluginscript and pluginfolder
                                         (fuzz/<target>/<target>.dict)
    tools/FuzzDictionaries.py --check    exit 1 when a written dictionary differs from the tables

A fuzzer that has to guess "SetParent" one byte at a time reaches little of the binding surface;
with the names the client registers (classes, methods, properties, events, enumeration members)
and the language's own words it writes calls the bindings answer.
"""

import csv
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TABLES = os.path.join(ROOT, "src", "plugin", "bindings", "registration")

LUA_WORDS = """and break do else elseif end false for function if in local nil not or repeat return then
true until while self __gc __index __newindex __call __mode __tostring __eq __lt __le __len
assert collectgarbage coroutine.create coroutine.resume coroutine.yield coroutine.wrap coroutine.status
error getmetatable setmetatable ipairs pairs next pcall xpcall rawget rawset rawequal select tonumber
tostring type unpack newproxy string.rep string.find string.match string.gmatch string.gsub
string.format string.sub string.byte string.char table.insert table.remove table.sort table.concat
math.huge math.floor math.random import""".split()

LUA_PIECES = ['" = "', '"()"', '"(...)"', '":"', '"."', '"%"', '"%b()"', '"[["', '"]]"', '"\\x00"',
              '"function() end"', '"while true do end"', '"local t = {}"', '"{}"', '"..."', '"#"']


def rows(name):
    with open(os.path.join(TABLES, name), newline="") as f:
        return list(csv.DictReader(f, delimiter="\t"))


def binding_names():
    names = set()
    for row in rows("classes.tsv"):
        full = row["name"]
        names.add(full)
        names.add(full.split(".")[-1])
    for row in rows("methods.tsv"):
        names.add(row["method"])
    for row in rows("properties.tsv"):
        names.add(row["name"])
    for row in rows("events.tsv"):
        names.add(row["name"])
    return sorted(n for n in names if n and n != "-" and '"' not in n and "\\" not in n)


# What a plug-ins folder is made of: the paths below the preferences folder and the description's
# elements.
FOLDER_PIECES = ['"Plugins/"', '"PluginData/"', '"/AllServers/"', '"Account/"', '".plugin"', '".plugindata"',
                 '"Main.lua"', '"__init__.lua"', '"<Plugin>"', '"</Plugin>"', '"<Information>"', '"</Information>"',
                 '"<Name>"', '"</Name>"', '"<Version>"', '"<Author>"', '"<Package>"', '"</Package>"',
                 '"<Configuration Apartment=\\""', '"\\" />"', '"<Image>"', '"<Description>"']


def dictionary(with_bindings, with_folder=False):
    lines = ["# Written by tools/FuzzDictionaries.py from the plug-in binding tables; do not edit."]
    lines += [f'"{w}"' for w in LUA_WORDS]
    lines += LUA_PIECES
    if with_folder:
        lines += FOLDER_PIECES
    if with_bindings:
        lines += [f'"{n}"' for n in binding_names()]
    return "\n".join(lines) + "\n"


def main():
    outputs = {
        os.path.join(ROOT, "fuzz", "luachunk", "luachunk.dict"): dictionary(False),
        os.path.join(ROOT, "fuzz", "luaglue", "luaglue.dict"): dictionary(True),
        os.path.join(ROOT, "fuzz", "pluginscript", "pluginscript.dict"): dictionary(True),
        os.path.join(ROOT, "fuzz", "pluginfolder", "pluginfolder.dict"): dictionary(True, with_folder=True),
    }
    check = "--check" in sys.argv[1:]
    stale = []
    for path, text in outputs.items():
        if check:
            try:
                with open(path) as f:
                    if f.read() != text:
                        stale.append(path)
            except FileNotFoundError:
                stale.append(path)
        else:
            with open(path, "w") as f:
                f.write(text)
    for path in stale:
        print(f"{os.path.relpath(path, ROOT)} differs from the binding tables: run tools/FuzzDictionaries.py")
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
