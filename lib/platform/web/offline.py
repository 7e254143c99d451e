#!/usr/bin/env python3
# Puts the page's script modules (the vorn4026-*.js beside this script)
# beside the linked page and its app icons in WEB_DIR, and makes what lets
# the page be installed and run offline: the manifest, and the service worker,
# which carries the SHA-256 of every file of this build so that it caches
# one build whole or not at all. PAGE names the page's file where it is not
# vorn4026.html (the bundle's is index.html); the manifest starts there.
#   offline.py WEB_DIR [PAGE]
import hashlib
import json
import shutil
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
# The app icons' sizes (drawn by the icon tool).
ICONS = [192, 512]
# The page's script modules, copied as they are.
MODULES = sorted(path.name for path in HERE.glob('vorn4026-*.js'))
PAGE_NAME = 'vorn4026.html'


def page_files(page=PAGE_NAME):
    """The page's files in the order the worker caches them; the worker itself is not among them."""
    return [page, 'vorn4026.js', 'vorn4026.wasm', 'vorn4026.webmanifest'] + MODULES + [f'vorn4026-{s}.png' for s in ICONS]


def make(out, page=PAGE_NAME):
    """Puts the modules, the manifest and the worker for the page named `page` into the folder `out`."""
    for name in MODULES:
        shutil.copyfile(HERE / name, out / name)
    manifest = (HERE / 'vorn4026.webmanifest').read_text()
    (out / 'vorn4026.webmanifest').write_text(manifest.replace(f'"start_url": "{PAGE_NAME}"', f'"start_url": "{page}"'))
    digests = {name: hashlib.sha256((out / name).read_bytes()).hexdigest() for name in page_files(page)}
    build = hashlib.sha256(''.join(digests.values()).encode()).hexdigest()[:16]
    worker = (HERE / 'sw.js').read_text()
    worker = worker.replace("'@BUILD@'", json.dumps(build)).replace("'@FILES@'", json.dumps(digests, indent=2))
    (out / 'vorn4026-sw.js').write_text(worker)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit('usage: offline.py WEB_DIR [PAGE]')
    make(Path(sys.argv[1]), sys.argv[2] if len(sys.argv) == 3 else PAGE_NAME)


if __name__ == '__main__':
    main()
