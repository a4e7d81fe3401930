#include "app/CommandLine.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // Large blocks (atlas pages, pictures, clips) are mapped on their own, so that freeing one
    // gives its memory back at once. The allocator would otherwise raise this threshold after the
    // first such free and keep the later ones in a heap that never shrinks.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    return nibbora::RunFromCommandLine(argc, argv);
}
