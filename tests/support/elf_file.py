"""What the package tests ask of a 64-bit little-endian ELF program: the
names of its sections and the types of its program headers."""

import struct

PT_INTERP, PT_DYNAMIC = 3, 2
ELF_HEADER = struct.Struct("<16sHHIQQQIHHHHHH")
SECTION_HEADER = struct.Struct("<IIQQQQIIQQ")
PROGRAM_HEADER = struct.Struct("<IIQQQQQQ")


class ElfFile:
    def __init__(self, path):
        with open(path, "rb") as file:
            self.data = file.read()
        header = ELF_HEADER.unpack_from(self.data)
        if header[0][:6] != b"\x7fELF\x02\x01":
            raise ValueError(f"{path} is not a 64-bit little-endian ELF file")
        (self.type, _, _, _, self._program_offset, self._section_offset, _, _,
         _, self._program_count, _, self._section_count, self._names_index) = header[1:]

    def section_names(self):
        sections = [
            SECTION_HEADER.unpack_from(self.data, self._section_offset + i * SECTION_HEADER.size)
            for i in range(self._section_count)]
        names_offset = sections[self._names_index][4]
        return [self.data[names_offset + name:self.data.index(b"\0", names_offset + name)].decode()
                for name, *_ in sections][1:]

    def program_header_types(self):
        return [
            PROGRAM_HEADER.unpack_from(self.data, self._program_offset + i * PROGRAM_HEADER.size)[0]
            for i in range(self._program_count)]
