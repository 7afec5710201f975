#!/usr/bin/env python3
"""Writes the seed inputs of every fuzz target under fuzz/corpus/<target>/: a few small valid inputs and edge
cases each, and the inputs that once crashed under fuzz/crashes/. Run it after changing a seed below; the
files it writes are checked in."""
import base64
import gzip
import json
import pathlib
import struct
import zlib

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

NAME = {"firstName": "مریم", "lastName": "احمدی"}
MEMBER_REF = {"membershipNumber": 5, "profile": NAME}
ACCOUNT_REF = {"id": 2, "title": "حساب پس‌انداز", "bankID": 2}
DEPOSIT = {"id": 1, "fundAccountID": 2, "memberID": 3, "amount": 2000000, "paymentDate": "2024-04-29T08:30:00Z",
           "forDate": ["2024-03-20", "2024-04-20"], "trackingCode": "DP1", "description": "واریز", **AUDIT,
           "member": MEMBER_REF, "fundAccount": ACCOUNT_REF}
ENTRY = {"id": 4, "fundAccountID": 2, "type": "کارمزد وام", "title": "کارمزد", "amount": 300000,
         "date": "2024-04-29T08:30:00Z", "loan": {"id": 1, "memberID": 3, "member": MEMBER_REF}, **AUDIT,
         "fundAccount": ACCOUNT_REF}
TRANSFER = {"id": 5, "fromFundAccountID": 1, "toFundAccountID": 2, "amount": 100, "date": "2024-04-29T08:30:00Z",
            **AUDIT, "fundAccountFrom": ACCOUNT_REF, "fundAccountTo": {"id": 1, "title": "اصلی"}}
LOAN = {"id": 1, "fundAccountID": 2, "installmentsFundAccountID": 1, "memberID": 3, "type": "عادی",
        "amount": 12000000, "lendingDate": "2024-03-20T08:30:00Z", "contributionID": 4, **AUDIT,
        "member": MEMBER_REF, "fundAccount": ACCOUNT_REF, "contribution": {"fundAccountID": 2, "amount": 5},
        "paidInstallmentCount": 2, "deferredInstallmentCount": 1, "nextInstallmentID": 9,
        "nextInstallmentAmount": 1000000, "nextInstallmentDueDate": "2024-05-20",
        "installments": [{"id": 9, "amount": 1000000, "dueDate": "2024-05-20"}]}
INSTALLMENT = {"id": 9, "fundID": 1, "loanID": 1, "amount": 1000000, "dueDate": "2024-05-20",
               "paymentDate": "2024-05-21T08:30:00Z", "number": 3, **AUDIT,
               "loan": {"installmentsFundAccountID": 1, "memberID": 3, "member": MEMBER_REF, "type": "عادی",
                        "amount": 12000000}}
TURN = {"id": 2, "memberID": 3, "status": "در انتظار", "loanID": None, "date": "2024-06-20T08:30:00Z",
        "dateOrder": 1073741824, "amount": 25000000, **AUDIT, "member": MEMBER_REF,
        "loan": {"type": "عادی", "amount": 5}}
REQUEST_MEMBER = {"i": 3, "n": 5, "f": "مریم", "l": "احمدی"}
REQUESTS = [
    {"id": 1, "fundID": 1, "type": "واریز", "status": "در انتظار پاسخ", "createdAt": "2024-04-29T09:00:00Z",
     "createdBy": 2, "content": {"m": [REQUEST_MEMBER], "a": 5000000, "p": "2024-04-29T08:30:00Z",
                                 "f": ["2024-03-20", "2024-04-20"], "t": "1"}, "creator": NAME},
    {"id": 2, "fundID": 1, "type": "قسط", "status": "تایید شده", "createdAt": "2024-04-29T09:00:00Z",
     "createdBy": 2, "respondedAt": "2024-04-30T09:00:00Z", "respondedBy": 1, "responder": NAME,
     "content": {"m": REQUEST_MEMBER, "i": 9, "l": 1, "a": 1500000, "p": "2024-04-29T08:30:00Z"}},
    {"id": 3, "fundID": 1, "type": "وام", "status": "رد شده", "response": "نه", "createdAt": "2024-04-29T09:00:00Z",
     "createdBy": 2, "content": {"m": REQUEST_MEMBER, "y": "عادی", "a": 50000000, "d": "خرید"}},
    {"id": 4, "fundID": 2, "type": "پیوستن", "status": "در انتظار پاسخ", "createdAt": "2024-04-29T09:00:00Z",
     "createdBy": 6, "createdFor": 1, "createdForUser": USER, "fund": FUND},
]
NOTIFICATION = {"id": 1, "title": "جلسه", "content": "جمعه", "priority": "بالا", "createdAt": "2024-04-29T09:00:00Z",
                "createdBy": 1, "recipient": {"readAt": "2024-04-29T10:00:00Z"}, "creator": NAME}
DELIVERY = {"notificationID": 1, "recipientID": 2, "readAt": None, "createdAt": "2024-04-29T09:00:00Z",
            "createdBy": 1, "creator": NAME, "notification": NOTIFICATION, "user": {"id": 2, "profile": NAME}}
MEMBER_ROW = {**MEMBER, "profile": {**NAME, "memberID": 11}, "statistics": {"deposit": 5, "loanBalance": 0,
              "deferredInstallmentCount": 0, "lastDepositForDateTo": "2024-03-20"}}
NAME_CURSOR = {"name": {"w": None, "l": "احمدی", "id": 11}}
PAGE_CURSORS = [{"paymentDate": {"v": "2024-04-29T08:30:00Z", "id": 1}, "desc": True}, {"date": {}},
                {"id": {"v": 4, "id": 4}}, {"number": {"o": 20}}, {"notificationID": {"v": 1, "id": 1}},
                {"lastName": {"w": None, "v": "احمدی", "id": 11}}, NAME_CURSOR, {"deposit": None, "desc": "yes"}]


def page(items, cursor=None):
    return reply({"items": items, "nextCursor": cursor})


SECTION_REPLIES = {
    "ledger_reply": [page([DEPOSIT, {**DEPOSIT, "id": 2, "amount": -5, "forDate": None}], PAGE_CURSORS[0]),
                     page([ENTRY, {**ENTRY, "type": None, "loan": None}], {"date": {"v": "x", "id": 4}}),
                     page([TRANSFER]), reply({"statistics": {"count": 3, "amount": -2**63}}),
                     reply({"deposit": DEPOSIT, "incomeExpense": ENTRY, "transfer": TRANSFER}),
                     page([{**DEPOSIT, "paymentDate": "1403/01/01"}], {"paymentDate": 5})],
    "loan_reply": [page([LOAN], {"lendingDate": {"o": 20}}), reply({"loan": LOAN}),
                   reply({"statistics": {"count": 1, "amount": 2, "balance": 3}}),
                   reply({"loan": {"installmentsFundAccountID": 1, "balance": 5, "nextInstallment": None}}),
                   page([{"id": 1, "type": "اضطراری", "amount": 2**63 - 1, "balance": -1}]), reply({"loan": {}})],
    "installment_reply": [page([INSTALLMENT], {"dueDate": {"o": 40}, "desc": True}),
                          reply({"installment": INSTALLMENT, "nextInstallments": [
                              {"id": 10, "amount": 1, "dueDate": "2024-06-20"}]}),
                          reply({"statistics": {"count": 2, "amount": 3}}),
                          reply({"nextInstallment": {"id": 10, "amount": 1}}), reply({"installment": None})],
    "loan_turn_reply": [page([TURN, {**TURN, "dateOrder": -1, "status": "پرداخت شده", "loanID": 1}],
                             {"number": {"o": 20}}),
                        reply({"loanTurn": TURN}), reply({"statistics": {"count": 7}}),
                        reply({"loanTurn": {**TURN, "dateOrder": 2**31}})],
    "request_reply": [page(REQUESTS, {"id": {"v": 4, "id": 4}, "desc": True}),
                      page([{**REQUESTS[1], "type": "واریز"}, {**REQUESTS[0], "content": "not an object"}]),
                      reply({"statistics": {"count": 4, "pendingCount": 2}}),
                      reply({"request": REQUESTS[0], "installment": {"id": 9}}),
                      reply({"contents": [r["content"] for r in REQUESTS[:3]]})],
    "notification_reply": [page([NOTIFICATION, {**NOTIFICATION, "recipient": None}], {"id": {"v": 1, "id": 1}}),
                           page([DELIVERY], {"notificationID": {"v": 1, "id": 1}, "recipientID": None}),
                           reply({"recipients": [DELIVERY, {**DELIVERY, "recipientID": 1}]}),
                           reply({"notification": NOTIFICATION, "recipient": DELIVERY}),
                           reply({"statistics": {"count": 4, "unreadCount": 2}})],
    "member_page_reply": [page([MEMBER_ROW, {**MEMBER_ROW, "id": 12, "withdrawalDate": "2024-03-20"}], NAME_CURSOR),
                          json.dumps({"data": {"items": [MEMBER_ROW], "nextCursor": None,
                                               "extra": {"profileAccess": "w"}}}, ensure_ascii=False).encode(),
                          reply({"members": [{"id": 11, "userID": 6, "leaderID": 4, "membershipNumber": 5,
                                              "permissions": {"a": True}, "profile": NAME},
                                             {"id": 4, "membershipNumber": 1, "permissions": {}, "profile": NAME}]}),
                          reply({"members": [{"id": 11, "membershipNumber": 5, "firstName": "a", "lastName": "b",
                                              "avatarURL": "u", "gender": "زن"}]}),
                          reply({"statistics": [{"memberID": 11, "deposit": 1}]})],
}
REPLIES.update(SECTION_REPLIES)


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
    "cursor": [json.dumps(c, ensure_ascii=False).encode() for c in PAGE_CURSORS] +
              [b"[]", b"null", b"{}", b'{"date":{"v":' + nested(1000) + b',"id":1}}'],
    "digits": [edit(0, 0, 4, "", "۱۲۳۴"), edit(3, 1, 2, "12", "1a2b3"), edit(1, 255, 255, "", "0009"),
               b"\x00\x00\x00" + "09121234567".encode(), utf16("-۱۲٬۳۴۵٫۶")],
}


def png(width, height, rows=None):
    def chunk(kind, payload):
        return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload))
    raw = rows if rows is not None else b"".join(b"\x00" + b"\x80\x20\x40" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


GIF = (b"GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,\x00\x00\x00\x00"
       b"\x01\x00\x01\x00\x00\x02\x02D\x01\x00;")
BMP = (b"BM" + struct.pack("<IHHI", 58, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0) +
       b"\x10\x20\x30\x00")
MIN, MAX = -2**63, 2**63 - 1
EVIL = "\u202Eevil.exe"
EVIL_NAME = {"firstName": "\u2066" + EVIL, "lastName": "\u202Bعلی\u202C"}
# Records holding the ends of the int64 range and bidi controls, in every section's shape.
EXTREME_REPLIES = [
    page([{**DEPOSIT, "amount": MIN, "trackingCode": "\u202EAB12\u202C", "member": {"membershipNumber": MAX,
                                                                                    "profile": EVIL_NAME}},
          {**DEPOSIT, "id": 2, "amount": MAX}]),
    reply({"deposit": {**DEPOSIT, "amount": MIN}, "incomeExpense": {**ENTRY, "amount": MIN},
           "transfer": {**TRANSFER, "amount": MIN}}),
    page([{**ENTRY, "amount": MIN, "title": EVIL}, {**ENTRY, "id": 5, "amount": MAX, "type": None}]),
    page([{**TRANSFER, "amount": MIN}, {**TRANSFER, "id": 6, "amount": MAX}]),
    page([{**LOAN, "amount": MAX, "balance": MIN, "nextInstallmentAmount": MIN, "member": {"membershipNumber": 1,
                                                                                           "profile": EVIL_NAME}}]),
    reply({"loan": {**LOAN, "amount": MIN, "installments": [{"id": 9, "amount": MIN, "dueDate": "2024-05-20"},
                                                            {"id": 10, "amount": MAX, "dueDate": "2024-06-20"}]}}),
    page([{**INSTALLMENT, "amount": MIN}, {**INSTALLMENT, "id": 10, "amount": MAX}]),
    reply({"installment": {**INSTALLMENT, "amount": MIN}}),
    page([{**TURN, "amount": MIN, "dateOrder": MIN}, {**TURN, "id": 3, "amount": MAX, "dateOrder": MAX}]),
    reply({"loanTurn": {**TURN, "amount": MIN}}),
    page([{**REQUESTS[0], "content": {**REQUESTS[0]["content"], "a": MIN,
                                      "m": [REQUEST_MEMBER, {**REQUEST_MEMBER, "i": 4, "f": EVIL}]}},
          {**REQUESTS[0], "id": 5, "content": {**REQUESTS[0]["content"], "a": MAX,
                                                "m": [REQUEST_MEMBER, REQUEST_MEMBER, REQUEST_MEMBER]}},
          {**REQUESTS[1], "content": {**REQUESTS[1]["content"], "a": MIN}},
          {**REQUESTS[2], "content": {**REQUESTS[2]["content"], "a": MIN, "d": EVIL}}]),
    reply({"contents": [{**REQUESTS[0]["content"], "a": MIN}, {**REQUESTS[1]["content"], "a": MIN},
                        {**REQUESTS[2]["content"], "a": MAX}]}),
    page([{**MEMBER_ROW, "profile": {**EVIL_NAME, "memberID": 11},
           "statistics": {"deposit": MIN, "loanBalance": MAX, "deferredInstallmentCount": MIN,
                          "lastDepositForDateTo": "2024-03-20"}},
          {**MEMBER_ROW, "id": 12, "statistics": {"deposit": MAX, "loanBalance": MIN, "deferredInstallmentCount": 0}}],
         NAME_CURSOR),
    reply({"member": {**MEMBER_DETAILS, "profile": {**EVIL_NAME, "memberID": 9}, "membershipNumber": MAX,
                      "lastDeposits": [{"amount": MIN, "paymentDate": "2024-03-20", "forDate": ["2024-03-20"]}],
                      "lastWithdrawals": [{"amount": MAX, "paymentDate": "2024-03-20"}],
                      "lastOrdinaryLoans": [{"amount": MIN, "balance": MAX, "lendingDate": "2024-03-20",
                                             "nextInstallmentAmount": MIN}],
                      **{k: v for k, v in MEMBER_STATISTICS.items() if k != "deposit"}, "deposit": MIN,
                      "withdrawal": MAX}}),
    reply({"fundAccounts": [{**ACCOUNT, "title": EVIL, "statistics": {k: MIN for k in STATISTICS}},
                            {**ACCOUNT, "id": 6, "statistics": {k: MAX for k in STATISTICS}}]}),
    page([{**NOTIFICATION, "title": EVIL, "content": "\u2067" + EVIL}], {"id": {"v": 1, "id": 1}}),
    reply({"members": [{"id": 11, "membershipNumber": MAX, "firstName": EVIL, "lastName": "b", "avatarURL": "u"}]}),
]
SCREEN_READERS = [seed for target in SECTION_REPLIES.values() for seed in target] + \
    REPLIES["fund_account_reply"] + REPLIES["member_reply"] + EXTREME_REPLIES
SEEDS.update({
    "list_rows": SCREEN_READERS,
    "form_bodies": SCREEN_READERS,
    "report_rows": SCREEN_READERS,
    "report_files": EXTREME_REPLIES + [SECTION_REPLIES[t][0] for t in ("ledger_reply", "loan_reply",
                                                                          "installment_reply", "loan_turn_reply",
                                                                          "member_page_reply")],
    "update_manifest": [b"application/json\n" + json.dumps({"windows": {"version": 57, "url": "https://e.org/p"}}).encode(),
                        b"application/json; charset=windows-1256\n{\"windows\":{\"version\":2,\"url\":\"\xe1\xc7\"}}",
                        b"\n{\"windows\":{\"version\":9223372036854775808}}", b"\n{\"windows\":{\"version\":-1,\"url\":5}}",
                        b"text/plain; charset=nonesuch\n{}", b"\n[]", b"\n" + nested(1000), b""],
    "push_payload": [b"request\n" + json.dumps({"type": "پیوستن", "status": "تایید شده", "fundID": 3},
                                               ensure_ascii=False).encode() +
                     b"\nfund\n" + json.dumps({**FUND, "member": MEMBER}, ensure_ascii=False).encode(),
                     b"request\n" + json.dumps({"type": "پیوستن", "status": "رد شده", "fundID": MAX},
                                               ensure_ascii=False).encode(),
                     b"invite\n" + json.dumps({**REQUESTS[3], "fund": {**FUND, "name": EVIL}}, ensure_ascii=False).encode(),
                     b"notification\n" + json.dumps({**NOTIFICATION, "title": EVIL}, ensure_ascii=False).encode(),
                     b"notification\n[1]\ninvite\nnull\nrequest\n{\"type\":5}", b"request\n" + nested(1000)],
    "preference_values": [prefs({"defaultFund": {"t": "text", "v": json.dumps({"id": 7, "name": EVIL}, ensure_ascii=False)},
                                 "banks": {"t": "text", "v": json.dumps([{"id": 1, "name": "ملت", "logoURL": "u"}],
                                                                        ensure_ascii=False)},
                                 "sortDeposit": {"t": "int", "v": 3}, "sortMember": {"t": "int", "v": MIN},
                                 "columnsDeposit": {"t": "texts", "v": ["مبلغ", "مبلغ", "نامعلوم", ""]},
                                 "columnsMember": {"t": "texts", "v": []}, "currency": {"t": "int", "v": MAX},
                                 "deferredDeposit7": {"t": "int", "v": 5}, "fund7Accounts": {"t": "texts", "v": ["x"]},
                                 "turnHasDay": {"t": "bool", "v": False}}),
                          prefs({"defaultFund": {"t": "text", "v": "{\"id\":18446744073709551616,\"name\":1}"},
                                 "banks": {"t": "text", "v": "[{\"id\":\"x\"}]"}, "sortLoan": {"t": "text", "v": "1"}}),
                          json.dumps({"id": 7, "name": "صندوق"}, ensure_ascii=False).encode(), b"{}", b""],
    "server_image": [png(2, 2), png(48, 30), png(1, 1)[:-20], png(100000, 100000, rows=b""), GIF, GIF[:20], BMP,
                     b"\x89PNG\r\n\x1a\n", b"<svg xmlns='http://www.w3.org/2000/svg'/>", b""],
    "utf8_body": [b"application/json; charset=windows-1256\n{\"data\":{\"name\":\"\xe1\xc7\"}}",
                  b"application/json; charset=\"utf-16le\"\n" + '{"data":{}}'.encode("utf-16-le"),
                  b"application/json; charset=UTF-8\n" + reply({"x": 1}), b"text/plain; charset=nonesuch\n\xff\xfe",
                  b"application/json; charset=iso-8859-1\n" + bytes(range(256)), reply({"user": USER})],
    "mask_formatter": [edit(0, 0, 4, "", "6037"), edit(0, 255, 30, "6037 99", "6037 9912 3456 7890 12"),
                       edit(1, 2, 26, "IR", "IR" + "1" * 30), edit(2, 3, 3, "##-#", "۱۲۳۴"),
                       edit(3, 0, 0, "", "\u202E1234"), edit(0, 200, 200, "", "")],
})


def cache_file(rows, schema=None, cut=None):
    """A cache database as the program writes it (get_response_table, gzip-compressed bodies), in small pages."""
    import os
    import sqlite3
    import tempfile
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "pelvora2.db")
        db = sqlite3.connect(path)
        db.execute("PRAGMA page_size=512")
        db.execute(schema or "CREATE TABLE IF NOT EXISTS get_response_table (path TEXT NOT NULL, "
                   "query TEXT NOT NULL DEFAULT '', body_bytes BLOB NOT NULL, updated_at INTEGER NOT NULL, "
                   "PRIMARY KEY (path, query))")
        for row in rows:
            db.execute("INSERT INTO get_response_table VALUES (?, ?, ?, ?)", row)
        db.commit()
        db.close()
        data = pathlib.Path(path).read_bytes()
    return data[:cut] if cut else data


def desktop_entry(name, types, extra=""):
    return (f"[Desktop Entry]\nType=Application\nName={name}\nExec={name} %u\nMimeType={types}\n{extra}").encode()


CACHED_ROWS = [("/v1/fund/1/deposit", "sort=1", gzip.compress(page([DEPOSIT]), mtime=0), 1711000000000),
               ("/v1/user", "", gzip.compress(reply({"user": USER}), mtime=0), 1711000000000)]
SMS_APP = desktop_entry("sms-app", "x-scheme-handler/sms;")
VIEWER = desktop_entry("viewer", "application/pdf;image/png;")
SEEDS.update({
    "cache_database": [cache_file(CACHED_ROWS), cache_file([("/v1/fund/2", "", b"not gzip", 0)]),
                       cache_file([], "CREATE TABLE get_response_table (path TEXT, body BLOB)"),
                       cache_file(CACHED_ROWS, cut=700), b"SQLite format 3\x00" + b"\x00" * 84, b"not a database",
                       b""],
    "mime_defaults": [b"\0".join([b"[Default Applications]\nx-scheme-handler/sms=sms-app.desktop\n", b"", b"",
                                   b"[MIME Cache]\napplication/pdf=viewer.desktop;\n", SMS_APP, VIEWER]),
                      b"\0".join([b"[Removed Associations]\nimage/png=viewer.desktop;\n",
                                   b"[Added Associations]\nimage/png=missing.desktop;viewer.desktop;\n",
                                   b"[Default Applications]\napplication/pdf=viewer.desktop\n", b"", b"", VIEWER]),
                      b"\0".join([b"", b"", b"", b"", desktop_entry("sms-app", "x-scheme-handler/sms", "Hidden=true"),
                                   b"[Desktop Entry\nMimeType=;;;\n"]),
                      b"\0".join([b"[Default Applications]\n=\n==\n[\n", b"\xff\xfe", b"[MIME Cache]\n;;;=;\n"]),
                      b""],
    "token_backend": [b"\x00" + stored(TOKEN), b"\x01\0" + stored(TOKEN), b"\x02\0" + stored(TOKEN),
                      b"\x03junk", b"\x00not base64!\0" + stored(TOKEN), b"\x01\0" + TOKEN,
                      b"\x00" + stored(jwt({"fun": {"i": 3}})) + b"\0" + stored(TOKEN), b"\x01"],
    "screen_cards": SCREEN_READERS,
})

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
