#!/usr/bin/env python3
"""Runs scripts/check_includes over small trees written to a temporary folder: the good tree passes, and each
bad tree, the good one with one offence added, fails with one line naming the offending file."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "check_includes"

# path under src/ -> the files it includes
GOOD = {
    "core/base/clock.h": [],
    "core/net/http.h": ["core/base/clock.h"],
    "core/net/http.cpp": ["core/net/http.h", "http.moc"],
    "model/funds/fund.h": ["core/net/http.h"],
    "api/funds/fund_api.h": ["model/funds/fund.h"],
    "ui_kit/widgets/button.h": ["api/funds/fund_api.h"],
    "features/funds/fund_page.h": ["ui_kit/widgets/button.h", "features/lists/list_screen.h"],
    "features/lists/list_screen.h": ["ui_kit/widgets/button.h", "features/lists/list_model.h"],
    "features/lists/list_model.h": [],
    "reports/funds/fund_report.h": ["ui_kit/widgets/button.h"],
    "app/main.cpp": ["features/funds/fund_page.h", "reports/funds/fund_report.h"],
}

# path under fuzz/ -> the files it includes: any layer, and the fuzz folder's own files
GOOD_FUZZ = {
    "fuzz_input.h": [],
    "fuzz_fund.cpp": ["fuzz_input.h", "api/funds/fund_api.h", "app/main.cpp"],
}

# name -> (files added to the good tree, where the one offence must be reported)
BAD = {
    "upward layer": ({"core/base/clock.h": ["model/funds/fund.h"]}, "src/core/base/clock.h:1"),
    "sibling layer": ({"features/funds/fund_page.h": ["reports/funds/fund_report.h"]},
                      "src/features/funds/fund_page.h:1"),
    "base room includes a section": ({"features/lists/list_model.h": ["features/funds/fund_page.h"]},
                                     "src/features/lists/list_model.h:1"),
    "core room order": ({"core/base/clock.h": ["core/net/http.h"]}, "src/core/base/clock.h:1"),
    "stray file": ({"core/helpers.h": []}, "src/core/helpers.h"),
    "unknown core room": ({"core/misc/helpers.h": []}, "src/core/misc/helpers.h"),
    "missing target": ({"model/funds/fund.h": ["core/base/gone.h"]}, "src/model/funds/fund.h:1"),
    "src includes fuzz": ({"app/main.cpp": ["../../fuzz/fuzz_input.h"]}, "src/app/main.cpp:1"),
}

# name -> (fuzz files added to the good fuzz folder, where the one offence must be reported)
BAD_FUZZ = {
    "fuzz missing target": ({"fuzz_gone.cpp": ["fuzz_input.h", "core/base/gone.h"]}, "fuzz/fuzz_gone.cpp:2"),
    "fuzz includes test support": ({"fuzz_out.cpp": ["support/harness/run_task.h"]}, "fuzz/fuzz_out.cpp:1"),
}


def check(files, fuzz_files=GOOD_FUZZ):
    with tempfile.TemporaryDirectory() as root:
        for folder, tree in (("src", files), ("fuzz", fuzz_files)):
            for name, includes in tree.items():
                path = pathlib.Path(root, folder, name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text("".join(f'#include "{target}"\n' for target in includes), encoding="utf-8")
        return subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)


class CheckIncludes(unittest.TestCase):
    def test_good_tree_passes(self):
        result = check(GOOD)
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_each_bad_tree_fails_naming_the_file(self):
        cases = [(name, {**GOOD, **change}, GOOD_FUZZ, where) for name, (change, where) in BAD.items()]
        cases += [(name, GOOD, {**GOOD_FUZZ, **change}, where) for name, (change, where) in BAD_FUZZ.items()]
        for name, files, fuzz_files, where in cases:
            with self.subTest(name):
                result = check(files, fuzz_files)
                self.assertEqual(result.returncode, 1, result.stdout)
                lines = result.stdout.splitlines()
                self.assertEqual(len(lines), 1, result.stdout)
                self.assertTrue(lines[0].startswith(where + ":"), lines[0])


if __name__ == "__main__":
    unittest.main(verbosity=2)
