"""The stab section of a GNU link, rewritten into the layout our reader takes.

A GNU link (built with -gstabs) merges the stabs of all its units into one ".stab"
section with a single header record, and all their strings into one ".stabstr" with
shared, deduplicated strings. Our reader takes one unit per stab section: a unit's
start and end come from the section's "SO" records, its type numbers and its file
scope start afresh with each section, and string offsets count from the start of the
section's own string section. So the records are split into one section per unit:

  - the unit runs from its first named "SO" to the "SO" with an empty name that ends it;
  - its section is named ".stab", ".stab.1", ".stab.2", ... (the reader dispatches every
    program-data section whose name begins with ".stab") and its info field names the
    unit's own string section ".stabstr", ".stabstr.1", ...;
  - that string section holds exactly the unit's strings, the empty string at offset 0;
  - the unit's first record is a header as the assembler writes it: type 0, the string
    is the unit's source file, desc the number of records after it, value the size of
    the string section. The reader skips records of type 0.

Units across banks. The reader files a section's line records under the bank its unit
starts in and looks them up there by offset alone, so the lines of a unit whose functions
lie in several banks (compiled with -ffunction-sections, its sections packed into banks)
would be found in none of the others, and with -ffunction-sections the unit's "SO" records
mark its empty ".text", not its functions. So a unit becomes one section per bank that
holds its functions, in the order of the banks:

  - a piece runs from its first function in that bank to the end of its last one there:
    its named "SO" records take that start, its closing "SO" that end; its functions must
    lie in the order of their records (the reader takes a section's lines in filing
    order), else the conversion stops;
  - a record belongs to the bank of the function before it (the records before the first
    function to that function's bank); a piece keeps every record of its bank;
  - of the other banks' records it keeps the file records ("SO", "OPT", "BINCL", "EINCL",
    "EXCL", "SOL"), so that the current source file changes as in the whole unit, and the
    type definitions ("t", "T"); every other record whose string defines a type becomes
    a local outside any function ("NAME:TYPE", an "LSYM" that the reader files nowhere),
    since a piece's type numbers start afresh while GCC defines a type at its first use,
    maybe in a function of another bank; the rest is left out;
  - each piece names the unit's source file in its "SO" records, so the reader's source
    file table holds that file once per piece (ocdinfo line2addr looks in every file of
    the name).

A unit without functions stays as it is. Other addresses are left as they are: function,
line and block values stay relative to their function's address, and the absolute ones
(functions, statics) already are the addresses of the sections as the converter lays
them out.

Blocks. The reader takes the first "LBRAC"/"RBRAC" pair of a function as its body: at
that "LBRAC" it enters the parameters and every local read since the function began
into the body's scope, and at that "RBRAC" it closes the body and the function, whose
last byte lies 7 bytes after the block's end (so the block ends 8 bytes before the
function's end). Any later block record of the function would find no function open.
GCC writes the outermost block only when the function has locals at its top level,
lets it end at the function's end, and writes "SLINE" offsets and block offsets relative
to the function. So every function gets exactly one outermost pair enclosing GCC's own
blocks:

  - when GCC wrote it (its first block starts at offset 0 and the matching end, the last
    block record of the function, lies at the function's size), only its end moves to
    size - 8;
  - otherwise an "LBRAC" at offset 0 is put after the function's line and parameter
    records and after the records GCC writes for parameters that live elsewhere than
    where they were passed (named like a parameter, in parameter order), exactly where
    GCC puts its own outermost "LBRAC", before the locals of the first inner block; an
    "RBRAC" at size - 8 follows the function's last block record.

A function's size is that of its symbol in the ELF symbol table, since -gstabs marks no
function end. A "FUN" with an empty name (the function end that -gstabs+ writes) is
dropped: the outermost "RBRAC" has closed the function already. A function shorter than
8 bytes (a jump, a return) gets its block end before its start (size - 8 as a 32-bit
value): the reader's function still ends at its last byte, and its body holds no
address. One that starts fewer than 8 - size bytes into its bank stops the conversion:
its block end would lie in the bank before.
"""
import string
import struct

from elftools.elf.elffile import ELFFile
from string_section import Strings

N_UNDF = 0x00
N_FUN = 0x24
N_OPT = 0x3C
N_RSYM = 0x40
N_SLINE = 0x44
N_SO = 0x64
N_LSYM = 0x80
N_BINCL = 0x82
N_SOL = 0x84
N_PSYM = 0xA0
N_EINCL = 0xA2
N_LBRAC = 0xC0
N_EXCL = 0xC2
N_RBRAC = 0xE0
# The records that set the unit's source and included files: every piece keeps them.
FILE_RECORDS = (N_SO, N_OPT, N_BINCL, N_SOL, N_EINCL, N_EXCL)
RECORD = struct.Struct("<IBBHI")
BANK_BITS = 16
# The reader's function ends 7 bytes after its outermost block's end: its last byte.
OUTER_BLOCK_END_GAP = 8


class Stab:
    def __init__(self, string, type_, other, desc, value):
        self.string, self.type, self.other, self.desc, self.value = string, type_, other, desc, value

    def name(self):
        return self.string.split(":", 1)[0]

    def descriptor(self):
        after = self.string.split(":", 1)[1:]
        return after[0][:1] if after else ""


def read_stabs(elf: ELFFile):
    """The records of the ELF's .stab section, with their strings; None without one."""
    section = elf.get_section_by_name(".stab")
    if section is None:
        return None
    strings = elf.get_section(section["sh_link"]).data()
    data = section.data()
    records = []
    base = next_base = 0
    for offset in range(0, len(data) - RECORD.size + 1, RECORD.size):
        strx, type_, other, desc, value = RECORD.unpack_from(data, offset)
        if type_ == N_UNDF:
            # A header starts the strings of the records after it.
            base, next_base = next_base, next_base + value
            continue
        start = base + strx
        string = strings[start:strings.index(b"\0", start)].decode()
        records.append(Stab(string, type_, other, desc, value))
    return records


def split_units(records):
    """The records of each unit, from its first named "SO" to its closing empty one."""
    units, unit = [], None
    for record in records:
        if unit is None:
            if record.type != N_SO or not record.string:
                raise ValueError(f"stab record of type {record.type:#x} outside a unit")
            unit = []
        unit.append(record)
        if record.type == N_SO and not record.string:
            units.append(unit)
            unit = None
    if unit is not None:
        raise ValueError("the last unit's stabs have no end")
    return units


def function_sizes(elf: ELFFile):
    """Address -> (name, size) of every function symbol."""
    sizes = {}
    symtab = elf.get_section_by_name(".symtab")
    for sym in symtab.iter_symbols() if symtab else ():
        if sym["st_info"]["type"] == "STT_FUNC":
            sizes[sym["st_value"]] = (sym.name, sym["st_size"])
    return sizes


def gcc_outer_block(body, blocks, size):
    """True when GCC wrote the function's outermost block: from offset 0 to its end."""
    first, last = body[blocks[0]], body[blocks[-1]]
    if first.type != N_LBRAC or first.value != 0 or last.type != N_RBRAC or last.value != size:
        return False
    depth = 0
    for i in blocks[:-1]:
        depth += 1 if body[i].type == N_LBRAC else -1
        if depth == 0:
            return False  # the first block ends before the last record
    return True


def outer_block_start(body):
    """Where GCC would have put the function's outermost LBRAC in its records."""
    start = 1 + max((i for i, r in enumerate(body) if r.type in (N_SLINE, N_PSYM)), default=-1)
    pending = [r.name() for r in body if r.type == N_PSYM]
    for i in range(start, len(body)):
        record = body[i]
        if record.type == N_LSYM and record.descriptor() in ("t", "T"):
            continue  # a type definition, in no scope
        if record.type not in (N_LSYM, N_RSYM) or record.name() not in pending:
            break
        pending = pending[pending.index(record.name()) + 1:]
        start = i + 1
    return start


def enclose(function, body, size):
    """The body of a function (its records after "FUN") with exactly one outermost block."""
    offset_in_bank = function.value & ((1 << BANK_BITS) - 1)
    if offset_in_bank + size < OUTER_BLOCK_END_GAP:
        raise ValueError(f"function {function.name()} is {size} bytes and starts "
                         f"{offset_in_bank} bytes into its bank: its block would end in the "
                         "bank before")
    end = (size - OUTER_BLOCK_END_GAP) & 0xFFFFFFFF
    blocks = [i for i, r in enumerate(body) if r.type in (N_LBRAC, N_RBRAC)]
    if blocks and gcc_outer_block(body, blocks, size):
        body[blocks[-1]].value = end
        return body
    start = outer_block_start(body)
    close = max([start] + [i + 1 for i in blocks])
    return (body[:start] + [Stab("", N_LBRAC, 0, 0, 0)] + body[start:close] +
            [Stab("", N_RBRAC, 0, 0, end)] + body[close:])


def with_outer_blocks(unit, sizes):
    """The unit's records, each function given its outermost block."""
    out, i = [], 0
    while i < len(unit):
        record = unit[i]
        i += 1
        if record.type == N_FUN and not record.string:
            continue
        out.append(record)
        if record.type != N_FUN:
            continue
        end = i
        while end < len(unit) and unit[end].type not in (N_FUN, N_SO):
            end += 1
        name, size = sizes.get(record.value, (None, 0))
        if name != record.name():
            raise ValueError(f"no function symbol {record.name()} at {record.value:#x}")
        out += enclose(record, unit[i:end], size)
        i = end
    return out


def type_carrier(record):
    """A local outside any function that defines the types record's string defines;
    None when it defines none."""
    name, _, rest = record.string.partition(":")
    types = rest.lstrip(string.ascii_letters)
    if not (types[:1].isdigit() or types.startswith("(")) or "=" not in types:
        return None
    return Stab(f"{name}:{types}", N_LSYM, 0, 0, 0)


def bank_pieces(unit, sizes):
    """The unit's records as one piece per bank that holds its functions (see above)."""
    functions = [r for r in unit if r.type == N_FUN]
    if not functions:
        return [unit]
    pieces = []
    for bank in sorted({f.value >> BANK_BITS for f in functions}):
        mine = [f for f in functions if f.value >> BANK_BITS == bank]
        for before, after in zip(mine, mine[1:]):
            if after.value < before.value:
                raise ValueError(f"{after.name()} at {after.value:#x} lies before "
                                 f"{before.name()} at {before.value:#x}, which comes first in "
                                 "the stabs: the functions of a unit must lie in the order of "
                                 "its stabs within each bank")
        start, end = mine[0].value, mine[-1].value + sizes[mine[-1].value][1]
        piece, home = [], functions[0].value >> BANK_BITS
        for record in unit:
            if record.type == N_FUN:
                home = record.value >> BANK_BITS
            if record.type == N_SO:
                piece.append(Stab(record.string, N_SO, record.other, record.desc,
                                  start if record.string else end))
            elif (home == bank or record.type in FILE_RECORDS or
                  record.type == N_LSYM and record.descriptor() in ("t", "T")):
                piece.append(record)
            elif (carrier := type_carrier(record)) is not None:
                piece.append(carrier)
        pieces.append(piece)
    return pieces


def statement_addresses(units):
    """The address of every line record: its function's address plus its offset."""
    addresses = set()
    for unit in units:
        base = None
        for record in unit:
            if record.type == N_FUN and record.string:
                base = record.value
            elif record.type == N_SLINE and base is not None:
                addresses.add(base + record.value)
    return addresses


def unit_section(unit):
    """The contents of a unit's stab section and of its string section."""
    strings = Strings()
    source = next(r.string for r in unit if r.type == N_SO and not r.string.endswith(("/", "\\")))
    if len(unit) > 0xFFFF:
        raise ValueError(f"the stabs of {source} in one bank are {len(unit)} records, more than "
                         "a stab header counts (65535)")
    header_name = strings.add(source)
    body = b"".join(RECORD.pack(strings.add(r.string), r.type, r.other, r.desc, r.value)
                    for r in unit)
    header = RECORD.pack(header_name, N_UNDF, 0, len(unit), len(strings.data))
    return header + body, bytes(strings.data)


def stab_units(elf: ELFFile):
    """[(stab section contents, string section contents)] per unit and bank, and the statement
    addresses; ([], set()) when the ELF has no stabs."""
    records = read_stabs(elf)
    if records is None:
        return [], set()
    units = split_units(records)
    sizes = function_sizes(elf)
    units = [with_outer_blocks(unit, sizes) for unit in units]
    pieces = [piece for unit in units for piece in bank_pieces(unit, sizes)]
    return [unit_section(piece) for piece in pieces], statement_addresses(units)


def function_addresses(elf: ELFFile):
    """The address of every function the ELF's stabs describe; empty without stabs."""
    return {r.value for r in read_stabs(elf) or () if r.type == N_FUN and r.string}


def stab_line_addresses(elf: ELFFile):
    """The statement addresses of the ELF's stab line records, without converting the
    stabs (the functions need no function symbols); an empty set without stabs."""
    records = read_stabs(elf)
    if records is None:
        return set()
    return statement_addresses(split_units(records))
