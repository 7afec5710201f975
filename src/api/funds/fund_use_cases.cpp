/*
 * Saves a fund as an update or a create, and puts a picked logo through a shrink step before
 * handing it to the repository.
 */
#include "api/funds/fund_use_cases.h"

#include "api/rest/unreadable_image_error.h"
#include "core/base/image_compress.h"

namespace pelvora {

QCoro::Task<void> SaveFundUseCase::operator()(std::shared_ptr<Fund> fund) const {
    // Id 0 marks a fund not created yet; createFund writes the new id into this shared object, so
    // saving it again becomes an update.
    if (fund->id != 0) {
        auto updating = repository_->updateFund(fund);
        co_await std::move(updating);
        co_return;
    }
    if (fund->logoBytes)
        fund->logoURL = QStringLiteral("l"); // the logo went up when it was picked
    auto creating = repository_->createFund(fund);
    co_await std::move(creating);
}

UploadFundLogoUseCase::UploadFundLogoUseCase(std::shared_ptr<FundRepository> r, Compressor compress)
    : repository_(std::move(r)), compress_(std::move(compress)) {
    // Calling an empty std::function would throw std::bad_function_call, so the default is put in
    // place at construction.
    if (!compress_)
        compress_ = compressImageForUploadInBackground;
}

QCoro::Task<QByteArray> UploadFundLogoUseCase::operator()(QByteArray pickedBytes,
                                                          std::optional<qint64> fundId) const {
    // Copies: the use case may be gone when the coroutine resumes.
    const auto repository = repository_;
    // Last use of a member: after the suspension below only locals and parameters are touched.
    auto shrinking = compress_(std::move(pickedBytes));
    const std::optional<QByteArray> jpeg = co_await std::move(shrinking);
    if (!jpeg)
        throw UnreadableImageError();
    auto upload = repository->uploadFundLogo(*jpeg, fundId);
    co_await std::move(upload);
    co_return *jpeg;
}

} // namespace pelvora
