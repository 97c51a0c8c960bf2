// The translation unit that the test executables' precompiled headers are built with.
