"""LEAF.COM in DOSBox against the table of wildcard cases that the POSIX
layer's test reads too (tests/wildcard_cases.tsv): for every row that both
builds can hold, a folder with just its name, and LEAF.COM given the pattern
in that folder. The not-found screen tells a miss from a match."""

import pathlib

import dosbox

TABLE = pathlib.Path(__file__).resolve().parent.parent / "wildcard_cases.tsv"
KEYS = b"kkkk"
CASES_A_SESSION = 2


def dos_cases():
    """(pattern, name, found) of the rows marked for both builds."""
    cases = []
    for line in TABLE.read_text("latin-1").splitlines():
        if not line or line.startswith("#"):
            continue
        pattern, name, answer, builds = line.split("\t")
        if builds == "both":
            cases.append((pattern, name, answer == "found"))
    return cases


class WildcardTest(dosbox.SessionTest):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.cases = dos_cases()
        cls.sessions = cls.run_in_parts(cls.prepare, [
            [f"LEAF.COM W{number:03}\\{pattern} < KEYS.KEY > W{number:03}.OUT"]
            for number, (pattern, _, _) in enumerate(cls.cases)
        ], CASES_A_SESSION)

    @classmethod
    def prepare(cls, session):
        session.copy_programs()
        session.write("KEYS.KEY", KEYS)
        for number, (_, name, _) in enumerate(cls.cases):
            session.write(f"W{number:03}/{name}", b"shown\n")

    def test_each_pattern_finds_what_the_table_says(self):
        self.assertGreater(len(self.cases), 50)
        for number, (pattern, name, found) in enumerate(self.cases):
            with self.subTest(pattern=pattern, name=name):
                session = self.sessions[number // CASES_A_SESSION]
                shown = session.read(f"W{number:03}.OUT")
                self.assertIn(b"Press any key", shown, "LEAF.COM ran")
                self.assertEqual(b"File not found" not in shown, found)


if __name__ == "__main__":
    dosbox.main()
