#!/usr/bin/env python3
"""Runs clang-tidy over the project's translation units, in parallel; scripts/lint calls it.

  scripts/tidy.py BUILD_DIR [--fix] [--jobs N] [FILE ...]

Only the project's own sources are checked (not the generated protocol code, not third-party
headers, not fuzz/corpus). A translation unit whose preprocessed text, command and configuration
are unchanged since a clean run is skipped (the cache lives in BUILD_DIR/lint/).

With --fix, every unit exports its fixes and clang-apply-replacements applies them once, after the
whole run: a member renamed in a header is renamed in every file that uses it, each edit applied
once however many units reported it.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

import yaml

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))

# Folders whose headers are the project's own; anything else (build/, /usr/include) is not reported.
SOURCE_FOLDERS = ["app", "battle", "bench", "bots", "content", "core", "engine", "frontend", "fuzz",
                  "game", "network", "server", "tests", "tools", "weapons"]
# The game design fixes the member and constant names of the game code (`currentForm`,
# `socketTCP`, `LANGUAGE_FILE_NAME`, ...): the naming rules apply to the other folders only. The
# verdict is taken where a name is declared, so a rename is done in every file or in none.
DESIGN_NAMED_FOLDERS = ["battle", "bots", "content", "core", "frontend", "game", "network", "weapons"]
NAMING_CHECK = "readability-identifier-naming"

DIAG = re.compile(r"^(?P<file>/[^:]+):(?P<line>\d+):(?P<col>\d+): (?P<kind>warning|error): (?P<text>.*?)"
                  r"(?: \[(?P<check>[^\]]+)\])?$")


def Relative(path):
    path = os.path.realpath(path)
    return os.path.relpath(path, ROOT) if path.startswith(ROOT + os.sep) else None


def Exempt(check, path):
    rel = Relative(path) if path else None
    if rel is None:
        return True
    return check.split(",")[0] == NAMING_CHECK and rel.split(os.sep)[0] in DESIGN_NAMED_FOLDERS


def Units(build, only):
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    tracked = set(subprocess.run(["git", "ls-files", "-co", "--exclude-standard", "--", "*.cpp"], cwd=ROOT,
                                 check=True, capture_output=True, text=True).stdout.split())
    units = []
    for entry in entries:
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        rel = Relative(path)
        if rel is None or rel not in tracked or rel.split(os.sep)[0] not in SOURCE_FOLDERS:
            continue
        if rel.startswith("fuzz" + os.sep + "corpus"):
            continue
        if only and rel not in only:
            continue
        units.append((rel, entry))
    return units


def ConfigDigest():
    digest = hashlib.sha256()
    digest.update(subprocess.run(["clang-tidy", "--version"], capture_output=True, check=True).stdout)
    for name in (__file__, os.path.join(ROOT, ".clang-tidy")):
        with open(name, "rb") as f:
            digest.update(f.read())
    return digest.hexdigest()


def Preprocessed(entry):
    """The unit's text after the preprocessor (what the checks see), for the cache key."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
            continue
        if arg == "-o":
            skip = True
            continue
        out.append(arg)
    out += ["-E", "-o", "-"]
    result = subprocess.run(out, cwd=entry["directory"], capture_output=True)
    return result.stdout if result.returncode == 0 else None


def RunOne(rel, entry, build, header_filter, config, lint_dir, fix):
    name = rel.replace(os.sep, "__")
    key = None
    pre = Preprocessed(entry)
    if pre is not None:
        digest = hashlib.sha256()
        digest.update(config.encode())
        digest.update(json.dumps(entry, sort_keys=True).encode())
        digest.update(pre)
        key = digest.hexdigest()
        if os.path.exists(os.path.join(lint_dir, "clean", key)):
            return rel, [], True
    cmd = ["clang-tidy", "-p", build, "--quiet", "--header-filter=" + header_filter,
           "--extra-arg=-Wno-unknown-warning-option"]
    fixes = os.path.join(lint_dir, "fixes", name + ".yaml")
    if fix:
        cmd.append("--export-fixes=" + fixes)
    cmd.append(os.path.join(ROOT, rel))
    result = subprocess.run(cmd, capture_output=True, text=True)
    found = []
    for line in (result.stdout + result.stderr).splitlines():
        m = DIAG.match(line)
        if m:
            check = m.group("check") or "clang-diagnostic-error"
            if not Exempt(check, m.group("file")):
                found.append((Relative(m.group("file")), int(m.group("line")), int(m.group("col")),
                              m.group("text"), check.split(",")[0]))
        elif "error:" in line and "warnings generated" not in line:
            found.append((rel, 0, 0, line.strip(), "clang-tidy"))
    if fix and os.path.exists(fixes):
        FilterFixes(fixes)
    if not found and key is not None:
        open(os.path.join(lint_dir, "clean", key), "w").close()
    return rel, found, False


def FilterFixes(path):
    """Drops the exported fixes of exempt diagnostics (design-named folders, outside the tree)."""
    with open(path, encoding="utf-8") as f:
        data = yaml.safe_load(f) or {}
    kept = []
    for diag in data.get("Diagnostics") or []:
        message = diag.get("DiagnosticMessage", {})
        if not Exempt(diag.get("DiagnosticName", ""), message.get("FilePath")):
            kept.append(diag)
    data["Diagnostics"] = kept
    with open(path, "w", encoding="utf-8") as f:
        yaml.safe_dump(data, f)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--fix", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("files", nargs="*")
    args = parser.parse_args()

    build = os.path.realpath(args.build)
    lint_dir = os.path.join(build, "lint")
    os.makedirs(os.path.join(lint_dir, "clean"), exist_ok=True)
    shutil.rmtree(os.path.join(lint_dir, "fixes"), ignore_errors=True)
    os.makedirs(os.path.join(lint_dir, "fixes"))
    header_filter = "^" + re.escape(ROOT) + "/(" + "|".join(SOURCE_FOLDERS) + ")/"
    config = ConfigDigest() + header_filter
    units = Units(build, set(args.files))

    reported = {}
    cached = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        jobs = [pool.submit(RunOne, rel, entry, build, header_filter, config, lint_dir, args.fix)
                for rel, entry in units]
        for job in concurrent.futures.as_completed(jobs):
            rel, found, was_cached = job.result()
            cached += was_cached
            for item in found:
                reported.setdefault(item, rel)
    for (path, line, col, text, check) in sorted(reported):
        print(f"{path}:{line}:{col}: {text} [{check}]")
    print(f"clang-tidy: {len(units)} units ({cached} unchanged since a clean run), {len(reported)} finding(s)")

    if args.fix:
        subprocess.run(["clang-apply-replacements", "--remove-change-desc-files=false",
                        os.path.join(lint_dir, "fixes")], check=True)
        return 0
    return 1 if reported else 0


if __name__ == "__main__":
    sys.exit(main())
