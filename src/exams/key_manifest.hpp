#pragma once
// The key manifest beside the exam files of a disk run (GROUP_KEY.CSV): one row per form and
// position with the question's number in the test file, the right letter and the order
// digits, so the paper forms can be graded by machine; the seed and the test file's SHA-256
// trace the set to its file.
#include <string>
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

// Drive letter, ":", the test name and "_KEY.CSV".
std::string key_manifest_name(char drive, int group);

// Writes the manifest of the forms to the drive like an exam file (a temporary renamed when
// complete); false when it failed, after the disk-or-drive screen was shown.
bool write_key_manifest(Context& ctx, char drive, const std::vector<FormKey>& forms);

}  // namespace zf
