// How the station's heap hands out large blocks. Every page passes
// buffers of megabytes (the photo's pixels, the page raster, its JPEG)
// through the RIP worker and the drawing threads. With the C library's
// default, freeing such a mapped block raises the size from which blocks
// are mapped, so later ones of the same size come from the thread heaps,
// where they fragment: the resident memory then rises with every page of
// a long batch.
#pragma once

// Fixes the mapping threshold at the library's default (128 KiB), so that
// every large block is mapped and given back when it is freed. Call once,
// before the first page.
void KeepLargeBlocksMapped();
