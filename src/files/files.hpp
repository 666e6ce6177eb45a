#pragma once
// Numbered sequential text files. An input file is read whole at open, safely (only a regular
// file of bounded size, see whole_file.hpp), and its bytes are handed over as they stand: what
// they mean is the test file reader's business (exams/reader.hpp). Output files are written under a
// temporary name in the same folder and renamed into place when closed, so a failed write never
// leaves a half file under the real name.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/drives.hpp"
#include "files/whole_file.hpp"
#include "files/written_list.hpp"

namespace zf {

class FileTable {
 public:
  explicit FileTable(const DriveMap& drives) : drives_(drives) {}
  // Output files written as UTF-8 instead of CP437: each character converted, while the bytes
  // the CP437 form writes as controls (line ends, form feeds, tabs) stay those controls.
  void set_output_utf8(bool utf8) { output_utf8_ = utf8; }
  // Where each output file completed under its name is listed.
  void report_to(WrittenList* list) { written_ = list; }
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Each returns 0 or an error number.
  int open(std::string_view name, char mode, int number);
  // As open, for a path of this system instead of a drive's name.
  int open_path(const std::filesystem::path& path, char mode, int number);
  // Closes an input file and hands over its bytes; a read that failed at open is error 57.
  int take_text(int number, FileBytes& out);
  // Text in CP437; after a line end in it, the column counts from that line's start.
  int write_text(int number, std::string_view text);
  // Bytes as they stand, whatever the files' character set (UTF-8 the program made itself).
  int write_bytes(int number, std::string_view bytes);
  int write_end_line(int number);
  int write_tab(int number, int column);
  // Completes an output file (renames it into place); a file whose writing failed is
  // removed instead.
  int close(int number);
  int close_all();
  // The errno behind the error the last step returned; 0 when it came from no system call.
  int failure_errno() const { return failure_errno_; }

 private:
  struct OpenFile {
    char mode = 'I';
    FileBytes bytes;          // input: the file's bytes
    std::string data;         // output: bytes not yet written
    std::string final_path;   // output: the name in its folder
    std::string temp_path;    // output: the temporary's name in the same folder
    std::string folder_path;  // output: the folder as the drive named it
    std::string shown_path;   // output: the whole path, as the list of files written shows it
    int dir_fd = -1;          // output: the folder, held open while the file is written
    int fd = -1;
    int column = 1;
    bool failed = false;  // input: the read failed; output: a write failed
  };
  int flush(OpenFile& f);
  // Writes bytes to the file; a failure marks it failed and gives its error number.
  int write_out(OpenFile& f, std::string_view bytes);
  // Writes a large piece after the bytes not yet written, without copying it.
  int write_large(OpenFile& f, std::string_view bytes);
  // The error number of errno e, which failure_errno() then gives.
  int failed_with(int e);
  void discard(OpenFile& f);
  // True while the folder's name still leads to the folder the file was opened in.
  static bool same_folder(const OpenFile& f);
  // Removes temporaries left by processes that are gone, once a folder a session.
  void sweep_folder(int dir_fd);

  const DriveMap& drives_;
  std::map<int, OpenFile> files_;
  bool output_utf8_ = false;
  WrittenList* written_ = nullptr;
  int failure_errno_ = 0;
  std::vector<std::pair<unsigned long long, unsigned long long>> swept_;  // device, inode
};

}  // namespace zf
