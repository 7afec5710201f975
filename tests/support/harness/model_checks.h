#pragma once

#include <QAbstractItemModel>
#include <QAbstractItemModelTester>

namespace pelvora::test {

// Checks the model with Qt Test's QAbstractItemModelTester for the rest of its life: at once, then after
// every change it signals (rows inserted or removed, data changed, reset), its counts, indexes, parents and
// data must agree, or the running test fails. Call it before the model starts loading: the tester asks
// for more rows (fetchMore) at each check, as a view would.
inline void checkModelThroughout(QAbstractItemModel* model) {
    new QAbstractItemModelTester(model, QAbstractItemModelTester::FailureReportingMode::QtTest, model);
}

} // namespace pelvora::test
