#pragma once

namespace velto {

// SDL's memory allocator, with large blocks (whole pictures and textures, megabytes each) asking
// the kernel for huge pages: a new full-screen picture is then faulted in a few 2 MB pages at a
// time rather than two thousand small ones, which on a virtual machine is most of what making it
// costs. Small blocks go to the C library as before; every block is the C library's, so blocks
// made before or after the switch are freed alike.
class LargeAllocations {
public:
    // Puts the allocator in place; safe to call more than once and at any time.
    static void Install();
};

} // namespace velto
