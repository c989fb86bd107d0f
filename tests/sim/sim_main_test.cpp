/*
 * A single test that always succeeds and checks nothing else.
 */
#include <gtest/gtest.h>
TEST(Sim, Placeholder) { SUCCEED(); }
