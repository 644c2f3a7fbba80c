"""LEAF.COM in DOSBox with keys from the keyboard: KEYBUF.COM puts them in
the BIOS keyboard buffer, as if typed ahead. A key of two characters, 00h and
its scan code, ends one pause and leaves nothing over; keys from a file are
bytes, one a pause, 00h too."""

import os
import subprocess

import dosbox

# The keys typed, as the BIOS keeps them: scan code, then character.
TYPED = [("Up (grey)", "48E0"), ("F1", "3B00"), ("PageDown (grey)", "51E0"),
         ("Alt+A", "1E00"), ("Enter", "1C0D")]
FILE_KEYS = b"\x00H\x00Kq"  # what an arrow and another give, as bytes of a file


def numbered_lines(screens):
    return b"".join(b"line %03d\n" % n for n in range(1, 24 * screens + 1))


class KeyboardKeysTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = session = cls.open_session()
        session.copy_programs("KEYBUF.COM", "SNAPSHOT.COM")
        session.write("TYPED.TXT", numbered_lines(len(TYPED)))
        session.write("THREE.TXT", numbered_lines(3))
        session.write("FILE.KEY", FILE_KEYS)
        session.run([
            *dosbox.return_code_zero_lines(
                "KEYBUF PUT " + " ".join(key for _, key in TYPED), "PUT.RC"),
            *dosbox.return_code_zero_lines("LEAF.COM TYPED.TXT > TYPED.OUT", "TYPED.RC"),
            "KEYBUF LEFT LEFT.BIN",
            "SNAPSHOT FILE.SCR LEAF.COM THREE.TXT < FILE.KEY",
        ])

    def test_each_typed_key_ends_one_screen_and_none_is_left_over(self):
        # As many keys as screens: a key that ended two pauses would leave
        # keys over, one that ended none would leave the program waiting.
        self.assertEqual(self.session.text("PUT.RC"), "0", "keys put in the buffer")
        self.assertEqual(self.session.text("TYPED.RC"), "0", "return code")
        self.assertEqual(self.session.read("LEFT.BIN"), b"", "keys left over")
        output = self.session.read("TYPED.OUT")
        self.assertEqual(output.count(b"Press any key to continue"), len(TYPED))
        if dosbox.LEAF and os.path.exists(dosbox.LEAF):
            posix = subprocess.run([dosbox.LEAF, "TYPED.TXT"], cwd=self.session.drive,
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, timeout=10)
            self.assertEqual(output, posix.stdout, "the stream of build/leaf")

    def test_keys_from_a_file_end_one_pause_a_byte(self):
        screens = dosbox.saved_screens(self, self.session, "FILE.SCR", 3)
        for number, screen in enumerate(screens):
            self.assertEqual(screen.rows()[0], "line %03d" % (24 * number + 1), "key wait %d" % number)


if __name__ == "__main__":
    dosbox.main()
