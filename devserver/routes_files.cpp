// Upload addresses (PUT of the bytes, GET serves them back), the generated bank logos and the site's update
// manifest.
#include "routes.h"

namespace pelvora::devserver {

namespace {
// A 48 by 48 BMP: a disc of the bank's colour on white.
std::string bankLogo(std::uint32_t colour) {
    // Rows are written without padding, which BMP allows only when a row's bytes divide by 4. Here
    // a row is 48 * 3 = 144 bytes; a new size has to keep that.
    constexpr int size = 48;
    constexpr std::uint32_t pixelBytes = size * size * 3;
    std::string out = "BM";
    // The headers take 14 + 40 = 54 bytes and the pixels 6912, so the file size written is 6966.
    // The fields are positional: moving or resizing one shifts everything after it.
    putLittleEndian(out, 54 + pixelBytes, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 54, 4);
    // The 40-byte info header starts here with its own length, followed by width, height, planes
    // and bits per pixel.
    putLittleEndian(out, 40, 4);
    putLittleEndian(out, size, 4);
    putLittleEndian(out, size, 4);
    putLittleEndian(out, 1, 2);
    putLittleEndian(out, 24, 2);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, pixelBytes, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 2835, 4);
    putLittleEndian(out, 0, 4);
    putLittleEndian(out, 0, 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Doubled coordinates put the centre between pixels 23 and 24 without fractions: x = 0
            // gives -47 and x = 47 gives 47. The disc is symmetric, so BMP's bottom-up row order
            // does not show.
            const int dx = 2 * x - size + 1, dy = 2 * y - size + 1;
            // The limit is doubled as well: 44 stands for a radius of 22 pixels. In row 24, dy is
            // 1, so x runs from 2 to 45 inside the disc.
            const bool inside = dx * dx + dy * dy <= (size - 4) * (size - 4);
            const std::uint32_t rgb = inside ? colour : 0xFFFFFF;
            out += static_cast<char>(rgb & 0xFF);         // blue
            out += static_cast<char>((rgb >> 8) & 0xFF);  // green
            out += static_cast<char>((rgb >> 16) & 0xFF); // red
        }
    return out;
}
} // namespace

void registerFileRoutes(httplib::Server& server, Context& ctx) {
    // The site's update manifest, naming the program's own build: no update is offered.
    server.Get("/app/version.json", open(ctx, [](const httplib::Request&, httplib::Response& res) {
                   // The build number has to be numeric text: std::stoll throws on anything else,
                   // and the manifest carries a number, not a string.
                   const Json manifest{{"windows", Json{{"version", std::stoll(PELVORA_BUILD_NUMBER)}}}};
                   res.set_content(manifest.dump(), "application/json");
               }));
    server.Put(
        R"(/upload/([A-Za-z0-9]+))", open(ctx, [&ctx](const httplib::Request& req, httplib::Response& res) {
            // The token in the path is looked up among the pending uploads, and its entry tells
            // the user and fund; the request itself brings no Auth.
            auto upload = ctx.state.uploads.find(req.matches[1].str());
            if (upload == ctx.state.uploads.end())
                throw notFound("آدرس بارگذاری معتبر نیست.");
            // Checked before anything is stored, so a rejected body leaves the token in place for
            // another try.
            if (req.body.size() < 4 || static_cast<unsigned char>(req.body[0]) != 0xFF ||
                static_cast<unsigned char>(req.body[1]) != 0xD8)
                throw HttpError(422, "فایل ارسالی تصویر JPEG نیست.");
            const std::string url = ctx.state.baseUrl + "/upload/" + upload->first;
            ctx.state.files[upload->first] = req.body;
            // The entry is copied, and url built, before the erase, because erasing invalidates
            // the iterator. Once erased, the token accepts no second PUT.
            const PendingUpload pending = upload->second;
            ctx.state.uploads.erase(upload);
            auto fund = ctx.state.funds.find(pending.fundId);
            // A fundId of 0 marks a logo sent before its fund exists; the address is then kept on
            // the user.
            if (pending.fundId != 0 && fund != ctx.state.funds.end()) {
                fund->second.fields["logoURL"] = url;
                fund->second.audit.updatedAt = isoInstant(unixNow());
                fund->second.audit.updatedBy = pending.userId;
            } else if (auto user = ctx.state.users.find(pending.userId); user != ctx.state.users.end()) {
                user->second.pendingLogoUrl = url; // taken by the fund created next with logoURL "l"
            }
            res.status = 200;
        }));

    server.Get(R"(/upload/([A-Za-z0-9]+))",
               open(ctx, [&ctx](const httplib::Request& req, httplib::Response& res) {
                   // Only finished uploads are in files, so an address still waiting for its PUT
                   // is answered as not found.
                   auto file = ctx.state.files.find(req.matches[1].str());
                   if (file == ctx.state.files.end())
                       throw notFound();
                   res.set_content(file->second, "image/jpeg");
               }));

    server.Get(R"(/bank/(\d+)\.bmp)", open(ctx, [&ctx](const httplib::Request& req, httplib::Response& res) {
                   auto bank = ctx.state.banks.find(pathId(req, 1, "بانک یافت نشد."));
                   if (bank == ctx.state.banks.end())
                       throw notFound("بانک یافت نشد.");
                   // The image is drawn anew for each request from the bank's colour; no copy is
                   // stored.
                   res.set_content(bankLogo(bank->second.colour), "image/bmp");
               }));
}

} // namespace pelvora::devserver
