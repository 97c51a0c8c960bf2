// The seams (Install…) that remain are real boundaries: a lower layer, or a sibling that does
// not link the other, calls code that start-up installs. Calling a seam that was never
// installed is a programming error: it stops the program with a message naming the seam.
#pragma once

#include <cstdio>
#include <cstdlib>

[[noreturn]] inline void SeamNotInstalled(const char *seam)
{
    std::fprintf(stderr, "КРЮ: %s was called but never installed (start-up installs it)\n", seam);
    std::fflush(stderr);
    std::abort();
}

// The installed function, or the stop above when there is none.
template <typename Function> Function InstalledSeam(Function function, const char *seam)
{
    if (function == nullptr)
        SeamNotInstalled(seam);
    return function;
}
