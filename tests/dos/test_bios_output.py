"""The BIOS output mode of the run-time library on the BIOS of DOSBox:
BIOSTEXT.COM prints each text with print_text in BIOS mode onto a screen
full of '.' in attribute 70h with the cursor at the top left, and saves the
screen. The expectations are those of the unit tests' fake screen."""

import dosbox

ESC = "\x1b"

# name, text, cursor row and column after it, [(row, column, cells' text)]
CASES = [
    ("plain_text", "ab", 0, 2, [(0, 0, "ab.")]),
    ("esc_escape_without_bracket_is_shown", "\\#x", 0, 3, [(0, 0, "\\#x.")]),
    ("esc_escape_with_bracket_opens_sequence", "\\#[3;4Hx", 2, 4, [(2, 3, "x."), (0, 0, ".")]),
    ("byte_escape", "\\\\65B", 0, 2, [(0, 0, "AB.")]),
    ("byte_escape_wraps_in_16_bits_then_8", "\\\\65601\\\\300", 0, 2, [(0, 0, "A,.")]),
    ("backslash_pair_without_digit", "\\\\x", 0, 3, [(0, 0, "\\\\x.")]),
    ("backslash_then_byte_escape", "\\\\\\65", 0, 2, [(0, 0, "\\A.")]),
    ("trailing_backslashes", "a\\\\", 0, 3, [(0, 0, "a\\\\.")]),
    ("cursor_moves_then_text", ESC + "[5;10Hxy", 4, 11, [(4, 9, "xy."), (0, 0, ".")]),
    ("cursor_column_defaults_to_1", ESC + "[12H", 11, 0, [(0, 0, ".")]),
    ("cursor_row_0_wraps_to_255", ESC + "[0H", 255, 0, [(0, 0, ".")]),
    ("cursor_from_low_bytes", ESC + "[257;258H", 0, 1, [(0, 0, ".")]),
    ("third_parameter_dropped", ESC + "[3;4;5H", 2, 3, [(0, 0, ".")]),
    ("clear_screen", "ab" + ESC + "[2J", 0, 0, [(0, 0, "  "), (24, 79, " ")]),
    ("clear_needs_parameter_2", ESC + "[J", 0, 1, [(0, 0, "J."), (24, 79, ".")]),
    ("clear_compares_16_bits", ESC + "[258J", 0, 1, [(0, 0, "J."), (24, 79, ".")]),
    ("clear_then_text", "ab" + ESC + "[2Jc", 0, 1, [(0, 0, "c ")]),
    ("unsupported_final_byte_shown", ESC + "[0;1;31mZ", 0, 2, [(0, 0, "mZ.")]),
    ("semicolon_without_digits_ends_list", ESC + "[;5H", 0, 3, [(0, 0, ";5H.")]),
    ("dropped_sequence_then_clear", "ab" + ESC + "[5" + ESC + "[2J", 0, 0,
     [(0, 0, "  "), (24, 79, " ")]),
    ("dropped_sequence_then_byte_escape", ESC + "[5\\\\65", 0, 1, [(0, 0, "A.")]),
    ("byte_27_opens_no_sequence", "\\\\27[2J", 0, 4, [(0, 0, ESC + "[2J."), (24, 79, ".")]),
    ("byte_0_is_written_and_text_goes_on", "\\\\0x", 0, 2, [(0, 0, "\0x.")]),
    ("lone_esc_is_written", ESC + "a", 0, 2, [(0, 0, ESC + "a.")]),
    ("text_ends_after_bracket", "ab" + ESC + "[", 0, 2, [(0, 0, "ab.")]),
    ("text_ends_in_digits", "ab" + ESC + "[12", 0, 2, [(0, 0, "ab.")]),
    ("text_ends_after_semicolon", "ab" + ESC + "[1;", 0, 2, [(0, 0, "ab.")]),
    ("cr_lf", "ab\r\ncd", 1, 2, [(0, 0, "ab."), (1, 0, "cd.")]),
    ("backspace_writes_no_glyph", "ab\bc", 0, 2, [(0, 0, "ac.")]),
    ("bell_writes_no_glyph", "a\ab", 0, 2, [(0, 0, "ab.")]),
    ("wraps_at_column_80", ESC + "[1;80Hxy", 1, 1, [(0, 79, "x"), (1, 0, "y.")]),
    ("scrolls_at_bottom", ESC + "[1;1Hq" + ESC + "[25;80Hxy", 24, 1,
     [(23, 79, "x"), (24, 0, "y "), (0, 0, ".")]),
]

DEFAULT_ATTRIBUTE = 0x07
# name, TextAttribute, text, [(row, column, attributes)]
ATTRIBUTE_CASES = [
    # Bytes of 32 and above are written with TextAttribute before the
    # teletype call; control bytes go to the teletype alone, which keeps the
    # cell's colour.
    ("colours_only_printable_bytes", 0x1E, "a\\\\27b", [(0, 0, [0x1E, 0x70, 0x1E])]),
    ("clear_leaves_blanks_in_attribute_7", 0x1E, ESC + "[2J", [(12, 40, [0x07])]),
    ("default_attribute", DEFAULT_ATTRIBUTE, "ab", [(0, 0, [0x07, 0x07, 0x70])]),
]


def case_file():
    records = [(DEFAULT_ATTRIBUTE, text) for _, text, *_ in CASES]
    records += [(attribute, text) for _, attribute, text, _ in ATTRIBUTE_CASES]
    return b"".join(bytes([attribute]) + text.encode("latin-1") + b"\0"
                    for attribute, text in records)


class BiosOutputTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = session = cls.open_session()
        session.copy_in(dosbox.PROGRAMS / "BIOSTEXT.COM")
        session.write("CASES.BIN", case_file())
        session.run(dosbox.return_code_zero_lines("BIOSTEXT", "RC.BIN"))
        cls.screens, _ = dosbox.read_screens(session.read("SCREENS.BIN"))

    def test_every_case_ran(self):
        self.assertEqual(self.session.text("RC.BIN"), "0")
        self.assertEqual(len(self.screens), len(CASES) + len(ATTRIBUTE_CASES))

    def test_screen_and_cursor(self):
        for screen, (name, text, row, column, cells) in zip(self.screens, CASES):
            with self.subTest(name, text=text):
                self.assertEqual((screen.cursor_row, screen.cursor_column), (row, column))
                for cell_row, cell_column, expected in cells:
                    self.assertEqual(screen.text(cell_row, cell_column, len(expected)), expected,
                                     f"at row {cell_row}, column {cell_column}")

    def test_attributes(self):
        screens = self.screens[len(CASES):]
        for screen, (name, _, text, cells) in zip(screens, ATTRIBUTE_CASES):
            with self.subTest(name, text=text):
                for row, column, expected in cells:
                    self.assertEqual(screen.attributes(row, column, len(expected)), expected,
                                     f"at row {row}, column {column}")


if __name__ == "__main__":
    dosbox.main()
