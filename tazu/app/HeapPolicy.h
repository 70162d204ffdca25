// How the station's heap serves its threads. Every page passes buffers of
// megabytes (the photo's pixels, the page raster, its JPEG) through the
// RIP worker and through drawing and resampling threads made for each
// call. By default the C library gives such threads heaps of their own,
// up to eight per core, and each keeps the large blocks freed into it, so
// the resident memory rose with every page of a long batch as more heaps
// held more freed blocks.
#pragma once

// Limits the process to two heaps, which the threads share: freed blocks
// are found again by the next page. Call once, before the first page.
void ShareHeapsAmongThreads();
