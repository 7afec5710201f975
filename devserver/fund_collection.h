// The routes every collection of a fund's records has, under /v1/fund/{fund}/<path>: its list and its
// statistics, one record, and its writes, each behind the checks they share. A route first finds the fund
// among the caller's (404 unknown, 403 not a member). A record's route then looks the id of its second
// capture up among the fund's records (404 with the collection's text, whatever the caller may do) and only
// then checks the caller's right; a route of the collection checks the right at once. A handler returns the
// reply's data.
#pragma once

#include <httplib.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

#include "http_context.h"

namespace pelvora::devserver {

// Who may call a route: any member of the fund (the handler decides), a reader of the record (what the
// collection's sight says), a reader of the section, or a writer of the section; 403 for anyone else.
enum class Right { member, recordReader, sectionReader, writer };

// What a caller finds of a record: the record, a refusal (403), or nothing (404, as for an unknown id).
enum class Sight { shown, refused, hidden };

template <typename Record> struct FundCollection {
    std::string path;     // after /v1/fund/{fund}/: "deposit", "loan/installment"
    const char* section;  // the permission letter of the section
    const char* notFound; // the text of an unknown id
    std::map<std::int64_t, Record>& (*records)(ServerState& state);
    // What the caller finds of a record; none: a reader of the section finds every record, others are
    // refused.
    Sight (*sight)(const ServerState& state, const FundAccess& access, const Auth& auth,
                   const Record& record) = nullptr;
};

// The records that one part of the state holds: recordsIn<&ServerState::ledger, &LedgerState::deposits>.
template <auto Part, auto Records> auto& recordsIn(ServerState& state) {
    return (state.*Part).*Records;
}

// The fund's record with the id; 404 with the collection's text when the fund has none.
template <typename Record>
Record& recordOf(const FundCollection<Record>& collection, ServerState& state, std::int64_t fundId,
                 std::int64_t id) {
    auto& records = collection.records(state);
    const auto it = records.find(id);
    if (it == records.end() || it->second.fundId != fundId)
        throw notFound(collection.notFound);
    return it->second;
}

enum class Method { get, post, put, del };

using CollectionHandler = std::function<Json(const httplib::Request&, ServerState&, FundAccess&, Auth&)>;
template <typename Record>
using RecordHandler = std::function<Json(const httplib::Request&, ServerState&, FundAccess&, Auth&, Record&)>;

// Registers the routes of one collection; the routes keep what they need, this object may go.
template <typename Record> class CollectionRoutes {
public:
    CollectionRoutes(httplib::Server& server, Context& ctx, FundCollection<Record> collection)
        : server_(server), ctx_(ctx), collection_(std::move(collection)),
          path_(R"(/v1/fund/(\d+)/)" + collection_.path) {}

    void list(CollectionHandler handler) { onCollection(Method::get, "", Right::member, std::move(handler)); }
    void statistics(CollectionHandler handler) {
        onCollection(Method::get, "/statistics", Right::member, std::move(handler));
    }
    // POST: 201.
    void create(CollectionHandler handler) {
        onCollection(Method::post, "", Right::writer, std::move(handler), 201);
    }
    void read(RecordHandler<Record> handler) {
        onRecord(Method::get, "", Right::recordReader, std::move(handler));
    }
    void update(RecordHandler<Record> handler) {
        onRecord(Method::put, "", Right::writer, std::move(handler));
    }
    void remove(RecordHandler<Record> handler) {
        onRecord(Method::del, "", Right::writer, std::move(handler));
    }

    // A route at the collection's path and the suffix.
    void onCollection(Method method, const std::string& suffix, Right right, CollectionHandler handler,
                      int status = 200) {
        add(method, path_ + suffix,
            [&ctx = ctx_, collection = collection_, right, status,
             handler = std::move(handler)](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                require(collection, ctx.state, access, auth, right, nullptr);
                sendData(res, handler(req, ctx.state, access, auth), status);
            });
    }

    // A route at a record's path (the collection's, then the id) and the suffix.
    void onRecord(Method method, const std::string& suffix, Right right, RecordHandler<Record> handler,
                  int status = 200) {
        add(method, path_ + R"(/(\d+))" + suffix,
            [&ctx = ctx_, collection = collection_, right, status,
             handler = std::move(handler)](const httplib::Request& req, httplib::Response& res, Auth& auth) {
                FundAccess access = fundAccess(ctx, auth, pathId(req, 1, kFundNotFound));
                Record& record =
                    recordOf(collection, ctx.state, access.fund.id, pathId(req, 2, collection.notFound));
                require(collection, ctx.state, access, auth, right, &record);
                sendData(res, handler(req, ctx.state, access, auth, record), status);
            });
    }

private:
    // 403 (or 404 for a record hidden from the caller) unless the caller has the right.
    static void require(const FundCollection<Record>& collection, const ServerState& state,
                        const FundAccess& access, const Auth& auth, Right right, const Record* record) {
        Sight sight = Sight::shown;
        if (right == Right::writer)
            sight = access.canWrite(collection.section) ? Sight::shown : Sight::refused;
        else if (right == Right::recordReader && collection.sight && record)
            sight = collection.sight(state, access, auth, *record);
        else if (right == Right::recordReader || right == Right::sectionReader)
            sight = access.canRead(collection.section) ? Sight::shown : Sight::refused;
        if (sight == Sight::hidden)
            throw notFound(collection.notFound);
        if (sight == Sight::refused)
            throw forbidden();
    }

    void add(Method method, const std::string& pattern, AuthedHandler handler) {
        const httplib::Server::Handler route = authed(ctx_, std::move(handler));
        switch (method) {
        case Method::get:
            server_.Get(pattern, route);
            break;
        case Method::post:
            server_.Post(pattern, route);
            break;
        case Method::put:
            server_.Put(pattern, route);
            break;
        case Method::del:
            server_.Delete(pattern, route);
            break;
        }
    }

    httplib::Server& server_;
    Context& ctx_;
    FundCollection<Record> collection_;
    std::string path_;
};

} // namespace pelvora::devserver
