#!/usr/bin/env python3
"""Fails, listing them, when a function of the product code is longer than the
limit (60 lines of body, counted as clang-tidy's readability-function-size
counts them: the lines from the one after the opening brace to the one of the
closing brace). Run on clang-formatted sources, so that a body is what lies
between a brace that follows a function's head and its partner.

check_function_size.py [--limit N] [--report] [FOLDER...]
--report lists the longest function and the longest file of every folder
instead of failing. Without folders, the product folders are checked."""

import argparse
import os
import re
import sys

PRODUCT = ["platform", "shell", "design", "hands", "timekeeping", "resources", "idlehook",
           "framework"]
SOURCE = re.compile(r"\.(cpp|h|hpp|cc)$")
# Words before a parenthesis that make a block a statement's, not a function's.
STATEMENT = re.compile(r"\b(if|for|while|switch|catch|do|else|return)\s*(\(|$)")


def strip(text):
    """The text with comments, string and character literals blanked, lines kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif text.startswith('R"', i):
            m = re.match(r'R"([^(]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c in "\"'":
            # A digit separator (1'000) is no character literal.
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(" ")
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def functions(path):
    """(name, first line, body lines) of every function body in the file, lambdas
    and local classes counted with the function around them."""
    with open(path, encoding="utf-8", errors="replace") as f:
        text = strip(f.read())
    found = []
    # Each open brace: (kind, line, name); kind is "function" or "scope".
    stack = []
    head_start = 0
    line = 1
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        elif c == "{":
            inside_function = any(kind == "function" for kind, _, _ in stack)
            head = " ".join(text[head_start:i].split())
            kind = "scope"
            name = ""
            if not inside_function and "(" in head and not STATEMENT.search(head):
                # A function's head ends with its parameter list, perhaps followed by
                # qualifiers, a trailing return type or a constructor's initialisers.
                m = re.search(r"([~\w:<>]+)\s*\(", head)
                if m and not re.search(r"\b(namespace|class|struct|union|enum)\b[^(]*$", head.split("(")[0]) \
                        and "=" not in head.split("(")[0]:
                    kind = "function"
                    name = m.group(1)
            stack.append((kind, line, name))
            head_start = i + 1
        elif c == "}":
            if stack:
                kind, start, name = stack.pop()
                if kind == "function" and not any(k == "function" for k, _, _ in stack):
                    found.append((name, start, line - start))
            head_start = i + 1
        elif c == ";":
            head_start = i + 1
        elif c == ":" and stack and stack[-1][0] == "scope" and re.search(
                r"\b(public|private|protected)\s*$", text[head_start:i]):
            head_start = i + 1
    return found


def sources(folders):
    for folder in folders:
        if not os.path.isdir(folder):
            continue
        for root, _, files in os.walk(folder):
            for name in sorted(files):
                if SOURCE.search(name):
                    yield os.path.join(root, name)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--limit", type=int, default=60)
    parser.add_argument("--report", action="store_true")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    os.chdir(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    folders = args.folders or PRODUCT
    if args.report:
        for folder in folders:
            files = list(sources([folder]))
            if not files:
                continue
            longest = max(((n, p, s, ln) for p in files for (n, s, ln) in functions(p)),
                          key=lambda t: t[3], default=None)
            sizes = [(sum(1 for _ in open(p, encoding="utf-8", errors="replace")), p) for p in files]
            big = max(sizes)
            fn = f"{longest[0]} ({longest[1]}:{longest[2]}) {longest[3]} lines" if longest else "-"
            print(f"{folder}: largest file {big[1]} {big[0]} lines; longest function {fn}")
        return 0
    bad = [(p, n, s, ln) for p in sources(folders) for (n, s, ln) in functions(p) if ln > args.limit]
    if bad:
        print(f"These functions are longer than {args.limit} lines:", file=sys.stderr)
        for p, n, s, ln in bad:
            print(f"  {p}:{s}: {n} ({ln} lines)", file=sys.stderr)
        return 1
    print(f"No function of the product code is longer than {args.limit} lines.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
