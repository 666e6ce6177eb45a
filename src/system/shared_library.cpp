/*
 * Owns one dlopen handle and turns the loader's messages into strings that outlast the next loader
 * call. A failed load leaves the handle null, and symbol() then answers nullptr without asking the
 * loader.
 */
#include "system/shared_library.hpp"

#include <dlfcn.h>

#include <utility>

namespace zf {

namespace {

std::string loader_error(const char* fallback) {
  const char* message = ::dlerror();
  return message ? message : fallback;
}

}  // namespace

SharedLibrary::SharedLibrary(const char* soname) {
  handle_ = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle_) error_ = loader_error(soname);
}

SharedLibrary::~SharedLibrary() {
  if (handle_) ::dlclose(handle_);
}

// The source is left with a null handle, so its destructor closes nothing.
SharedLibrary::SharedLibrary(SharedLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), error_(std::move(other.error_)) {}

SharedLibrary& SharedLibrary::operator=(SharedLibrary&& other) noexcept {
  // Without this test a move onto itself would close the handle it is about to keep.
  if (this != &other) {
    if (handle_) ::dlclose(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
    error_ = std::move(other.error_);
  }
  return *this;
}

void* SharedLibrary::symbol(const char* name) {
  if (!handle_) {
    error_ = std::string("no library loaded to look up ") + name;
    return nullptr;
  }
  ::dlerror();  // clears an older message, so the one read below is this lookup's
  void* address = ::dlsym(handle_, name);
  // A successful lookup leaves error_ as it was, so the text is meaningful only after a failure.
  if (!address) error_ = loader_error(name);
  return address;
}

}  // namespace zf
