# Sourced by the build scripts: the compiler and linker flags Debian builds its packages with
# (dpkg-buildflags: fortify, stack protector, format checks, relro and now), as CMake cache
# settings in the array build_flags. The test command and the package share one build folder,
# so both build with them; the sanitizer build does not (fortify needs optimisation).
# Asked from the project's root, so that the flags (their file-prefix map names the current
# folder) are the same from wherever a script is started and the build is not redone.
debflag() { (cd "$root" && DEB_BUILD_MAINT_OPTIONS="hardening=+all" dpkg-buildflags --get "$1"); }
# The build type's own flags keep line tables only (-g1, after Debian's -g): a backtrace or a
# debugger still names file, line and function, and full debug information (variables,
# types) took a quarter of the compile time of a build whose programs the package strips.
build_flags=(
  "-DCMAKE_CXX_FLAGS=$(debflag CPPFLAGS) $(debflag CXXFLAGS)"
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG"
  "-DCMAKE_EXE_LINKER_FLAGS=$(debflag LDFLAGS)"
  "-DCMAKE_SHARED_LINKER_FLAGS=$(debflag LDFLAGS)"
  "-DCMAKE_MODULE_LINKER_FLAGS=$(debflag LDFLAGS)"
)
