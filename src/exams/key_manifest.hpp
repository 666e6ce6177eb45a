#pragma once
// The key manifest of a run of forms (TEST_KEY.CSV), in UTF-8 whatever the exam files' set:
// one row per form and position with the question's number in the test file, the right letter
// and the order digits, so the paper forms can be graded by machine; the seed and the test
// file's SHA-256 trace the set to its file. It stands beside the exam files of a disk run, and
// beside the PDF (or on drive B:) for a printed run.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "frame/context.hpp"

namespace zf {

inline constexpr const char* kManifestHeader =
    "form,position,question,answer,order,text,seed,sha256\r\n";

// One written form: its question order and the order digits of every position, one run of
// choice-count digits after another.
struct FormKey {
  char letter = 'A';
  std::vector<int> questions;
  std::string digits;
};

// Where a manifest goes: on a drive (beside the exam files), or in a folder of this system.
struct ManifestPlace {
  char drive = 0;  // 0: the folder
  std::filesystem::path folder;
};

// How writing the manifest went.
struct ManifestWritten {
  bool written = false;
  std::string name;      // the file's name: "FREN_KEY.CSV", or "FREN_KEY-2.CSV" beside another
  bool renamed = false;  // a file at the first name is not a manifest of ours and was kept
  std::string why;       // when not written
};

// Drive letter, ":", the test name and "_KEY.CSV".
std::string key_manifest_name(char drive, std::string_view test);
// True for the bytes of a key manifest of ours: its first line is the header.
bool is_key_manifest(std::string_view bytes);

// Writes the manifest of the forms as a file is written (a temporary renamed when complete),
// showing no error screen. A file at its name that is not a manifest of ours is kept: the
// manifest takes the next free name ("FREN_KEY-2.CSV", "-3", ...).
ManifestWritten write_key_manifest(Context& ctx, const ManifestPlace& place,
                                   const std::vector<FormKey>& forms);

}  // namespace zf
