# The Debian package: `cpack -G DEB` in a build directory (tests/package/check_package.sh
# builds it, checks it with lintian and runs the installed programs).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME random-samples)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Random Samples Maintainers <maintainers@random-samples.example.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "console programs for teaching the statistics of random samples")
set(CPACK_PACKAGE_DESCRIPTION
    "A teaching suite in ten small console programs with Russian dialogues. Five
generators draw up to 500 values from the uniform, exponential, approximately
normal or a five-point discrete law and store them in a sample file of
six-byte reals; a histogram program in four builds summarises a stored sample,
prints a table of bins and relative frequencies and draws a bar chart in an
SDL window; chisq_normal tests the normal law on twenty equiprobable
intervals.

The same answers give the same digits and the same files on every machine.
sample_text prints sample files as text for R, NumPy or a spreadsheet, and
writes them from text. sample_study draws the samples of many seeds at once
on every core: a teacher's answer key, and the histogram of a statistic with
the density that theory gives.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The histograms load libpng only to write a picture (screen/png_library.cc), and every
# program libedit only to edit on a terminal (lib/system_console_posix.cc), where the scan of
# linked libraries cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libpng16-16 (>= 1.6.2-1), libedit2 (>= 3.1)")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
    GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
