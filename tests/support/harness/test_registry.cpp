/*
 * Keeps the program's list of test classes and runs the one named on the command line.
 * PELVORA_TEST registrations fill the list during static initialization, before main looks a name
 * up; the first match by class or file name wins.
 */
#include "support/harness/test_registry.h"

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace pelvora::test {

namespace {

struct RegisteredTest {
    std::string className;
    std::string fileName;
    TestRunner run;
};

// Built on first call, since registering files may be initialized before this one.
std::vector<RegisteredTest>& registeredTests() {
    static std::vector<RegisteredTest> tests;
    return tests;
}

std::string baseName(std::string_view path) {
    if (const auto slash = path.find_last_of("/\\"); slash != std::string_view::npos)
        path.remove_prefix(slash + 1);
    // Cuts at the first dot: dir/tst_money.x.cpp gives tst_money.
    if (const auto dot = path.find('.'); dot != std::string_view::npos)
        path = path.substr(0, dot);
    return std::string(path);
}

} // namespace

bool registerTest(const char* className, const char* file, TestRunner run) {
    registeredTests().push_back({className, baseName(file), run});
    return true;
}

int runRegisteredTest(int argc, char* argv[]) {
    if (argc >= 2) {
        const std::string_view wanted = argv[1];
        for (const RegisteredTest& test : registeredTests()) {
            if (wanted != test.className && wanted != test.fileName)
                continue;
            // Drops the test's name: {tests, tst_money, -v2} with argc 3 becomes {tests, -v2} with
            // argc 2, the closing null not counted.
            std::vector<char*> args{argv[0]};
            args.insert(args.end(), argv + 2, argv + argc);
            args.push_back(nullptr);
            return test.run(argc - 1, args.data());
        }
    }
    std::fprintf(stderr, "usage: %s TEST [Qt Test options]\nTEST is one of:\n", argc ? argv[0] : "tests");
    for (const RegisteredTest& test : registeredTests())
        std::fprintf(stderr, "  %s (%s)\n", test.fileName.c_str(), test.className.c_str());
    return 2;
}

} // namespace pelvora::test
