#pragma once

#include "model/lists/list_page.h"
#include "support/harness/model_checks.h"
#include "support/harness/pending.h"
#include "ui_kit/lists/paged_list_model.h"

#include <QList>

#include <memory>

namespace pelvora::test {

using IntPage = ListPage<int, int>;
using IntListModel = PagedListModel<int, int>;

// A page loader whose replies a test settles by hand: each call records its cursor and waits on its own
// Pending. Pages are made with page(first, count, next): rows first .. first + count - 1.
struct ScriptedPageLoader {
    struct State {
        QList<int> cursors;
        QList<Pending<IntPage>> replies;
    };
    std::shared_ptr<State> state = std::make_shared<State>();

    IntListModel::PageLoader loader() const {
        return [state = state](int cursor) {
            state->cursors << cursor;
            state->replies << Pending<IntPage>();
            return state->replies.last().wait();
        };
    }
    int calls() const { return int(state->cursors.size()); }
    Pending<IntPage>& last() const { return state->replies.last(); }

    static IntPage page(int first, int count, std::optional<int> next) {
        IntPage p;
        for (int i = 0; i < count; ++i)
            p.items << first + i;
        p.nextCursor = next;
        return p;
    }
    static ListRowContent row(int value) {
        ListRowContent content;
        content.key = QString::number(value);
        content.cells = {QStringLiteral("ردیف %1").arg(value), QString::number(value * 1000)};
        content.details = {{QStringLiteral("شرح"), std::nullopt}};
        content.hasActions = true;
        return content;
    }
    static IntListModel::RowBuilder builder() {
        return [](int value, bool) { return row(value); };
    }
    // The model over this loader, checked throughout by QAbstractItemModelTester.
    std::unique_ptr<IntListModel> makeModel(int initialCursor = 0) const {
        auto model = std::make_unique<IntListModel>(initialCursor, loader(), builder());
        checkModelThroughout(model.get());
        return model;
    }
};

} // namespace pelvora::test
