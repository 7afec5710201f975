#!/usr/bin/env python3
"""Runs scripts/check_words over small trees written to a temporary folder: the good tree passes, and each bad
tree, the good one with one word written again, fails with one line naming the file, the line and the
constant to use."""
import pathlib
import subprocess
import sys
import tempfile
import unittest

CHECKER = pathlib.Path(__file__).resolve().parent.parent.parent / "scripts" / "check_words"

KIT = """#pragma once
namespace pelvora::kit_texts {
inline const QString edit = QStringLiteral("ویرایش");
inline const QString unexpectedError = QStringLiteral(
    "خطای غیرمنتظره‌ای رخ داد.");
inline const QString amount = field_titles::amount.toString();
inline const QString ascii = QStringLiteral("ok"); // not Persian: not a shared word
inline const QString chooseSuffix = QStringLiteral(" را انتخاب کنید.");
}
"""

TITLES = """#pragma once
namespace pelvora::field_titles {
inline constexpr QStringView amount = u"مبلغ";
}
"""

UNITS = """#pragma once
inline const QString kRialWord = QStringLiteral("ریال");
"""

# path under src/ -> text
GOOD = {
    "ui_kit/feedback/kit_texts.h": KIT,
    "model/common/field_titles.h": TITLES,
    "core/l10n/money.h": UNITS,
    # Mentioned in comments, used through the constants, or a longer text that holds the word.
    "features/loans/loan_form.cpp": '// "ویرایش" for an edited loan.\n'
                                    "auto t = kit_texts::edit;\n"
                                    '/* "مبلغ" */ auto u = QStringLiteral("ویرایش وام");\n',
    "model/ledger/deposit_filter.cpp": 's.addMoney(field_titles::amount.toString(), range);\nauto k = "ok";\n',
    # The core lies below the homes and keeps its own words.
    "core/net/api_messages.cpp": 'auto m = QStringLiteral("ویرایش");\n',
}

# name -> (files added to the good tree, the one line of offence expected)
BAD = {
    "feature literal": ({"features/account/about_dialog.cpp": 'auto* b = new QPushButton(QStringLiteral("ویرایش"));\n'},
                        'src/features/account/about_dialog.cpp:1: "ویرایش": use kit_texts::edit'),
    "model literal with a blank": ({"model/ledger/deposit_filter.cpp": 'auto a = 1;\ns.add(QStringLiteral("مبلغ ") + x);\n'},
                                   'src/model/ledger/deposit_filter.cpp:2: "مبلغ ": use field_titles::amount'),
    "feature literal of a field title": ({"features/ledger/ledger_texts.h": 'auto a = QStringLiteral("مبلغ");\n'},
                                         'src/features/ledger/ledger_texts.h:1: "مبلغ": use kit_texts::amount'),
    "unit word": ({"features/account/settings/currency_dialog.cpp": 'return QStringLiteral("ریال");\n'},
                  'src/features/account/settings/currency_dialog.cpp:1: "ریال": use kRialWord'),
    "a word with a blank": ({"import/screen/import_screen.cpp": 'auto m = label + QStringLiteral(" را انتخاب کنید.");\n'},
                            'src/import/screen/import_screen.cpp:1: " را انتخاب کنید.": use kit_texts::chooseSuffix'),
    "texts header": ({"features/loans/loan_texts.h": 'inline const QString edit = QStringLiteral("ویرایش");\n'},
                     'src/features/loans/loan_texts.h:1: "ویرایش": use kit_texts::edit'),
    "another kit file": ({"ui_kit/lists/list_chrome.h": 'inline const QString e = u"خطای غیرمنتظره‌ای رخ داد.";\n'},
                         'src/ui_kit/lists/list_chrome.h:1: "خطای غیرمنتظره‌ای رخ داد.": use kit_texts::unexpectedError'),
    "after a comment": ({"reports/viewer/viewer.cpp": '/* a\n"ویرایش" */ auto b = u8"ویرایش"; // "ویرایش"\n'},
                        'src/reports/viewer/viewer.cpp:2: "ویرایش": use kit_texts::edit'),
}


def check(files):
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, "src", name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, CHECKER, root], capture_output=True, text=True)


class CheckWords(unittest.TestCase):
    def test_good_tree_passes(self):
        result = check(GOOD)
        self.assertEqual((result.returncode, result.stdout), (0, ""))

    def test_each_bad_tree_fails_naming_the_line(self):
        for name, (change, expected) in BAD.items():
            with self.subTest(name):
                result = check({**GOOD, **change})
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertEqual(result.stdout.splitlines(), [expected])


if __name__ == "__main__":
    unittest.main(verbosity=2)
