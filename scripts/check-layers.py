#!/usr/bin/env python3
"""Fails on any include that runs against the layer order of engine/ and src/.

The order is the one docs/architecture.md draws: a folder may include its own headers and
those of folders below it, never those above. engine/ knows nothing of src/, and neither
includes test doubles, tools or the client. Usage: check-layers.py [ROOT]
"""
import pathlib
import re
import sys

# Lowest first. A subfolder (engine/java/folder) belongs to its top folder.
ENGINE = ["log", "object", "io", "lua", "math", "device", "core", "web", "content", "assets",
          "audio", "physics", "render", "ui", "codeunits", "java", "native", "host"]
SRC = ["core", "resources", "lua", "net", "hotupdate", "ui", "world", "effects", "scenes",
       "render", "audio", "platform", "boot"]
# Roots only tests, tools and the client may include.
OUTSIDE = {"support", "tests", "tools", "app", "kelm-pack", "kelm-devserver"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
# The Lua binding's internals: src/ uses only its public API.
BINDING_INTERNAL = re.compile(r'\blua::detail\b|\bdetail::(Stack|ToBox|Box|CoreOf|FindClass|ClassOf|PushObject|PushPlain|'
                              r'EnvCore|Exported)\b')
SOURCES = (".h", ".hpp", ".c", ".cpp")


def rank(order, name):
    return order.index(name) if name in order else None


def check_file(root, path):
    rel = path.relative_to(root).parts
    tree, folder = rel[0], rel[1] if len(rel) > 2 else None
    order = ENGINE if tree == "engine" else SRC
    own = rank(order, folder) if folder else len(order)  # top-level files see everything
    if folder and own is None:
        return [f"{path.relative_to(root)}: folder '{folder}' has no place in the {tree}/ layer order "
                f"(scripts/check-layers.py)"]
    errors = []
    text = path.read_text(encoding="utf-8", errors="replace")
    if tree == "src":
        for m in BINDING_INTERNAL.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            errors.append(f"{path.relative_to(root)}:{line}: '{m.group(0)}': src/ uses only the Lua binding's public API")
    for m in INCLUDE.finditer(text):
        inc = m.group(1)
        line = text.count("\n", 0, m.start()) + 1
        where = f"{path.relative_to(root)}:{line}: #include \"{inc}\""
        parts = inc.split("/")
        if ".." in parts:
            errors.append(f"{where}: climbs out of its folder")
            continue
        if len(parts) == 1:
            continue  # beside the including file
        head = parts[0]
        if head in OUTSIDE:
            errors.append(f"{where}: {tree}/ never includes tests, tools or the client")
        elif head == "engine":
            if tree == "engine":
                target = rank(ENGINE, parts[1]) if len(parts) > 2 else None
                if target is None:
                    errors.append(f"{where}: not a folder of engine/")
                elif target > own:
                    errors.append(f"{where}: engine/{folder} is below engine/{parts[1]}")
        elif head in SRC:
            if tree == "engine":
                errors.append(f"{where}: engine/ knows nothing of src/")
            elif rank(SRC, head) > own:
                errors.append(f"{where}: src/{folder} is below src/{head}")
    return errors


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    errors = []
    for tree in ("engine", "src"):
        for path in sorted((root / tree).rglob("*")):
            if path.suffix in SOURCES and path.is_file():
                errors.extend(check_file(root, path))
    for e in errors:
        print(e)
    if errors:
        print(f"check-layers: {len(errors)} include(s) against the layer order")
        return 1
    print("check-layers: every include follows the layer order")
    return 0


if __name__ == "__main__":
    sys.exit(main())
