#pragma once
// The window suites' guard: without a display a test is skipped, or failed where
// CAMP_REQUIRE_DISPLAY says the run must have one (CI under Xvfb).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/window/GameWindow.h"

namespace camp::test {

/// True when a window can be opened; otherwise marks the current test skipped or failed (call
/// from SetUp and return when false).
inline bool HasDisplay() {
  std::string why;
  if (app::window::GameWindow::DisplayAvailable(&why)) return true;
  if (std::getenv("CAMP_REQUIRE_DISPLAY")) [&] { FAIL() << "no display: " << why; }();
  else [&] { GTEST_SKIP() << "no display: " << why; }();
  return false;
}

}  // namespace camp::test
