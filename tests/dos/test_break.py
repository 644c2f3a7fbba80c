"""Ctrl-Break and Ctrl-C on DOS: the checking state that LEAF.COM leaves
behind, and the interrupt 23h routine under which the handler runs."""

import dosbox

INTERRUPT_CHECKS = [
    "vector installed",
    "registers kept",
    "handler ran once",
    "break off installs ignore_ctrl_c",
    "break off saves the vector",
    "ignore_ctrl_c returns",
    "count_call not run again",
]


class BreakTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session = session = cls.open_session()
        session.copy_programs("BRKSTATE.COM", "INT23.COM")
        session.write("KEYS.KEY", b"kkkk")
        session.write("THREE.TXT", b"first\nsecond\nthird\n")
        session.run([
            "BRKSTATE ON",
            "BRKSTATE > BEFORE.TXT",
            *dosbox.return_code_zero_lines("LEAF.COM THREE.TXT < KEYS.KEY > OUT.BIN", "RC.TXT"),
            "BRKSTATE > AFTER.TXT",
            "BRKSTATE ON",
            "LEAF.COM NOSUCH.TXT < KEYS.KEY > OUT.BIN",
            "BRKSTATE > NOTFOUND.TXT",
            "INT23 > INT23.TXT",
        ])

    def test_checking_off_after_a_run(self):
        self.assertEqual(self.session.text("BEFORE.TXT"), "BREAK is on")
        self.assertEqual(self.session.text("RC.TXT"), "0")
        self.assertEqual(self.session.text("AFTER.TXT"), "BREAK is off")

    def test_checking_off_after_the_not_found_screen(self):
        self.assertEqual(self.session.text("NOTFOUND.TXT"), "BREAK is off")

    def test_interrupt_routine(self):
        lines = self.session.text("INT23.TXT").splitlines()
        self.assertEqual(lines, ["ok " + check for check in INTERRUPT_CHECKS])


if __name__ == "__main__":
    dosbox.main()
