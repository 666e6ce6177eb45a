// Libraries opened by soname when first needed: a missing library or symbol fails cleanly, a
// present one gives working functions, and each table of calls is complete in its library.
#include "system/shared_library.hpp"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "printing/cairo_calls.hpp"
#include "printing/cups_calls.hpp"
#include "sound/sdl_audio_calls.hpp"

namespace zf {
namespace {

constexpr const char* kMissingLibrary = "libzanderfell-no-such-library.so.7";

using Cosine = double(double);

TEST(SharedLibrary, MissingLibraryFailsCleanly) {
  SharedLibrary library(kMissingLibrary);
  EXPECT_FALSE(library.loaded());
  EXPECT_NE(library.error().find(kMissingLibrary), std::string::npos) << library.error();

  Cosine* cosine = nullptr;
  EXPECT_FALSE(library.find(cosine, "cos"));
  EXPECT_EQ(cosine, nullptr);
  EXPECT_EQ(library.symbol("cos"), nullptr);
}

TEST(SharedLibrary, RealLibraryGivesWorkingFunctions) {
  SharedLibrary library("libm.so.6");
  ASSERT_TRUE(library.loaded()) << library.error();
  EXPECT_TRUE(library.error().empty());
  Cosine* cosine = nullptr;
  ASSERT_TRUE(library.find(cosine, "cos")) << library.error();
  EXPECT_EQ(cosine(0.0), 1.0);
  EXPECT_NEAR(cosine(std::acos(-1.0)), -1.0, 1e-12);
}

TEST(SharedLibrary, MissingSymbolFailsAndLeavesTheLibraryUsable) {
  SharedLibrary library("libm.so.6");
  ASSERT_TRUE(library.loaded());
  Cosine* cosine = nullptr;
  EXPECT_FALSE(library.find(cosine, "zanderfell_no_such_function"));
  EXPECT_EQ(cosine, nullptr);
  EXPECT_NE(library.error().find("zanderfell_no_such_function"), std::string::npos)
      << library.error();
  EXPECT_TRUE(library.loaded());
  ASSERT_TRUE(library.find(cosine, "cos"));
  EXPECT_EQ(cosine(0.0), 1.0);
}

TEST(SharedLibrary, MovingHandsTheLibraryOver) {
  SharedLibrary first("libm.so.6");
  ASSERT_TRUE(first.loaded());
  SharedLibrary second(std::move(first));
  EXPECT_FALSE(first.loaded());  // the moved-from object holds nothing
  ASSERT_TRUE(second.loaded());

  SharedLibrary third(kMissingLibrary);
  third = std::move(second);
  ASSERT_TRUE(third.loaded());
  EXPECT_TRUE(third.error().empty());
  Cosine* cosine = nullptr;
  ASSERT_TRUE(third.find(cosine, "cos"));
  EXPECT_EQ(cosine(0.0), 1.0);

  third = SharedLibrary(kMissingLibrary);
  EXPECT_FALSE(third.loaded());
  EXPECT_FALSE(third.error().empty());
}

// A library's threads and exit handlers may outlive the object that opened it.
TEST(SharedLibrary, LibraryStaysMappedAfterTheObjectGoes) {
  constexpr const char* kOnlyHere = "libanl.so.1";  // nothing else in the tests loads it
  ASSERT_EQ(::dlopen(kOnlyHere, RTLD_NOW | RTLD_NOLOAD), nullptr);
  {
    SharedLibrary library(kOnlyHere);
    ASSERT_TRUE(library.loaded()) << library.error();
  }
  void* still = ::dlopen(kOnlyHere, RTLD_NOW | RTLD_NOLOAD);
  EXPECT_NE(still, nullptr);
  if (still) ::dlclose(still);
}

// A table loads only when its library has every call it names.
template <typename Calls>
void check_table(std::optional<Calls> (*load)(const char*), const char* soname) {
  SCOPED_TRACE(soname);
  EXPECT_FALSE(load(kMissingLibrary).has_value());
  EXPECT_FALSE(load("libm.so.6").has_value());  // there, but without these calls
  const std::optional<Calls> calls = load(soname);
  ASSERT_TRUE(calls.has_value());
  EXPECT_TRUE(calls->library.loaded());
}

TEST(LibraryCalls, EachTableLoadsFromItsOwnLibraryOnly) {
  check_table(&load_sdl_audio_calls, kSdlLibrary);
  check_table(&load_cairo_calls, kCairoLibrary);
  check_table(&load_cups_calls, kCupsLibrary);
}

TEST(LibraryCalls, CairoCallsReachTheLibrary) {
  const auto cairo = load_cairo_calls();
  ASSERT_TRUE(cairo.has_value());
  cairo_surface_t* surface = cairo->cairo_pdf_surface_create_for_stream(nullptr, nullptr, 100, 100);
  EXPECT_EQ(cairo->cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo->cairo_surface_finish(surface);
  EXPECT_EQ(cairo->cairo_surface_status(surface), CAIRO_STATUS_SUCCESS);
  cairo->cairo_surface_destroy(surface);
}

}  // namespace
}  // namespace zf
