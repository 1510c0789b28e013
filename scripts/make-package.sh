#!/usr/bin/env bash
# Builds the Debian package of both programs from a release build (build-release/, with Debian's
# hardening flags) with CPack, then checks it with lintian, which must find no error. The package
# is build-release/tessaview_<version>_<architecture>.deb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh dpkg-dev lintian

# Debian's compiler and linker flags with all hardening, without debugging information: the package
# is stripped.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP=-g
cxx_flags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
linker_flags=$(dpkg-buildflags --get LDFLAGS)

# Only the programs, the HTML guide and the pixel icons are built: installing does not build everything
# first. CMAKE_BUILD_PARALLEL_LEVEL limits the jobs on a shared machine.
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=OFF \
    -DCMAKE_CXX_FLAGS="$cxx_flags" -DCMAKE_EXE_LINKER_FLAGS="$linker_flags" -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
cmake --build build-release --target tessaview tessaviewd obsforge obsforge-dialog user-guide program-icons
rm -f build-release/tessaview_*.deb
(cd build-release && cpack -G DEB)

package=$(ls build-release/tessaview_*.deb)
echo "Package: $package ($(du -h "$package" | cut -f1))"
lintian --info --display-info "$package"
