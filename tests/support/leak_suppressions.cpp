// Leaks the sanitizer build must not blame on us: fontconfig loses a few hundred bytes of its
// configuration once per process (also on a bare FcInit), which the PDF printer's font lookup
// triggers.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
