#pragma once

// The test files of an area are compiled into one program (tests/CMakeLists.txt) whose main (area_main.cpp)
// runs the test class named on its command line. A test file registers its class instead of writing a main:
//
//     PELVORA_TEST(TstMoney)           // under a QApplication
//     PELVORA_GUILESS_TEST(TstMoney)   // under a QCoreApplication
//
// A file that writes `int main(` is a program of its own.

#include <QApplication>
#include <QCoreApplication>
#include <QtTest>

namespace pelvora::test {

using TestRunner = int (*)(int argc, char* argv[]);

// Registers a test under its class name and its file's base name (tst_money); returns true.
bool registerTest(const char* className, const char* file, TestRunner run);

// Runs the test that argv[1] names with the remaining arguments (Qt Test's options); without a known name it
// lists the tests and returns 2.
int runRegisteredTest(int argc, char* argv[]);

// The runner of one test class: its application, then the class, then Qt Test's run of it.
template <typename Application, typename TestObject> int runTestObject(int argc, char* argv[]) {
    Application app(argc, argv);
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi, true);
    TestObject test;
    return QTest::qExec(&test, argc, argv);
}

} // namespace pelvora::test

#define PELVORA_REGISTER_TEST_AS(TestObject, Application)                                                    \
    namespace {                                                                                              \
    [[maybe_unused]] const bool pelvoraTestRegistered_##TestObject = ::pelvora::test::registerTest(          \
        #TestObject, __FILE__, &::pelvora::test::runTestObject<Application, TestObject>);                    \
    }

#define PELVORA_TEST(TestObject) PELVORA_REGISTER_TEST_AS(TestObject, QApplication)
#define PELVORA_GUILESS_TEST(TestObject) PELVORA_REGISTER_TEST_AS(TestObject, QCoreApplication)
