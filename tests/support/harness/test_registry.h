#pragma once

// The test files of an area are compiled into one program (tests/CMakeLists.txt). This header comes after
// <QtTest> in the test support's precompiled header: QTEST_MAIN and its siblings then register the test class
// here instead of writing a main, and the area's main runs the test named on its command line.

#include <QtTest>

namespace pelvora::test {

using TestRunner = int (*)(int argc, char* argv[]);

// Registers a test under its class name and its file's base name (tst_money); returns true.
bool registerTest(const char* className, const char* file, TestRunner run);

// Runs the test that argv[1] names with the remaining arguments (Qt Test's options); without a known name it
// lists the tests and returns 2.
int runRegisteredTest(int argc, char* argv[]);

} // namespace pelvora::test

#undef QTEST_MAIN_WRAPPER
#define QTEST_MAIN_WRAPPER(TestObject, ...)                                                                  \
    namespace {                                                                                              \
    int pelvoraRunRegisteredTest_##TestObject(int argc, char* argv[]) {                                      \
        TESTLIB_SELFCOVERAGE_START(#TestObject)                                                              \
        QT_PREPEND_NAMESPACE(QTest::Internal::callInitMain)<TestObject>();                                   \
        __VA_ARGS__                                                                                          \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return QTest::qExec(&tc, argc, argv);                                                                \
    }                                                                                                        \
    [[maybe_unused]] const bool pelvoraTestRegistered_##TestObject =                                         \
        ::pelvora::test::registerTest(#TestObject, __FILE__, pelvoraRunRegisteredTest_##TestObject);         \
    }
