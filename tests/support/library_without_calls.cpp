// A shared library with none of the calls its soname promises: built as libev.so.4 and found
// first through LD_LIBRARY_PATH, it makes the classroom server do without libev.
