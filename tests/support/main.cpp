#include <gtest/gtest.h>

#include "runtime_control.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testhost::runtime();
    return RUN_ALL_TESTS();
}
