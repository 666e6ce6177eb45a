#pragma once
// Appending rows to a log that several copies of the program may share, as a class does with
// one results file.
#include <string>
#include <string_view>

namespace zf {

// Appends row to the file at path, created when missing. Each row goes out under a lock on
// an append-mode file, so rows of copies writing at once never mix; header goes in front of
// the row (in the same write) only when the file is empty, decided under a lock on the file
// so that two copies creating it at once write one header. False, with a short reason in
// why, when the row could not be written whole; the file is then cut back to its length
// before the row (a full disk never leaves half a row for the next one to be glued onto).
bool append_log_row(const std::string& path, std::string_view header, std::string_view row,
                    std::string& why);

}  // namespace zf
