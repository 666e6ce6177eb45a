/*
 * Loads the libwebsockets functions at run time, samples two of the pointers, and expects nothing
 * when the library does not exist.
 */
#include "web/lws_calls.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

TEST(LwsCalls, EveryCallIsFoundInTheLibraryAndAMissingLibraryIsNone) {
  const auto calls = load_lws_calls();
  ASSERT_TRUE(calls);
  EXPECT_NE(calls->lws_create_context, nullptr);
  EXPECT_NE(calls->lws_write, nullptr);
  EXPECT_FALSE(load_lws_calls("libzanderfell-no-such-library.so.0"));
}

}  // namespace
}  // namespace zf
