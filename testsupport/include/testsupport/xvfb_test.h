#pragma once
// A test that needs an X screen of its own: a virtual X server (Xvfb) of Width x Height started
// for each test, DISPLAY naming it, and SDL drawing with its own renderer (it copies the picture
// to the X server as it is, and starts quickly under the sanitizers). The test is skipped,
// saying why, where Xvfb is not installed. Header-only, for test programs that link GoogleTest.
#include <gtest/gtest.h>

#include <memory>

#include "testsupport/scoped_env.h"
#include "testsupport/xvfb_server.h"

namespace testsupport {

template <int Width, int Height>
class XvfbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!XvfbServer::installed()) GTEST_SKIP() << "Xvfb is not installed (Debian package xvfb)";
    xvfb = std::make_unique<XvfbServer>(Width, Height);
    ASSERT_TRUE(xvfb->started()) << "Xvfb did not start";
    display = std::make_unique<ScopedEnv>("DISPLAY", xvfb->display());
  }

  std::unique_ptr<XvfbServer> xvfb;
  std::unique_ptr<ScopedEnv> display;
  ScopedEnv render_driver{"SDL_RENDER_DRIVER", "software"};
};

}  // namespace testsupport
