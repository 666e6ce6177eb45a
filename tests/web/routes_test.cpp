/*
 * Checks how a request path is sorted into a route kind and how a file name picks its content
 * type. One table drives route_of through accepted, unknown and malformed paths, and a later call
 * checks the session and name cut out of a file path.
 */
#include "web/routes.hpp"

#include <gtest/gtest.h>

namespace zf {
namespace {

TEST(Routes, OnlyTheKnownPathsAreServed) {
  struct Case {
    std::string path;
    Route::Kind kind;
  };
  // A well-formed path that matches no route is kNotFound, while a percent sign, backslash, space,
  // missing leading slash or overlong path is kBadRequest. The slash plus kMaxPath letters is one
  // character past kMaxPath.
  const Case cases[] = {
      {"/", Route::kPageFile},
      {"/teacher", Route::kTeacherPage},
      {"/teacher/results.csv", Route::kTeacherCsv},
      {"/session", Route::kStudentSocket},
      {"/teacher-feed", Route::kTeacherSocket},
      {"/files/0a1b/ZANDERFELL.pdf", Route::kSessionFile},
      {"/index.html", Route::kNotFound},  // the page is served at / only
      {"/teacher.html", Route::kNotFound},
      {"/files/0a1b/..", Route::kNotFound},
      {"/files/0a1b/.hidden", Route::kNotFound},
      {"/files/0a1b/a/b", Route::kNotFound},
      {"/files/0A1B/x.pdf", Route::kNotFound},
      {"/files/../etc/passwd", Route::kNotFound},
      {"/etc/passwd", Route::kNotFound},
      {"/teacher/", Route::kNotFound},
      {"/a%2fb", Route::kBadRequest},
      {"/a\\b", Route::kBadRequest},
      {"/a b", Route::kBadRequest},
      {"/" + std::string(kMaxPath, 'a'), Route::kBadRequest},
      {"", Route::kBadRequest},
      {"relative", Route::kBadRequest},
  };
  for (const Case& c : cases) EXPECT_EQ(route_of(c.path).kind, c.kind) << c.path;
  const Route file = route_of("/files/0a1b/KEY.CSV");
  EXPECT_EQ(file.session, "0a1b");
  EXPECT_EQ(file.name, "KEY.CSV");
}

TEST(Routes, ASessionsFilesAreDownloadsUnlessTheyAreDocuments) {
  // EXM gets octet-stream, the generic binary type that browsers save rather than display.
  EXPECT_EQ(content_type_of("ZANDERFELL.PDF"), "application/pdf");
  EXPECT_EQ(content_type_of("FORM.EXM"), "application/octet-stream");
  EXPECT_EQ(content_type_of("zanderfell.js"), "text/javascript; charset=utf-8");
}

}  // namespace
}  // namespace zf
