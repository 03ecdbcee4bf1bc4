#!/usr/bin/env python3
"""Fails on an include against the layering graph.

The graph is the one CMake writes from the DEPS of every library (build/layering.txt): one line
"name folder: uses...". A file of a library may include its own headers and those of the
libraries it uses; files outside every library (tests, bench, tools, the executable) are free.
The graph must have no cycle, docs/layering.md must show the same graph, and every line of the
allow-list must still name an include that is there (so the list only shrinks).

    check_layering.py --source DIR --graph FILE [--allow FILE] [--docs FILE]

Exit status 0 when the tree keeps to the graph, 1 with one line per fault otherwise.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
SOURCES = (".h", ".hpp", ".cpp", ".cc", ".c")


def read_graph(path):
    """{name: (folder, [uses])} in file order."""
    graph = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            head, _, uses = line.partition(":")
            parts = head.split()
            if len(parts) != 2:
                raise SystemExit(f"{path}:{n}: expected 'name folder: uses...', got {line!r}")
            graph[parts[0]] = (parts[1], uses.split())
    return graph


def read_allow(path):
    """{(file, include)} from lines "file include"."""
    allowed = set()
    if not path:
        return allowed
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if line:
                file, include = line.split()
                allowed.add((file, include))
    return allowed


def read_docs_graph(path):
    """The graph of the docs' fenced block tagged "layering": lines "name: uses..."."""
    graph, inside = {}, False
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip().startswith("```"):
                if inside:
                    break
                inside = line.strip() == "```layering"
                continue
            if inside and ":" in line:
                name, _, uses = line.partition(":")
                graph[name.strip()] = sorted(uses.replace(",", " ").split())
    return graph


def find_cycle(graph):
    state = {}  # 1 visiting, 2 done

    def visit(node, path):
        state[node] = 1
        for dep in graph[node][1]:
            if dep not in graph:
                continue
            if state.get(dep) == 1:
                return path[path.index(dep):] + [dep] if dep in path else path + [dep]
            if dep not in state:
                found = visit(dep, path + [dep])
                if found:
                    return found
        state[node] = 2
        return None

    for node in graph:
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def owner(path, folders):
    """The library whose folder holds `path` (the deepest one), or None."""
    best = None
    for name, folder in folders.items():
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(folders[best]):
                best = name
    return best


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--graph", required=True)
    ap.add_argument("--allow")
    ap.add_argument("--docs")
    args = ap.parse_args()

    graph = read_graph(args.graph)
    allowed = read_allow(args.allow)
    folders = {name: folder for name, (folder, _) in graph.items()}
    faults = []

    for name, (_, uses) in graph.items():
        for dep in uses:
            if dep not in graph:
                faults.append(f"graph: {name} uses {dep}, which is no library")
    cycle = find_cycle(graph)
    if cycle:
        faults.append("graph: cycle " + " -> ".join(cycle))

    if args.docs:
        docs = read_docs_graph(args.docs)
        declared = {name: sorted(uses) for name, (_, uses) in graph.items()}
        if docs != declared:
            for name in sorted(set(docs) | set(declared)):
                if docs.get(name) != declared.get(name):
                    faults.append(f"{os.path.relpath(args.docs, args.source)}: {name} uses "
                                  f"{' '.join(docs.get(name, ['(missing)']))}, CMake says "
                                  f"{' '.join(declared.get(name, ['(missing)']))}")

    used_allowances = set()
    for folder in sorted(set(folders.values())):
        for root, dirs, files in os.walk(os.path.join(args.source, folder)):
            dirs.sort()
            for file in sorted(files):
                if not file.endswith(SOURCES):
                    continue
                rel = os.path.relpath(os.path.join(root, file), args.source).replace(os.sep, "/")
                lib = owner(rel, folders)
                if lib is None:
                    continue
                with open(os.path.join(root, file), encoding="utf-8", errors="replace") as f:
                    for n, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = owner(m.group(1), folders)
                        if target is None or target == lib or target in graph[lib][1]:
                            continue
                        if (rel, m.group(1)) in allowed:
                            used_allowances.add((rel, m.group(1)))
                            continue
                        faults.append(f'{rel}:{n}: includes "{m.group(1)}" but {lib} does not use {target}')

    for file, include in sorted(allowed - used_allowances):
        faults.append(f"allow-list: {file} no longer includes {include} against the graph; drop the line")

    for fault in faults:
        print(fault)
    if faults:
        print(f"layering: {len(faults)} fault(s)")
        return 1
    print(f"layering: {len(graph)} libraries keep to the graph")
    return 0


if __name__ == "__main__":
    sys.exit(main())
