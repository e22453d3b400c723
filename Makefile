# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all configure run test test-sanitized install bench fuzz windows test-windows clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD)

run: all
	$(BUILD)/bin/quorvel

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The three programs into PREFIX/bin and their man pages into
# PREFIX/share/man/man1, under DESTDIR when it is given. Builds the programs
# alone, not the tests.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target quorvel quorvel2 quorview
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The whole suite again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
# A sanitizer's finding ends a program with status 86, which no program uses,
# so an end-to-end test that expects status 1 cannot mistake one for it.
test-sanitized:
	@test -f build-sanitized/CMakeCache.txt || cmake -S . -B build-sanitized -DQUORVEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
	cmake --build build-sanitized -j $(JOBS)
	cd build-sanitized && ASAN_OPTIONS=exitcode=86 UBSAN_OPTIONS=exitcode=86:print_stacktrace=1 \
		ctest --output-on-failure -j $(JOBS)

# The benchmark table: a Release build of its own, with sources it makes
# itself; never part of `make test`. Needs libvterm-dev.
bench:
	@test -f build-bench/CMakeCache.txt || cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DQUORVEL_BENCH=ON -DBUILD_TESTING=OFF
	cmake --build build-bench -j $(JOBS) --target quorvel_bench
	build-bench/bin/quorvel_bench build-bench/bin build-bench/bench-data

# Each fuzz target for FUZZ_SECONDS (60 unless given), built with clang and
# libFuzzer in a folder of its own; what reaches new code is kept in
# build-fuzz/found, never in the corpus under tests/fuzz/corpus. Needs clang
# and libclang-rt-14-dev.
fuzz:
	@test -f build-fuzz/CMakeCache.txt || cmake -S tests/fuzz/project -B build-fuzz -DCMAKE_CXX_COMPILER=clang++
	cmake --build build-fuzz -j $(JOBS)
	tests/fuzz/run_fuzzers.sh build-fuzz/bin $(or $(FUZZ_SECONDS),60) build-fuzz/found

# The three programs for Windows, cross-built with mingw-w64 (Debian's
# mingw-w64 package) and linked statically: build-windows/bin/quorvel.exe,
# quorvel2.exe and quorview.exe. No tests in that build. quorview.exe's
# --png needs libpng, which cmake/mingw-libpng.sh fetches as Debian's
# source and builds into build-windows/deps once; when it cannot (no
# network, no deb-src entry, no libz-mingw-w64-dev) it says why, and
# quorview.exe is built without --png, trying again on the next run.
windows:
	cmake/mingw-libpng.sh build-windows/deps
	@test -f build-windows/CMakeCache.txt || cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build build-windows -j $(JOBS) --target quorvel quorvel2 quorview

# The Windows programs under wine (Debian's wine and wine64 packages), each
# against the Linux build's: through pipes and in the argument mode, then
# typed on wine's console in tmux panes. Not part of `make test`: ctest
# builds for Linux alone.
test-windows: all windows
	tests/windows/run.sh $(BUILD)/bin build-windows/bin build-windows/test-scratch
	tests/windows/console.sh $(BUILD)/bin build-windows/bin build-windows/test-scratch

clean:
	rm -rf $(BUILD) build-sanitized build-bench build-fuzz build-windows
