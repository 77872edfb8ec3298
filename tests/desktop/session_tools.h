#pragma once
// Small pieces the tests that drive a real game window share: waiting,
// pressing keys and moving the mouse with xdotool, reading what the game
// said on stderr.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "../text_file.h"

namespace pw {
namespace test {

inline void pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

inline void xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
}

}  // namespace test
}  // namespace pw
