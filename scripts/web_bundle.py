#!/usr/bin/env python3
"""Packs the web build into one zip for a static host or a game portal.

  scripts/web_bundle.py WEB_DIR ZIP

The zip holds the page as index.html, its script, WebAssembly, modules,
icons and manifest at the top, and a service worker made for that name, so
the page runs, and is kept offline, from any folder it is unpacked into.
Every entry is dated SOURCE_DATE_EPOCH where that is set, and the entries
are in a fixed order: one build gives the same zip.
"""
import os
import shutil
import sys
import tempfile
import time
import zipfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "lib" / "platform" / "web"))
import offline  # noqa: E402

INDEX = "index.html"
WORKER = "vorn4026-sw.js"


def stage(web, folder):
    """The build's files in folder, the page renamed, with the manifest and worker made for it."""
    for name in offline.page_files():
        shutil.copyfile(web / name, folder / (INDEX if name == offline.PAGE_NAME else name))
    offline.make(folder, INDEX)
    return sorted(offline.page_files(INDEX) + [WORKER])


def pack(folder, names, target):
    """Writes the zip beside its final name, then puts it in place whole."""
    stamp = time.gmtime(int(os.environ.get("SOURCE_DATE_EPOCH") or time.time()))[:6]
    part = target.with_name(target.name + ".part")
    with zipfile.ZipFile(part, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as bundle:
        for name in names:
            entry = zipfile.ZipInfo(name, date_time=max(stamp, (1980, 1, 1, 0, 0, 0)))
            entry.external_attr = 0o644 << 16
            entry.compress_type = zipfile.ZIP_DEFLATED
            bundle.writestr(entry, (folder / name).read_bytes())
    part.replace(target)


def main(argv):
    if len(argv) != 2:
        sys.exit("usage: web_bundle.py WEB_DIR ZIP")
    web, target = Path(argv[0]), Path(argv[1])
    missing = [name for name in offline.page_files() if not (web / name).is_file()]
    if missing:
        sys.exit(f"run.sh: the web build in {web} lacks {', '.join(missing)}")
    with tempfile.TemporaryDirectory() as scratch:
        names = stage(web, Path(scratch))
        pack(Path(scratch), names, target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
