#!/usr/bin/env python3
"""Prints the size of every class in the given folders, largest first.

A class's size is its declaration in the header (from the line naming the
class to its closing brace) plus every member function defined out of line
(from the function's first line to its closing brace), comments included.

    tools/classlines.py [--over N] [FOLDER...]    (default: src/core src/app)

With --over N it lists only the classes above N lines and exits 1 when there
are any.
"""
import argparse
import os
import re
import sys

CLASS_RE = re.compile(r'^\s*(?:template\s*<[^>]*>\s*)?(class|struct)\s+(?:\w+\s+)*?(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{?\s*$')
MEMBER_RE = re.compile(r'(?:^|[\s*&:<>,])(\w+)::(~?\w+|operator\S+)\s*\(')


def strip_code(text):
    """The text with comments, strings and characters blanked (newlines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(''.join(ch if ch == '\n' else ' ' for ch in text[i:j]))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if m:
                end = ')' + m.group(1) + '"'
                j = text.find(end, i)
                j = n if j < 0 else j + len(end)
                out.append(''.join(ch if ch == '\n' else ' ' for ch in text[i:j]))
                i = j
            else:
                out.append(c)
                i += 1
        elif c in '"\'':
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == '\\' else 1
            j = min(j + 1, n)
            out.append(c + ' ' * (j - i - 2) + c if j - i >= 2 else text[i:j])
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def line_of(text, pos):
    return text.count('\n', 0, pos) + 1


def block_end(code, open_pos):
    depth = 0
    for j in range(open_pos, len(code)):
        if code[j] == '{':
            depth += 1
        elif code[j] == '}':
            depth -= 1
            if depth == 0:
                return j
    return len(code) - 1


def declarations(path, code, sizes):
    for m in re.finditer(r'\b(class|struct)\s+((?:Q_DECL_\w+\s+)?)(\w+)(\s+final)?\s*(:[^;{()]*)?\{', code):
        name = m.group(3)
        start = code.rfind('\n', 0, m.start()) + 1
        end = block_end(code, m.end() - 1)
        lines = line_of(code, end) - line_of(code, start) + 1
        entry = sizes.setdefault(name, {'lines': 0, 'where': []})
        entry['lines'] += lines
        entry['where'].append('%s:%d' % (path, line_of(code, start)))


def definitions(path, code, sizes):
    depth_at = []
    depth = 0
    for ch in code:
        depth_at.append(depth)
        if ch == '{':
            depth += 1
        elif ch == '}':
            depth -= 1
    pos = 0
    while True:
        m = MEMBER_RE.search(code, pos)
        if not m:
            break
        pos = m.end()
        cls = m.group(1)
        if cls not in sizes:
            continue
        # The first brace after the parameter list opens the body, unless a
        # semicolon comes first (a call or a declaration).
        k = m.end()
        paren = 1
        while k < len(code) and paren:
            if code[k] == '(':
                paren += 1
            elif code[k] == ')':
                paren -= 1
            k += 1
        brace = code.find('{', k)
        semi = code.find(';', k)
        if brace < 0 or (0 <= semi < brace):
            continue
        # A definition starts at namespace level (depth of the namespaces
        # around it); a call inside a body sits deeper.
        ns_depth = len(re.findall(r'\bnamespace\b[^{;]*\{', code[:m.start()])) - 0
        if depth_at[m.start()] > ns_depth:
            continue
        start = code.rfind('\n', 0, m.start()) + 1
        end = block_end(code, brace)
        lines = line_of(code, end) - line_of(code, start) + 1
        sizes[cls]['lines'] += lines
        where = '%s:%d' % (path, line_of(code, start))
        sizes[cls]['where'].append(where)
        pos = end


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--over', type=int, default=None)
    parser.add_argument('folders', nargs='*', default=['src/core', 'src/app'])
    args = parser.parse_args()
    headers, sources = [], []
    for folder in args.folders:
        for root, _, files in os.walk(folder):
            for f in sorted(files):
                p = os.path.join(root, f)
                if f.endswith('.h'):
                    headers.append(p)
                elif f.endswith('.cpp'):
                    sources.append(p)
    sizes = {}
    for p in headers:
        with open(p, encoding='utf-8', errors='replace') as fh:
            declarations(p, strip_code(fh.read()), sizes)
    for p in sources + headers:
        with open(p, encoding='utf-8', errors='replace') as fh:
            definitions(p, strip_code(fh.read()), sizes)
    rows = sorted(sizes.items(), key=lambda kv: -kv[1]['lines'])
    over = [r for r in rows if args.over is None or r[1]['lines'] > args.over]
    for name, entry in over:
        files = sorted({w.rsplit(':', 1)[0] for w in entry['where']})
        print('%5d  %-28s %s' % (entry['lines'], name, ' '.join(files)))
    return 1 if args.over is not None and over else 0


if __name__ == '__main__':
    sys.exit(main())
