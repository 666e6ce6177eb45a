// The CSV reader and writer on any bytes: every record stays within the reader's bounds, and
// every field read, written again (with the apostrophe a formula start gets) and read back,
// comes back whole once the apostrophe is taken off, whatever its prefix or its length.
#include <cstdint>
#include <string>

#include "files/csv.hpp"
#include "fuzz/fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  zf::CsvReader reader(bytes);
  for (zf::CsvRecord r; reader.next(r);) {
    FUZZ_CHECK(r.line >= 1);
    FUZZ_CHECK(r.fields.size() <= zf::CsvReader::kMaxFields);
    if (!r.error.empty()) continue;
    // A field at the reader's limit is one byte over it once guarded; such a file is not read.
    bool at_limit = false;
    for (const std::string& field : r.fields) at_limit |= field.size() == zf::CsvReader::kMaxField;
    if (at_limit) continue;
    // A record of one empty field is written as an empty line, which reads as no record.
    if (r.fields.size() == 1 && r.fields[0].empty()) continue;
    // Behind a header row, as the program writes its files: a byte order mark is only one
    // at the start.
    const std::string file = "header\r\n" + zf::csv_row(r.fields);
    zf::CsvReader again(file);
    zf::CsvRecord back;
    FUZZ_CHECK(again.next(back));
    FUZZ_CHECK(again.next(back));
    FUZZ_CHECK(back.error.empty());
    FUZZ_CHECK(back.fields.size() == r.fields.size());
    for (std::size_t i = 0; i < r.fields.size(); ++i) {
      const std::string& field = r.fields[i];
      FUZZ_CHECK(field.size() <= zf::CsvReader::kMaxField);
      const std::string& written = back.fields[i];
      const bool formula = zf::csv_formula_start(field);
      // No field goes out as a formula: one that would starts with the apostrophe.
      FUZZ_CHECK(!formula || written.front() == '\'');
      FUZZ_CHECK(written.size() == field.size() + (formula ? 1 : 0));
      FUZZ_CHECK(zf::csv_unguarded(written) == field);
    }
    FUZZ_CHECK(!again.next(back));
  }
  return 0;
}
