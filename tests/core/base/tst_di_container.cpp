/*
 * Pins down the rules of DiContainer: factories run on the first lookup, what they return is kept
 * and shared, and misuse ends in a DiError that names the type. Small local types stand in for
 * real services, and counters or logs captured by the factories show when something is built or
 * destroyed. Except for the last test, each works on a container of its own, so they don't depend
 * on each other or on their order.
 */
#include <QTest>

#include "core/base/di_container.h"

#include <memory>

using namespace pelvora;

namespace {

struct Service {
    virtual ~Service() = default;
    virtual int value() const = 0;
};
struct ServiceImpl : Service {
    explicit ServiceImpl(int v) : v(v) {}
    int value() const override { return v; }
    int v;
};
struct Dependent {
    std::shared_ptr<Service> service;
};
// An empty type of the test's own for registrations that may yield nothing; it is unrelated to
// std::optional.
struct Optional {};
struct CycleA {};
struct CycleB {};
struct CycleC {};

// Gives the message of the DiError that the call throws, or an empty string if it returns
// normally. Exceptions of other types pass through and fail the test.
template <typename F> QString errorOf(F&& call) {
    try {
        call();
    } catch (const DiError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

} // namespace

class TestDiContainer : public QObject {
    Q_OBJECT
private slots:
    void buildsLazilyOnceAndShares() {
        DiContainer c;
        int serviceBuilds = 0;
        int dependentBuilds = 0;
        c.registerSingleton<Dependent>([&](DiContainer& c) {
            ++dependentBuilds;
            return std::make_shared<Dependent>(Dependent{c.get<Service>()});
        });
        // Registered after its user: order does not matter, only lookups build.
        c.registerSingleton<Service>([&](DiContainer&) {
            ++serviceBuilds;
            return std::make_shared<ServiceImpl>(7);
        });
        // Two registrations have run neither factory. The first get() below builds Dependent,
        // whose factory in turn builds Service.
        QCOMPARE(serviceBuilds + dependentBuilds, 0);
        QVERIFY(!c.isBuilt<Service>());

        const auto dependent = c.get<Dependent>();
        QCOMPARE(dependent->service->value(), 7);
        QCOMPARE(c.get<Service>(), dependent->service);
        QCOMPARE(c.get<Dependent>(), dependent);
        QCOMPARE(serviceBuilds, 1);
        QCOMPARE(dependentBuilds, 1);
    }

    void misuseIsRefusedWithTheTypeNamed() {
        DiContainer c;
        const QString missing = errorOf([&] { c.get<Service>(); });
        QVERIFY2(missing.contains("Service") && missing.contains("not defined"), qPrintable(missing));

        c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(1); });
        const QString duplicate = errorOf([&] {
            c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(2); });
        });
        QVERIFY2(duplicate.contains("Service") && duplicate.contains("already defined"),
                 qPrintable(duplicate));
        // The refused second registration has not replaced the first: the value is still 1, not 2.
        QCOMPARE(c.get<Service>()->value(), 1);

        // A registration that yields nothing is an error for get().
        c.registerSingleton<Dependent>([](DiContainer&) { return std::shared_ptr<Dependent>(); });
        QVERIFY(errorOf([&] { c.get<Dependent>(); }).contains("Dependent"));
    }

    void dependencyNameIsPartOfTheIdentity() {
        DiContainer c;
        // The name is part of the key, so "user" and no name are two separate registrations of one
        // type. Looking up the type without a name doesn't fall back to the named one.
        c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(3); }, "user");
        const QString unnamed = errorOf([&] { c.get<Service>(); });
        QVERIFY2(unnamed.contains("not defined"), qPrintable(unnamed));
        QCOMPARE(c.get<Service>("user")->value(), 3);
        c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(4); });
        QCOMPARE(c.get<Service>()->value(), 4);
        // Optional and ordinary registrations share the same keys, so the name "user" is taken for
        // registerOptional() too.
        const QString duplicate =
            errorOf([&] { c.registerOptional<Service>([](DiContainer&) { return nullptr; }, "user"); });
        QVERIFY2(duplicate.contains("\"user\"") && duplicate.contains("already defined"),
                 qPrintable(duplicate));
    }

    void absentTypesYieldNullAndAreAskedAgain() {
        DiContainer c;
        // tryGet() gives null both for a type that was never registered and for a factory that
        // yields null.
        QVERIFY(!c.tryGet<Optional>());
        bool present = false;
        int builds = 0;
        c.registerOptional<Optional>([&](DiContainer&) {
            ++builds;
            return present ? std::make_shared<Optional>() : nullptr;
        });
        QVERIFY(!c.tryGet<Optional>());
        QVERIFY(!c.tryGet<Optional>());
        QCOMPARE(builds, 2);
        QVERIFY(!errorOf([&] { c.get<Optional>(); }).isEmpty());
        present = true;
        const auto instance = c.tryGet<Optional>();
        QVERIFY(instance);
        QCOMPARE(c.tryGet<Optional>(), instance);
        // Two tryGet() calls and the failing get() ran the factory three times, as null is never
        // kept. The fourth run yielded an instance, and the last tryGet() returned that one
        // without another run.
        QCOMPARE(builds, 4);
    }

    void optionalDependencyIsNullOnlyWhenRegistered() {
        DiContainer c;
        // Not registered yet: a programming error, unlike tryGet's quiet null.
        QVERIFY(errorOf([&] { c.getOptional<Optional>(); }).contains(QStringLiteral("is not defined")));
        c.registerOptional<Optional>([](DiContainer&) { return std::shared_ptr<Optional>(); });
        // An empty message means that no DiError was thrown: once registered, an absent type is a
        // valid answer for getOptional().
        QVERIFY(errorOf([&] { QVERIFY(!c.getOptional<Optional>()); }).isEmpty());
    }

    void observerSeesRegistrationsAndLookupsInOrder() {
        DiContainer c;
        QStringList seen;
        c.setObserver([&](DiContainer::Event event, const std::string& type, const QString& name) {
            // Type and dependency name are joined without a separator, so Dependent registered as
            // "d" is logged as "Dependentd".
            seen.append(QString(event == DiContainer::Event::registered ? "+" : "?") +
                        QString::fromStdString(type) + name);
        });
        c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(1); });
        c.registerSingleton<Dependent>(
            [](DiContainer& c) { return std::make_shared<Dependent>(Dependent{c.get<Service>()}); }, "d");
        c.get<Dependent>("d");
        c.get<Dependent>("d");
        // The first get() logs its own lookup and then the one its factory makes for Service. The
        // second finds Dependent already built, so its factory doesn't run and only one more entry
        // follows.
        QCOMPARE(seen, QStringList({"+(anonymous namespace)::Service", "+(anonymous namespace)::Dependentd",
                                    "?(anonymous namespace)::Dependentd", "?(anonymous namespace)::Service",
                                    "?(anonymous namespace)::Dependentd"}));
    }

    void cycleIsReportedWithItsPath() {
        DiContainer c;
        c.registerSingleton<CycleA>([](DiContainer& c) {
            c.get<CycleB>();
            return std::make_shared<CycleA>();
        });
        c.registerSingleton<CycleB>([](DiContainer& c) {
            c.get<CycleC>();
            return std::make_shared<CycleB>();
        });
        c.registerSingleton<CycleC>([](DiContainer& c) {
            c.get<CycleA>();
            return std::make_shared<CycleC>();
        });
        // The search starts at CycleB and goes through CycleC and CycleA back to CycleB, so all
        // three names have to appear in the path.
        const QString error = errorOf([&] { c.get<CycleB>(); });
        QVERIFY2(error.contains("circular dependency"), qPrintable(error));
        QVERIFY2(error.contains("CycleB -> ") && error.contains("CycleC -> ") && error.contains("CycleA -> "),
                 qPrintable(error));
        // Nothing is held and the same cycle is found again, not reported as something else.
        QVERIFY(!c.isBuilt<CycleA>() && !c.isBuilt<CycleB>() && !c.isBuilt<CycleC>());
        QVERIFY(errorOf([&] { c.get<CycleA>(); }).contains("circular dependency"));
    }

    void factoryErrorReachesTheAskerAndIsRetried() {
        DiContainer c;
        int calls = 0;
        c.registerSingleton<Service>([&](DiContainer&) -> std::shared_ptr<Service> {
            if (++calls == 1)
                throw std::runtime_error("disk full");
            return std::make_shared<ServiceImpl>(5);
        });
        // The factory's own exception arrives unchanged, not wrapped in a DiError. Nothing is
        // kept, so the next get() runs the factory a second time and succeeds.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, c.get<Service>());
        QVERIFY(!c.isBuilt<Service>());
        QCOMPARE(c.get<Service>()->value(), 5);
        QCOMPARE(calls, 2);
    }

    void removeAndClearLetInstancesGo() {
        DiContainer c;
        c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(1); });
        // The shared pointer from get() ends with this statement, so the container is the only
        // owner left and remove() has to destroy the instance.
        std::weak_ptr<Service> first = c.get<Service>();
        c.remove<Service>();
        QVERIFY(first.expired());
        QVERIFY(errorOf([&] { c.get<Service>(); }).contains("not defined"));
        c.remove<Service>(); // not defined: nothing happens
        c.registerSingleton<Service>([](DiContainer&) { return std::make_shared<ServiceImpl>(2); });
        QCOMPARE(c.get<Service>()->value(), 2);

        // clear() lets go of the later-built (dependent) objects first.
        QStringList destroyed;
        // Writes its name when it is destroyed, which makes the order of destruction visible.
        // Temporary copies write too, so the log is emptied once the factories have run.
        struct Probe {
            QStringList* log;
            QString name;
            ~Probe() { log->append(name); }
        };
        struct First : Probe {};
        struct Second : Probe {};
        c.registerSingleton<First>([&](DiContainer&) {
            return std::make_shared<First>(First{{&destroyed, "first"}});
        });
        c.registerSingleton<Second>([&](DiContainer& c) {
            // This lookup makes First complete before Second, so Second is the later-built of the
            // two and has to be destroyed first.
            c.get<First>();
            return std::make_shared<Second>(Second{{&destroyed, "second"}});
        });
        c.get<Second>();
        destroyed.clear(); // temporaries of the factories
        c.clear();
        QCOMPARE(destroyed, (QStringList{"second", "first"}));
        QVERIFY(!c.isRegistered<Service>());
    }

    // Compares addresses: both calls must return the same object, not equal copies.
    void oneProcessWideInstance() { QCOMPARE(&DiContainer::instance(), &DiContainer::instance()); }
};

PELVORA_GUILESS_TEST(TestDiContainer)
#include "tst_di_container.moc"
