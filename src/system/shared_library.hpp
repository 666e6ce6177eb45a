#pragma once
// A shared library opened by its soname when the program first needs it, so runs that never
// use it do not pay for loading it and everything it pulls in.
#include <string>

namespace zf {

class SharedLibrary {
 public:
  SharedLibrary() = default;  // no library: loaded() is false
  // Loads the library with all its symbols bound at once; loaded() tells whether that worked
  // and error() why not. The library stays mapped until the process ends: its threads and exit
  // handlers may outlive this object.
  explicit SharedLibrary(const char* soname);
  ~SharedLibrary();
  SharedLibrary(SharedLibrary&& other) noexcept;
  SharedLibrary& operator=(SharedLibrary&& other) noexcept;
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  const std::string& error() const { return error_; }

  // The named symbol's address; nullptr, with error() saying why, when the library has none.
  void* symbol(const char* name);

  // Points function at the named symbol; false, leaving function as it was, when there is none.
  template <typename Function>
  bool find(Function*& function, const char* name) {
    void* address = symbol(name);
    if (!address) return false;
    function = reinterpret_cast<Function*>(address);
    return true;
  }

 private:
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace zf

// A table of library calls is a list macro LIST(X) naming each function once. ZF_CALL_POINTER
// declares one pointer typed from the library's own header; ZF_FIND_CALL looks one up in
// `calls.library` and is chained with &&.
#define ZF_CALL_POINTER(name) decltype(&::name) name = nullptr;
#define ZF_FIND_CALL(name) calls.library.find(calls.name, #name)&&
