// The entry of every test program. A write to a pipe or socket whose other end has gone (the
// connection to an X server that dropped it, a local HTTP peer that closed) fails with EPIPE and
// shows up as a test failure with a message, never as a program killed by SIGPIPE.
#include <gtest/gtest.h>

#include <csignal>

#ifdef NDEBUG
#error "test programs are built with their asserts on (see vh_gtest)"
#endif

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
