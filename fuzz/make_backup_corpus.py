#!/usr/bin/env python3
"""Writes the seeds of fuzz_backup_file under fuzz/corpus/backup_file/: first-generation databases made from
SQL text, each once as a backup file encrypted with the target's test key (first byte 0) and once as the bare
database (first byte 1). Run it after changing a seed; the files it writes are checked in."""
import os
import pathlib
import sqlite3
import tempfile

from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

OUT = pathlib.Path(__file__).resolve().parent / "corpus" / "backup_file"
KEY = bytes.fromhex("00112233445566778899aabbccddeeff")
IV = bytes.fromhex("0f0e0d0c0b0a09080706050403020100")

SCHEMA = """
CREATE TABLE member(member_id INTEGER PRIMARY KEY, membership_number INTEGER, join_date INTEGER,
  withdrawal_date INTEGER, first_name TEXT, last_name TEXT, father_name TEXT, birth_date INTEGER, landline TEXT,
  address TEXT, postal_code TEXT, bank_account TEXT, bank_card TEXT, bank_sheba TEXT);
CREATE TABLE "transaction"(transaction_id INTEGER PRIMARY KEY, member_id INTEGER, amount INTEGER, date INTEGER,
  for_date INTEGER, description TEXT);
CREATE TABLE loan(loan_id INTEGER PRIMARY KEY, member_id INTEGER, amount INTEGER, contribution_amount INTEGER,
  payment_date INTEGER, description TEXT);
CREATE TABLE installment(installment_id INTEGER PRIMARY KEY, loan_id INTEGER, amount INTEGER, due_date INTEGER,
  payment_date INTEGER, description TEXT);
CREATE TABLE income_expense(income_expense_id INTEGER PRIMARY KEY, title TEXT, amount INTEGER, date INTEGER,
  description TEXT);
PRAGMA user_version = 6;
"""

SEEDS = {
    "empty": SCHEMA,
    "full": SCHEMA + """
INSERT INTO member VALUES (1, 5, 1584649800000, NULL, 'علی', 'رضایی', 'حسن', 0, '021', 'تهران', '123', '4', '5', 'IR1');
INSERT INTO member VALUES (2, '7a', 0, 1700000000000, 'x', 'y', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
INSERT INTO "transaction" VALUES (1, 1, 500000, 1711339200000, 1740787200000, 'واریز');
INSERT INTO "transaction" VALUES (2, 1, -2.5, 0, NULL, NULL);
INSERT INTO loan VALUES (7, 1, 1, 3000, 1701388800000, 'وام');
INSERT INTO installment(loan_id, amount, due_date) WITH RECURSIVE c(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM c
  WHERE k + 1 < 130) SELECT 7, 1000 + k, 1704067200000 + k * 86400000 FROM c;
INSERT INTO income_expense VALUES (1, 'کارمزد', 3000, 0, NULL);
""",
    "old_version": SCHEMA.replace("user_version = 6", "user_version = 5"),
    "view": SCHEMA.replace('CREATE TABLE income_expense(', 'CREATE TABLE ie_old(') +
    "CREATE VIEW income_expense AS SELECT 't' AS title, 1 AS amount, 0 AS date, NULL AS description;",
}


def database(sql):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "seed.db")
        connection = sqlite3.connect(path)
        connection.executescript(sql)
        connection.commit()
        connection.close()
        return pathlib.Path(path).read_bytes()


def encrypt(plain):
    padder = padding.PKCS7(128).padder()
    padded = padder.update(plain) + padder.finalize()
    encryptor = Cipher(algorithms.AES(KEY), modes.CBC(IV)).encryptor()
    return IV + encryptor.update(padded) + encryptor.finalize()


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, sql in SEEDS.items():
        plain = database(sql)
        (OUT / f"file-{name}").write_bytes(b"\0" + encrypt(plain))
        (OUT / f"db-{name}").write_bytes(b"\1" + plain)
    (OUT / "file-short").write_bytes(b"\0" + encrypt(database(SEEDS["empty"]))[:-1])


if __name__ == "__main__":
    main()
