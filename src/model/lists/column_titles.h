/*
 * Gives each report column its Persian title as a compile-time string view, from which
 * list_descriptors.h picks the default columns of each list. The text itself is the identity of a
 * column: changing a character here means that a choice stored under the old text no longer equals
 * any title. Two columns of one list must not share a text, since columnValue is given nothing
 * else to tell them apart.
 */
#pragma once

#include "model/common/field_titles.h"

#include <QStringView>

namespace pelvora::columns {

// Titles of the report columns. They are also the stored column choices and the keys of
// ReportRow::columnValue, so each title is one constant, compared as an exact string.

inline constexpr QStringView amount = field_titles::amount;
// The spaces around the slash belong to the key. The ledger exports have the two roles as separate
// columns, depositor and withdrawer, with titles of their own.
inline constexpr QStringView depositorWithdrawer = u"واریز / برداشت کننده";
inline constexpr QStringView date = u"تاریخ";
inline constexpr QStringView forMonth = u"بابت ماه";
inline constexpr QStringView titleBorrower = u"عنوان / وام\u200cگیرنده";
inline constexpr QStringView borrower = u"وام\u200cگیرنده";
inline constexpr QStringView installmentDueDate = u"سررسید قسط";
inline constexpr QStringView paymentDate = u"تاریخ پرداخت";
inline constexpr QStringView loanAmount = u"مبلغ وام";
inline constexpr QStringView type = u"نوع";
inline constexpr QStringView lendingDate = u"تاریخ اعطا";
// Starts with the whole text of loanBalance, so a prefix test would confuse the two columns.
inline constexpr QStringView loanBalanceSettlementDate = u"مانده وام / تاریخ تسویه";
inline constexpr QStringView applicant = u"متقاضی";
inline constexpr QStringView turnDate = u"تاریخ نوبت";
inline constexpr QStringView status = u"وضعیت";
// Also the first word of lastName and fatherName, another reason to compare whole titles only.
inline constexpr QStringView firstName = u"نام";
inline constexpr QStringView lastName = u"نام خانوادگی";
inline constexpr QStringView deposit = u"سپرده";
inline constexpr QStringView loanBalance = u"مانده وام";
inline constexpr QStringView membershipDate = u"تاریخ عضویت";
inline constexpr QStringView withdrawalDate = u"تاریخ انصراف";
// describeTransferFilter spells the same words for this column and toAccount in its own literals,
// so a change of wording here does not reach the summary.
inline constexpr QStringView fromAccount = u"از حساب";
inline constexpr QStringView toAccount = u"به حساب";
// The further columns of the ledger exports.
inline constexpr QStringView depositor = u"واریزکننده";
inline constexpr QStringView withdrawer = u"برداشت\u200cکننده";
// Shares its constant with the sort label of the member lists, so an edit in field_titles changes
// the sort menu and the stored column key together.
inline constexpr QStringView membershipNumber = field_titles::membershipNumber;
inline constexpr QStringView account = u"حساب";
inline constexpr QStringView id = u"شناسه";
// The transfer summary labels its piece from this same field title.
inline constexpr QStringView trackingCode = field_titles::trackingCode;
inline constexpr QStringView description = field_titles::description;
inline constexpr QStringView title = u"عنوان";
// The further columns of the loan-area exports.
inline constexpr QStringView deferredInstallments = u"اقساط معوق";
inline constexpr QStringView paidInstallments = u"اقساط پرداخت\u200cشده";
inline constexpr QStringView nextInstallmentAmount = u"مبلغ قسط بعدی";
// Extends the text of installmentDueDate by one word; the two are separate columns.
inline constexpr QStringView nextInstallmentDueDate = u"سررسید قسط بعدی";
inline constexpr QStringView loanDueDate = u"سررسید وام";
inline constexpr QStringView feeAmount = u"مبلغ کارمزد";
// This title, installmentId and turnId each begin with the text of id and add what the number
// belongs to.
inline constexpr QStringView loanId = u"شناسه وام";
inline constexpr QStringView installmentNumber = u"شماره قسط";
inline constexpr QStringView installmentId = u"شناسه قسط";
inline constexpr QStringView turnId = u"شناسه نوبت";
// The further columns of the member exports.
inline constexpr QStringView leader = u"سرگروه";
inline constexpr QStringView lastDepositMonth = u"آخرین ماه سپرده";
inline constexpr QStringView fatherName = u"نام پدر";
inline constexpr QStringView birthDate = u"تاریخ تولد";
inline constexpr QStringView landline = u"تلفن ثابت";
inline constexpr QStringView mobile = u"تلفن همراه";
inline constexpr QStringView address = u"آدرس";
inline constexpr QStringView postalCode = u"کد پستی";
// Begins with the text of account, which is a separate ledger column.
inline constexpr QStringView bankAccountNumber = u"حساب بانکی";
inline constexpr QStringView bankCardNumber = u"کارت بانکی";
inline constexpr QStringView bankSheba = u"شبا";

} // namespace pelvora::columns
