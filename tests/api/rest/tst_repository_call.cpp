/*
 * Tests the wrapper that turns a pointer to a repository's member function into a callable object
 * holding the repository. An interface with an in-memory implementation stands in for a real
 * repository, and the calls must reach it through virtual dispatch. The tests follow the arguments
 * in, counting copies, and the result or exception out.
 */
#include "api/rest/repository_call.h"
#include "support/harness/run_task.h"

#include <QtTest>

#include <stdexcept>
#include <type_traits>

using namespace pelvora;

namespace {

// Counts the copies on its way; a move keeps the count.
struct Counted {
    int copies = 0;
    Counted() = default;
    Counted(const Counted& other) : copies(other.copies + 1) {}
    // Declaring the copy constructor suppresses the implicit move constructor. Without this line
    // moves would fall back to copying and raise the count.
    Counted(Counted&&) = default;
};

class Store {
public:
    virtual ~Store() = default;
    virtual QCoro::Task<int> put(std::unique_ptr<int> value, Counted counted) = 0;
    virtual int size() const = 0;
    virtual QCoro::Task<void> fail(QString message) = 0;
};

class MemoryStore : public Store {
public:
    QList<int> values;
    // The start value -1 tells "put has not run" apart from "no copies seen".
    int copiesSeen = -1;

    QCoro::Task<int> put(std::unique_ptr<int> value, Counted counted) override {
        copiesSeen = counted.copies;
        values.append(*value);
        co_return *value * 2;
    }
    int size() const override { return int(values.size()); }
    QCoro::Task<void> fail(QString message) override {
        // The co_return after the throw is never reached, but it makes this function a coroutine.
        // The exception is thus stored in the task and raised when the task is awaited, not at the
        // call.
        throw std::runtime_error(message.toStdString());
        co_return;
    }
    // Not virtual, not in the interface.
    int lengthOf(const QString& text) const { return int(text.size()); }
};

using PutUseCase = RepositoryCall<&Store::put>;
using SizeUseCase = RepositoryCall<&Store::size>;
using FailUseCase = RepositoryCall<&Store::fail>;

static_assert(!std::is_same_v<PutUseCase, SizeUseCase>);
static_assert(std::is_same_v<SizeUseCase, RepositoryCall<&Store::size>>); // one member, one type
// The call's return type is the member's own, so the task is passed on unwrapped. A nullptr is
// accepted for the unique_ptr parameter.
static_assert(
    std::is_same_v<decltype(std::declval<const PutUseCase&>()(nullptr, Counted())), QCoro::Task<int>>);

} // namespace

class TestRepositoryCall : public QObject {
    Q_OBJECT

private slots:
    void forwardsThroughTheInterface() {
        // Two pointers to one object: the calls go through the interface, the checks read the
        // implementation's fields.
        auto memory = std::make_shared<MemoryStore>();
        const std::shared_ptr<Store> store = memory;
        const PutUseCase put(store);
        // A move-only argument goes through; a by-value argument is moved, never copied on the way.
        QCOMPARE(test::runTask(put(std::make_unique<int>(21), Counted())), 42);
        QCOMPARE(memory->copiesSeen, 0);
        // A named const object can't be moved from, so one copy is unavoidable; from there on it
        // must be moved.
        const Counted held;
        QCOMPARE(test::runTask(put(std::make_unique<int>(1), held)), 2);
        QCOMPARE(memory->copiesSeen, 1); // the one copy into the parameter
        QCOMPARE(SizeUseCase(store)(), 2);
        QCOMPARE(memory->values, (QList<int>{21, 1}));
    }

    void constAndNonVirtualMembers() {
        const RepositoryCall<&MemoryStore::lengthOf> length(std::make_shared<MemoryStore>());
        QCOMPARE(length(QStringLiteral("سلام")), 4);
    }

    void theTaskCarriesTheException() {
        const FailUseCase fail(std::make_shared<MemoryStore>());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, test::runTask(fail(QStringLiteral("no"))));
    }
};

PELVORA_GUILESS_TEST(TestRepositoryCall)
#include "tst_repository_call.moc"
