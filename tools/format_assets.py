#!/usr/bin/env python3
"""Writes the JSON files of the asset folder in one formatting, so that diffs show changes, not styles.

    tools/format_assets.py [--check] [file or folder ...]     (default: the repository's assets/)

The formatting: two spaces of indent. The file's own object has one member per line, and so has an array
of objects that hold objects (template nodes). Any other value that fits in 120 columns where it starts
stays on one line. An object of plain values inside an array (a component entry) that does not fit is
wrapped, its continuation lines one column right of its brace. Anything else has one member or element
per line. Keys keep their order.

--check changes nothing: it lists the files that are not formatted and exits with 1. A file that is not
JSON, or has a key twice (one would be lost), is reported and left alone; the exit status is then 1.
"""
import json
import pathlib
import sys

WIDTH = 120
INDENT = 2


def inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def is_plain(value):
    """A scalar, or an array of scalars."""
    if isinstance(value, list):
        return all(not isinstance(v, (list, dict)) for v in value)
    return not isinstance(value, dict)


def holds_objects(value):
    """An object with an object, or an array of objects, among its values (a template node)."""
    return isinstance(value, dict) and any(
        isinstance(v, dict) or (isinstance(v, list) and any(isinstance(e, dict) for e in v)) for v in value.values())


def fits_wrapped(obj, column):
    """Whether every member fits on a continuation line."""
    return all(column + 1 + len(inline(k) + ": " + inline(v)) + 2 <= WIDTH for k, v in obj.items())


def wrapped_object(obj, column, tail):
    """Members filled line by line; continuation lines start one column right of the brace."""
    items = [inline(k) + ": " + inline(v) for k, v in obj.items()]
    lines, line = [], "{" + items[0]
    for i, item in enumerate(items[1:], start=1):
        end = 1 + tail if i == len(items) - 1 else 1
        start = 0 if lines else column  # continuation lines carry their own indent
        if start + len(line) + 2 + len(item) + end > WIDTH:
            lines.append(line + ",")
            line = " " * (column + 1) + item
        else:
            line += ", " + item
    lines.append(line + "}")
    return "\n".join(lines)


def render(value, indent, column, tail, element=False):
    """`value` starting at `column` of a line whose block indent is `indent`; `tail` characters follow it.
    `element`: the value is an element of an array (where plain objects are wrapped, not spread)."""
    text = inline(value)
    nodes = isinstance(value, list) and any(holds_objects(e) for e in value)
    if not isinstance(value, (list, dict)) or (indent + column > 0 and not nodes and column + len(text) + tail <= WIDTH):
        return text
    if element and isinstance(value, dict) and all(is_plain(v) for v in value.values()) and fits_wrapped(value, column):
        return wrapped_object(value, column, tail)
    inner = indent + INDENT
    pad = " " * inner
    if isinstance(value, dict):
        keys = list(value)
        members = []
        for i, key in enumerate(keys):
            prefix = inline(key) + ": "
            comma = 1 if i < len(keys) - 1 else 0
            members.append(pad + prefix + render(value[key], inner, inner + len(prefix), comma))
        return "{\n" + ",\n".join(members) + "\n" + " " * indent + "}"
    elements = []
    for i, element in enumerate(value):
        comma = 1 if i < len(value) - 1 else 0
        elements.append(pad + render(element, inner, inner, comma, element=True))
    return "[\n" + ",\n".join(elements) + "\n" + " " * indent + "]"


def no_repeated_keys(pairs):
    seen = set()
    for key, _ in pairs:
        if key in seen:
            raise ValueError('the key "%s" appears twice in one object' % key)
        seen.add(key)
    return dict(pairs)


def formatted(text):
    return render(json.loads(text, object_pairs_hook=no_repeated_keys), 0, 0, 0) + "\n"


def json_files(paths):
    for path in paths:
        if path.is_dir():
            yield from sorted(p for p in path.rglob("*.json") if p.is_file())
        else:
            yield path


def main(argv):
    check = "--check" in argv
    args = [a for a in argv if a != "--check"]
    roots = [pathlib.Path(a) for a in args] or [pathlib.Path(__file__).resolve().parent.parent / "assets"]
    failed = False
    for path in json_files(roots):
        try:
            text = path.read_text(encoding="utf-8")
            wanted = formatted(text)
        except (OSError, ValueError) as error:
            print("%s: %s" % (path, error), file=sys.stderr)
            failed = True
            continue
        if text == wanted:
            continue
        if check:
            print("%s: not formatted (run tools/format_assets.py)" % path, file=sys.stderr)
            failed = True
        else:
            path.write_text(wanted, encoding="utf-8")
            print("formatted %s" % path)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
