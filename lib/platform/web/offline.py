#!/usr/bin/env python3
# Makes what lets the page be installed and run offline, beside the linked
# page in WEB_DIR: the app icons (192 and 512 pixels, the built-in logo in
# white on black, scaled by whole factors), the manifest, and the service
# worker, which carries the SHA-256 of every file of this build so that it
# caches one build whole or not at all.
#   offline.py WEB_DIR LOGO_PBM
import hashlib
import json
import shutil
import struct
import sys
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
# Icon size: the logo's scale in it.
ICONS = {192: 1, 512: 3}
# The page's files in the order the worker caches them; the worker itself is not among them.
PAGE = ['vorn4026.html', 'vorn4026.js', 'vorn4026.wasm', 'vorn4026.webmanifest'] + [f'vorn4026-{s}.png' for s in ICONS]


def read_pbm(path):
    """Reads a binary PBM (P4) into rows of 0/1, 1 where a bit is set."""
    data = Path(path).read_bytes()
    fields, pos = [], 0
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    if fields[0] != b'P4':
        sys.exit(f'{path}: not a binary PBM')
    width, height = int(fields[1]), int(fields[2])
    pos += 1
    stride = (width + 7) // 8
    if len(data) < pos + stride * height:
        sys.exit(f'{path}: the picture is cut short')
    return [[(data[pos + y * stride + x // 8] >> (7 - x % 8)) & 1 for x in range(width)] for y in range(height)]


def write_png(path, rows):
    """Writes 8-bit grey rows as a PNG."""
    height, width = len(rows), len(rows[0])
    raw = b''.join(b'\0' + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    Path(path).write_bytes(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 0, 0, 0, 0)) +
                           chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(logo, size, scale):
    """The logo as the start-up picture shows it (its clear bits are the white
    letters), scaled and centred on a black square."""
    width, height = len(logo[0]) * scale, len(logo) * scale
    left, top = (size - width) // 2, (size - height) // 2
    rows = [[0] * size for _ in range(size)]
    for y in range(height):
        for x in range(width):
            rows[top + y][left + x] = 0 if logo[y // scale][x // scale] else 255
    return rows


def main():
    if len(sys.argv) != 3:
        sys.exit('usage: offline.py WEB_DIR LOGO_PBM')
    out = Path(sys.argv[1])
    logo = read_pbm(sys.argv[2])
    for size, scale in ICONS.items():
        write_png(out / f'vorn4026-{size}.png', icon(logo, size, scale))
    shutil.copyfile(HERE / 'vorn4026.webmanifest', out / 'vorn4026.webmanifest')
    digests = {name: hashlib.sha256((out / name).read_bytes()).hexdigest() for name in PAGE}
    build = hashlib.sha256(''.join(digests.values()).encode()).hexdigest()[:16]
    worker = (HERE / 'sw.js').read_text()
    worker = worker.replace("'@BUILD@'", json.dumps(build)).replace("'@FILES@'", json.dumps(digests, indent=2))
    (out / 'vorn4026-sw.js').write_text(worker)


if __name__ == '__main__':
    main()
