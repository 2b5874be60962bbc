# Included after project() by release/release.sh's builds: the source and build
# folders, and the cross targets' C library trees, written as ., build and
# sysroot wherever a path would go into the binary (the debug information
# that the build ID covers before stripping, and __FILE__), so that the same
# commit gives the same bytes in any folder. Each release compiles everything
# itself, with no compiler cache: the other builder's release is there to find
# what a compile gives differently elsewhere.
set(CONTO_CCACHE OFF)
add_compile_options("-ffile-prefix-map=${CMAKE_SOURCE_DIR}=."
                    "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")
if(CONTO_SYSROOTS)
  add_compile_options("-ffile-prefix-map=${CONTO_SYSROOTS}=sysroot")
endif()
