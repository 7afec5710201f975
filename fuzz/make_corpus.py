#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target under fuzz/corpus/<target>/: a few small valid inputs and edge
cases each, and the inputs that once crashed under fuzz/crashes/. Run it after changing a seed below; the
files it writes are checked in."""
import base64
import gzip
import json
import pathlib

CORPUS = pathlib.Path(__file__).resolve().parent / "corpus"

STATISTICS = {k: i for i, k in enumerate([
    "deposit", "withdrawal", "contribution", "otherIncome", "expense", "transferFrom", "transferTo", "ordinaryLoan",
    "ordinaryLoanCount", "ordinaryLoanTo", "ordinaryLoanBalance", "ordinaryLoanBalanceCount", "ordinaryLoanArrears",
    "emergencyLoan", "emergencyLoanCount", "emergencyLoanTo", "emergencyLoanBalance", "emergencyLoanBalanceCount",
    "emergencyLoanArrears"])}
AUDIT = {"createdAt": "2024-03-20T08:30:00Z", "createdBy": 3, "updatedAt": "2024-03-21T08:30:00Z", "updatedBy": 4,
         "creator": {"firstName": "علی", "lastName": "رضایی"}, "updater": {"firstName": "a", "lastName": "b"}}
MEMBER = {"id": 11, "fundID": 2, "userID": 6, "joinRequestID": 8, "leaderID": 4, "membershipNumber": 5,
          "membershipDate": "2024-03-20", "withdrawalDate": None, "permissions": {"a": False, "m": "r", "l": "w"}}
FUND = {"id": 7, "name": "صندوق قرض\u200cالحسنه", "status": "فعال", "logoURL": "https://x/l.jpg", "identifier": "abc",
        "email": None, "registrationNumber": "12", "establishmentDate": "2024-03-20", **AUDIT}
ACCOUNT = {"id": 5, "fundID": 2, "title": "ملت", "bankID": 3, "bankSheba": "IR12", "status": "عمومی",
           "statistics": STATISTICS}
PROFILE = {"userID": 7, "avatarURL": None, "firstName": "علی", "lastName": "رضایی", "birthDate": "1990-03-21",
           "bankID": 3}
USER = {"id": 7, "mobile": 9121234567, "email": "a@b.c", "passwordHint": "گربه", "profile": PROFILE,
        "settings": {"invite": True, "sms": False}}
SESSION = {"id": "s1", "ip": "1.2.3.4", "platform": "linux", "appVersion": "2.0", "login": 0, "lastActivity": 86400}
MEMBER_DETAILS = {**MEMBER, **AUDIT, "joinRequest": {"status": "تایید شده", "createdForUser": {"id": 4}},
                  "leader": {"profile": {"firstName": "c", "lastName": "d"}},
                  "profile": {"firstName": "e", "lastName": "f", "memberID": 9}}
MEMBER_STATISTICS = {"deposit": 1, "withdrawal": 0, "lastDepositForDateTo": "2024-03-20",
                     **{k: {"count": 0, "amount": 0, "balance": 0, "contribution": 0, "arrears": 0,
                            "deferredInstallmentCount": 0} for k in ("ordinaryLoan", "emergencyLoan")}}


def reply(data):
    return json.dumps({"message": "ok", "data": data}, ensure_ascii=False, separators=(",", ":")).encode()


def nested(depth):
    return b"[" * depth + b"]" * depth


REPLIES = {
    "fund_reply": [reply({"fund": FUND}), reply({"fund": {"name": "a", "status": "x"}}),
                   reply({"fund": {**FUND, "establishmentDate": "1500-01-01"}}), reply({"fund": {"logoURL": "u"}}),
                   b'{"data":{"fund":{"id":18446744073709551616,"name":"a","status":"s"}}}'],
    "my_fund_reply": [reply({"funds": [{**FUND, "pendingRequestCount": 4, "member": MEMBER}]}),
                      reply({"funds": []}), reply({"funds": [{"id": 2, "name": "a", "status": "s"}]})],
    "fund_account_reply": [reply({"fundAccounts": [ACCOUNT, {"id": 1, "title": "a"}, {"title": "z"}]}),
                           reply({"fundAccount": {**ACCOUNT, **AUDIT, "bank": {"id": 3, "name": "ملت"}}}),
                           reply({"fundAccounts": [{**ACCOUNT, "statistics": {k: -1 for k in STATISTICS}}]})],
    "bank_reply": [reply({"banks": [{"id": 9, "name": "ملت", "logoURL": "u"}, {"logoURL": "u"}]}),
                   reply({"banks": []}), reply({"bank": {"id": 1}})],
    "member_reply": [reply({"member": MEMBER_DETAILS}), reply({"members": [MEMBER, {**MEMBER, "statistics": {}}]}),
                     reply({"member": {"id": 1, "membershipNumber": 1, "firstName": "a", "lastName": "b"}}),
                     reply({"member": MEMBER_STATISTICS}),
                     reply({"member": {"lastDeposits": [{"amount": 1, "paymentDate": "2024-03-20",
                                                         "forDate": ["2024-03-20"]}], "lastOrdinaryLoans": []}})],
    "user_reply": [reply({"user": USER}), reply({"user": {"email": "a@b.c"}}), reply({"numbers": ["09121234567"]}),
                   reply({"user": {"id": 0, "password": "h", "profile": None}})],
    "session_reply": [reply({"sessions": [SESSION, {**SESSION, "id": "cur", "current": True, "login": 500}]}),
                      reply({"sessions": []}), reply({"sessions": [{**SESSION, "login": -2**63}]})],
}


def jwt(payload):
    part = base64.urlsafe_b64encode(json.dumps(payload, ensure_ascii=False).encode()).rstrip(b"=")
    return b"eyJhbGciOiJIUzI1NiJ9." + part + b".c2ln"


def stored(token):
    return base64.b64encode(bytes(b ^ 0x5A for b in token))


def prefs(values):
    return json.dumps({"format": 1, "values": values}, ensure_ascii=False).encode()


def utf16(text):
    return b"\x01" + text.encode("utf-16-le")


def edit(flags, caret_prev, caret_next, previous, nxt):
    return bytes([flags, caret_prev, caret_next]) + b"\x00" + f"{previous}\n{nxt}".encode()


TOKEN = jwt({"jti": "0123456789a77", "fun": [{"i": 3, "s": "فعال", "m": 31, "p": {"a": False, "l": "w"}},
                                             {"i": 4, "s": "غیرفعال", "m": 41, "p": {"a": True}}]})

SEEDS = {
    **REPLIES,
    "cached_reply": [gzip.compress(REPLIES["fund_reply"][0], mtime=0),
                     gzip.compress(REPLIES["fund_account_reply"][0], mtime=0),
                     b"\x01" + REPLIES["member_reply"][0], b"\x01" + REPLIES["user_reply"][0],
                     gzip.compress(b"\xff\xfe not utf-8", mtime=0), gzip.compress(b"", mtime=0)[:-3]],
    "error_envelope": [b"application/json; charset=utf-8\n" + reply({"code": 4}),
                       b'text/plain; charset="windows-1256"\n{"message":"\xe1\xc7"}',
                       b"text/html\n<html>portal</html>", b'{"message":5,"data":[]}', b"x; charset=nonesuch\n{}"],
    "gzip": [gzip.compress(b"hello " * 20, mtime=0), gzip.compress(b"", mtime=0),
             gzip.compress(b"a", mtime=0) + b"trailing", b"\x1f\x8b\x08\x00", b""],
    "stored_token": [stored(TOKEN), TOKEN, stored(jwt({"jti": "0123456789a"})), b"not base64!",
                     jwt({"fun": {"i": 3}}), b"a.b.c"],
    "preferences_file": [prefs({"a": {"t": "int", "v": 5}, "b": {"t": "bool", "v": True},
                                "c": {"t": "text", "v": "متن"}, "d": {"t": "texts", "v": ["x", "y"]}}),
                         prefs({"big": {"t": "int", "v": 2**63}, "odd": {"t": "float", "v": 1.5}}),
                         b'{"format":2,"values":{}}', b"[]", b""],
    "jalali_text": [b"\x002024-03-20", b"\x002024-03-20T08:30:00Z", b"\x001403/01/01 08:30:00", b"\x001403/12/30",
                    "\x00فروردین 1403".encode(), b"\x009999-99-99", utf16("۱۴۰۳/۰۱/۰۱")],
    "money": [edit(0, 3, 4, "", "1234"), edit(0, 255, 5, "۱٬۲۳۴ ریال", "۱٬۲۳۴۵ ریال"),
              edit(1, 2, 3, "", "12.5"), edit(2, 0, 20, "", "99999999999"), "\x00\x00\x00۱٬۲۳۴ ریال".encode(),
              "\x00\x00\x00\u200e\u2212۱۲٫۵ تومان".encode()],
    "digits": [edit(0, 0, 4, "", "۱۲۳۴"), edit(3, 1, 2, "12", "1a2b3"), edit(1, 255, 255, "", "0009"),
               b"\x00\x00\x00" + "09121234567".encode(), utf16("-۱۲٬۳۴۵٫۶")],
}


# Inputs that once crashed a reader, kept under crashes/ and replayed with the corpus.
CRASHED = {
    "fund_reply": {"deep-nesting": b'{"data":{"fund":{"name":"a","status":"s","creator":' + nested(100000) + b"}}}"},
    "fund_account_reply": {"statistics-sum-overflow": reply(
        {"fundAccounts": [{**ACCOUNT, "id": i, "statistics": {k: 2**62 for k in STATISTICS}} for i in (1, 2)]})},
    "money": {"typed-amount-wraps": edit(0, 0, 20, "", "18446744073709551620")},
}


def write(root, seeds_of):
    for target, seeds in seeds_of.items():
        folder = root / target
        folder.mkdir(parents=True, exist_ok=True)
        for old in folder.glob("seed-*"):
            old.unlink()
        for number, seed in enumerate(seeds, 1):
            (folder / f"seed-{number:02d}").write_bytes(seed)


def main():
    write(CORPUS, SEEDS)
    for target, inputs in CRASHED.items():
        folder = CORPUS.parent / "crashes" / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, data in inputs.items():
            (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
