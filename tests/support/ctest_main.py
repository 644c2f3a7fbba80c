"""The end of a Python test that CTest runs: unittest's own run, ending
with SKIPPED, the status CTest reports as a skipped test, when every test
was skipped (SKIP_RETURN_CODE in the tests' CMakeLists.txt)."""

import sys
import unittest

SKIPPED = 77


def main():
    """unittest.main, ending with SKIPPED when every test was skipped."""
    program = unittest.main(exit=False)
    result = program.result
    if not result.wasSuccessful():
        sys.exit(1)
    if result.skipped and len(result.skipped) >= result.testsRun:
        sys.exit(SKIPPED)
