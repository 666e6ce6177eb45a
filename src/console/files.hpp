#pragma once
// Numbered sequential text files. Input files are read whole at open; the text ends at
// Ctrl-Z, and a file in UTF-8 (a byte order mark, or valid UTF-8 beyond ASCII) is converted to
// CP437. Output files are written under a temporary name in the same folder and renamed
// into place when closed, so a failed write never leaves a half file under the real name.
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/drives.hpp"
#include "console/written_list.hpp"

namespace zf {

class FileTable {
 public:
  explicit FileTable(const DriveMap& drives) : drives_(drives) {}
  // Output files written as UTF-8 instead of CP437.
  void set_output_utf8(bool utf8) { output_utf8_ = utf8; }
  // Where each output file completed under its name is listed.
  void report_to(WrittenList* list) { written_ = list; }
  ~FileTable();
  FileTable(const FileTable&) = delete;
  FileTable& operator=(const FileTable&) = delete;

  // Each returns 0 or an error number.
  int open(std::string_view name, char mode, int number);
  // The SHA-256 of an input file's bytes as they were read at open, before any conversion;
  // taken only when asked for with digest at open (empty otherwise).
  int open(std::string_view name, char mode, int number, bool digest);
  std::string sha256(int number) const;
  // Next line without its end: CR ends a line (the LF after it is skipped), a lone LF does
  // not; at most 255 characters; nothing left is error 62.
  int read_line(int number, std::string& out);
  // The same line without copying it: a view valid until the file is closed, and where it
  // starts in the file's text (see release_text).
  int next_line(int number, std::string_view& line, std::size_t& start);
  // Closes an input file and hands over its whole text, so lines found by next_line can be
  // kept as places in it.
  std::string release_text(int number);
  // Next item: leading blanks skipped; quoted to the closing quote, else to a comma or the
  // line end.
  int read_item(int number, std::string& out);
  int write_text(int number, std::string_view text);
  int write_end_line(int number);
  int write_tab(int number, int column);
  // Completes an output file (renames it into place); a file whose writing failed is
  // removed instead.
  int close(int number);
  int close_all();

 private:
  struct OpenFile {
    char mode = 'I';
    std::string data;  // input: the text; output: bytes not yet written
    std::string sha256;  // input: the digest of the bytes read, when asked for
    std::size_t pos = 0;
    std::string final_path;   // output: the name in its folder
    std::string temp_path;    // output: the temporary's name in the same folder
    std::string folder_path;  // output: the folder as the drive named it
    std::string shown_path;   // output: the whole path, as the list of files written shows it
    int dir_fd = -1;          // output: the folder, held open while the file is written
    int fd = -1;
    int column = 1;
    bool failed = false;
  };
  int flush(OpenFile& f);
  void discard(OpenFile& f);
  // True while the folder's name still leads to the folder the file was opened in.
  static bool same_folder(const OpenFile& f);
  // Removes temporaries left by processes that are gone, once a folder a session.
  void sweep_folder(int dir_fd);

  const DriveMap& drives_;
  std::map<int, OpenFile> files_;
  bool output_utf8_ = false;
  WrittenList* written_ = nullptr;
  std::vector<std::pair<unsigned long long, unsigned long long>> swept_;  // device, inode
};

}  // namespace zf
