#!/usr/bin/python3
"""Converts a 32-bit little-endian ELF linked by the GNU toolchain into an .ocd file.

The object files of our own toolchain differ from a GNU link; the conversion
reproduces what the reader relies on:
  - the header keeps its section table offset, section count and name-section index
    at bytes 36, 52 and 54 (4 bytes later than ELF), in a 56-byte header;
  - every allocated section with contents is program data (type 1) and its own
    module: its info field holds a distinct module number;
  - symbol types become 0; section and file symbols are dropped; a local symbol's
    other byte is the module number of its section (locals outside a kept section
    are dropped, since a local whose module has no code scope fails the whole table);
  - the DWARF line table (the program built with -g) becomes one line-table section
    (type 25) per code section, with one shared section of file names;
  - the stabs (the program built with -gstabs) become one stab section per unit, or per
    unit and bank when a unit's functions lie in several banks, with its own string
    section, every function with exactly one outermost block (see stabs.py). A program
    built with -gstabs only gets no line-table sections: its lines are the stab line
    records.
The reader takes every address as bank:offset, the bank being the address bits above 16,
so every section the conversion keeps must lie inside one 64 KiB bank: a program with a
section that crosses a bank boundary is refused (its link needs a linker script that
places the sections in banks).
An error is one line on stderr, "elf2ocd: FILE: reason", and exit status 1; the input is
converted whole before any output is written, so a refused input leaves no output file.

Usage: elf2ocd.py INPUT.elf OUTPUT.ocd [--statements FILE] [--no-stab] [--mark-compiled]
  --statements FILE   also writes every statement address of the line table and of the
                      stab line records, one hex address a line, for cross-checks with
                      GNU addr2line.
  --no-stab           leaves the stabs out: no stab sections, for a program whose stabs
                      the reader takes from assembler stab files instead (made from the
                      same assembly). --statements still lists the stab line records.
  --mark-compiled     marks the code sections of compiled units (those holding a
                      function the stabs describe) with the link field 32. The KX1A
                      family makes no section scope for such a section, so the file,
                      function and block scopes of the stabs are the innermost ones (and
                      the section's local symbols have no scope to go to); the other
                      families make a scope of every code section whatever its link.
Needs python3-pyelftools (make deps installs it).
"""
import argparse
import os
import struct
import sys

from elftools.common.exceptions import ELFError
from elftools.elf.constants import SH_FLAGS
from elftools.elf.elffile import ELFFile
from stabs import function_addresses, stab_line_addresses, stab_units
from string_section import Strings

SHT_PROGRAM_DATA = 1
SHT_SYMBOL_TABLE = 2
SHT_STRINGS = 3
SHT_LINE_TABLE = 25
SHN_ABS, SHN_COMMON = 0xFFF1, 0xFFF2
# The link field of a program-data section that holds compiled code.
COMPILED_CODE_LINK = 32
STT_SECTION, STT_FILE = 3, 4
NO_LINE = 0xFFFFFFFF
BANK_BITS = 16


class Section:
    def __init__(self, name, type_, data=b"", address=0, link=0, info=0, flags=0):
        self.name, self.type, self.data = name, type_, data
        self.address, self.link, self.info, self.flags = address, link, info, flags


def line_rows(elf):
    """(address, full path, line) of every row that is not an end of sequence."""
    rows = []
    if not elf.has_dwarf_info():
        return rows
    dwarf = elf.get_dwarf_info()
    for cu in dwarf.iter_CUs():
        program = dwarf.line_program_for_CU(cu)
        if program is None:
            continue
        top = cu.get_top_DIE()
        comp_dir = top.attributes.get("DW_AT_comp_dir")
        comp_dir = comp_dir.value.decode() if comp_dir else ""
        dirs = [d.decode() if isinstance(d, bytes) else d for d in program["include_directory"]]
        files = program["file_entry"]
        version = program["version"]
        for entry in program.get_entries():
            state = entry.state
            if state is None or state.end_sequence:
                continue
            index = state.file if version >= 5 else state.file - 1
            fe = files[index]
            name = fe.name.decode() if isinstance(fe.name, bytes) else fe.name
            if fe.dir_index == 0 and version < 5:
                folder = comp_dir
            else:
                folder = dirs[fe.dir_index] if fe.dir_index < len(dirs) else ""
                if version < 5 or not os.path.isabs(folder):
                    folder = os.path.join(comp_dir, folder)
            rows.append((state.address, os.path.normpath(os.path.join(folder, name)), state.line))
    return rows


def mark_compiled(elf, sections, code_sections):
    """Sets the link field of every code section that holds a function of the stabs."""
    functions = function_addresses(elf)
    marked = 0
    for index, start, size in code_sections:
        if any(start <= address < start + size for address in functions):
            sections[index].link = COMPILED_CODE_LINK
            marked += 1
    if not marked:
        print("elf2ocd: no code section holds a function of the stabs; none marked",
              file=sys.stderr)


def check_one_bank(name, address, size):
    """Refuses a section whose first and last byte lie in different banks."""
    first, last = address, address + size - 1
    if first >> BANK_BITS != last >> BANK_BITS:
        boundary = ((first >> BANK_BITS) + 1) << BANK_BITS
        raise ValueError(f"section {name} (0x{first:x}-0x{last:x}) crosses the 64 KiB bank "
                         f"boundary at 0x{boundary:x}; place every section inside one bank "
                         "with a linker script, like the one tests/fixtures/make_fixtures.sh "
                         "writes")


def convert(elf, stab_sections=True, compiled_mark=False):
    """The sections of the .ocd, and every statement address (see --statements)."""
    out = [Section("", 0)]
    new_index = {}
    module_of = {}
    code_sections = []
    module = 0
    for index, sec in enumerate(elf.iter_sections()):
        flags = sec["sh_flags"]
        if not flags & SH_FLAGS.SHF_ALLOC or sec["sh_size"] == 0:
            continue
        if sec["sh_type"] not in ("SHT_PROGBITS", "SHT_NOBITS"):
            continue
        check_one_bank(sec.name, sec["sh_addr"], sec["sh_size"])
        module += 1
        data = sec.data() if sec["sh_type"] == "SHT_PROGBITS" else bytes(sec["sh_size"])
        new_index[index] = len(out)
        module_of[index] = module
        out.append(Section(sec.name, SHT_PROGRAM_DATA, data, sec["sh_addr"], 0, module, flags))
        if flags & SH_FLAGS.SHF_EXECINSTR:
            code_sections.append((len(out) - 1, sec["sh_addr"], sec["sh_size"]))
    if compiled_mark:
        mark_compiled(elf, out, code_sections)

    symtab = elf.get_section_by_name(".symtab")
    if symtab is not None:
        names = Strings()
        entries = [bytes(16)]
        dropped = 0
        for i, sym in enumerate(symtab.iter_symbols()):
            if i == 0:
                continue
            kind = sym["st_info"]["type"]
            if kind in ("STT_SECTION", "STT_FILE"):
                continue
            binding = {"STB_LOCAL": 0, "STB_GLOBAL": 1, "STB_WEAK": 2}[sym["st_info"]["bind"]]
            shndx = sym["st_shndx"]
            if shndx == "SHN_ABS":
                section, other = SHN_ABS, 0
            elif shndx == "SHN_COMMON":
                section, other = SHN_COMMON, 0
            elif shndx == "SHN_UNDEF":
                section, other = 0, 0
            elif shndx in new_index:
                section, other = new_index[shndx], module_of[shndx]
            else:
                section, other = None, 0
            if binding == 0 and section in (None, 0, SHN_ABS, SHN_COMMON):
                dropped += 1
                continue
            if section is None:
                section = 0
            entries.append(struct.pack("<IIIBBH", names.add(sym.name), sym["st_value"],
                                       sym["st_size"], binding << 4, other if binding == 0 else 0,
                                       section))
        strtab_index = len(out)
        out.append(Section(".strtab", SHT_STRINGS, bytes(names.data)))
        out.append(Section(".symtab", SHT_SYMBOL_TABLE, b"".join(entries), link=strtab_index))
        if dropped:
            print(f"elf2ocd: {dropped} local symbols outside kept sections dropped", file=sys.stderr)

    statements = []
    rows = line_rows(elf)
    if rows:
        file_names = Strings(leading_empty=False)
        names_index = len(out)
        out.append(Section(".linenames", SHT_STRINGS))
        for target, start, size in code_sections:
            # One record per address: the last row of an address describes it.
            by_address = {}
            for address, path, line in rows:
                if start <= address < start + size:
                    by_address[address] = (path, line)
            records = []
            for address in sorted(by_address):
                path, line = by_address[address]
                records.append(struct.pack("<III", address - start, line, file_names.add(path)))
                statements.append(address)
            if records:
                out.append(Section(".linetab" + out[target].name, SHT_LINE_TABLE, b"".join(records),
                                   link=names_index, info=target))
        out[names_index].data = bytes(file_names.data)

    if stab_sections:
        units, stab_statements = stab_units(elf)
    else:
        units, stab_statements = [], stab_line_addresses(elf)
    for number, (records, strings) in enumerate(units):
        suffix = f".{number}" if number else ""
        out.append(Section(".stab" + suffix, SHT_PROGRAM_DATA, records, info=len(out) + 1))
        out.append(Section(".stabstr" + suffix, SHT_STRINGS, strings))
    statements.extend(stab_statements)
    return out, sorted(set(statements))


def ocd_image(sections):
    names = Strings()
    sections = sections + [Section(".shstrtab", SHT_STRINGS)]
    name_offsets = [names.add(s.name) for s in sections]
    sections[-1].data = bytes(names.data)
    image = bytearray(56)
    image[0:7] = b"\x7fELF\x01\x01\x01"
    offsets = []
    for s in sections:
        offsets.append(len(image) if s.type else 0)
        image += s.data
    while len(image) % 4:
        image += b"\0"
    table = len(image)
    for s, name, offset in zip(sections, name_offsets, offsets):
        image += struct.pack("<10I", name, s.type, s.flags, s.address, offset, len(s.data), s.link,
                             s.info, 0, 0)
    struct.pack_into("<I", image, 36, table)
    struct.pack_into("<HH", image, 52, len(sections), len(sections) - 1)
    return image


def fail(path, reason):
    sys.exit(f"elf2ocd: {path}: {reason}")


def read_input(args):
    """The sections and statement addresses of the input; stops with its one-line reason."""
    try:
        with open(args.input, "rb") as f:
            if f.read(4) != b"\x7fELF":
                fail(args.input, "not an ELF file")
            f.seek(0)
            elf = ELFFile(f)
            if elf.elfclass != 32 or not elf.little_endian:
                endian = "little" if elf.little_endian else "big"
                fail(args.input, f"{elf.elfclass}-bit {endian}-endian ELF; only 32-bit "
                                 "little-endian ELF files can be converted")
            return convert(elf, stab_sections=not args.no_stab,
                           compiled_mark=args.mark_compiled)
    except OSError as error:
        fail(args.input, error.strerror)
    except ELFError as error:
        fail(args.input, f"malformed ELF: {error}")
    except ValueError as error:
        fail(args.input, error)


def write_output(path, data):
    try:
        with open(path, "wb") as f:
            f.write(data)
    except OSError as error:
        fail(path, error.strerror)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("input")
    parser.add_argument("output")
    parser.add_argument("--statements")
    parser.add_argument("--no-stab", action="store_true")
    parser.add_argument("--mark-compiled", action="store_true")
    args = parser.parse_args()
    # Nothing is written before the whole input has been converted.
    sections, statements = read_input(args)
    write_output(args.output, ocd_image(sections))
    if args.statements:
        write_output(args.statements, "".join(f"0x{a:08x}\n" for a in statements).encode())


if __name__ == "__main__":
    main()
