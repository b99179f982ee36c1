#!/usr/bin/env python3
"""Writes the Windows package: a zip of the given files and folders, executables stripped.

    make_package_zip.py --strip STRIP --out ZIP [--exe SRC=NAME]... [--add SRC=NAME]...

--exe copies an executable through the toolchain's strip; --add takes a file, or a folder with
everything below it. NAME is the path inside the zip. The zip is written to a temporary name
beside OUT and renamed, so a failed run never leaves a package that looks whole.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import zipfile


def pairs(items):
    for item in items:
        source, _, name = item.partition("=")
        if not name:
            sys.exit(f"make_package_zip: {item!r} is not SRC=NAME")
        yield source, name.replace("\\", "/").strip("/")


def files_of(source, name):
    if os.path.isdir(source):
        for folder, _, files in os.walk(source):
            for file in files:
                path = os.path.join(folder, file)
                yield path, name + "/" + os.path.relpath(path, source).replace(os.sep, "/")
    elif os.path.isfile(source):
        yield source, name
    else:
        sys.exit(f"make_package_zip: {source} does not exist")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--strip", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--exe", action="append", default=[])
    parser.add_argument("--add", action="append", default=[])
    args = parser.parse_args()

    out_dir = os.path.dirname(os.path.abspath(args.out))
    os.makedirs(out_dir, exist_ok=True)
    entries = []
    with tempfile.TemporaryDirectory(dir=out_dir) as work:
        for source, name in pairs(args.exe):
            stripped = os.path.join(work, os.path.basename(name))
            subprocess.run([args.strip, "--strip-all", "-o", stripped, source], check=True)
            entries.append((stripped, name))
        for source, name in pairs(args.add):
            entries.extend(files_of(source, name))
        names = [name for _, name in entries]
        if len(set(names)) != len(names):
            sys.exit("make_package_zip: two files would have the same name in the zip")
        partial = os.path.join(work, "package.zip")
        with zipfile.ZipFile(partial, "w", zipfile.ZIP_DEFLATED) as package:
            for path, name in sorted(entries, key=lambda entry: entry[1]):
                package.write(path, name)
        os.replace(partial, args.out)


if __name__ == "__main__":
    main()
