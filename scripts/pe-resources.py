#!/usr/bin/env python3
"""Reads resources out of a Windows executable, so that the installer carries the program's own
icon and the tests can look at what the installer and its uninstaller carry.

  pe-resources.py icon EXE OUT.ico [GROUP]  writes icon group GROUP (default 128, else the
                                           first one) as an .ico file
  pe-resources.py icon-images EXE          prints a digest of each image of the first icon
                                           group, sorted
  pe-resources.py version EXE KEY          prints the version information's string KEY
  pe-resources.py manifest EXE             prints the application manifest
"""
import hashlib
import struct
import sys

RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
RT_MANIFEST = 24


class Image:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        d = self.data
        if d[:2] != b"MZ":
            raise ValueError(f"{path}: not an executable")
        pe = struct.unpack_from("<I", d, 0x3C)[0]
        if d[pe : pe + 4] != b"PE\0\0":
            raise ValueError(f"{path}: not a PE image")
        sections, optional_size = struct.unpack_from("<H12xH", d, pe + 6)
        optional = pe + 24
        magic = struct.unpack_from("<H", d, optional)[0]
        directories = optional + (96 if magic == 0x10B else 112)
        self.rsrc = struct.unpack_from("<I", d, directories + 2 * 8)[0]
        self.sections = []
        table = optional + optional_size
        for i in range(sections):
            vsize, va, rawsize, raw = struct.unpack_from("<IIII", d, table + 40 * i + 8)
            self.sections.append((va, max(vsize, rawsize), raw))

    def offset(self, rva):
        for va, size, raw in self.sections:
            if va <= rva < va + size:
                return raw + rva - va
        raise ValueError(f"address {rva:#x} lies in no section")

    def directory(self, at):
        """The entries of one resource directory: (id or None for a name, offset, is a folder)."""
        base = self.offset(self.rsrc)
        named, ids = struct.unpack_from("<HH", self.data, base + at + 12)
        entries = []
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", self.data, base + at + 16 + 8 * i)
            entries.append(
                (None if name & 0x80000000 else name, target & 0x7FFFFFFF, bool(target >> 31))
            )
        return entries

    def resources(self, kind):
        """Every resource of one kind: {id: bytes}, the first language of each."""
        if not self.rsrc:
            return {}
        base = self.offset(self.rsrc)
        found = {}
        for tid, tat, _ in self.directory(0):
            if tid != kind:
                continue
            for rid, rat, _ in self.directory(tat):
                _, lat, _ = self.directory(rat)[0]
                rva, size = struct.unpack_from("<II", self.data, base + lat)
                start = self.offset(rva)
                found[rid] = self.data[start : start + size]
        return found


def icon_group(image, group=None):
    """The images of one icon group, each (directory entry without its id, bytes)."""
    groups = image.resources(RT_GROUP_ICON)
    if not groups:
        raise ValueError("no icon")
    if group not in groups:
        group = 128 if 128 in groups else next(iter(groups))
    icons = image.resources(RT_ICON)
    data = groups[group]
    count = struct.unpack_from("<H", data, 4)[0]
    images = []
    for i in range(count):
        entry = data[6 + 14 * i : 6 + 14 * i + 14]
        images.append((entry[:12], icons[struct.unpack_from("<H", entry, 12)[0]]))
    return images


def write_ico(images, out):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = len(header) + 16 * len(images)
    entries, blobs = b"", b""
    for entry, blob in images:
        entries += entry[:8] + struct.pack("<II", len(blob), offset + len(blobs))
        blobs += blob
    with open(out, "wb") as f:
        f.write(header + entries + blobs)


def version_strings(image):
    """Every string of the version information, {key: value} (the first table wins)."""
    blocks = image.resources(RT_VERSION)
    if not blocks:
        return {}
    data = next(iter(blocks.values()))
    strings = {}

    def utf16z(at, end):
        stop = at
        while stop + 1 < end and data[stop : stop + 2] != b"\0\0":
            stop += 2
        return data[at:stop].decode("utf-16-le"), stop + 2

    def walk(at):
        length, value_length, kind = struct.unpack_from("<HHH", data, at)
        end = at + length
        key, pos = utf16z(at + 6, end)
        pos = (pos + 3) & ~3
        if kind == 1 and value_length:
            value, after = utf16z(pos, end)
            strings.setdefault(key, value)
            return end
        pos = (pos + value_length + 3) & ~3
        while pos + 6 <= end:
            child_end = walk(pos)
            pos = (child_end + 3) & ~3
        return end

    walk(0)
    return strings


def main(argv):
    try:
        if len(argv) >= 3 and argv[0] == "icon":
            write_ico(icon_group(Image(argv[1]), int(argv[3]) if len(argv) > 3 else None), argv[2])
        elif len(argv) == 2 and argv[0] == "icon-images":
            for digest in sorted(
                hashlib.sha1(blob).hexdigest() for _, blob in icon_group(Image(argv[1]))
            ):
                print(digest)
        elif len(argv) == 3 and argv[0] == "version":
            strings = version_strings(Image(argv[1]))
            if argv[2] not in strings:
                raise ValueError(f"{argv[1]}: no version string {argv[2]}")
            print(strings[argv[2]])
        elif len(argv) == 2 and argv[0] == "manifest":
            manifests = Image(argv[1]).resources(RT_MANIFEST)
            if not manifests:
                raise ValueError(f"{argv[1]}: no manifest")
            print(next(iter(manifests.values())).decode("utf-8", "replace"))
        else:
            print(__doc__.strip(), file=sys.stderr)
            return 2
    except (OSError, ValueError, KeyError, struct.error) as e:
        print(f"pe-resources: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
