"""What a link map (GNU ld's or lld's) says each input brought into the program.

Shared by scripts/check-size (the bytes of each) and scripts/check-notices
(that each library from outside the project has its notice).
"""

import os
import re

# An input section: " .text  0x<address>  0x<size> <input>", where a long name
# puts the address, size and input on the next line.
SECTION_WITH_INPUT = re.compile(r"^ (\S+)\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
SECTION_NAME_ONLY = re.compile(r"^ (\S+)$")
CONTINUATION = re.compile(r"^\s+0x[0-9a-f]+\s+0x([0-9a-f]+)\s+(\S.*)$")
ARCHIVE_MEMBER = re.compile(r"^(.*\.a)\((.*)\)$")

PROJECT = "the project's objects and LTO partitions"


# lld's map (the clang builds): "<address> <size> <align> " and then, by its
# indentation, an output section, an input section "<input>:(<section>)" or a
# symbol. It names an archive member alone; MinGW-w64's runtime names its
# members after their archive ("libarm64_libmingw32_a-gccmain.o").
LLD_HEADER = "Address  Size     Align Out     In      Symbol"
LLD_INPUT = re.compile(r"^[0-9a-f]+ ([0-9a-f]+) +\d+ {9}(\S.*):\((\S+)\)$")
LLD_PROJECT_INPUT = re.compile(r"(\.lto\.\d+\.obj|\.cc\.obj|\.rc\.res)$")
MINGW_MEMBER = re.compile(r"^lib[a-z0-9]+_(lib\w+?)_a-.*\.o$")


def lld_input_sections(lines):
    for line in lines:
        match = LLD_INPUT.match(line.rstrip("\n"))
        if match:
            yield match.group(3), int(match.group(1), 16), match.group(2)


def input_sections(map_path):
    """Yields (section, size, input) for every input section the link kept."""
    with open(map_path, encoding="utf-8", errors="replace") as lines:
        first = lines.readline()
        if first.startswith(LLD_HEADER):
            yield from lld_input_sections(lines)
            return
        in_layout = first.startswith("Linker script and memory map")
        pending = None
        for line in lines:
            line = line.rstrip("\n")
            if not in_layout:
                in_layout = line.startswith("Linker script and memory map")
                continue
            if pending is not None:
                match = CONTINUATION.match(line)
                if match:
                    yield pending, int(match.group(1), 16), match.group(2)
                pending = None
                continue
            match = SECTION_WITH_INPUT.match(line)
            if match:
                yield match.group(1), int(match.group(2), 16), match.group(3)
                continue
            match = SECTION_NAME_ONLY.match(line)
            if match and not match.group(1).startswith("*"):
                pending = match.group(1)


def contributor(input_name, build_dir):
    """The row an input belongs to: the project, or the library or object it came from."""
    if LLD_PROJECT_INPUT.search(input_name):
        return PROJECT
    match = MINGW_MEMBER.match(input_name)
    if match:
        return match.group(1) + ".a"
    match = ARCHIVE_MEMBER.match(input_name)
    path = match.group(1) if match else input_name
    if ".ltrans" in os.path.basename(path):
        return PROJECT
    full = os.path.realpath(os.path.join(build_dir, path))
    if full.startswith(os.path.realpath(build_dir) + os.sep):
        return PROJECT
    return os.path.basename(path)


def contributors(map_path, build_dir):
    sizes = {}
    for section, size, input_name in input_sections(map_path):
        # Debug sections do not survive stripping.
        if size == 0 or section.startswith(".debug"):
            continue
        row = contributor(input_name, build_dir)
        sizes[row] = sizes.get(row, 0) + size
    return sorted(sizes.items(), key=lambda item: (-item[1], item[0]))
