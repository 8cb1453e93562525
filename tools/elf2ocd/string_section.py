"""A string section being built: each string stored once, found by its offset."""


class Strings:
    """A string section; leading_empty puts the empty string at offset 0."""

    def __init__(self, leading_empty=True):
        self.data = bytearray(b"\0" if leading_empty else b"")
        self.offsets = {}

    def add(self, text):
        if text == "" and self.data[:1] == b"\0":
            return 0
        if text not in self.offsets:
            self.offsets[text] = len(self.data)
            self.data += text.encode() + b"\0"
        return self.offsets[text]
