// The main of an area's test program: runs the test file named first on the command line.

#include "support/harness/test_registry.h"

int main(int argc, char* argv[]) {
    return pelvora::test::runRegisteredTest(argc, argv);
}
