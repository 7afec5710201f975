#!/usr/bin/env python3
"""Runs scripts/check_includes over each tree under fixtures/: the good tree passes, each bad tree fails once."""
import pathlib
import subprocess
import sys
import unittest

HERE = pathlib.Path(__file__).resolve().parent
CHECKER = HERE.parent.parent / "scripts" / "check_includes"

# Bad tree -> the file its one offence is in.
BAD = {
    "upward_layer": "src/core/base/clock.h:3",
    "sibling_layer": "src/features/funds/fund_page.h:3",
    "core_room_order": "src/core/base/clock.h:3",
    "stray_file": "src/core/helpers.h",
    "unknown_core_room": "src/core/misc/helpers.h",
    "missing_target": "src/model/funds/fund.h:3",
}


def check(tree):
    return subprocess.run([sys.executable, CHECKER, HERE / "fixtures" / tree], capture_output=True, text=True)


class CheckIncludes(unittest.TestCase):
    def test_good_tree_passes(self):
        result = check("good")
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_each_bad_tree_fails_naming_the_file(self):
        for tree, where in BAD.items():
            with self.subTest(tree=tree):
                result = check(tree)
                self.assertEqual(result.returncode, 1, result.stdout)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), 1, result.stdout)
                self.assertTrue(lines[0].startswith(where + ":"), lines[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
