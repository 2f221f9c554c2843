#!/usr/bin/env python3
"""Compiles every translation unit of a build with clang, syntax and warnings only.

The main build is made with g++; this pass keeps the tree building with clang too (the fuzz
targets need it). It takes each command of BUILD/compile_commands.json, swaps in clang, drops
the options that only g++ knows and the object output, and adds -fsyntax-only; the project's
warnings (and -Werror, when the build has it) stay. Usage:
    clang-syntax-check.py BUILD [CLANG]      (CLANG: default clang++-14)
Exit status 0 when every unit compiles, 1 otherwise (each failure printed), 2 on bad usage.
"""
import concurrent.futures
import json
import os
import shlex
import subprocess
import sys

GCC_ONLY = {"-Wno-restrict"}


def clang_command(entry, clang):
    words = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    out = [clang]
    skip = False
    for word in words[1:]:
        if skip:
            skip = False
            continue
        if word == "-o":
            skip = True
            continue
        if word == "-c" or word in GCC_ONLY:
            continue
        out.append(word)
    out.append("-fsyntax-only")
    return out


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: clang-syntax-check.py BUILD [CLANG]", file=sys.stderr)
        return 2
    build = sys.argv[1]
    clang = sys.argv[2] if len(sys.argv) == 3 else "clang++-14"
    try:
        with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
            entries = json.load(f)
    except (OSError, ValueError) as error:
        print(f"clang-syntax-check.py: {build}/compile_commands.json: {error}", file=sys.stderr)
        return 2

    def run(entry):
        done = subprocess.run(clang_command(entry, clang), cwd=entry["directory"],
                              capture_output=True, text=True)
        return entry["file"], done.returncode, done.stderr

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        for name, status, errors in pool.map(run, entries):
            if status != 0:
                failed += 1
                print(f"== {name}\n{errors}", file=sys.stderr)
    print(f"clang syntax check: {len(entries) - failed} of {len(entries)} units compile with {clang}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
