#pragma once
// Error numbers the console services report.

namespace zf {

enum ErrorNumber : int {
  kErrIllegalFunctionCall = 5,
  kErrDeviceTimeout = 24,
  kErrOutOfPaper = 27,
  kErrBadFileNumber = 52,
  kErrFileNotFound = 53,
  kErrDeviceIo = 57,
  kErrDiskFull = 61,
  kErrInputPastEnd = 62,
  kErrBadFileName = 64,
  kErrPermissionDenied = 70,
  kErrDiskNotReady = 71,
  kErrPathAccess = 75,
  kErrPathNotFound = 76,
};

// The one place failures of the services go; the program shows its error screens from here.
class ErrorReporter {
 public:
  virtual ~ErrorReporter() = default;
  virtual void raise_error(int number) = 0;
};

}  // namespace zf
