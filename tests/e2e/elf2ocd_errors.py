"""elf2ocd on inputs it must refuse and outputs it cannot write: one line
"elf2ocd: FILE: reason" on stderr, status 1, no traceback and no output file; and on
sections at the edges of a 64 KiB bank, which it must convert.

The inputs are small linked images for 32-bit x86 made here: sections with zero contents
and a section-name table, nothing else. The other byte orders and classes are the same
image with its identification bytes changed.
Usage: elf2ocd_errors.py ELF2OCD (the path of tools/elf2ocd/elf2ocd.py)
"""
import os
import struct
import subprocess
import sys
import tempfile
import unittest

ELF2OCD = None
SHT_PROGBITS, SHT_STRTAB, SHT_NOBITS = 1, 3, 8
SHF_WRITE, SHF_ALLOC, SHF_EXECINSTR = 1, 2, 4
CODE, DATA = SHF_ALLOC | SHF_EXECINSTR, SHF_ALLOC | SHF_WRITE
EI_CLASS, EI_DATA = 4, 5
ELFCLASS64, ELFDATA2MSB = 2, 2
BANK_ADVICE = ("place every section inside one bank with a linker script, like the one "
               "tests/fixtures/make_fixtures.sh writes")


def elf_image(sections):
    """An ELF executable for 32-bit x86 with SECTIONS: (name, type, flags, address, size)."""
    names = b"\0"
    name_offsets = []
    for name, *_ in sections + [(".shstrtab",)]:
        name_offsets.append(len(names))
        names += name.encode() + b"\0"
    body = bytearray(52)
    headers = [bytes(40)]
    for (name, type_, flags, address, size), name_offset in zip(sections, name_offsets):
        headers.append(struct.pack("<10I", name_offset, type_, flags, address, len(body), size,
                                   0, 0, 1, 0))
        if type_ != SHT_NOBITS:
            body += bytes(size)
    headers.append(struct.pack("<10I", name_offsets[-1], SHT_STRTAB, 0, 0, len(body), len(names),
                               0, 0, 1, 0))
    body += names
    table = len(body)
    body += b"".join(headers)
    struct.pack_into("<16sHHIIIIIHHHHHH", body, 0, b"\x7fELF\x01\x01\x01", 2, 3, 1, 0, 0, table,
                     0, 52, 0, 0, 40, len(headers), len(headers) - 1)
    return bytes(body)


PROGRAM = elf_image([(".text", SHT_PROGBITS, CODE, 0x10000, 0x40),
                     (".data", SHT_PROGBITS, DATA, 0x20000, 0x10)])


def with_ident(image, index, value):
    return image[:index] + bytes([value]) + image[index + 1:]


class Elf2ocdTest(unittest.TestCase):
    def setUp(self):
        folder = tempfile.TemporaryDirectory()
        self.addCleanup(folder.cleanup)
        self.folder = folder.name
        self.output = self.path("out.ocd")

    def path(self, name):
        return os.path.join(self.folder, name)

    def file(self, name, contents):
        path = self.path(name)
        with open(path, "wb") as f:
            f.write(contents)
        return path

    def run_tool(self, *args):
        return subprocess.run([ELF2OCD, *args], capture_output=True, text=True)

    def assert_refused(self, args, message):
        result = self.run_tool(*args)
        self.assertEqual((result.returncode, result.stderr), (1, message + "\n"))
        self.assertEqual(result.stdout, "")

    def test_unusable_inputs(self):
        cases = [
            ("missing", None, "No such file or directory"),
            ("a folder", "", "Is a directory"),
            ("a C source", b"int main(void) { return 0; }\n", "not an ELF file"),
            ("empty", b"", "not an ELF file"),
            ("64-bit", with_ident(PROGRAM, EI_CLASS, ELFCLASS64),
             "64-bit little-endian ELF; only 32-bit little-endian ELF files can be converted"),
            ("big-endian", with_ident(PROGRAM, EI_DATA, ELFDATA2MSB),
             "32-bit big-endian ELF; only 32-bit little-endian ELF files can be converted"),
        ]
        for name, contents, reason in cases:
            with self.subTest(name):
                if contents == "":
                    path = self.path(name)
                    os.mkdir(path)
                elif contents is None:
                    path = self.path(name)
                else:
                    path = self.file(name, contents)
                self.assert_refused([path, self.output], f"elf2ocd: {path}: {reason}")
                self.assertFalse(os.path.exists(self.output))

    def test_truncated_input(self):
        # The reason after "malformed ELF: " is the ELF library's own.
        path = self.file("truncated", PROGRAM[:30])
        result = self.run_tool(path, self.output)
        self.assertEqual(result.returncode, 1)
        self.assertRegex(result.stderr, f"^elf2ocd: {path}: malformed ELF: [^\n]+\n$")
        self.assertFalse(os.path.exists(self.output))

    def test_unwritable_outputs(self):
        program = self.file("program.elf", PROGRAM)
        missing_folder = self.path("no-such-folder/out")
        cases = [
            ("output in a missing folder", [missing_folder], missing_folder,
             "No such file or directory"),
            ("output is a folder", [self.folder], self.folder, "Is a directory"),
            ("statements in a missing folder", [self.output, "--statements", missing_folder],
             missing_folder, "No such file or directory"),
        ]
        if os.path.exists("/dev/full"):
            # Opening works, the write fails.
            cases.append(("output on a full device", ["/dev/full"], "/dev/full",
                          "No space left on device"))
        for name, outputs, path, reason in cases:
            with self.subTest(name):
                self.assert_refused([program, *outputs], f"elf2ocd: {path}: {reason}")

    def test_sections_and_banks(self):
        # (case, sections, the refused section's name, first and last byte, boundary)
        crossing = [
            ("code one byte into the next bank", [(".text", SHT_PROGBITS, CODE, 0xfff0, 0x11)],
             ".text", 0xfff0, 0x10000, 0x10000),
            ("uninitialised data", [(".text", SHT_PROGBITS, CODE, 0x10000, 0x40),
                                    (".bss", SHT_NOBITS, DATA, 0x2fffc, 8)],
             ".bss", 0x2fffc, 0x30003, 0x30000),
            ("larger than a bank: the first boundary",
             [(".text", SHT_PROGBITS, CODE, 0x10000, 0x20001)], ".text", 0x10000, 0x30000,
             0x20000),
        ]
        for name, sections, section, first, last, boundary in crossing:
            with self.subTest(name):
                path = self.file("program.elf", elf_image(sections))
                self.assert_refused(
                    [path, self.output, "--statements", self.path("statements")],
                    f"elf2ocd: {path}: section {section} (0x{first:x}-0x{last:x}) crosses the "
                    f"64 KiB bank boundary at 0x{boundary:x}; {BANK_ADVICE}")
                self.assertEqual(os.listdir(self.folder), ["program.elf"])

        inside = [
            ("a whole bank", [(".text", SHT_PROGBITS, CODE, 0x10000, 0x10000)]),
            ("the last byte of a bank", [(".text", SHT_PROGBITS, CODE, 0x10000, 0x40),
                                         (".data", SHT_PROGBITS, DATA, 0x2ffff, 1)]),
            # Only the sections the program occupies count.
            ("a larger section that is not loaded",
             [(".text", SHT_PROGBITS, CODE, 0x10000, 0x40),
              (".comment", SHT_PROGBITS, 0, 0, 0x18000)]),
        ]
        for name, sections in inside:
            with self.subTest(name):
                path = self.file("program.elf", elf_image(sections))
                result = self.run_tool(path, self.output)
                self.assertEqual((result.returncode, result.stderr), (0, ""))
                self.assertTrue(os.path.getsize(self.output) > 0)


if __name__ == "__main__":
    ELF2OCD = sys.argv.pop(1)
    unittest.main()
